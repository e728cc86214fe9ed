// The end of a won level: the drops banked, the music, the sound and the
// result window's texts, and the heading a lost level shares with it.
#include "Game/Level/Input/InputFixture.h"

#include "CallLog.h"
#include "Core/Sound/SoundSystem.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQLevelRecord.h"
#include "Game/Data/NQProgress.h"
#include "Game/Hud/HUDLevelResultWindow.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/NQTowerSpecial.h"

#include "support/LogCapture.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace
{
using gametest::InputTest;

// Fixture for the end of a level: a map from InputTest, with extra strings that give the win
// heading and the names of two normal and two hardcore episodes.
class LevelEndTest : public InputTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so `data` and `map` exist before the strings file is written
        // and loaded.
        InputTest::SetUp();
        const std::string extra = "game_win;Victory\nepisode0;Meadow\nepisode1;Forest\n"
                                  "episodeHardcore0;Dark Meadow\nepisodeHardcore1;Dark Forest\n";
        data->Write("nq/strings_extra.csv", extra);
        // Loading after the write makes the heading and the episode names readable by the result
        // window; without it the texts below would not match.
        LocalStrings::Instance()->Load(L"nq/strings_extra.csv");
    }

    // A level already cleared with three stars: the result window pays no star gems.
    void StoreThreeStars() const
    {
        // Stored for the map's current episode, level and mode, so callers must set those fields
        // before calling.
        NQLevelRecord record;
        record.stars = 3;
        map->mProgress->StoreLevelResult(map->mEpisode, map->mLevel, map->mMode, record);
    }
};

TEST_F(LevelEndTest, WinTexts)
{
    struct Case
    {
        int mode;
        int episode;
        int level;
        const wchar_t* levelName;
        const wchar_t* gameName;
    };
    // The level name is the episode's name, then episode plus one, then level plus one: episode 1,
    // level 2 reads "Forest 2 - 3", and level 9 reads "10". Mode 3 takes the hardcore name and
    // shows an empty game name.
    const Case cases[] = {
        {1, 1, 2, L"Forest 2 - 3", L"Normal"},
        {0, 0, 0, L"Meadow 1 - 1", L"Easy"},
        {2, 1, 9, L"Forest 2 - 10", L"Hard"},
        {3, 1, 2, L"Dark Forest 2 - 3", L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        map->mMode = c.mode;
        map->mEpisode = c.episode;
        map->mLevel = c.level;
        // With three stars stored and no drops on the map, the gems line shows only these 5 gained
        // gems.
        Economy().mGemsGained = 5;
        StoreThreeStars();
        map->Win();
        HUDLevelResultWindow* window = PushedResultWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Text(*window, L"levelResult"), L"Victory");
        EXPECT_EQ(Text(*window, L"levelName"), c.levelName);
        EXPECT_EQ(Text(*window, L"gameName"), c.gameName);
        // Nothing was killed and no lives count, so the score lines all read zero and the gold
        // bonus is empty.
        EXPECT_EQ(Text(*window, L"killScore"), L"Kills:0");
        EXPECT_EQ(Text(*window, L"goldBonus"), L"");
        EXPECT_EQ(Text(*window, L"lifeBonus"), L"Lives:0");
        EXPECT_EQ(Text(*window, L"totalScore"), L"Total:0");
        EXPECT_EQ(Text(*window, L"gems"), L"Gems: 5");
    }
}

TEST_F(LevelEndTest, ADefeatNamesTheLevelAsAVictoryDoes)
{
    struct Case
    {
        int mode;
        const wchar_t* levelName;
    };
    // One normal and one hardcore mode, both on episode 1, level 2, to show a defeat builds the
    // same name as a win.
    for (const Case& c : {Case{1, L"Forest 2 - 3"}, Case{3, L"Dark Forest 2 - 3"}})
    {
        SCOPED_TRACE(c.mode);
        map->mMode = c.mode;
        map->mEpisode = 1;
        map->mLevel = 2;
        // Lives set to zero before the call so the defeat's state matches a lost level.
        map->mLives = 0.0f;
        map->Lose();
        HUDLevelResultWindow* window = PushedResultWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Text(*window, L"levelName"), c.levelName);
    }
}

TEST_F(LevelEndTest, WinBanksTheLyingGemsAndStopsTheBattle)
{
    // Four drops in three states: the map starts at 4 gems with none gained, and the win is
    // expected to bank three, giving 7, while every drop is removed.
    for (int state : {NQTowerSpecial::kLying, NQTowerSpecial::kLying, NQTowerSpecial::kCollected,
                      NQTowerSpecial::kFlyingOut})
        AddDrop(state);
    Economy().mGems = 4;
    Economy().mGemsGained = 0;
    map->mSpeed = 2.0f;
    StoreThreeStars();
    map->Win();
    EXPECT_EQ(Economy().mGems, 7);
    EXPECT_EQ(Economy().mGemsGained, 3);
    EXPECT_TRUE(map->mDrops->empty());
    // The banked total must also reach the saved profiles file, not just the economy.
    EXPECT_NE(profiles->FileText().find("amount=\"7\""), std::string::npos);
    EXPECT_EQ(map->mSpeed, 0.0f);
    EXPECT_EQ(map->mPendingResult, 2);
    EXPECT_EQ(map->mScreenState, screen::kWon);
    EXPECT_TRUE(SoundSystem::Instance()->GetCurrentMusicName().empty());
    EXPECT_EQ(CountTag(L"winSound"), 1);
    HUDLevelResultWindow* window = PushedResultWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(*window, L"gems"), L"Gems: 3");
    // None of the defeat images or either label may be left shown on the win's window.
    for (const wchar_t* hidden : {L"back_lose", L"diffictly_lose", L"defeat_label", L"victory_label"})
        EXPECT_TRUE(std::find_if(window->mImages.begin(), window->mImages.end(), [&](const NQFrameEntry* f) {
                        return f->mName == hidden && f->mShown;
                    }) == window->mImages.end());
}

TEST_F(LevelEndTest, TheFrameUpdateStopsAfterTheWin)
{
    // After the win, even with the speed forced back to 1, an update must leave the wave clock
    // where it was.
    map->Win();
    const float clock = Waves().mClock;
    map->mSpeed = 1.0f;
    map->Update(0.1f);
    EXPECT_EQ(Waves().mClock, clock);
}

// A level without a wave, a goal or a road, whatever way it was entered (its
// file changed after its check), never ends in a result: neither the last
// wave's end nor a defeat shows one, pays its lying gems or stores a score.
// It is refused as damaged, back on the level select.
TEST_F(LevelEndTest, ALevelWithoutWavesGoalOrRoadNeverEndsInAResult)
{
    const std::string whole = QuietLevelXml();
    struct Case
    {
        const char* name;
        std::string text;
        const wchar_t* why;
    };
    const Case cases[] = {
        {"no wave", gametest::StraightLevelXml(""), L"no wave"},
        {"only an empty wave", gametest::StraightLevelXml(gametest::WaveXml("spawn=\"1\"", "")), L"no wave"},
        {"no goal", std::regex_replace(whole, std::regex("\"goal\""), "\"end\""), L"no goal point"},
        {"no road", std::regex_replace(whole, std::regex("<l [^>]*/>"), ""), L"no road"},
        {"cut in half", whole.substr(0, whole.size() / 2), L"no wave"},
    };
    struct End
    {
        const char* name;
        void (NQMap::*end)();
    };
    // Member pointers let each damaged level be ended both by a win and by a loss.
    const End ends[] = {{"won", &NQMap::Win}, {"lost", &NQMap::Lose}};
    // Counts result windows on both the shown and the pending stacks, so one queued for later
    // still counts.
    const auto resultWindows = [this] {
        size_t count = 0;
        for (const auto* stack : {&Hud()->mWindows, &Hud()->mPendingWindows})
            count += size_t(std::count_if(stack->begin(), stack->end(), [](HUDWindow* window) {
                return dynamic_cast<HUDLevelResultWindow*>(window) != nullptr;
            }));
        return count;
    };
    hvtest::CaptureLog();
    for (const Case& c : cases)
        for (const End& e : ends)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + e.name);
            data->Write("nq/levels_normal/level_01_01.xml", c.text);
            map->ResetLevel();
            AddDrop(NQTowerSpecial::kLying);
            Economy().mGems = 4;
            // -1 marks "no result" so any result set by the end call shows as a change.
            map->mPendingResult = -1;
            // Snapshot and cleared logs make every count below belong to this case alone.
            const std::string profilesBefore = profiles->FileText();
            gametest::CallLog().clear();
            hvtest::LogLines().clear();
            (map->*e.end)();
            EXPECT_EQ(resultWindows(), 0u);
            EXPECT_EQ(map->mPendingResult, -1);
            EXPECT_EQ(Economy().mGems, 4);
            EXPECT_EQ(profiles->FileText(), profilesBefore);
            EXPECT_EQ(gametest::CountCalls("HUD.ShowLevelSelect"), 1);
            EXPECT_EQ(gametest::CountCalls("HUD.ShowModalMessage level_refused_caption|level_refused_message|6"), 1);
            // The log line names the case's reason, followed by the shared "no result, nothing
            // saved" suffix, exactly once.
            EXPECT_EQ(hvtest::CountLogLinesWith(std::wstring(c.why) + L"; no result, nothing saved"), 1);
        }
}
} // namespace

