/*
 * Builds the game fixture's data and drives one real game run through it. WriteGameContent and
 * WriteRequiredData fill a DataRoot, and the second writes a file only where none exists, so a
 * test's own files win. GameRun's constructor installs the application factory, the monitor and a
 * temporary user-data folder. Start then writes the required data, makes the game through Make
 * (PreInit) and runs Init; after that, Frame, Pump and ReadBackBuffer drive and inspect it.
 * Teardown and the destructor take the singletons down before the process hooks and folders are
 * undone.
 */
#include "GameFixture.h"

#include "BattleData.h"

#include "Core/Base/SingletoneRegistry.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Render/DX9/RenderDX9.h"
#include "Framework/GameWindow.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/ScreenLayout.h"
#include "Game/Level/NQMap.h"
#include "Game/RequiredData.h"
#include "LevelFixture.h"
#include "Platform/D3D9/TestSupport.h"
#include "Platform/Win32/Monitors.h"
#include "support/ApplicationFactory.h"
#include "support/HlslSamples.h"

#include <algorithm>

namespace gametest
{
namespace
{
// As wide as tall: from the play area it reaches past the bars of 21:9.
constexpr int kSideWidth = 200;
constexpr int kSideHeight = 200;
constexpr int kLoadingWidth = 1024;
constexpr int kLoadingHeight = 768;
// The step of Frame() and of each Pump update: 16 milliseconds.
constexpr float kFrameTime = 0.016f;

// Path of the profiles file relative to the temporary user-data folder; WriteProfiles,
// ProfilesText and HasProfiles all go through it.
std::string UserFolderPart()
{
    return "Brenik/BramblecoatWars/profiles.xml";
}
} // namespace

void WriteGameContent(const DataRoot& data, const GameContent& content)
{
    // Each flag writes its part independently of the others; a false flag leaves that file
    // unwritten.
    if (content.sides)
        data.WriteLayeredImage("nq/data/sides", {{"l", 0, 0, kSideWidth, kSideHeight, kSideLeftColour},
                                                 {"r", 0, 0, kSideWidth, kSideHeight, kSideRightColour}});
    if (content.loading)
        data.Write("nq/data/loading.png", SolidPng(kLoadingWidth, kLoadingHeight, kLoadingColour));
    if (content.mobShader)
    {
        data.Write("nq/Shaders/MobShader/DX/VS.hlsl", hlsl::kTexturedVs);
        data.Write("nq/Shaders/MobShader/DX/PS.hlsl", hlsl::kEnemyPs);
    }
    if (content.particles)
        data.Write("nq/fx/fx2.ptc", ActiveEffectsLibrary());
}

void WriteRequiredData(const DataRoot& data)
{
    // The strings file gets a single key;value row, and only when the data root has none yet.
    const std::string strings = base::WideToUtf8(LocalStrings::kFileName);
    if (!data.Has(strings))
        data.Write(strings, "fixture;fixture\r\n");
    // This is the same library WriteGameContent writes, so it is skipped when that already ran
    // with particles on.
    if (!data.Has("nq/fx/fx2.ptc"))
        data.Write("nq/fx/fx2.ptc", ActiveEffectsLibrary());
    for (const wchar_t* name : GameWindow::kFontNames)
    {
        const std::string font = base::WideToUtf8(name);
        // A font counts as present by its .fnt file alone.
        if (!data.Has(font + ".fnt"))
            data.WriteFixtureFont(font);
    }
    // Every screen's layout, one text place and the layers its screen names: a
    // layout without them is damaged.
    for (const std::wstring& path : ScreenLayouts())
    {
        const std::string layout = base::WideToUtf8(path);
        if (!data.Has(layout + "/layers.xml"))
            data.WriteLayeredImage(layout, WithNeededLayers(layout, {{.name = "text/fixture", .picture = false}}));
    }
    // One tower, one enemy and one episode: the sheets the game needs rows of.
    const std::pair<const char*, const char*> sheets[] = {
        {"nq/towers_sheet.csv", "id;parent;type\n1;-1;1\n"},
        {"nq/units_sheet.csv", "id;parent;health;speed\n2;-1;30;40\n"},
        {"nq/setup_sheet.csv", "0;1;0;0;0\n"},
    };
    // Sheets a test wrote itself are kept; only absent ones get the one-row content.
    for (const auto& [path, rows] : sheets)
        if (!data.Has(path))
            data.Write(path, rows);
}

namespace
{
// Whether a screen reads the named layer as a place (a text's, a button's) and
// not as a picture it draws.
bool IsPlaceLayer(const std::string& name)
{
    const auto endsWith = [&name](const std::string& end) {
        return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    // endsWith checks the size first, so a name shorter than the suffix is never compared out of
    // range. For example, "button/b1_ok/pos" and "text/greet" are places, and "back" is a picture.
    return name.rfind("text/", 0) == 0 || endsWith("/pos") || endsWith("/label");
}
} // namespace

std::vector<FixtureLayer> WithNeededLayers(const std::string& layout, std::vector<FixtureLayer> layers)
{
    // The pictures clear, so that they change no pixel a test looks at.
    for (const std::wstring& wide : NeededScreenLayers(base::Utf8ToWide(layout)))
    {
        const std::string name = base::WideToUtf8(wide);
        // A layer of the list already stands for it: a layout names each once.
        if (std::none_of(layers.begin(), layers.end(), [&name](const FixtureLayer& l) { return l.name == name; }))
            layers.push_back({.name = name, .argb = 0, .picture = !IsPlaceLayer(name)});
    }
    return layers;
}

GameRun::GameRun()
{
    // Calls logged by an earlier run and any leftover singletons are dropped first, so this run
    // starts from nothing left behind.
    CallLog().clear();
    base::testing::TeardownSingletonsNow();
    data = std::make_unique<DataRoot>();
    // Points XDG_DATA_HOME at the temporary user folder; the scoped object restores the old value
    // when it is reset.
    mUserEnv = std::make_unique<hvtest::ScopedEnv>("XDG_DATA_HOME", user.Folder().string());
    // The default monitor is 1920 x 1080 with a 40-pixel band above the work area (1080 - 1040).
    SupplyMonitor(1920, 1080, 1040);
    // The factory reads makeHud, showMessageBox and tutorial when it is called, not now, so a test
    // may set them after construction and before Make.
    hvtest::SetApplicationFactory([this] {
        auto hud = [this]() -> LevelHud* { return makeHud ? makeHud() : new RecordingHud; };
        auto* made = new Game(hud, [this] { return tutorial; }, Game::LevelSource());
        if (showMessageBox)
            made->mShowMessageBox = showMessageBox;
        return made;
    });
    tutorial = new RecordingTutorial;
    sounds = std::make_unique<SoundTagRecorder>();
}

GameRun::~GameRun()
{
    // Teardown runs first, while the data root and user folder still exist; then the process-wide
    // hooks are cleared, and the owned objects go last.
    Teardown();
    hvtest::SetApplicationFactory(nullptr);
    win32::SetDisplaySource(nullptr);
    d3d9test::ClearFailures();
    sounds.reset();
    mUserEnv.reset();
    data.reset();
}

void GameRun::Teardown()
{
    // Calling this more than once is harmless: the destructor calls it again after a test may
    // already have.
    if (mTornDown)
        return;
    mTornDown = true;
    base::testing::TeardownSingletonsNow();
    // The pointers are cleared, not deleted, so Board returns null afterwards.
    game = nullptr;
    tutorial = nullptr;
}

void GameRun::SupplyMonitor(int w, int h, int workHeight)
{
    win32::SetDisplaySource([=] {
        win32::DisplayArea area{};
        area.bounds = {0, 0, w, h};
        // The work area starts at h - workHeight: for 1920, 1080, 1040 it spans y 40 to 1080.
        area.usable = {0, h - workHeight, w, h};
        return std::vector<win32::DisplayArea>{area};
    });
}

void GameRun::WriteProfiles(const std::string& xml) const
{
    user.Write(UserFolderPart(), xml);
}

std::string GameRun::ProfilesText() const
{
    // An absent file reads as an empty string.
    return HasProfiles() ? user.Read(UserFolderPart()) : std::string();
}

bool GameRun::HasProfiles() const
{
    return user.Has(UserFolderPart());
}

Game* GameRun::Make(const std::vector<std::wstring>& arguments)
{
    // The instance comes from the factory the constructor installed.
    game = static_cast<Game*>(app::Application::Instance());
    // Arguments are set before PreInit runs. The executable folder is assigned after PreInit
    // returns, so Init sees the data root.
    game->mArguments = arguments;
    // EXPECT_EQ records a PreInit failure without stopping, and the game is still returned.
    EXPECT_EQ(game->PreInit(), HV_OK);
    game->mExeFolder = data->Folder().Wide();
    return game;
}

std::vector<std::wstring> GameRun::DataRootArguments() const
{
    return {L"--data_path", data->Folder().Wide()};
}

HVResultEnum GameRun::Start()
{
    return Start(DataRootArguments());
}

HVResultEnum GameRun::Start(const std::vector<std::wstring>& arguments)
{
    // This runs before Make, so PreInit and Init already find the files.
    if (requiredData)
        WriteRequiredData(*data);
    return Make(arguments)->Init();
}

HVResultEnum GameRun::Frame()
{
    return Frame(kFrameTime);
}

HVResultEnum GameRun::Frame(float dt)
{
    return game->Frame(dt);
}

HVResultEnum GameRun::Pump(int updates)
{
    // Stops at the first update that is not HV_OK and returns it; zero updates return HV_OK.
    for (int i = 0; i < updates; ++i)
        if (const HVResultEnum result = game->mWindow->Update(kFrameTime); result != HV_OK)
            return result;
    return HV_OK;
}

bool GameRun::ReadBackBuffer()
{
    auto* render = static_cast<render::RenderDX9*>(game->mRender);
    UINT w = 0;
    UINT h = 0;
    // The buffer is cleared first, so a failed read leaves no old pixels behind.
    pixels.clear();
    if (!d3d9test::ReadPixels(render->GetBackBuffer(), pixels, w, h))
        return false;
    // width and height change only on a successful read.
    width = w;
    height = h;
    return true;
}

uint32_t GameRun::Pixel(int x, int y) const
{
    // An out-of-range point gives 0xDEADBEEF, which is above 0xFFFFFF, so it equals no masked
    // pixel.
    if (x < 0 || y < 0 || uint32_t(x) >= width || uint32_t(y) >= height)
        return 0xDEADBEEFu;
    // Pixels are stored row by row, top row first: at width 1920, (10, 2) is index 3850. The alpha
    // byte is masked off.
    return pixels[size_t(y) * width + size_t(x)] & 0xFFFFFFu;
}

GameWindow* GameRun::Board() const
{
    return game ? game->GetRootBoard() : nullptr;
}

bool GameRun::EnterFixtureLevel()
{
    NQMap* map = Map();
    if (!map)
        return false;
    // The one enemy of the required data's units sheet.
    constexpr int kEnemy = 2;
    // Episode and level are set before MakeLevelPath, so the file is written where EnterLevel will
    // look for it.
    map->mEpisode = 0;
    map->mLevel = 0;
    data->Write(base::WideToUtf8(map->MakeLevelPath()),
                StraightLevelXml(WaveXml("spawn=\"1\"", EntryXml(kEnemy, 0.0f))));
    return map->EnterLevel(LevelEntry::kChosen);
}

NQMap* GameRun::Map() const
{
    return Game::GetMap();
}

RecordingHud* GameRun::Hud() const
{
    NQMap* map = Map();
    // The cast holds when makeHud is unset or makes a RecordingHud.
    return map ? static_cast<RecordingHud*>(map->mHud) : nullptr;
}
} // namespace gametest
