// The pictures the game needs for play, judged once a run: an atlas that
// cannot be drawn, named by every frame cut from it, is read once at the
// start; a level refused for its scenery is refused again without reading the
// picture; a picture that was whole is read afresh, so damage found later is
// still found.
#include "BattleData.h"
#include "GameFixture.h"
#include "LevelFixture.h"
#include "PictureFixtures.h"

#include "Game/Game.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Level/NQMap.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceTexture.h"
#include "Platform/Win32/MessageBox.h"
#include "support/FileOpenCounter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using gametest::GameAppTest;

// A game of its own (the renderer's verdicts hold for a run) on the game's
// content, the data it requires and what `write` adds; whether it started,
// the boxes it showed kept in `boxes`. The log is captured from the start on.
bool StartFreshGame(std::unique_ptr<gametest::GameRun>& run, std::vector<std::wstring>& boxes,
                    const std::function<void(const gametest::DataRoot&)>& write)
{
    run.reset();
    run = std::make_unique<gametest::GameRun>();
    gametest::WriteGameContent(*run->data);
    gametest::WriteRequiredData(*run->data);
    write(*run->data);
    run->requiredData = false;
    run->showMessageBox = [&boxes](const std::wstring& text, const std::wstring&, UINT) {
        boxes.push_back(text);
        return IDOK;
    };
    hvtest::CaptureLog();
    // Damage told while the start builds the level stops the game as well.
    return run->Start() == HV_OK && !run->game->mStopRequested;
}

// The game started on its content, its level aimed at the first level of the
// first episode (the one scenery levels are written as); null when it did not
// start. The log is captured from here on.
NQMap* StartOnTheFirstLevel(gametest::GameRun& run)
{
    gametest::WriteGameContent(*run.data);
    if (run.Start() != HV_OK || !run.Map())
        return nullptr;
    NQMap* map = run.Map();
    map->mEpisode = 0;
    map->mLevel = 0;
    map->mMode = 1;
    hvtest::CaptureLog();
    return map;
}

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
// An atlas of frames in a 4 x 2 grid of cells, as the first enemies' set.
constexpr int kCell = 16, kColumns = 4, kRows = 2, kGridWidth = kCell * kColumns, kGridHeight = kCell * kRows;
constexpr uint32_t kFrameShows = 0xFFFF00FFu, kFrameClear = 0x00FF00FFu;
using GridFrames = const char* const[kColumns * kRows];

// The layer list naming each cell of the atlas file a frame, row by row.
std::string GridLayers(const GridFrames& frames, const std::string& atlas)
{
    std::string layers = "<?xml version=\"1.0\"?><Layers>";
    for (int cell = 0; cell < kColumns * kRows; ++cell)
    {
        const float u = float(cell % kColumns) / kColumns;
        const float top = float(cell / kColumns) / kRows;
        char part[160];
        std::snprintf(part, sizeof part, "\" tu1=\"%g\" tv1=\"%g\" tu2=\"%g\" tv2=\"%g\"", u,
                      1.0f - top - 1.0f / kRows, u + 1.0f / kColumns, 1.0f - top);
        layers += std::string("<Layer name=\"") + frames[cell] + "\" x=\"0\" y=\"0\" width=\"" +
                  std::to_string(kCell) + "\" height=\"" + std::to_string(kCell) + "\" atlas=\"" + atlas + part + "/>";
    }
    return layers + "</Layers>";
}

// The grid's pixels, top row first: which show (cell index, x and y inside the cell).
using Shows = std::function<bool(int cell, int x, int y)>;
std::vector<uint32_t> GridPixels(const Shows& shows)
{
    std::vector<uint32_t> pixels(size_t(kGridWidth) * kGridHeight);
    for (int y = 0; y < kGridHeight; ++y)
        for (int x = 0; x < kGridWidth; ++x)
            pixels[size_t(y) * kGridWidth + x] =
                shows((y / kCell) * kColumns + x / kCell, x % kCell, y % kCell) ? kFrameShows : kFrameClear;
    return pixels;
}

// A game of its own (the renderer's verdicts hold for a run) whose first
// enemies' set is the grid atlas; whether it started, and the boxes it showed.
bool StartWithGridAtlas(std::unique_ptr<gametest::GameRun>& run, const GridFrames& frames, const std::string& file,
                        const fixtures::Bytes& atlas, std::vector<std::wstring>& boxes)
{
    run.reset();
    run = std::make_unique<gametest::GameRun>();
    gametest::GameRun& game = *run;
    gametest::WriteGameContent(*game.data);
    gametest::WriteRequiredData(*game.data);
    game.data->Write("nq/units/t1units/layers.xml", GridLayers(frames, file));
    game.data->Write("nq/units/t1units/" + file, std::string(atlas.begin(), atlas.end()));
    game.requiredData = false;
    game.showMessageBox = [&boxes](const std::wstring& text, const std::wstring&, UINT) {
        boxes.push_back(text);
        return IDOK;
    };
    hvtest::CaptureLog();
    return game.Start() == HV_OK;
}

// Two kinds of enemy in one atlas, each with a walk and a death of two frames,
// every frame a cell of a 4 x 2 grid: the kinds' frames are judged by kind and
// animation. One frame left, one kind clear or one animation clear is damage,
// named by the atlas; a walk whose last frame fades out, or frames half
// transparent, are drawn as they are.
TEST_F(GameAppTest, EveryKindAndAnimationOfASharedAtlasShowsSomething)
{
    GridFrames kFrames = {"imp/walk/00",  "imp/walk/01",  "imp/death/00",  "imp/death/01",
                          "grub/walk/00", "grub/walk/01", "grub/death/00", "grub/death/01"};
    struct Case
    {
        const char* what;
        Shows shows;
        bool damaged;
    };
    const Case cases[] = {
        {"every frame shows", [](int, int, int) { return true; }, false},
        {"one frame left", [](int cell, int, int) { return cell == 0; }, true},
        {"one kind clear", [](int cell, int, int) { return cell < 4; }, true},
        {"one animation clear", [](int cell, int, int) { return cell != 6 && cell != 7; }, true},
        {"each walk fading out", [](int cell, int, int) { return cell % 2 == 0; }, false},
        {"frames half transparent", [](int, int x, int) { return x < kCell / 2; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> boxes;
        EXPECT_EQ(StartWithGridAtlas(run, kFrames, "atlas0.png", fixtures::MakePng(kGridWidth, kGridHeight, GridPixels(c.shows)),
                                     boxes),
                  !c.damaged);
        ASSERT_EQ(boxes.size(), c.damaged ? 1u : 0u);
        if (c.damaged)
        {
            EXPECT_NE(boxes[0].find(L"damaged or incomplete: nq/units/t1units/atlas0.png."), std::wstring::npos);
            EXPECT_EQ(hvtest::CountLogLinesWith(
                          L"nq/units/t1units/atlas0.png is damaged: every pixel of its frames is transparent"),
                      1);
        }
    }
}

// The frames are judged by the rows the renderer draws, in every kind of file
// an atlas with alpha may be, whichever way it orders its rows. Each frame is
// a cell of a 4 x 2 grid; the grub's death lies in the top row, and the cells
// that mirror it below hold one frame each of the imp's walk and death. The
// death clear is damage; its mirror clear, the death whole, is not.
TEST_F(GameAppTest, AnAtlasesFramesAreJudgedByTheRowsDrawn)
{
    GridFrames kFrames = {"grub/death/00", "grub/death/01", "imp/walk/01",  "imp/death/01",
                          "imp/walk/00",   "imp/death/00",  "grub/walk/00", "grub/walk/01"};
    const struct
    {
        const char* what;
        std::vector<int> clear; // cells
        bool damaged;
    } clears[] = {{"the death clear", {0, 1}, true}, {"the rows below it clear", {4, 5}, false}};
    const struct
    {
        const char* file;
        std::function<fixtures::Bytes(const std::vector<uint32_t>&)> write;
    } kinds[] = {
        {"atlas0.png", [](const std::vector<uint32_t>& p) { return fixtures::MakePng(kGridWidth, kGridHeight, p); }},
        {"atlas0.tga", [](const std::vector<uint32_t>& p) { return fixtures::MakeTga(kGridWidth, kGridHeight, p); }},
        {"atlas1.tga", [](const std::vector<uint32_t>& p) { return fixtures::MakeTga(kGridWidth, kGridHeight, p, true); }},
        {"atlas0.gif",
         [](const std::vector<uint32_t>& p) {
             std::vector<uint8_t> indices(p.size());
             for (size_t i = 0; i < p.size(); ++i)
                 indices[i] = p[i] == kFrameShows ? 1 : 0;
             const uint32_t palette[4] = {kFrameClear & 0xFFFFFF, kFrameShows & 0xFFFFFF, 0, 0};
             return fixtures::MakeGif(kGridWidth, kGridHeight, palette, indices);
         }},
        {"atlas0.dds",
         [](const std::vector<uint32_t>& p) {
             fixtures::DdsHeader header;
             header.width = kGridWidth;
             header.height = kGridHeight;
             return fixtures::MakeDds(header, fixtures::Argb32(p));
         }},
    };
    for (const auto& kind : kinds)
        for (const auto& c : clears)
        {
            const std::string file = kind.file;
            SCOPED_TRACE(file + ": " + c.what);
            const fixtures::Bytes atlas = kind.write(GridPixels([&c](int cell, int, int) {
                return std::find(c.clear.begin(), c.clear.end(), cell) == c.clear.end();
            }));
            std::vector<std::wstring> boxes;
            EXPECT_EQ(StartWithGridAtlas(run, kFrames, file, atlas, boxes), !c.damaged);
            EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/units/t1units/" + std::wstring(file.begin(), file.end()) +
                                                L" is damaged: every pixel of its frames is transparent"),
                      c.damaged ? 1 : 0);
            EXPECT_EQ(boxes.size(), c.damaged ? 1u : 0u);
        }
}

// A layer list the game could not read is no list of no layers: the
// battle's sprite sets (here the HUD's parts) name it at the start, where the
// game went on without them.
TEST_F(GameAppTest, ASpriteSetsLayerListThatCannotBeReadIsNamedAtTheStart)
{
    struct Case
    {
        const char* what;
        std::function<void(const gametest::DataRoot&)> damage;
    };
    const Case cases[] = {
        {"not well-formed",
         [](const gametest::DataRoot& data) {
             data.Write("nq/data/ui_parts/layers.xml", "<?xml version=\"1.0\"?><Layers><Layer name=\"ui/sell\" x=\"0\"");
         }},
        {"missing", [](const gametest::DataRoot& data) { data.Write("nq/data/ui_parts/sell.png", gametest::SolidPng(8, 8, 0xFFFFFFFFu)); }},
        {"a number that does not read",
         [](const gametest::DataRoot& data) {
             data.Write("nq/data/ui_parts/layers.xml",
                        "<?xml version=\"1.0\"?><Layers><Layer name=\"ui/sell\" width=\"2147483648\"/></Layers>");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A game of its own per case: the renderer's verdicts hold for a run.
        run.reset();
        run = std::make_unique<gametest::GameRun>();
        gametest::GameRun& game = *run;
        gametest::WriteGameContent(*game.data);
        gametest::WriteRequiredData(*game.data);
        c.damage(*game.data);
        game.requiredData = false;
        std::vector<std::wstring> boxes;
        game.showMessageBox = [&boxes](const std::wstring& text, const std::wstring&, UINT) {
            boxes.push_back(text);
            return IDOK;
        };
        hvtest::CaptureLog();
        EXPECT_NE(game.Start(), HV_OK);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(L"damaged or incomplete: nq/data/ui_parts/layers.xml."), std::wstring::npos)
            << std::string(boxes[0].begin(), boxes[0].end());
    }
}

// A level's scenery whose layer list could not be read would play on a black
// field: the level is refused, its list named.
TEST_F(GameAppTest, ALevelWhoseSceneryListCannotBeReadIsRefused)
{
    const std::string grass = gametest::SolidPng(64, 48, 0xFF20A020u);
    const std::string folder = "nq/data/levels/meadow";
    struct Case
    {
        const char* what;
        std::function<void(const gametest::DataRoot&)> damage;
        bool opens;
    };
    const Case cases[] = {
        {"whole", [](const gametest::DataRoot&) {}, true},
        {"cut short",
         [&folder](const gametest::DataRoot& data) {
             const std::string list = data.Read(folder + "/layers.xml");
             data.Write(folder + "/layers.xml", list.substr(0, list.size() / 2));
         },
         false},
        {"emptied", [&folder](const gametest::DataRoot& data) { data.Write(folder + "/layers.xml", ""); }, false},
        {"a number that does not read",
         [&folder](const gametest::DataRoot& data) {
             data.Write(folder + "/layers.xml", "<Layers><Layer name=\"back\" x=\"nan\"/></Layers>");
         },
         false},
    };
    gametest::WriteGameContent(*run->data);
    ASSERT_EQ(run->Start(), HV_OK);
    NQMap* map = run->Map();
    ASSERT_NE(map, nullptr);
    hvtest::CaptureLog();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gametest::WriteSceneryLevel(*run->data, folder, grass);
        c.damage(*run->data);
        map->mEpisode = 0;
        map->mLevel = 0;
        map->mMode = 1;
        hvtest::LogLines().clear();
        EXPECT_EQ(map->CanOpenLevel(), c.opens);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"cannot be opened: its scenery " +
                                            std::wstring(folder.begin(), folder.end()) + L"/layers.xml"),
                  c.opens ? 0 : 1);
    }
}

// A layer the scenery draws whose picture is not found is damage, never a
// marker: a marker is said by the data, as a point in a group. A name of
// another case, one that climbs out or runs through groups, a folder named but
// missing or empty, one of markers alone, or a layer of its top level (all
// drawn: the ground, a tree) marked a marker: each level is refused, the file
// named.
TEST_F(GameAppTest, ALevelWhoseSceneryLacksAPictureItNamesIsRefused)
{
    using gametest::FixtureLayer;
    const std::string folder = "nq/data/levels/meadow";
    const std::wstring wide(folder.begin(), folder.end());
    // The ground's picture stays back.png whatever its layer is named.
    const auto relisted = [&folder](std::vector<FixtureLayer> layers) {
        return [&folder, layers](const gametest::DataRoot& data) {
            data.Write(folder + "/layers.xml", gametest::LayersXml(layers));
        };
    };
    const FixtureLayer tree = {"tree", 10, 10, 8, 8};
    const FixtureLayer spot = {.name = "spot", .picture = false};
    const FixtureLayer groupSpot = {.name = "spots/0", .picture = false};
    const FixtureLayer anchor = {.name = "fx/0", .picture = false};
    struct Case
    {
        const char* what;
        std::function<void(const gametest::DataRoot&)> damage;
        std::wstring named; // empty: the level opens
    };
    const Case cases[] = {
        {"whole, markers beside its pictures", relisted({{"back", 0, 0, 64, 48}, tree, groupSpot, anchor}), L""},
        {"its ground marked a marker", relisted({{.name = "back", .w = 64, .h = 48, .picture = false}, tree}),
         wide + L"/layers.xml"},
        {"a tree marked a marker", relisted({{"back", 0, 0, 64, 48}, {.name = "^tree", .picture = false}}),
         wide + L"/layers.xml"},
        {"a marker beside its pictures, drawn as they are", relisted({{"back", 0, 0, 64, 48}, tree, spot}),
         wide + L"/layers.xml"},
        {"its ground named in another case", relisted({{"Back", 0, 0, 64, 48}, tree}), wide + L"/Back"},
        {"its ground named out of the folder and back", relisted({{"../meadow/back", 0, 0, 64, 48}, tree}),
         wide + L"/../meadow/back"},
        {"its ground named from the root", relisted({{"/back", 0, 0, 64, 48}, tree}), wide + L"//back"},
        {"its ground named in a group", relisted({{"x/back", 0, 0, 64, 48}, tree}), wide + L"/x/back"},
        {"its ground named with a double slash", relisted({{"x//back", 0, 0, 64, 48}, tree}), wide + L"/x//back"},
        {"a marker not said so", relisted({{"back", 0, 0, 64, 48}, tree, {"fx/0", 5, 5, 0, 0}}), wide + L"/fx/0"},
        {"its ground's picture removed",
         [&folder](const gametest::DataRoot& data) {
             std::filesystem::remove(data.Folder().Folder() / folder / "back.png");
         },
         wide + L"/back"},
        {"its folder missing",
         [&folder](const gametest::DataRoot& data) { std::filesystem::remove_all(data.Folder().Folder() / folder); },
         wide},
        {"its folder empty",
         [&folder](const gametest::DataRoot& data) {
             std::filesystem::remove_all(data.Folder().Folder() / folder);
             std::filesystem::create_directories(data.Folder().Folder() / folder);
         },
         wide + L"/layers.xml"},
        {"markers alone", relisted({spot, anchor}), wide + L"/layers.xml"},
    };
    NQMap* map = StartOnTheFirstLevel(*run);
    ASSERT_NE(map, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(run->data->Folder().Folder() / folder);
        gametest::WriteSceneryLevel(*run->data, folder, gametest::SolidPng(64, 48, 0xFF20A020u));
        c.damage(*run->data);
        hvtest::LogLines().clear();
        EXPECT_EQ(map->CanOpenLevel(), c.named.empty());
        if (c.named.empty())
            continue;
        EXPECT_EQ(hvtest::CountLogLinesWith(L"cannot be opened: its scenery " + c.named + L" cannot be drawn"), 1);
        EXPECT_EQ(hvtest::CountLogLinesWith(c.named + L" is "), 1);
    }
}

// The ground's picture removed between two plays of the level: the second
// tap finds it missing, and the level opens again once it is back.
TEST_F(GameAppTest, ASceneryPictureRemovedBetweenTwoPlaysRefusesTheLevel)
{
    const std::string folder = "nq/data/levels/meadow";
    const std::string back = gametest::SolidPng(64, 48, 0xFF20A020u);
    NQMap* map = StartOnTheFirstLevel(*run);
    ASSERT_NE(map, nullptr);
    gametest::WriteSceneryLevel(*run->data, folder, back);
    ASSERT_TRUE(map->CanOpenLevel());
    map->StartLevel();
    std::filesystem::remove(run->data->Folder().Folder() / folder / "back.png");
    EXPECT_FALSE(map->CanOpenLevel());
    EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/data/levels/meadow/back is missing"), 1);
    run->data->Write(folder + "/back.png", back);
    EXPECT_TRUE(map->CanOpenLevel());
}

// A frame of a sprite set the battle draws whose picture is missing, or
// whose layer names it in another case, stops the start naming it; a marker
// said by the data does not, unless it stands in an animation the battle
// draws or is a still picture the level names to draw: then its list is
// named.
TEST_F(GameAppTest, ASpriteSetsFrameWithoutItsPictureIsNamedAtTheStart)
{
    const std::string set = "nq/data/ui_parts";
    struct Case
    {
        const char* what;
        std::function<void(const gametest::DataRoot&)> damage;
        std::wstring named; // empty: the game starts
        const wchar_t* logged = L" is missing";
    };
    const Case cases[] = {
        {"a marker beside the frames",
         [&set](const gametest::DataRoot& data) {
             std::vector<gametest::FixtureLayer> layers = gametest::UiPartsLayers();
             layers.push_back({.name = "shadows/s_point", .picture = false});
             layers.push_back({.name = "mob_dot/s_point/0", .picture = false});
             data.Write(set + "/layers.xml", gametest::LayersXml(layers));
         },
         L""},
        {"a frame's picture removed",
         [&set](const gametest::DataRoot& data) {
             std::filesystem::remove(data.Folder().Folder() / set / "shadows/money_shadow.png");
         },
         L"nq/data/ui_parts/shadows/money_shadow"},
        {"a frame named in another case",
         [&set](const gametest::DataRoot& data) {
             std::vector<gametest::FixtureLayer> layers = gametest::UiPartsLayers();
             layers[0].name = "shadows/Wywern_shadow";
             data.Write(set + "/layers.xml", gametest::LayersXml(layers));
         },
         L"nq/data/ui_parts/shadows/Wywern_shadow"},
        {"an animation's frame marked a marker",
         [&set](const gametest::DataRoot& data) {
             std::vector<gametest::FixtureLayer> layers = gametest::UiPartsLayers();
             layers.push_back({"mob_dot/idle/0", 0, 0, 8, 8});
             layers.push_back({.name = "mob_dot/idle/1", .w = 8, .h = 8, .picture = false});
             data.WriteLayeredImage(set, layers);
         },
         L"nq/data/ui_parts/layers.xml", L" is damaged: layer mob_dot/idle/1 is a marker"},
        {"the level's still pictures beside the frames",
         [&set](const gametest::DataRoot& data) {
             std::vector<gametest::FixtureLayer> layers = gametest::UiPartsLayers();
             for (const gametest::FixtureLayer& layer : gametest::InterfaceLayers())
                 layers.push_back(layer);
             data.WriteLayeredImage(set, layers);
         },
         L""},
        {"a still picture the level names marked a marker (the income badge)",
         [&set](const gametest::DataRoot& data) {
             std::vector<gametest::FixtureLayer> layers = gametest::UiPartsLayers();
             for (gametest::FixtureLayer layer : gametest::InterfaceLayers())
             {
                 layer.picture = layer.name != "ui/money_01";
                 layers.push_back(layer);
             }
             data.WriteLayeredImage(set, layers);
         },
         L"nq/data/ui_parts/layers.xml", L" is damaged: layer ui/money_01 is a marker"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> boxes;
        const bool started = StartFreshGame(run, boxes, [&](const gametest::DataRoot& data) {
            data.WriteLayeredImage(set, gametest::UiPartsLayers());
            c.damage(data);
        });
        EXPECT_EQ(started, c.named.empty());
        ASSERT_EQ(boxes.size(), c.named.empty() ? 0u : 1u);
        if (c.named.empty())
            continue;
        EXPECT_NE(boxes[0].find(L"damaged or incomplete: " + c.named + L"."), std::wstring::npos)
            << std::string(boxes[0].begin(), boxes[0].end());
        EXPECT_EQ(hvtest::CountLogLinesWith(c.named + c.logged), 1);
    }
}

// A rotating tower draws its directions from its set's root group: one of
// them marked a marker is named at the start as an animation's frame is; a
// tower that does not rotate keeps points there, and starts.
TEST_F(GameAppTest, ARotatingTowersDirectionMarkedAMarkerIsNamedAtTheStart)
{
    for (const bool rotating : {true, false})
    {
        SCOPED_TRACE(rotating ? "rotating" : "still");
        std::vector<std::wstring> boxes;
        const bool started = StartFreshGame(run, boxes, [rotating](const gametest::DataRoot& data) {
            data.Write("nq/towers_sheet.csv", std::string("id;parent;type;psd;rotating\n1;-1;1;towers/turret;") +
                                                  (rotating ? "1" : "0") + "\n");
            data.WriteLayeredImage("nq/towers/turret", {{"idle/0", 0, 0, 8, 8},
                                                        {"d0", 0, 0, 8, 8},
                                                        {.name = "d1", .w = 8, .h = 8, .picture = false}});
        });
        EXPECT_EQ(started, !rotating);
        ASSERT_EQ(boxes.size(), rotating ? 1u : 0u);
        if (!rotating)
            continue;
        EXPECT_NE(boxes[0].find(L"damaged or incomplete: nq/towers/turret/layers.xml."), std::wstring::npos)
            << std::string(boxes[0].begin(), boxes[0].end());
        EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/towers/turret/layers.xml is damaged: layer d1 is a marker"), 1);
    }
}

// A level's own files spend a budget of their own: a scenery of pictures
// valid at their caps is refused at once, naming the costliest, and nothing
// the budget left unread is called damaged or remembered: the same level with
// its pictures made small opens.
TEST_F(GameAppTest, ALevelWhoseFilesCostMoreThanALevelMaySpendIsRefusedNamingTheCostliest)
{
    constexpr int kAtPixelCap = 4096;
    const std::string folder = "nq/data/levels/meadow";
    struct Case
    {
        const char* what;
        std::vector<int> sides; // each layer's picture, square
        bool opens;
    };
    const Case cases[] = {
        {"small pictures", {1024, 256, 256}, true},
        {"one picture at the pixel cap", {kAtPixelCap, 256}, true},
        {"two at the pixel cap", {kAtPixelCap, kAtPixelCap, 256}, false},
        {"eight of four million pixels", {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048}, false},
    };
    gametest::WriteGameContent(*run->data);
    ASSERT_EQ(run->Start(), HV_OK);
    NQMap* map = run->Map();
    ASSERT_NE(map, nullptr);
    hvtest::CaptureLog();
    const auto writeScenery = [&](const std::vector<int>& sides) {
        gametest::WriteSceneryLevel(*run->data, folder, gametest::SolidPng(sides[0], sides[0], 0xFF20A020u));
        std::vector<gametest::FixtureLayer> layers = {{"back", 0, 0, sides[0], sides[0]}};
        for (size_t i = 1; i < sides.size(); ++i)
        {
            const std::string name = "tree" + std::to_string(i);
            layers.push_back({name, 0, 0, sides[i], sides[i]});
            run->data->Write(folder + "/" + name + ".png", gametest::SolidPng(sides[i], sides[i], 0xFF208020u));
        }
        run->data->WriteLayeredImage(folder, layers);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeScenery(c.sides);
        map->mEpisode = 0;
        map->mLevel = 0;
        map->mMode = 1;
        hvtest::LogLines().clear();
        const std::string last = "tree" + std::to_string(c.sides.size() - 1) + ".png";
        hvtest::FileOpenCounter lastOpens(run->data->Folder().Folder() / folder, last);
        EXPECT_EQ(map->CanOpenLevel(), c.opens);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"cannot be opened: its files cost more than a level may spend, the most " +
                                            std::wstring(folder.begin(), folder.end()) + L"/back.png"),
                  c.opens ? 0 : 1);
        EXPECT_EQ(hvtest::CountLogLinesWith(L" is damaged: "), 0);
        if (c.opens)
            continue;
        // Past the budget nothing more is read (the last picture comes after
        // the one that spent it), and nothing is kept.
        EXPECT_EQ(lastOpens.Opens(), 0);
        EXPECT_TRUE(map->mCheckedScenery.IsEmpty());
        writeScenery(std::vector<int>(c.sides.size(), 64));
        EXPECT_TRUE(map->CanOpenLevel());
    }
}

// The scenery damaged under a running battle, its Restart checked as the
// level select's plate is: the battle's own decode serves the check and the
// start, so the level starts again on the ground it had, the damaged files
// never read (the reset once let the pictures go and read them again: a black
// field, or pictures at their caps decoded outside any budget).
TEST_F(GameAppTest, ARestartKeepsTheSceneryInPlayWhateverBecameOfItsFiles)
{
    constexpr int kAtPixelCap = 4096;
    const std::string grass = gametest::SolidPng(64, 48, 0xFF20A020u);
    struct Case
    {
        const char* what;
        // A folder of its own: a picture found damaged is not read again this run.
        std::string folder;
        std::function<void(const gametest::DataRoot&, const std::string& folder)> damage;
    };
    const Case cases[] = {
        {"its ground cut", "nq/data/levels/cut",
         [&](const gametest::DataRoot& data, const std::string& folder) {
             data.Write(folder + "/back.png", gametest::WithPixelDataCut(grass));
         }},
        {"its ground replaced by other bytes", "nq/data/levels/noise",
         [&](const gametest::DataRoot& data, const std::string& folder) {
             std::string noise(grass.size(), '\0');
             for (size_t i = 0; i < noise.size(); ++i)
                 noise[i] = char((i * 2654435761u) >> 13);
             data.Write(folder + "/back.png", noise);
         }},
        {"its pictures at the pixel cap", "nq/data/levels/large",
         [&](const gametest::DataRoot& data, const std::string& folder) {
             for (const char* name : {"back", "tree"})
                 data.Write(folder + "/" + name + ".png", gametest::SolidPng(kAtPixelCap, kAtPixelCap, 0xFF20A020u));
         }},
    };
    gametest::WriteGameContent(*run->data);
    ASSERT_EQ(run->Start(), HV_OK);
    NQMap* map = run->Map();
    ASSERT_NE(map, nullptr);
    const auto ground = [map]() -> const resource::ResourceTexture* {
        for (const NQFrameEntry* frame : map->mDecorationSet->mFrames)
            if (frame->mName == L"back")
                return frame->mPicture ? frame->mPicture->GetResource() : nullptr;
        return nullptr;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gametest::WriteSceneryLevel(*run->data, c.folder, grass);
        map->mEpisode = 0;
        map->mLevel = 0;
        map->mMode = 1;
        ASSERT_TRUE(map->EnterLevel(LevelEntry::kChosen));
        const resource::ResourceTexture* picture = ground();
        ASSERT_NE(picture, nullptr);
        c.damage(*run->data, c.folder);
        hvtest::FileOpenCounter opens(run->data->Folder().Folder() / c.folder, "back.png");
        map->mScreenState = screen::kIngameMenu;
        map->OnResultCommand(L"restart");
        EXPECT_EQ(map->mScreenState, screen::kPlaying);
        EXPECT_EQ(ground(), picture);
        EXPECT_EQ(opens.Opens(), 0);
        EXPECT_TRUE(map->mCheckedScenery.IsEmpty());
        // Another level lets the pictures go.
        map->mLevel = 1;
        run->data->Write(base::WideToUtf8(map->MakeLevelPath()),
                         gametest::StraightLevelXml(gametest::WaveXml("spawn=\"1\"", gametest::EntryXml(2, 0.0f))));
        ASSERT_TRUE(map->EnterLevel(LevelEntry::kChosen));
        // Then what became of the files is found.
        map->mLevel = 0;
        EXPECT_FALSE(map->CanOpenLevel());
    }
}
} // namespace
