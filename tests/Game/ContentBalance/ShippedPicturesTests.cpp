// The built data root's pictures judged as the game judges them before it
// draws them, on the Direct3D 9 stand-in: every level's scenery and what
// every battle draws are whole, no layer the game draws marked a marker.
#include "BuiltContentFixture.h"
#include "ShippedLevels.h"

#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Framework/GameApplication.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NeededPictures.h"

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
} // namespace
