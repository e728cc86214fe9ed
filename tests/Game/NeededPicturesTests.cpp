// The pictures the game needs for play, judged once a run: an atlas that
// cannot be drawn, named by every frame cut from it, is read once at the
// start; a level refused for its scenery is refused again without reading the
// picture; a picture that was whole is read afresh, so damage found later is
// still found.
#include "BattleData.h"
#include "GameFixture.h"
#include "LevelFixture.h"

#include "Game/Game.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Level/NQMap.h"
#include "Platform/Win32/MessageBox.h"
#include "support/FileOpenCounter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using gametest::GameAppTest;

// The first enemies' atlas, its header whole (the sets' check measures it) and its
// pixels cut: every frame cut from it asks for it as the start loads the sets.
TEST_F(GameAppTest, AnAtlasThatCannotBeDrawnIsReadOnceAtTheStart)
{
    constexpr int kFrames = 24;
    std::string layers = "<?xml version=\"1.0\"?><Layers>";
    for (int i = 0; i < kFrames; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "imp/walk/%02d", i);
        layers += std::string("<Layer name=\"") + name +
                  "\" x=\"0\" y=\"0\" width=\"72\" height=\"72\" atlas=\"atlas0.png\" tu1=\"0\" tv1=\"0\" tu2=\"0.5\" "
                  "tv2=\"0.5\"/>";
    }
    gametest::WriteGameContent(*run->data);
    gametest::WriteRequiredData(*run->data);
    run->data->Write("nq/units/t1units/layers.xml", layers + "</Layers>");
    run->data->Write("nq/units/t1units/atlas0.png", gametest::WithPixelDataCut(gametest::SolidPng(144, 144, 0xFFFF00FFu)));
    run->requiredData = false;
    std::vector<std::wstring> boxes;
    run->showMessageBox = [&boxes](const std::wstring& text, const std::wstring&, UINT) {
        boxes.push_back(text);
        return IDOK;
    };
    hvtest::CaptureLog();
    hvtest::FileOpenCounter opens(run->data->Folder().Folder() / "nq/units/t1units", "atlas0.png");
    EXPECT_NE(run->Start(), HV_OK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(L"damaged or incomplete: nq/units/t1units/atlas0.png."), std::wstring::npos);
    // Its header measured by the sets' check, its pixels read once.
    EXPECT_LE(opens.Opens(), 2);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"Picture 'nq/units/t1units/atlas0.png' not loaded: it is damaged") -
                  hvtest::CountLogLinesWith(L"(found before)."),
              1);
}

// The player taps a level refused for its scenery again: the verdict stands
// without reading the picture. A scenery that was whole is read afresh, so a
// file damaged since (a pack cut under the game) still refuses the level.
TEST_F(GameAppTest, ALevelRefusedForItsSceneryIsRefusedAgainWithoutReadingIt)
{
    const std::string grass = gametest::SolidPng(64, 48, 0xFF20A020u);
    struct Case
    {
        const char* what;
        std::string folder;
        std::string first;  // the scenery's back at the first tap
        std::string second; // and at the second: the same bytes, or damaged since
        bool read;          // the second tap reads the file
    } cases[] = {
        {"its pixel data cut", "cut", gametest::WithPixelDataCut(grass), gametest::WithPixelDataCut(grass), false},
        {"cut short", "short", grass.substr(0, grass.size() / 2), grass.substr(0, grass.size() / 2), false},
        {"transparent", "clear", gametest::SolidPng(64, 48, 0x0020A020u), gametest::SolidPng(64, 48, 0x0020A020u),
         false},
        {"whole, then cut", "meadow", grass, gametest::WithPixelDataCut(grass), true},
    };
    gametest::WriteGameContent(*run->data);
    ASSERT_EQ(run->Start(), HV_OK);
    NQMap* map = run->Map();
    ASSERT_NE(map, nullptr);
    hvtest::CaptureLog();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string folder = "nq/data/levels/" + c.folder;
        gametest::WriteSceneryLevel(*run->data, folder, c.first);
        map->mEpisode = 0;
        map->mLevel = 0;
        map->mMode = 1;
        const bool whole = c.first == grass;
        EXPECT_EQ(map->CanOpenLevel(), whole);
        // Rewritten in place: the folder is watched from here on.
        hvtest::FileOpenCounter opens(run->data->Folder().Folder() / folder, "back.png");
        if (c.second != c.first)
            run->data->Write(folder + "/back.png", c.second);
        const int written = opens.Opens();
        hvtest::LogLines().clear();
        EXPECT_FALSE(map->CanOpenLevel());
        EXPECT_EQ(opens.Opens() > written, c.read);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"cannot be opened: its scenery " +
                                            std::wstring(folder.begin(), folder.end()) + L"/back.png"),
                  1);
    }
}
// The check that lets a level open decodes its scenery for its verdict; the
// level's start draws from that decode instead of reading the files again.
TEST_F(GameAppTest, ALevelsSceneryIsReadOnceForItsCheckAndItsStart)
{
    gametest::WriteGameContent(*run->data);
    ASSERT_EQ(run->Start(), HV_OK);
    NQMap* map = run->Map();
    ASSERT_NE(map, nullptr);
    const std::string folder = "nq/data/levels/meadow";
    gametest::WriteSceneryLevel(*run->data, folder, gametest::SolidPng(64, 48, 0xFF20A020u));
    hvtest::FileOpenCounter opens(run->data->Folder().Folder() / folder, "back.png");
    const int written = opens.Opens();
    map->mEpisode = 0;
    map->mLevel = 0;
    map->mMode = 1;
    ASSERT_TRUE(map->CanOpenLevel());
    map->StartLevel();
    EXPECT_EQ(opens.Opens() - written, 1);
    ASSERT_NE(map->mDecorationSet, nullptr);
    const auto back = std::find_if(map->mDecorationSet->mFrames.begin(), map->mDecorationSet->mFrames.end(),
                                   [](const NQFrameEntry* frame) { return frame->mName == L"back"; });
    ASSERT_NE(back, map->mDecorationSet->mFrames.end());
    EXPECT_NE((*back)->mPicture, nullptr);
    // Held by the level alone from here on.
    EXPECT_TRUE(map->mCheckedScenery.IsEmpty());
    // A level checked and never opened holds its scenery until the game ends.
    ASSERT_TRUE(map->CanOpenLevel());
    EXPECT_FALSE(map->mCheckedScenery.IsEmpty());
    run->Teardown();
}
} // namespace
