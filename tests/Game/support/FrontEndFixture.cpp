/*
 * Prepares front-end tests: fonts, strings, one sound, a particle library and a profile are
 * written into the data root, then a Game is built whose renderer is a quad recorder and whose
 * window board loads that data. The fixture's flags choose a recording HUD or the real HUD, and a
 * recording tutorial or the game's tutorial singleton. After the load, helpers record draws, count
 * heard sound tags, set the level's viewport and add spell buttons with their unit prototypes and
 * unlocks straight into the level. TearDown removes the board first and releases tutorial pictures
 * while the recorder still exists.
 */
#include "FrontEndFixture.h"

#include "AudioFixtures.h"
#include "CallLog.h"
#include "FontFixtures.h"
#include "LevelFixture.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/SingletoneRegistry.h"
#include "Core/File/Profiles.h"
#include "Core/Render/BMFont.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/NQResources.h"
#include "Game/Data/NQSpellEntry.h"
#include "Game/Data/NQSpellTable.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/NQTutorial.h"
#include "Game/Level/NQMap.h"
#include "Platform/Bass/StandIn.h"

#include <algorithm>

namespace gametest
{
namespace
{
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 12;
constexpr int kGlyphAdvance = 10;
constexpr int kPageWidth = 256;
constexpr int kPageHeight = 64;
// A 256-wide page holds 32 glyph cells per row.
constexpr int kGlyphsPerRow = kPageWidth / kGlyphWidth;
constexpr int kFirstCyrillic = 0x410;
constexpr int kLastCyrillic = 0x44F;
constexpr uint32_t kPlayWidth = 1024;
constexpr uint32_t kPlayHeight = 768;

std::vector<fixtures::FontGlyph> FrontEndGlyphs(const std::string& missing)
{
    // Printable ASCII from space to '~', less any character in `missing`, then the 64 Cyrillic
    // codes: at most 159 glyphs, five rows of 12 px within the 64 px page.
    std::vector<int> codes;
    for (int c = ' '; c <= '~'; ++c)
        if (missing.find(char(c)) == std::string::npos)
            codes.push_back(c);
    for (int c = kFirstCyrillic; c <= kLastCyrillic; ++c)
        codes.push_back(c);
    std::vector<fixtures::FontGlyph> glyphs;
    for (size_t slot = 0; slot < codes.size(); ++slot)
    {
        const int x = int(slot % kGlyphsPerRow) * kGlyphWidth;
        const int y = int(slot / kGlyphsPerRow) * kGlyphHeight;
        // The space keeps its advance but gets a zero-size rectangle.
        const bool blank = codes[slot] == ' ';
        glyphs.push_back(
            {codes[slot], x, y, blank ? 0 : kGlyphWidth, blank ? 0 : kGlyphHeight, 0, 2, kGlyphAdvance, 0});
    }
    return glyphs;
}

// Each font names its own page file, so that quads tell the fonts apart.
void WriteFont(const DataRoot& data, const std::string& path, const std::string& missing)
{
    const std::vector<fixtures::FontGlyph> glyphs = FrontEndGlyphs(missing);
    // For "fonts/big" the base is "big" and the folder "fonts/", so the page becomes
    // "fonts/big_0.png"; a path with no slash gives an empty folder.
    const std::string base = path.substr(path.find_last_of('/') + 1);
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    std::string xml = fixtures::MakeFontXml(glyphs, 1, {0});
    const std::string standard = "file=\"page0.png\"";
    // The default page name in the generated XML is swapped for the font's own before the file is
    // written.
    xml.replace(xml.find(standard), standard.size(), "file=\"" + base + "_0.png\"");
    data.Write(path + ".fnt", xml);
    const fixtures::Bytes page = fixtures::MakeGlyphPage(kPageWidth, kPageHeight, glyphs, 0);
    data.Write(folder + base + "_0.png", std::string(page.begin(), page.end()));
}

// Each wide character is cast down to one char, so only ASCII text survives as written.
std::string ToNarrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
} // namespace

std::vector<FixtureLayer> PanelLayers(int pictures)
{
    std::vector<FixtureLayer> layers;
    // Panels take falling indices 99, 98 and on; each later row takes the next index up from
    // wherever the count then stands.
    int index = 100;
    for (int i = 0; i < pictures; ++i)
        layers.push_back({"panel" + std::to_string(i), 10 * i, 600, 200, 168, 0xFF102030u + uint32_t(i), --index});
    for (const RecordingHud::ButtonPlace& place : RecordingHud::Buttons())
        layers.push_back({"button/" + ToNarrow(place.name), int(place.rect[0]), int(place.rect[1]), int(place.rect[2]),
                          int(place.rect[3]), 0xFF808080u, ++index});
    for (int n = 0; n < 5; ++n)
        layers.push_back({"spell/s" + std::to_string(n), 20 + 100 * n, 680, 70, 70, 0, ++index, false});
    int row = 0;
    for (const char* slot : {"crystals", "mana", "coins", "waves"})
        layers.push_back({std::string("text/") + slot, 600, 10 + 30 * row++, 150, 24, 0, ++index, false});
    return layers;
}

std::string FrontEndStrings(const std::string& extraRows)
{
    // Extra rows are appended verbatim, so they must end with their own newline.
    return "game_wave;Wave\n" + extraRows;
}

std::string FrontEndEffectsLibrary(bool withFlash)
{
    std::string xml = "<particles version=\"1\"><atlas file=\"fx_atlas0.png\"/>"
                      "<emitter name=\"active\"><type rate=\"20\"/></emitter>"
                      "<emitter name=\"active_btn\"><type rate=\"20\"/></emitter>";
    // The "blik_6" emitter exists only when withFlash is set.
    if (withFlash)
        xml += "<emitter name=\"blik_6\" interval2=\"3000\"><type burst=\"4\" rate=\"0\" life=\"100\"/></emitter>";
    return xml + "</particles>";
}

void WriteFrontEndContent(const DataRoot& data, bool withFlash, const std::string& extraStrings,
                          const std::string& missingGlyphs)
{
    // One font per name the game window asks for, each lacking the same glyphs.
    for (const wchar_t* name : GameWindow::kFontNames)
        WriteFont(data, ToNarrow(name), missingGlyphs);
    data.Write("nq/strings_en.csv", FrontEndStrings(extraStrings));
    audiotest::ToneSpec tone;
    tone.seconds = 0.05;
    // A 0.05 s tone behind the single "simple" row of the sound sheet.
    data.Write("nq/data/sound/simple.wav", audiotest::WavTone(tone, 16));
    data.Write("nq/sounds_sheet.csv", "simple;simple.wav;1;0;0\n");
    data.Write("nq/fx/fx2.ptc", FrontEndEffectsLibrary(withFlash));
    // The 8 x 8 white atlas that the library's atlas element names.
    data.Write("nq/fx/fx_atlas0.png", SolidPng(8, 8, 0xFFFFFFFFu));
}

void FrontEndTest::SetUp()
{
    GameTest::SetUp();
    mXdgEnv = std::make_unique<hvtest::ScopedEnv>("XDG_DATA_HOME", mXdg.Folder().string());
    CallLog().clear();
    // Before the sound system starts: no audio device is opened.
    bass::UseManualOutput();
    sounds = std::make_unique<SoundTagRecorder>();
    // Without realTutorial, the recording tutorial is made here and later handed to the board's
    // factory.
    if (!realTutorial)
        tutorial = new RecordingTutorial;
    WriteFrontEndContent(*data, withFlash, extraStrings, missingGlyphs);
    // The profile is written and loaded before the Game exists.
    profiles->WriteFile(ProfilesXml(1, 0, profileExtra));
    file::Profiles::Instance()->Load();

    // The game current with the recorder as its renderer; its root board
    // loads the fonts, the particle library and the level.
    mGame = new Game;
    mRecorder = new QuadRecorder;
    mRecorder->Init(kPlayWidth, kPlayHeight);
    // The 1024 x 768 recorder becomes the game's renderer before the board is built or loaded.
    mGame->mRender = mRecorder;
    // By default the level gets the tutorial singleton; a tutorial held by the fixture replaces
    // it.
    LevelTutorialFactory makeTutorial = [] { return NQTutorial::Instance(); };
    if (RecordingTutorial* recording = tutorial)
        makeTutorial = [recording] { return recording; };
    if (recordingHud)
        mBoard = new GameWindow([] { return new RecordingHud(true); }, makeTutorial);
    else
        mBoard = new GameWindow([] { return new HUD; }, makeTutorial);
    mGame->mGameWindow = mBoard;
    // The hook runs after the board exists but before it loads any data.
    if (beforeLoad)
        beforeLoad();
    // On failure ASSERT_EQ returns from SetUp, so the start windows stay and the view is never
    // set.
    ASSERT_EQ(mBoard->Load(), HV_OK);
    // The load opens the splash screens; the screens under test start on an empty stack.
    HUD* hud = HUD::Of(Map());
    // Pending windows are deleted only with the real HUD, a level present and keepStartWindows
    // off.
    if (!keepStartWindows && !recordingHud && hud)
        base::DeleteAll(hud->mPendingWindows);
    // The viewport covers the whole play area; without a level this does nothing.
    SetView(0.0f, 0.0f, 1024.0f, 768.0f);
}

void FrontEndTest::TearDown()
{
    // The board goes first, while the game and its recorder still stand.
    delete mBoard;
    mBoard = nullptr;
    // A tutorial made by a test's first use, not through the level, gives its
    // pictures back while the recorder that made them still stands.
    if (NQTutorial* made = NQTutorial::Existing())
        made->ReleaseGraphics();
    sounds.reset();
    tutorial = nullptr;
    // Cleared without delete; the base teardown below disposes of them.
    mGame = nullptr;
    mRecorder = nullptr;
    // The sprite sets, the game (its renderer with it) and every singleton.
    GameTest::TearDown();
    // The XDG variable is restored last, after every singleton is gone.
    mXdgEnv.reset();
}

NQMap* FrontEndTest::Map() const { return Game::GetMap(); }

void FrontEndTest::WriteLayout(const std::string& folder, const std::vector<FixtureLayer>& layers) const
{
    data->WriteLayeredImage(folder, layers);
}

std::vector<RecordedQuad> FrontEndTest::Record(const std::function<void(render::Graphics*)>& draw)
{
    return mRecorder->Record(draw);
}

const render::Texture* FrontEndTest::FontPage(int font) const
{
    const auto& handle = mBoard->GetFont(font);
    // Null when the board's handle for that font is empty; otherwise the texture of its first
    // page.
    return handle ? TextureOf(handle->GetPage(0)) : nullptr;
}

int FrontEndTest::Heard(const std::wstring& tag) const
{
    // Counts recorded tags whose name equals `tag` exactly.
    return int(std::count_if(sounds->tags.begin(), sounds->tags.end(),
                             [&](const auto& played) { return played.first == tag; }));
}

void FrontEndTest::ClearSounds() { sounds->tags.clear(); }

void FrontEndTest::SetView(float x, float y, float width, float height)
{
    NQMap* map = Map();
    // Without a level, the view is left alone.
    if (!map)
        return;
    map->mViewportX = x;
    map->mViewportY = y;
    map->mViewportWidth = width;
    map->mViewportHeight = height;
}

NQSpellEntry* FrontEndTest::AddSpell(int slot, int protoId, float cooldown, int w, int h, bool unlocked)
{
    // A level is required: the map is used below without a check.
    NQMap* map = Map();
    // Slot 2 with proto 30 writes "spells/2_30_a.png" in green and "spells/2_30_b.png" in blue,
    // each w x h.
    const std::string base = "spells/" + std::to_string(slot) + "_" + std::to_string(protoId);
    data->Write(base + "_a.png", SolidPng(w, h, 0xFF00FF00u));
    data->Write(base + "_b.png", SolidPng(w, h, 0xFF0000FFu));
    auto* entry = new NQSpellEntry;
    entry->slot = slot;
    entry->protoId = protoId;
    entry->firstPicturePath = base + "_a";
    entry->secondPicturePath = base + "_b";
    auto load = [](const std::string& path) { return LoadGamePicture(std::wstring(path.begin(), path.end()), nullptr); };
    entry->firstPicture = load(entry->firstPicturePath);
    entry->secondPicture = load(entry->secondPicturePath);
    map->mSpellTable->mEntries.push_back(entry);

    // The unit database is made on first use, so the prototype carrying the cooldown has a home.
    if (!map->mUnitDatabase)
        map->mUnitDatabase = new NQUnitDatabase(nullptr);
    auto* proto = new NQUnitProto;
    proto->id = protoId;
    proto->cooldown = cooldown;
    map->mUnitDatabase->mProtos.push_back(proto);

    if (unlocked)
    {
        // Unlocked ids accumulate across calls and the table is rebuilt from the whole list each
        // time: protos 5 then 7 on episode 0, level 0 build "0;0;5,7".
        mUnlocks += (mUnlocks.empty() ? "" : ",") + std::to_string(protoId);
        delete map->mUnlockTable;
        map->mUnlockTable = new NQUnlockTable;
        map->mUnlockTable->Build(std::to_string(map->mEpisode) + ";" + std::to_string(map->mLevel) + ";" + mUnlocks +
                                 "\n");
    }
    return entry;
}
} // namespace gametest
