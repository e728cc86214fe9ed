// The built data root's pictures judged as the game judges them before it
// draws them, on the Direct3D 9 stand-in: every level's scenery and what
// every battle draws are whole, no layer the game draws marked a marker.
#include "BuiltContentFixture.h"
#include "ShippedLevels.h"

#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Framework/GameApplication.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Game.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDBuyGemScreen.h"
#include "Game/Hud/HUDEpisodeSelectIOS.h"
#include "Game/Hud/HUDIngameMenu.h"
#include "Game/Hud/HUDLevelResultWindow.h"
#include "Game/Hud/HUDLevelSelect.h"
#include "Game/Hud/HUDMainMenu.h"
#include "Game/Hud/HUDModalInput.h"
#include "Game/Hud/HUDModalMessage.h"
#include "Game/Hud/HUDProfiles.h"
#include "Game/Hud/HUDShopWindow.h"
#include "Game/Hud/HUDUnlockMessage.h"
#include "Game/Hud/NQTutorial.h"
#include "Game/Hud/NQTutorialStep.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NeededPictures.h"
#include "Platform/Win32/MessageBox.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{
class ShippedPicturesTest : public contenttest::BuiltContentTest
{
protected:
    ShippedPicturesTest() { onDevice = true; }
};

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ShippedPicturesTest, EveryLevelsSceneryAndEveryBattlesPicturesAreDrawn)
{
    ASSERT_NE(StartBattle(contenttest::kNormalMode, 0, 0), nullptr);
    // Without a renderer nothing would be judged.
    ASSERT_NE(framework::GameApplication::Current()->mRender, nullptr);
    EXPECT_EQ(FindUndrawnPicture(PlayPictures(map->mUnitDatabase, map->mSpellTable)), L"");
    const std::vector<contenttest::ShippedLevel> levels = contenttest::ShippedLevels();
    ASSERT_FALSE(levels.empty());
    for (const contenttest::ShippedLevel& level : levels)
    {
        SCOPED_TRACE(level.folder + "/" + level.name);
        const std::wstring scenery =
            NQMap::SceneryFolder(ReadText(Root() / "nq" / level.folder / (level.name + ".xml")));
        EXPECT_FALSE(scenery.empty());
        // Opened once, as a level's check opens it.
        const std::unique_ptr<file::ImageContainer> list(file::FileManager::Instance()->OpenImageContainer(scenery));
        EXPECT_EQ(FindUndrawnPicture(SceneryPictures(scenery, list.get())), L"");
    }
}

// What a load told the player and the log: nothing, for a shipped screen,
// lesson or level.
class NothingTold
{
public:
    NothingTold()
    {
        auto* game = dynamic_cast<Game*>(framework::GameApplication::Current());
        EXPECT_NE(game, nullptr);
        if (game)
            game->mShowMessageBox = [this](const std::wstring& text, const std::wstring&, UINT) {
                boxes.push_back(text);
                return IDOK;
            };
        hvtest::CaptureLog();
    }
    void Expect() const
    {
        EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? std::string() : base::WideToUtf8(boxes[0]));
        EXPECT_EQ(hvtest::CountLogLinesWith(L" is damaged"), 0);
        EXPECT_EQ(hvtest::CountLogLinesWith(L" is missing"), 0);
    }

private:
    std::vector<std::wstring> boxes;
};

// Every screen the game loads from a layer list and every lesson's hints,
// each opened through its own loading on the device: no layer drawn is a
// marker, no picture missing, nothing told.
TEST_F(ShippedPicturesTest, EveryScreenAndLessonLoadsWithNothingTold)
{
    const NothingTold told;
    ASSERT_NE(StartBattle(contenttest::kNormalMode, 0, 0), nullptr);
    HUD panel;
    HUDMainMenu mainMenu;
    HUDProfiles profiles;
    HUDModalInput nameInput;
    HUDModalMessage modal(L"caption", L"message", 0);
    HUDIngameMenu pauseMenu;
    HUDEpisodeSelectIOS episodes;
    HUDLevelSelect levelSelect;
    HUDShopWindow shop(false);
    HUDBuyGemScreen gemShop;
    HUDLevelResultWindow result;
    NQTutorial* tutorial = NQTutorial::Instance();
    ASSERT_FALSE(tutorial->mSteps.empty());
    for (NQTutorialStep* step : tutorial->mSteps)
        tutorial->ShowStep(step);
    tutorial->ClearHints();
    // Made by this test, not through a level: its pictures go while the
    // renderer that made them stands.
    tutorial->ReleaseGraphics();
    told.Expect();
}

// Every level of the built data root, with the unlocks its start announces,
// in shares: one game's start serves the levels of its share, as play loads
// level after level, and each share ends well within its limit under the
// sanitizers.
constexpr size_t kLevelShares = 6;

class ShippedLevelPicturesTest : public ShippedPicturesTest, public testing::WithParamInterface<size_t>
{
};

TEST_P(ShippedLevelPicturesTest, EveryLevelOfTheShareLoadsWithNothingTold)
{
    const NothingTold told;
    const std::vector<contenttest::ShippedLevel> levels = contenttest::ShippedLevels();
    ASSERT_GE(levels.size(), kLevelShares);
    for (size_t i = GetParam(); i < levels.size(); i += kLevelShares)
    {
        const contenttest::ShippedLevel& level = levels[i];
        SCOPED_TRACE(level.folder + "/" + level.name);
        ASSERT_NE(StartBattle(level.Mode(), level.episode, level.level), nullptr);
        std::vector<int32_t> unlocked;
        map->mUnlockTable->GetNewUnlocks(unlocked);
        HUDUnlockMessage message(unlocked);
    }
    told.Expect();
}

INSTANTIATE_TEST_SUITE_P(Shares, ShippedLevelPicturesTest, testing::Range<size_t>(0, kLevelShares));
} // namespace
