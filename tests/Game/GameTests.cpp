// The real game through the framework's start: configuration, screen-mode
// switches, pictures read back, the mob shader, the root board and its
// routing, the developer keys, the level intro, pack mode and teardown.
#include "BattleData.h"
#include "DeviceGame.h"
#include "GameFixture.h"
#include "LevelFixture.h"
#include "RecordingWindow.h"

#include "Core/Base/TextEncoding.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Purchase/PurchaseResult.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Framework/GameWindow.h"
#include "Framework/StartRoom.h"
#include "Framework/Layer/RectHitLayer.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUDLevelName.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/RequiredData.h"
#include "Platform/D3D9/FailureInjection.h"
#include "Platform/D3D9/TestSupport.h"
#include "Platform/D3DX9/D3DX9.h"
#include "Platform/Win32/MessageBox.h"
#include "Psd/PsdInternal.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TestWindow.h"

#include <zlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <utility>

namespace
{
using gametest::CountCalls;
using gametest::GameAppTest;
using gametest::ProfilesXml;
using gametest::RecordingWindow;

// Pixels are compared as 0xRRGGBB with no alpha byte, so these colours carry none. Red and blue
// are what the fixture content's left and right side pictures show, green is its loading picture,
// and black is what a bar or an undrawn play area reads back as.
constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kBlue = 0x0000FFu;
constexpr uint32_t kGreen = 0x00FF00u;
constexpr uint32_t kBlack = 0u;

// A window that draws through a function: a way into the middle of a frame.
class DrawingWindow : public RecordingWindow
{
public:
    // The function is copied into mDraw. The name "drawing" is the one RecordingWindow logs its
    // calls under, as "Window.drawing." followed by the call.
    explicit DrawingWindow(std::function<void(render::Graphics*)> draw) : RecordingWindow("drawing"), mDraw(draw) {}
    // RecordingWindow::Draw is not called, so the window draws only what the function draws. That
    // lands in the frame wherever the board draws its confirm overlay, which lets a test draw
    // mid-frame with the game's own graphics state.
    void Draw(render::Graphics* graphics) override { mDraw(graphics); }

private:
    // Must hold a callable: std::function throws bad_function_call when called empty, and Draw
    // calls it on every frame with no check.
    std::function<void(render::Graphics*)> mDraw;
};

// A profile whose fs element says false. TheProfileDecidesTheWindowMode shows that such a profile
// starts the game in a window rather than full screen.
std::string WindowedProfile()
{
    return ProfilesXml(0, 0, "<fs v=\"false\"/>");
}

// Only a profile with no fs element at all, or with v="true", gives full screen. An element
// without v, or with any other value, gives a window.
TEST_F(GameAppTest, TheProfileDecidesTheWindowMode)
{
    struct Case
    {
        const char* fs;
        bool windowed;
    };
    // Each case is an fs element spliced into an otherwise plain profile, paired with the window
    // mode Configure must read from it.
    const Case cases[] = {
        {"", false}, {"<fs v=\"true\"/>", false}, {"<fs v=\"false\"/>", true}, {"<fs/>", true}, {"<fs v=\"abc\"/>", true},
    };
    for (const Case& c : cases)
    {
        // Each case writes a fresh profile into the current run. The run is remade at the end of
        // the loop, so no profile is left over from the case before.
        run->WriteProfiles(ProfilesXml(0, 0, c.fs));
        // Make builds the game from the data root's arguments without starting it, so only
        // Configure's reading of the profile is exercised.
        Game* game = run->Make(run->DataRootArguments());
        // Points the user data container at this run's user folder, under the game's own
        // subfolders, before Configure reads the profile from there.
        file::UserDataFileContainer::Instance()->SetRootPath(run->user.Wide() + L"Brenik/BramblecoatWars/");
        // Configure alone must succeed, and it also fills the caption from the strings and mounts
        // the data archive, as the next checks show.
        ASSERT_EQ(game->Configure(), HV_OK);
        // mWindowed is compared as a flag. A failure prints the fs element and the whole profile
        // text so the case can be told apart.
        EXPECT_EQ(game->mWindowed != 0, c.windowed) << c.fs << "\n" << run->ProfilesText();
        EXPECT_EQ(game->mCaption, LocalStrings::Instance()->Get(L"game_caption"));
        // Configure mounts data.dat as the source for every path under "nq/".
        EXPECT_EQ(file::FileManager::Instance()->mountTable[L"nq/"], L"data.dat");
        // Dropping and remaking the run gives the next case its own data and user folders and its
        // own game.
        run.reset();
        run = std::make_unique<gametest::GameRun>();
    }
}

// A switch from a window to full screen rewrites the profile's fs element to true in place, rather
// than adding a second element.
TEST_F(GameAppTest, ASwitchToFullScreenIsRecordedOnce)
{
    run->WriteProfiles(WindowedProfile());
    ASSERT_EQ(run->Start(), HV_OK);
    ASSERT_TRUE(run->game->IsWindowed());
    // SwitchScreenMode returns HV_OK and flips IsWindowed; the profile is written as part of the
    // switch.
    ASSERT_EQ(run->game->SwitchScreenMode(), HV_OK);
    EXPECT_FALSE(run->game->IsWindowed());
    const std::string text = run->ProfilesText();
    EXPECT_NE(text.find("<fs v=\"true\"/>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<fs v=\"false\"/>"), std::string::npos) << text;
    // find and rfind agree only when "<fs" occurs once. The check before already rules out none,
    // so exactly one element is left.
    EXPECT_EQ(text.find("<fs"), text.rfind("<fs")) << "one element";
}

// On a 1366 x 768 monitor with a 728-high work area, a switch to a window is refused and still
// returns HV_OK. A profile that had no fs element gains none.
TEST_F(GameAppTest, ASkippedSwitchWritesNothing)
{
    // A window of the maximum size does not fit this work area: full screen stays.
    gametest::GameRun::SupplyMonitor(1366, 768, 728);
    run->WriteProfiles(ProfilesXml(0, 0));
    ASSERT_EQ(run->Start(), HV_OK);
    ASSERT_FALSE(run->game->IsWindowed());
    ASSERT_EQ(run->game->SwitchScreenMode(), HV_OK);
    EXPECT_FALSE(run->game->IsWindowed());
    EXPECT_EQ(run->ProfilesText().find("<fs"), std::string::npos);
}

// Alt+Enter is refused on the same small work area, but through the options dialog's message box,
// which logs its failure to build once.
TEST_F(GameAppTest, AltEnterOnAScreenTooSmallForTheWindowSaysWhy)
{
    gametest::GameRun::SupplyMonitor(1366, 768, 728);
    run->WriteProfiles(ProfilesXml(0, 0));
    ASSERT_EQ(run->Start(), HV_OK);
    ASSERT_FALSE(run->game->IsWindowed());
    hvtest::CaptureLog();
    // The handle is the window the Alt+Enter key message is sent to.
    const HWND hwnd = run->game->mWindow->GetHandle();
    // The key goes through the window's message queue, so it takes the same path a player's key
    // press does.
    testwin::PushAltEnter(hwnd);
    // Pumping messages is what carries the queued Alt+Enter to the game's switch.
    ASSERT_EQ(run->Pump(12), HV_OK);
    EXPECT_FALSE(run->game->IsWindowed());
    // The message box of the options dialog was built: this content's layout
    // for it has no pictures, which the box reports as it closes itself.
    EXPECT_EQ(hvtest::CountLogLinesWith(L"dialog could not be built: "), 1);
    // A refused switch leaves the profile without an fs element, just as SwitchScreenMode called
    // directly does.
    EXPECT_EQ(run->ProfilesText().find("<fs"), std::string::npos);
}

// A switch whose device Reset fails returns that failure and leaves the profile saying windowed.
TEST_F(GameAppTest, AFailedSwitchIsReturnedAndWritesNothing)
{
    run->WriteProfiles(WindowedProfile());
    ASSERT_EQ(run->Start(), HV_OK);
    // Makes the next Direct3D 9 Reset call fail once with E_FAIL, the call the screen-mode switch
    // depends on.
    d3d9test::FailNextCalls("Reset", 1, E_FAIL);
    // The error is returned, not swallowed, so a caller can tell the switch did not happen.
    EXPECT_NE(run->game->SwitchScreenMode(), HV_OK);
    const std::string text = run->ProfilesText();
    EXPECT_NE(text.find("<fs v=\"false\"/>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<fs v=\"true\"/>"), std::string::npos) << text;
}

// At 2560 x 1080 the bars stand at the sides (vertical). Side pictures fill them on the level
// select and are absent while playing.
TEST_F(GameAppTest, SidePicturesFillThePillarboxOnMenuScreensOnly)
{
    gametest::WriteGameContent(*run->data);
    gametest::GameRun::SupplyMonitor(2560, 1080, 1080);
    ASSERT_EQ(run->Start(), HV_OK);
    // mBarsActive and mBarsVertical are fixed at the start from the monitor's shape.
    ASSERT_TRUE(run->game->mBarsActive);
    ASSERT_TRUE(run->game->mBarsVertical);
    // The level is entered first, so the screen states set below act on a loaded level.
    ASSERT_TRUE(run->EnterFixtureLevel());
    ASSERT_EQ(run->Frame(), HV_OK);

    // Setting the state directly chooses which screen the next frame draws.
    run->Map()->mScreenState = screen::kLevelSelect;
    ASSERT_EQ(run->Frame(), HV_OK);
    ASSERT_TRUE(run->ReadBackBuffer());
    ASSERT_EQ(run->width, 2560u);
    // Rows 2 and 1077 sit three pixels inside the top and bottom of the screen, and 540 is its
    // middle, so the side pictures must fill the bars' whole height.
    for (int y : {2, 540, 1077})
    {
        // Columns 10 and 300 lie in the left picture and 2259 and 2550 in the right one. Column
        // 1280, the screen's centre, is the play area, which stays black here.
        EXPECT_EQ(run->Pixel(10, y), kRed) << y;
        EXPECT_EQ(run->Pixel(300, y), kRed) << y;
        EXPECT_EQ(run->Pixel(2259, y), kBlue) << y;
        EXPECT_EQ(run->Pixel(2550, y), kBlue) << y;
        EXPECT_EQ(run->Pixel(1280, y), kBlack) << y;
    }

    // Back in play, the same bar pixels read black: side pictures belong to menu screens only.
    run->Map()->mScreenState = screen::kPlaying;
    ASSERT_EQ(run->Frame(), HV_OK);
    ASSERT_TRUE(run->ReadBackBuffer());
    EXPECT_EQ(run->Pixel(10, 540), kBlack);
    EXPECT_EQ(run->Pixel(2550, 540), kBlack);
}

// A side picture is one picture from the play area outwards, through the
// bars as well, on every menu and under every dialog over it. The left one
// here: its outer half green, its inner half red.
TEST_F(GameAppTest, TheSidePictureRunsOnceFromThePlayAreaThroughTheBar)
{
    // The picture is 100 x 200. Each row has its outer 50 pixels green and its inner 50 red, with
    // alpha 0xFF, so the seam between the halves can be located once the picture is scaled.
    constexpr int kWidth = 100;
    constexpr int kHeight = 200;
    constexpr uint32_t kOuter = 0x00FF00u;
    constexpr uint32_t kInner = 0xFF0000u;
    constexpr int kMargin = 8;
    std::vector<uint32_t> halves(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i)
        halves[i] = 0xFF000000u | (i % kWidth < kWidth / 2 ? kOuter : kInner);
    struct Screen
    {
        int width, height;
        // Where the play area begins and the picture's halves meet, on the screen.
        float edge, seam;
    };
    // Both as tall as the logical screen and taller (drawn through a target).
    const Screen screens[] = {{2560, 1080, 561.2f, 291.2f}, {1792, 768, 384.8f, 192.8f}};
    struct Shown
    {
        NQScreenState state;
        NQScreenState under;
    };
    // Four menus shown alone, and a modal message shown with the episode select beneath it. A 0 in
    // under means no dialog is pending.
    const Shown states[] = {{screen::kLevelSelect, 0},
                            {screen::kNewProfileName, 0},
                            {screen::kResetUpgrades, 0},
                            {screen::kGemShop, 0},
                            {screen::kModalMessage, screen::kEpisodeSelect}};
    for (const Screen& s : screens)
    {
        // Each screen size gets a fresh run, because the bars and target are settled at the start.
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        run.reset();
        run = std::make_unique<gametest::GameRun>();
        gametest::WriteGameContent(*run->data);
        // The sides document has an l and an r layer, each the size of the picture; r takes the
        // fixture's right-side colour.
        run->data->WriteLayeredImage("nq/data/sides", {{"l", 0, 0, kWidth, kHeight, 0},
                                                       {"r", 0, 0, kWidth, kHeight, gametest::kSideRightColour}});
        // The l layer's picture is then overwritten with the two-colour halves, written as a PNG
        // into the data folder.
        ASSERT_TRUE(gametest::WritePng((run->data->Folder().Folder() / "nq/data/sides/l.png").string(), kWidth,
                                       kHeight, halves));
        gametest::GameRun::SupplyMonitor(s.width, s.height, s.height);
        ASSERT_EQ(run->Start(), HV_OK);
        // Both sizes are wider than the play area, so both have vertical bars.
        ASSERT_TRUE(run->game->mBarsVertical);
        // The first frame has the root board join the frames before an overlay is set on it.
        ASSERT_EQ(run->Frame(), HV_OK);
        // The run's HUD is a recording one: the game's own pass draws them here.
        Game* game = run->game;
        // The board takes ownership of the overlay window and deletes it when it is replaced. Its
        // function draws the side pictures by the game's own pass on every frame.
        run->Board()->SetConfirmOverlay(new DrawingWindow([game](render::Graphics* g) { game->DrawSideImages(g); }));
        // The outer half is as wide as the inner half (edge minus seam), so the picture ends two
        // widths from the edge. At 2560 x 1080 that is 561.2 - 2 x 270 = 21.2; at 1792 x 768 it is
        // 384.8 - 384 = 0.8.
        const float outerEnd = s.edge - 2.0f * (s.edge - s.seam);
        for (const Shown& shown : states)
        {
            // The trace names the screen state whose frame failed.
            SCOPED_TRACE(shown.state);
            run->Map()->mScreenState = shown.state;
            // mPendingDialog names the screen drawn beneath the modal message; 0 leaves nothing
            // beneath.
            run->Map()->mPendingDialog = shown.under;
            ASSERT_EQ(run->Frame(), HV_OK);
            ASSERT_TRUE(run->ReadBackBuffer());
            // The top, middle and bottom rows, each two or three pixels inside the screen.
            for (int y : {2, s.height / 2, s.height - 3})
            {
                // Away from where the scaled picture blends its halves.
                EXPECT_EQ(run->Pixel(int(s.edge) - kMargin, y), kInner) << y;
                // 8-pixel margins keep each sample clear of the filtered blend at the seam and at
                // the edge. Inside the seam is red, outside it is green.
                EXPECT_EQ(run->Pixel(int(s.seam) + kMargin, y), kInner) << y;
                EXPECT_EQ(run->Pixel(int(s.seam) - kMargin, y), kOuter) << y;
                EXPECT_EQ(run->Pixel(int(outerEnd) + kMargin, y), kOuter) << y;
                // Only when the picture ends more than 8 pixels in from the screen's side is there
                // a bar left to read as black. At 1792 x 768 it ends at 0.8, so that check is
                // skipped.
                if (outerEnd > float(kMargin))
                {
                    EXPECT_EQ(run->Pixel(int(outerEnd) - kMargin, y), kBlack) << y;
                }
            }
        }
    }
}

// At 1280 x 1024 the screen is taller than the play area, so the bars lie above and below
// (letterbox). They stay black even on the shop menu, which has side pictures.
TEST_F(GameAppTest, LetterboxBarsStayBlack)
{
    gametest::WriteGameContent(*run->data);
    gametest::GameRun::SupplyMonitor(1280, 1024, 1024);
    ASSERT_EQ(run->Start(), HV_OK);
    ASSERT_TRUE(run->game->mBarsActive);
    ASSERT_FALSE(run->game->mBarsVertical);
    ASSERT_EQ(run->Frame(), HV_OK);
    run->Map()->mScreenState = screen::kShop;
    ASSERT_EQ(run->Frame(), HV_OK);
    ASSERT_TRUE(run->ReadBackBuffer());
    // Rows 5 and 1018 fall in the top and bottom bars, away from the play area.
    EXPECT_EQ(run->Pixel(640, 5), kBlack);
    EXPECT_EQ(run->Pixel(640, 1018), kBlack);
}

// In a 1366-wide window the side pictures lie just outside the play area: left of 171 and right of
// its mirror at 1366 - 171 = 1195.
TEST_F(GameAppTest, SideImagesSitAgainstThePlayArea)
{
    gametest::WriteGameContent(*run->data);
    run->WriteProfiles(WindowedProfile());
    ASSERT_EQ(run->Start(), HV_OK);
    ASSERT_EQ(run->game->mWindow->mWindowWidth, 1366);
    Game* game = run->game;
    // The overlay draws the side pictures directly, so they show whichever screen state the start
    // leaves.
    run->Board()->SetConfirmOverlay(new DrawingWindow([game](render::Graphics* g) { game->DrawSideImages(g); }));
    ASSERT_EQ(run->Frame(), HV_OK);
    ASSERT_TRUE(run->ReadBackBuffer());
    ASSERT_EQ(run->width, 1366u);
    // The play area starts at 171 on this screen.
    for (int y : {2, 400, 765})
    {
        // Columns 5 and 168 are in the left picture, 683 is the middle of the window, and 1197 and
        // 1360 are in the right picture.
        EXPECT_EQ(run->Pixel(5, y), kRed) << y;
        EXPECT_EQ(run->Pixel(168, y), kRed) << y;
        EXPECT_EQ(run->Pixel(683, y), kBlack) << y;
        EXPECT_EQ(run->Pixel(1197, y), kBlue) << y;
        EXPECT_EQ(run->Pixel(1360, y), kBlue) << y;
    }
}

// StartLevel presents the loading picture before it returns, so the back buffer read right after
// it holds the picture. The next frame replaces it.
TEST_F(GameAppTest, TheLoadingPictureIsPresentedAtOnce)
{
    gametest::WriteGameContent(*run->data);
    gametest::GameRun::SupplyMonitor(1024, 768, 768);
    ASSERT_EQ(run->Start(), HV_OK);
    // At 1024 x 768 the game draws with no intermediate target, so the picture covers the screen
    // from corner to corner.
    ASSERT_EQ(run->game->mTarget, nullptr);
    ASSERT_EQ(run->Frame(), HV_OK);
    run->Map()->StartLevel();
    ASSERT_TRUE(run->ReadBackBuffer());
    EXPECT_EQ(run->Pixel(0, 0), kGreen);
    EXPECT_EQ(run->Pixel(1023, 767), kGreen);
    // The turn's own frame comes out whole, without the picture.
    ASSERT_EQ(run->Frame(), HV_OK);
    ASSERT_TRUE(run->ReadBackBuffer());
    // The first frame after the start is the level's own, with the loading picture gone.
    EXPECT_EQ(run->Pixel(512, 384), kBlack);
}

// A window whose update runs a function once: a way into the frame's update.
class UpdatingWindow : public RecordingWindow
{
public:
    // The function is copied in and runs at most once.
    explicit UpdatingWindow(std::function<void()> update) : RecordingWindow("updating"), mUpdate(update) {}
    void Update(float dt) override
    {
        // The call is logged first, so the overlay's Update is recorded even on the frame that
        // runs the function.
        RecordingWindow::Update(dt);
        if (mUpdate)
            std::exchange(mUpdate, nullptr)();
    }

private:
    std::function<void()> mUpdate;
};

// A level started from inside a frame's update must not leave that frame half drawn. The frame
// ends, and what is read back is the frame drawn after the loading picture.
TEST_F(GameAppTest, ALevelStartInsideAFrameLeavesThatFrameWhole)
{
    gametest::WriteGameContent(*run->data);
    gametest::GameRun::SupplyMonitor(1024, 768, 768);
    ASSERT_EQ(run->Start(), HV_OK);
    ASSERT_EQ(run->Frame(), HV_OK);
    NQMap* map = run->Map();
    // The map is captured by pointer, so the overlay must go before the map does; the test removes
    // it at its end.
    run->Board()->SetConfirmOverlay(new UpdatingWindow([map] { map->StartLevel(); }));
    ASSERT_EQ(run->Frame(), HV_OK);
    // The first level of the normal list is the one StartLevel loads from the start state.
    EXPECT_EQ(map->mLevelPath, L"nq/levels_normal/level_01_01.xml");
    ASSERT_TRUE(run->ReadBackBuffer());
    EXPECT_EQ(run->Pixel(512, 384), kBlack) << "the frame drawn after the loading picture";
    ASSERT_EQ(run->Frame(), HV_OK);
    // Removing the overlay deletes it, so its function cannot start the level again on a later
    // frame.
    run->Board()->SetConfirmOverlay(nullptr);
}

// At 1280 x 1024 the game draws through a target. The loading picture is scaled as the target is
// and centred on the screen, with black letterbox bars above and below.
TEST_F(GameAppTest, TheLoadingPictureIsCentredThroughTheTarget)
{
    gametest::WriteGameContent(*run->data);
    gametest::GameRun::SupplyMonitor(1280, 1024, 1024);
    ASSERT_EQ(run->Start(), HV_OK);
    ASSERT_NE(run->game->mTarget, nullptr);
    ASSERT_EQ(run->Frame(), HV_OK);
    run->Map()->StartLevel();
    ASSERT_TRUE(run->ReadBackBuffer());
    // The picture is scaled as the target is and centred on the screen.
    const float sx = run->game->mTargetDrawScaleX;
    const float sy = run->game->mTargetDrawScaleY;
    const int left = int(640.0f - 512.0f * sx);
    const int top = int(512.0f - 384.0f * sy);
    const int right = int(640.0f + 512.0f * sx);
    const int bottom = int(512.0f + 384.0f * sy);
    // A top more than four pixels down guarantees that the sample three rows above it is inside
    // the screen.
    ASSERT_GT(top, 4) << "a letterbox";
    EXPECT_EQ(run->Pixel(640, 512), kGreen);
    // The left and right edges are clamped to the screen, since the scaled picture may reach its
    // sides. Samples sit two or three pixels inside each edge.
    EXPECT_EQ(run->Pixel(std::max(left, 0) + 2, 512), kGreen);
    EXPECT_EQ(run->Pixel(std::min(right, 1280) - 3, 512), kGreen);
    EXPECT_EQ(run->Pixel(640, top + 2), kGreen);
    EXPECT_EQ(run->Pixel(640, bottom - 3), kGreen);
    // Three and two pixels outside the top and bottom edges lie in the black letterbox.
    EXPECT_EQ(run->Pixel(640, top - 3), kBlack);
    EXPECT_EQ(run->Pixel(640, bottom + 2), kBlack);
    ASSERT_EQ(run->Frame(), HV_OK);
    ASSERT_TRUE(run->ReadBackBuffer());
    EXPECT_EQ(run->Pixel(640, 512), kBlack);
}

// The mob shader multiplies what it draws by its second colour. A white square tinted by red
// color2 reads back pure red where it is drawn and leaves black around it.
TEST_F(GameAppTest, TheMobShaderTintsByColor2)
{
    gametest::WriteGameContent(*run->data);
    // A plain white picture, so the colour read back is the tint alone.
    run->data->Write("white.png", gametest::SolidPng(64, 64, 0xFFFFFFFFu));
    gametest::GameRun::SupplyMonitor(1024, 768, 768);
    ASSERT_EQ(run->Start(), HV_OK);
    TMobShader* shader = run->game->GetMobShader();
    ASSERT_NE(shader, nullptr);
    // The handle to the shader's color2 variable must have been found when the shader loaded.
    ASSERT_NE(shader->GetColor2Variable(), nullptr);
    render::Image* white = run->game->LoadImage(L"white", nullptr);
    ASSERT_NE(white, nullptr);
    // The square is drawn in the overlay slot, inside a real frame, with the shader set on the
    // graphics.
    run->Board()->SetConfirmOverlay(new DrawingWindow([shader, white](render::Graphics* g) {
        shader->SetColor2({1.0f, 0.0f, 0.0f, 1.0f});
        g->SetShader(shader);
        g->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        auto record = g->DrawImage(*white);
        // Moves the drawn square to 100, 100, so pixel 130, 130 falls inside it and 90, 90 falls
        // outside.
        auto placed = record.Translate(std::array<float, 2>{100.0f, 100.0f}.data());
    }));
    ASSERT_EQ(run->Frame(), HV_OK);
    ASSERT_TRUE(run->ReadBackBuffer());
    EXPECT_EQ(run->Pixel(130, 130), kRed);
    EXPECT_EQ(run->Pixel(90, 90), kBlack);
    // The overlay is removed before the picture it captured is deleted.
    run->Board()->SetConfirmOverlay(nullptr);
    // The picture is released and then deleted, the same pairing used for other images loaded by
    // the game.
    white->Release();
    delete white;
}

// A content set without the mob shader still starts: the handle stays null and the map is built.
TEST_F(GameAppTest, AMissingMobShaderLeavesTheHandleEmpty)
{
    gametest::GameContent content;
    content.mobShader = false;
    gametest::WriteGameContent(*run->data, content);
    ASSERT_EQ(run->Start(), HV_OK);
    EXPECT_EQ(run->game->GetMobShader(), nullptr);
    EXPECT_NE(run->Map(), nullptr);
}

// A shader that did not load at the start (here absent; on a busy machine a
// compile past its time) is tried again as a level loads, and then kept.
TEST_F(GameAppTest, AMobShaderThatFailedAtTheStartIsTriedAgainAsALevelLoads)
{
    gametest::GameContent content;
    content.mobShader = false;
    gametest::WriteGameContent(*run->data, content);
    ASSERT_EQ(run->Start(), HV_OK);
    ASSERT_EQ(run->game->GetMobShader(), nullptr);
    run->Map()->ResetLevel();
    // The second level load still finds no shader file, so the handle stays null and the game
    // carries on.
    EXPECT_EQ(run->game->GetMobShader(), nullptr) << "still absent: still none";
    gametest::WriteGameContent(*run->data);
    run->Map()->ResetLevel();
    TMobShader* shader = run->game->GetMobShader();
    ASSERT_NE(shader, nullptr);
    run->Map()->ResetLevel();
    // The third load returns the same pointer as the second, so the loaded shader is not compiled
    // again.
    EXPECT_EQ(run->game->GetMobShader(), shader) << "loaded once, kept";
}

// A shader whose compile was given up on (the compiler held back past its
// wait, or hung) costs that wait once: no level start waits for it again.
TEST_F(GameAppTest, AMobShaderWhoseCompileWasGivenUpOnIsNotWaitedForAgain)
{
    // Each given-up error is tried from a freshly built fixture, so nothing the first pass
    // remembered reaches the second.
    for (const HRESULT givenUp : {D3DXERR_COMPILERHELDBACK, D3DXERR_COMPILERHUNG})
    {
        SCOPED_TRACE(givenUp == D3DXERR_COMPILERHUNG ? "hung" : "held back");
        // TearDown and SetUp rebuild run and the fixture's state between the two errors.
        TearDown();
        SetUp();
        gametest::GameContent content;
        content.mobShader = false;
        gametest::WriteGameContent(*run->data, content);
        ASSERT_EQ(run->Start(), HV_OK);
        // The shader is written after the start, so the first compile happens at a level load.
        gametest::WriteGameContent(*run->data);
        // The next compile is given up on, and so would the one after be.
        d3d9::FailNextCalls("D3DXCompileShader", 2, givenUp);
        // The first level load compiles, and that compile is given up on.
        run->Map()->ResetLevel();
        ASSERT_EQ(run->game->GetMobShader(), nullptr);
        // Two more level loads: neither may compile again, so the second injected failure stays
        // unused.
        run->Map()->ResetLevel();
        run->Map()->ResetLevel();
        EXPECT_EQ(run->game->GetMobShader(), nullptr);
        // An injected failure still pending means no compile happened after the first.
        EXPECT_EQ(d3d9::InjectedFailure("D3DXCompileShader"), givenUp) << "compiled again at a level start";
        // Clears the unused failure so it cannot reach the next pass or test.
        d3d9::ClearInjectedFailures();
    }
}

// The start builds the root board, loads the level state, reads the gems from the profile and
// shows the splash screens once.
TEST_F(GameAppTest, TheRootBoardLoadsTheLevel)
{
    gametest::WriteGameContent(*run->data);
    run->WriteProfiles(ProfilesXml(0, 7));
    ASSERT_EQ(run->Start(), HV_OK);
    GameWindow* board = run->Board();
    ASSERT_NE(board, nullptr);
    const layer::RectHitLayer* hit = board->GetRootHitLayer();
    ASSERT_NE(hit, nullptr);
    // The root hit layer spans -10000 to 10000 on both axes, so a press anywhere, even far outside
    // the screen, reaches the board.
    EXPECT_EQ(hit->GetX(), -10000.0f);
    EXPECT_EQ(hit->GetY(), -10000.0f);
    EXPECT_EQ(hit->GetWidth(), 20000.0f);
    EXPECT_EQ(hit->GetHeight(), 20000.0f);
    NQMap* map = run->Map();
    ASSERT_NE(map, nullptr);
    // The profile written with 7 gems gives the economy 7.
    EXPECT_EQ(map->mEconomy->mGems, 7);
    EXPECT_EQ(CountCalls("HUD.ShowSplashScreens"), 1);
    EXPECT_EQ(map->mScreenState, screen::kSplashScreens);
    ASSERT_NE(map->mSpellEmitter, nullptr);
    ASSERT_NE(map->mButtonEmitter, nullptr);
    // Both emitters must already be in state 1 once the start returns.
    EXPECT_EQ(map->mSpellEmitter->mState, 1);
    EXPECT_EQ(map->mButtonEmitter->mState, 1);
    // A button's rect is x, y, width and height; the fourth recorded button is the play button,
    // per the layer name noted.
    const float* play = gametest::RecordingHud::Buttons()[3].rect; // "play_btn_ac"
    // The button emitter sits at the play button's centre, x + w / 2 and y + h / 2.
    EXPECT_EQ(map->mButtonEmitter->GetPosition(),
              (std::array<float, 2>{play[0] + play[2] * 0.5f, play[1] + play[3] * 0.5f}));
    // The fonts the start needs are loaded for the board.
    const auto font = board->GetFont(L"nq/data/fonts/main_42_3");
    EXPECT_TRUE(font && font->IsLoaded());
    EXPECT_EQ(run->Frame(), HV_OK);
}

// With the side pictures, the loading picture and the mob shader all absent, the game still
// starts, runs a frame and starts a level without a loading picture.
TEST_F(GameAppTest, WithOnlyTheDataItCannotDoWithoutTheGameStillStarts)
{
    gametest::WriteGameContent(*run->data, {.sides = false, .loading = false, .mobShader = false});
    ASSERT_EQ(run->Start(), HV_OK);
    ASSERT_NE(run->Map(), nullptr);
    // Without a sides document the left side picture stays null, and without a loading picture
    // mLoading does too.
    EXPECT_EQ(run->game->mLeftSide, nullptr);
    EXPECT_EQ(run->game->mLoading, nullptr);
    ASSERT_EQ(run->Frame(), HV_OK);
    run->Map()->mScreenState = screen::kLevelSelect;
    // StartLevel must cope with having no loading picture to show.
    run->Map()->StartLevel();
    EXPECT_EQ(run->Frame(), HV_OK);
}

// Decoder blocks kept from the start-up pictures go back once the game has started.
TEST_F(GameAppTest, TheStartGivesTheDecoderBlocksBack)
{
    // 4 MiB, that is 4 << 20 = 4194304 bytes.
    constexpr size_t kBlock = size_t(4) << 20;
    gametest::WriteGameContent(*run->data);
    // Allocating and freeing one block leaves it in the decoder's cache, so the cache holds at
    // least 4 MiB before the start.
    psdr_mem_free(psdr_mem_alloc_unset(kBlock));
    ASSERT_GE(psdr_cache_current().bytes, kBlock);
    ASSERT_EQ(run->Start(), HV_OK);
    // After a successful start the decoder's cache holds nothing.
    EXPECT_EQ(psdr_cache_current().bytes, 0u);
}

// Each file the game cannot start without, missing or unreadable in turn:
// the start fails with exit code 1 and the application stopped, the log and
// an error box name the file and the data folder.
// Some hundred starts: the table runs in shares, each its own test, so that
// each ends well within its limit under the sanitizers.
constexpr size_t kRequiredDataShares = 4;

// The parameter is the share index, from 0 to kRequiredDataShares - 1.
class DamagedRequiredDataTest : public GameAppTest, public testing::WithParamInterface<size_t>
{
};

// Every case damages one file of complete content and expects the start to stop with exit code 1,
// a single error box and one matching log line.
TEST_P(DamagedRequiredDataTest, StopsTheStartAndNamesTheFile)
{
    struct Case
    {
        const char* what;
        std::function<void(const gametest::DataRoot&)> damage;
        std::wstring file;
    };
    // Returns a damage step that deletes one file, given by its path under the data folder.
    const auto remove = [](const std::string& path) {
        return [path](const gametest::DataRoot& data) { std::filesystem::remove(data.Folder().File(path)); };
    };
    // Core files first: the strings, the particle library, a font and the fonts' page, and the HUD
    // layout as a folder or as a damaged document.
    std::vector<Case> cases = {
        {"strings file missing", remove("nq/strings_en.csv"), L"nq/strings_en.csv"},
        {"strings file empty", [](const gametest::DataRoot& data) { data.Write("nq/strings_en.csv", ""); },
         L"nq/strings_en.csv"},
        {"particle library missing", remove("nq/fx/fx2.ptc"), L"nq/fx/fx2.ptc"},
        {"particle library unreadable", [](const gametest::DataRoot& data) { data.Write("nq/fx/fx2.ptc", "x"); },
         L"nq/fx/fx2.ptc"},
        {"first font missing", remove("nq/data/fonts/main_32_1.fnt"), L"nq/data/fonts/main_32_1"},
        {"the fonts' page missing", remove("nq/data/fonts/page0.png"), L"nq/data/fonts/main_32_1"},
        {"HUD layout missing",
         [](const gametest::DataRoot& data) { std::filesystem::remove_all(data.Folder().File("nq/ui")); }, L"nq/ui"},
        {"HUD layout a damaged document in place of its folder",
         [](const gametest::DataRoot& data) {
             std::filesystem::remove_all(data.Folder().File("nq/ui"));
             data.Write("nq/ui.psd", "8BPS not a layered image");
         },
         L"nq/ui.psd"},
    };
    // Every screen's layout, missing, with a damaged layer list or with none.
    std::vector<std::string> layouts;
    // The layouts are converted to UTF-8 for the data folder helpers, which take narrow paths.
    for (const std::wstring& layout : ScreenLayouts())
        layouts.push_back(base::WideToUtf8(layout));
    for (const std::string& layout : layouts)
    {
        // The layer list is the file the player has; the folder is still there.
        const std::wstring named = base::Utf8ToWide(layout) + L"/layers.xml";
        cases.push_back({"layout list missing", remove(layout + "/layers.xml"), named});
        cases.push_back({"layout list cut short",
                         [layout](const gametest::DataRoot& data) {
                             // Cutting the list at half its length leaves an XML document that
                             // does not read to the end.
                             const std::string list = data.Read(layout + "/layers.xml");
                             data.Write(layout + "/layers.xml", list.substr(0, list.size() / 2));
                         },
                         named});
        cases.push_back({"layout list without layers",
                         [layout](const gametest::DataRoot& data) {
                             data.Write(layout + "/layers.xml", "<?xml version=\"1.0\"?><Layers></Layers>");
                         },
                         named});
        // Each layer the screen's code names, the last of them left out.
        std::vector<gametest::FixtureLayer> layers =
            gametest::WithNeededLayers(layout, {{.name = "text/fixture", .picture = false}});
        // Only a list of two or more still has a layer after one is dropped; an empty list is
        // covered by the case just above.
        if (layers.size() > 1)
        {
            layers.pop_back();
            cases.push_back({"layout without a layer its screen names",
                             [layout, layers](const gametest::DataRoot& data) {
                                 // The shortened list is captured by value and rewritten as a
                                 // whole layered image.
                                 data.WriteLayeredImage(layout, layers);
                             },
                             named});
        }
    }
    // Layer lists that read well but cannot make their screen: black, or no way on.
    const auto menuLayers = [](const std::string& layers) {
        return [layers](const gametest::DataRoot& data) {
            data.Write("nq/main_menu/layers.xml", "<?xml version=\"1.0\"?><Layers>" + layers + "</Layers>");
        };
    };
    // A back layer of the full 1024 x 768 logical screen and a play button, which together make a
    // menu that works.
    const std::string back = "<Layer name=\"back\" x=\"0\" y=\"0\" width=\"1024\" height=\"768\"/>";
    const std::string play = "<Layer name=\"button/b2_play/pos\" x=\"650\" y=\"250\" width=\"280\" height=\"96\"/>";
    // Builds one layer element from text, so that values a number parser would refuse can be
    // written as they are.
    const auto layer = [](const char* name, const char* x, const char* y, const char* w, const char* h) {
        return std::string("<Layer name=\"") + name + "\" x=\"" + x + "\" y=\"" + y + "\" width=\"" + w +
               "\" height=\"" + h + "\"/>";
    };
    // 2147483647 is the largest 32-bit signed integer. The value after it is written in the 2^31
    // case below.
    const std::string everywhere = "2147483647";
    // Five screens of the back layer's 1024-pixel width.
    const std::string fiveScreens = "5120";
    const std::wstring menuList = L"nq/main_menu/layers.xml";
    // Each entry is a main menu list that reads as XML but would leave the menu black or without a
    // way on. All of them name the menu's layer list.
    const std::pair<const char*, std::string> menuDamage[] = {
        {"a menu layer of negative size", back + play + layer("title", "560", "30", "-440", "150")},
        {"a menu layer of no height", back + play + layer("title", "560", "30", "440", "0")},
        {"a menu layer pushed off the screen", back + play + layer("title", "5600", "30", "440", "150")},
        {"a menu layer above the screen", back + play + layer("title", "0", "-300", "440", "150")},
        {"a menu layer 2^31 wide", back + play + layer("title", "0", "0", "2147483648", "150")},
        {"a menu layer named twice", back + play + layer("back", "0", "0", "10", "10")},
        {"a menu of one 1x1 layer", layer("x", "0", "0", "1", "1")},
        {"a menu without its play button", back + layer("title", "560", "30", "440", "150")},
        // One stretched picture with nothing to press.
        {"every menu layer 2^31-1 x 2^31-1",
         layer("back", "0", "0", everywhere.c_str(), everywhere.c_str()) +
             layer("button/b2_play/pos", "650", "250", everywhere.c_str(), everywhere.c_str())},
        {"a menu layer five screens wide", back + play + layer("title", "0", "30", fiveScreens.c_str(), "150")},
        // Read leniently these are the play button at 0 or 1, where nobody looks for it.
        {"the play button at x nan", back + layer("button/b2_play/pos", "nan", "250", "280", "96")},
        {"the play button at x 1e30", back + layer("button/b2_play/pos", "1e30", "250", "280", "96")},
        {"the play button 12abc wide", back + layer("button/b2_play/pos", "650", "250", "12abc", "96")},
    };
    for (const auto& [what, layers] : menuDamage)
        cases.push_back({what, menuLayers(layers), menuList});
    // An enemy's frames from a part of an atlas: invisible, or drawn from what is not there.
    // The atlas: none (empty), or a picture of its bytes.
    const auto atlasPart = [](const std::string& part, std::string atlas, std::string file = "atlas0.png") {
        return [part, atlas, file](const gametest::DataRoot& data) {
            if (!atlas.empty())
                data.Write("nq/units/set/" + file, atlas);
            data.Write("nq/units/set/layers.xml", "<?xml version=\"1.0\"?><Layers><Layer name=\"imp/walk/00\" x=\"0\""
                                                  " y=\"0\" width=\"72\" height=\"72\" atlas=\"" + file + "\" " +
                                                      part + "/></Layers>");
        };
    };
    // Every atlas and frame case names the set's layer list, the file the player has.
    const std::wstring setList = L"nq/units/set/layers.xml";
    // Only the 1x1 and the 100 x 144 atlases are decodable pictures; the others are absent or are
    // the bytes of a phrase.
    const std::pair<const char*, std::function<void(const gametest::DataRoot&)>> atlasDamage[] = {
        {"a missing atlas", atlasPart("tu1=\"0\" tv1=\"0\" tu2=\"0.5\" tv2=\"0.5\"", "")},
        {"an atlas part at nan", atlasPart("tu1=\"nan\" tv1=\"0\" tu2=\"0.5\" tv2=\"0.5\"", "a picture")},
        {"an atlas part beyond its atlas", atlasPart("tu1=\"0.5\" tv1=\"0\" tu2=\"1.5\" tv2=\"0.5\"", "a picture")},
        {"an atlas part of no width", atlasPart("tu1=\"0.5\" tv1=\"0\" tu2=\"0.5\" tv2=\"0.5\"", "a picture")},
        {"an atlas that is not a picture", atlasPart("tu1=\"0\" tv1=\"0\" tu2=\"0.5\" tv2=\"0.5\"", "a picture")},
        // The 72-pixel frame drawn from half a pixel: magenta squares.
        {"a 1x1 atlas",
         atlasPart("tu1=\"0\" tv1=\"0\" tu2=\"0.5\" tv2=\"0.5\"", gametest::SolidPng(1, 1, 0xFFFF00FFu))},
        {"an atlas part smaller than its frame",
         atlasPart("tu1=\"0\" tv1=\"0\" tu2=\"0.5\" tv2=\"0.5\"", gametest::SolidPng(100, 144, 0xFFFF00FFu))},
    };
    for (const auto& [what, damage] : atlasDamage)
        cases.push_back({what, damage, setList});
    // A frame whose numbers do not read: a lenient read wraps 2^31 round to a
    // frame -2^31 wide and takes nan as 0. A set of no frames: every enemy unseen.
    const auto setLayers = [](std::string layers) {
        return [layers](const gametest::DataRoot& data) {
            data.Write("nq/units/set/atlas0.png", gametest::SolidPng(144, 144, 0xFFFF00FFu));
            data.Write("nq/units/set/layers.xml", "<?xml version=\"1.0\"?><Layers>" + layers + "</Layers>");
        };
    };
    // Builds one 72-high frame from text for x, width and tu1.
    const auto frame = [](const char* x, const char* width, const char* tu1) {
        return std::string("<Layer name=\"imp/walk/00\" x=\"") + x + "\" y=\"0\" width=\"" + width +
               "\" height=\"72\" atlas=\"atlas0.png\" tu1=\"" + tu1 + "\" tv1=\"0\" tu2=\"0.5\" tv2=\"0.5\"/>";
    };
    // Widths and positions a lenient reader would turn into a frame of no size, a frame off the
    // screen, or none at all.
    const std::pair<const char*, std::function<void(const gametest::DataRoot&)>> frameDamage[] = {
        {"a frame 2^31 wide", setLayers(frame("0", "2147483648", "0"))},
        {"a frame at x nan", setLayers(frame("nan", "72", "0"))},
        {"a frame at x -inf", setLayers(frame("-inf", "72", "0"))},
        {"a frame whose atlas part starts at inf", setLayers(frame("0", "72", "inf"))},
        {"a set listing no layer", setLayers("")},
        {"a frame -72 wide", setLayers(frame("0", "-72", "0"))},
        {"an anchor -1 high", setLayers(frame("0", "72", "0") + "<Layer name=\"imp/foot\" x=\"36\" y=\"64\" width=\"0\" height=\"-1\"/>")},
    };
    for (const auto& [what, damage] : frameDamage)
        cases.push_back({what, damage, setList});
    // Pictures the game would draw as nothing: named as the file the player has.
    const std::string quarter = "tu1=\"0\" tv1=\"0\" tu2=\"0.5\" tv2=\"0.5\"";
    const std::string magenta = gametest::SolidPng(144, 144, 0xFFFF00FFu);
    // A two-layer ui_parts document of 8 x 8 layers whose sell picture is replaced by the given
    // bytes.
    const auto hudPart = [](std::string bytes) {
        return [bytes](const gametest::DataRoot& data) {
            data.WriteLayeredImage("nq/data/ui_parts", {{"ui/brush", 0, 0, 8, 8}, {"ui/sell", 0, 0, 8, 8}});
            data.Write("nq/data/ui_parts/ui/sell.png", bytes);
        };
    };
    // The sheet names both the frost picture and frost_off. Passing true writes only frost.png,
    // leaving frost_off absent; passing false writes only frost_off.png.
    const auto spellButtons = [](bool off) {
        return [off](const gametest::DataRoot& data) {
            data.Write("nq/spells_sheet.csv", "#;id;picture;picture_off;slot;n\nfrost;1;nq/data/spells/frost;"
                                              "nq/data/spells/frost_off;0;0\n");
            data.Write(off ? "nq/data/spells/frost.png" : "nq/data/spells/frost_off.png",
                       gametest::SolidPng(8, 8, 0xFF0000FFu));
        };
    };
    // Pictures that decode, or nearly, yet would draw as nothing. Each is named by the file that
    // holds it.
    const std::vector<Case> undrawn = {
        {"an atlas with its pixel data cut", atlasPart(quarter, gametest::WithPixelDataCut(magenta)),
         L"nq/units/set/atlas0.png"},
        {"an atlas transparent where its frames lie",
         atlasPart(quarter, gametest::SolidPng(144, 144, 0x00FF00FFu)), L"nq/units/set/atlas0.png"},
        {"a run-length atlas jumping out of its picture",
         atlasPart(quarter,
                   [] {
                       // 4 x 4, a jump far below the picture, then a run there.
                       std::string bmp = {'B', 'M', 74, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0,
                                          4, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(0xFF), 0};
                       bmp += std::string{0, 2, 0, char(200), 4, 1, 0, 0, 0, 1, 0, 0};
                       return bmp;
                   }(),
                   "atlas0.bmp"),
         setList},
        {"a HUD part cut short", hudPart(magenta.substr(0, magenta.size() / 2)), L"nq/data/ui_parts/ui/sell.png"},
        {"a HUD part with its pixel data cut", hudPart(gametest::WithPixelDataCut(magenta)),
         L"nq/data/ui_parts/ui/sell.png"},
        {"a spell button's picture missing", spellButtons(true), L"nq/data/spells/frost_off"},
        {"a spell button's picture garbage",
         [spellButtons](const gametest::DataRoot& data) {
             // frost_off is written whole, then frost.png is written with a PNG signature followed
             // by text.
             spellButtons(false)(data);
             data.Write("nq/data/spells/frost.png", "\x89PNG garbage");
         },
         L"nq/data/spells/frost.png"},
    };
    // These cases join the table after all the others.
    cases.insert(cases.end(), undrawn.begin(), undrawn.end());
    // Each share takes every fourth case from its index on: share 1 runs cases 1, 5, 9 and so on,
    // so the four shares together run the whole table once.
    for (size_t i = GetParam(); i < cases.size(); i += kRequiredDataShares)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        run.reset();
        // Each case gets a fresh run, so a damaged file never reaches the next case.
        run = std::make_unique<gametest::GameRun>();
        gametest::WriteGameContent(*run->data);
        gametest::WriteRequiredData(*run->data);
        // Damage is done after the complete content is written, so each case breaks one file only.
        c.damage(*run->data);
        run->requiredData = false;
        std::vector<std::pair<std::wstring, UINT>> boxes;
        // The box waits for the player: a game ended meanwhile ends with what it says.
        int exitCodeWhileShown = -1;
        run->showMessageBox = [&boxes, &exitCodeWhileShown](const std::wstring& text, const std::wstring&, UINT type) {
            boxes.emplace_back(text, type);
            // The exit code must be 1 before the box appears, so a game ended while the box waits
            // ends with failure.
            exitCodeWhileShown = app::Application::Existing()->mExitCode;
            return IDOK;
        };
        hvtest::CaptureLog();
        // The start returns a failure, sets exit code 1 and asks the application to stop.
        EXPECT_NE(run->Start(), HV_OK);
        EXPECT_EQ(run->game->mExitCode, 1);
        EXPECT_TRUE(run->game->mStopRequested);
        const std::wstring text = std::wstring(L"The game's data are damaged or incomplete: ") + c.file +
                                  L". Reinstall the game.\n\nData folder: " +
                                  std::filesystem::canonical(run->data->Folder().Folder()).wstring();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first, text);
        // The box must carry the error icon, whatever other flags it has.
        EXPECT_EQ(boxes[0].second & MB_ICONERROR, MB_ICONERROR);
        EXPECT_EQ(exitCodeWhileShown, 1);
        // The message is logged once, word for word.
        EXPECT_EQ(hvtest::CountLogLinesWith(text), 1);
    }
}

// Registers the four shares as four separate tests.
INSTANTIATE_TEST_SUITE_P(Shares, DamagedRequiredDataTest, testing::Range<size_t>(0, kRequiredDataShares));

// Pictures and layouts each within the caps, together more than the start may
// spend (in pixels decoded, or in bytes read): the game says it took too long,
// naming the file that cost the most, and nothing of it is called damaged.
TEST_F(GameAppTest, AStartPastItsBudgetSaysItTookTooLongAndNamesTheCostliest)
{
    // A small picture padded to a file's cap: few pixels, all its bytes read.
    const auto padded = [](uint32_t colour) {
        const std::string png = gametest::SolidPng(64, 64, colour);
        // 30 << 20 is 31457280 bytes, the padded file's length.
        constexpr size_t kPaddedBytes = size_t(30) << 20;
        constexpr size_t kEnd = 12;  // the closing chunk
        constexpr size_t kFrame = 12; // length, type and sum of a chunk
        // The chunk's type and data together. Their size leaves exactly kPaddedBytes once the rest
        // of the PNG, the length field and the CRC are added back.
        const std::string typeAndData = "paDd" + std::string(kPaddedBytes - png.size() - kFrame, '\0');
        // PNG chunk lengths and CRCs are stored big-endian.
        const auto bigEndian = [](uint32_t v) {
            return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        };
        // The length field counts the data without its four type bytes, and the CRC is zlib's
        // crc32 over type and data, as PNG requires. The sum is png.size() - 12 + 4 + (4 +
        // 31457280 - png.size() - 12) + 4 + 12 = 31457280.
        return png.substr(0, png.size() - kEnd) + bigEndian(uint32_t(typeAndData.size() - 4)) + typeAndData +
               bigEndian(uint32_t(::crc32(0L, reinterpret_cast<const Bytef*>(typeAndData.data()), uInt(typeAndData.size())))) + png.substr(png.size() - kEnd);
    };
    struct Case
    {
        const char* what;
        std::function<void(const gametest::DataRoot&)> damage;
        std::wstring file;
    };
    const std::vector<Case> cases = {
        {"pictures at the pixel cap",
         [](const gametest::DataRoot& data) {
             // Three 4096 x 4096 pictures: each is at the cap the case is named for, while
             // together they exceed what the start may decode.
             const std::string atCap = gametest::SolidPng(4096, 4096, 0xFF204080u);
             data.WriteLayeredImage("nq/data/sides", {{"l", 0, 0, 4096, 4096}, {"r", 0, 0, 4096, 4096}});
             data.Write("nq/data/sides/l.png", atCap);
             data.Write("nq/data/sides/r.png", atCap);
             data.Write("nq/data/loading.png", atCap);
         },
         L"nq/data/sides/l.png"},
        {"small pictures padded to the file cap",
         [padded](const gametest::DataRoot& data) {
             // Three 64 x 64 pictures, each padded to 30 MiB.
             data.WriteLayeredImage("nq/data/sides", {{"l", 0, 0, 64, 64}, {"r", 0, 0, 64, 64}});
             data.Write("nq/data/sides/l.png", padded(0xFF204080u));
             data.Write("nq/data/sides/r.png", padded(0xFF804020u));
             data.Write("nq/data/loading.png", padded(0xFF408020u));
         },
         L"nq/data/sides/l.png"},
        // No picture past its cap, but every layout read grown by a comment
        // near the file cap: the reading is the cost, and the largest is named.
        {"layouts near the file cap",
         [](const gametest::DataRoot& data) {
             // Appends an XML comment so the file ends exactly bytes long: "<!--" and "-->" take 7
             // bytes, and the spaces make up the rest.
             const auto grown = [&data](const std::filesystem::path& layout, size_t bytes) {
                 const std::string text = data.Read(layout.string());
                 data.Write(layout.string(), text + "<!--" + std::string(bytes - text.size() - 7, ' ') + "-->");
             };
             // Every layers.xml in the data folder grows to 6 MiB, that is 6 << 20 bytes.
             for (const auto& entry : std::filesystem::recursive_directory_iterator(data.Folder().Folder()))
                 if (entry.path().filename() == "layers.xml")
                     grown(std::filesystem::relative(entry.path(), data.Folder().Folder()), size_t(6) << 20);
             // The sides list grows again, from its 6 MiB to the description cap, so it is the
             // largest file read and the one the message names.
             grown("nq/data/sides/layers.xml", size_t(file::kMaxDescriptionBytes));
         },
         L"nq/data/sides/layers.xml"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        run.reset();
        run = std::make_unique<gametest::GameRun>();
        gametest::WriteGameContent(*run->data);
        gametest::WriteRequiredData(*run->data);
        c.damage(*run->data);
        run->requiredData = false;
        std::vector<std::wstring> boxes;
        run->showMessageBox = [&boxes](const std::wstring& text, const std::wstring&, UINT) {
            boxes.push_back(text);
            return IDOK;
        };
        hvtest::CaptureLog();
        // The log is emptied, so each case counts only its own lines.
        hvtest::LogLines().clear();
        EXPECT_NE(run->Start(), HV_OK);
        // Exceeding the budget stops the start with exit code 1, as damaged data does, but with
        // its own message.
        EXPECT_EQ(run->game->mExitCode, 1);
        EXPECT_TRUE(run->game->mStopRequested);
        const std::wstring text = L"The game took too long to start: its files cost more than a start may spend, "
                                  L"the most " + c.file + L". Reinstall the game, or start it again on a less busy "
                                  L"computer.\n\nData folder: " +
                                  std::filesystem::canonical(run->data->Folder().Folder()).wstring();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], text);
        EXPECT_EQ(hvtest::CountLogLinesWith(text), 1);
        // No part of the message or the log calls any file damaged, or says a picture gives
        // nothing.
        EXPECT_EQ(hvtest::CountLogLinesWith(L"damaged"), 0);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"gives no picture"), 0);
    }
}

// A level whose scenery would be drawn as nothing (a black field) is refused
// as a damaged level file is, naming the picture; the level select stays.
TEST_F(GameAppTest, ALevelWhoseSceneryShowsNothingIsRefused)
{
    gametest::WriteGameContent(*run->data);
    ASSERT_EQ(run->Start(), HV_OK);
    NQMap* map = run->Map();
    ASSERT_NE(map, nullptr);
    // A 64 x 48 scenery picture that is opaque green throughout.
    const std::string grass = gametest::SolidPng(64, 48, 0xFF20A020u);
    // Each case a scenery folder of its own: a picture's verdict holds for the run.
    struct Case
    {
        const char* what;
        std::string folder;
        std::string back;
        // A null named means the level must open; otherwise the named picture must appear in one
        // refusal line.
        const wchar_t* named; // null: the level opens
    } cases[] = {
        {"whole", "meadow", grass, nullptr},
        {"its pixel data cut", "cut", gametest::WithPixelDataCut(grass), L"nq/data/levels/cut/back.png"},
        {"cut short", "short", grass.substr(0, grass.size() / 2), L"nq/data/levels/short/back.png"},
        {"transparent", "clear", gametest::SolidPng(64, 48, 0x0020A020u), L"nq/data/levels/clear/back.png"},
    };
    hvtest::CaptureLog();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string folder = "nq/data/levels/" + c.folder;
        // Writes a level whose scenery folder holds back.png with the given bytes.
        gametest::WriteSceneryLevel(*run->data, folder, c.back);
        hvtest::LogLines().clear();
        // Episode 0, level 0 and mode 1 choose the level that CanOpenLevel checks.
        map->mEpisode = 0;
        map->mLevel = 0;
        map->mMode = 1;
        // Only the whole picture lets the level open.
        EXPECT_EQ(map->CanOpenLevel(), c.named == nullptr);
        if (c.named)
        {
            // The refusal names the scenery picture exactly once.
            EXPECT_EQ(hvtest::CountLogLinesWith(std::wstring(L"cannot be opened: its scenery ") + c.named), 1);
        }
    }
}

// The battle is built from what its check read: a file changed between a
// level's check and its start (here as the start resets the HUD) is not read
// again. Read again, a cut layer list would give the battle no ground, a cut
// level file no wave and a cut sheet no tower or enemy, none of them judged.
TEST_F(GameAppTest, TheBattleIsBuiltFromTheFilesItsCheckRead)
{
    gametest::WriteGameContent(*run->data);
    ASSERT_EQ(run->Start(), HV_OK);
    NQMap* map = run->Map();
    ASSERT_NE(map, nullptr);
    const std::string folder = "nq/data/levels/meadow";
    gametest::WriteSceneryLevel(*run->data, folder, gametest::SolidPng(64, 48, 0xFF20A020u));
    // The scenery's layer list, the level file and the three sheets are the five files one change
    // at a time is tried on.
    const std::string files[] = {folder + "/layers.xml", "nq/levels_normal/level_01_01.xml", "nq/units_sheet.csv",
                                 "nq/towers_sheet.csv", "nq/setup_sheet.csv"};
    // The whole text of each file, used to restore all five before each pass.
    std::vector<std::string> whole;
    for (const std::string& file : files)
        whole.push_back(run->data->Read(file));
    constexpr int32_t kTower = 1;
    constexpr int32_t kEnemy = 2;
    // The load state value taken as a start pending; Update then carries the start out.
    constexpr int32_t kLoadPending = 2;
    struct Way
    {
        const char* name;
        NQScreenState state;
        std::function<void()> take;
    };
    // Two ways a level is built again after its check: a pending start run by Update, and Restart
    // from the pause menu.
    const Way ways[] = {
        {"a pending start", screen::kLevelSelect,
         [map] {
             map->mLoadState = kLoadPending;
             map->Update(0.0f);
         }},
        {"the pause menu's Restart", screen::kIngameMenu, [map] { map->OnResultCommand(L"restart"); }},
    };
    map->mEpisode = 0;
    map->mLevel = 0;
    map->mMode = 1;
    // The level is entered once with whole files, so both ways then rebuild a level that was
    // already checked.
    ASSERT_TRUE(map->EnterLevel(LevelEntry::kChosen));
    hvtest::CaptureLog();
    for (size_t changed = 0; changed < std::size(files); ++changed)
        for (const Way& way : ways)
        {
            SCOPED_TRACE(files[changed] + " cut, " + way.name);
            // All five files are restored before each pass, so only one of them is cut.
            for (size_t i = 0; i < std::size(files); ++i)
                run->data->Write(files[i], whole[i]);
            map->mScreenState = way.state;
            const std::string cut = whole[changed].substr(0, whole[changed].size() / 2);
            // The HUD's reset runs in the middle of the start, after the check and before the
            // battle is built. That is where the file is cut.
            run->Hud()->onResetState = [&] { run->data->Write(files[changed], cut); };
            hvtest::LogLines().clear();
            way.take();
            // Cleared before cut and changed go out of scope, since the callback refers to both.
            run->Hud()->onResetState = nullptr;
            EXPECT_EQ(map->mScreenState, screen::kPlaying);
            ASSERT_NE(map->mDecorationSet, nullptr);
            const auto& frames = map->mDecorationSet->mFrames;
            // A frame named back with a picture means the scenery gave the battle its ground.
            EXPECT_NE(std::find_if(frames.begin(), frames.end(),
                                   [](const NQFrameEntry* frame) {
                                       return frame->mName == L"back" && frame->mPicture != nullptr;
                                   }),
                      frames.end())
                << "no ground";
            // One wave, links, a tower and an enemy prototype and one level all show the battle
            // was built from the whole text.
            EXPECT_EQ(map->mWaveManager->mWaves.size(), 1u);
            EXPECT_FALSE(map->mLinks->empty());
            EXPECT_NE(map->mUnitDatabase->FindProto(kTower), nullptr);
            EXPECT_NE(map->mUnitDatabase->FindProto(kEnemy), nullptr);
            EXPECT_EQ(map->GetLevelCount(0), 1);
            // The cut file is never judged, because it is never read again.
            EXPECT_EQ(hvtest::CountLogLinesWith(L"damaged"), 0);
        }
}

// Every layout the content declares a screen is one the start checks: a
// screen added to the content without its layout in the check would go black.
TEST(RequiredScreensTest, EveryScreenOfTheContentIsChecked)
{
    // The contract lists layouts one per line, as kind, path and role.
    std::ifstream contract(HV_CONTENT_CONTRACT "/layouts.txt");
    ASSERT_TRUE(contract);
    const std::vector<std::wstring> required = ScreenLayouts();
    int screens = 0;
    for (std::string line; std::getline(contract, line);)
    {
        std::istringstream words(line);
        std::string kind;
        std::string path;
        std::string role;
        words >> kind >> path >> role;
        // Only image lines with the screen role are screens the start must check.
        if (kind != "image" || role != "screen")
            continue;
        ++screens;
        // Each screen path must be among the layouts the start checks.
        EXPECT_NE(std::find(required.begin(), required.end(), base::Utf8ToWide(path)), required.end()) << path;
    }
    // At least two screens must be found, so an empty or unreadable contract cannot pass.
    EXPECT_GT(screens, 1);
}

struct RouteCase
{
    bool overlay;
    const char* event;
    int button;
    // What the overlay saw, in order; empty for nothing.
    std::vector<std::string> overlayCalls;
    // Whether the pointer position is stored.
    bool stores;
};

// Pointer events on the board go to its confirm overlay first. A move updates the stored pointer,
// and a drag does not.
TEST_F(GameAppTest, PointerEventsGoToTheFirstOverlay)
{
    ASSERT_EQ(run->Start(), HV_OK);
    GameWindow* board = run->Board();
    // A left press reaches the overlay as a press and a move, and a release ends only a press the
    // board saw. Button 2 reaches nothing; a drag reaches the overlay as a move.
    const std::vector<RouteCase> cases = {
        // A release ends the press the board saw; without one it does nothing.
        {true, "up", 1, {}, false},
        {true, "down", 1, {"OnMouseDown 0,12", "OnMouseMove 0,12"}, false},
        {true, "down", 2, {}, false},
        {true, "tap", 1, {"OnMouseDown 0,12", "OnMouseMove 0,12", "OnMouseUp 0,12"}, false},
        {true, "tap", 2, {}, false},
        {true, "move", 0, {"OnMouseMove 0,12"}, true},
        {true, "drag", 0, {"OnMouseMove 0,12"}, false},
        {false, "move", 0, {}, true},
        {false, "drag", 0, {}, false},
    };
    // The point is stored with its coordinates cut toward zero: -0.7 becomes 0 and 12.9 becomes
    // 12, the 0,12 the overlay logs.
    const math::Vector3 point{-0.7f, 12.9f, 0.0f};
    for (const RouteCase& c : cases)
    {
        const math::Vector3 away{300.0f, 200.0f, 0.0f};
        // Each case starts with the pointer stored at 300, 200, so 0, 12 afterwards shows that the
        // event itself stored it.
        board->OnWidgetMouseMove(away);
        RecordingWindow* overlay = c.overlay ? new RecordingWindow("overlay") : nullptr;
        // Setting the overlay deletes the previous one. A null leaves the board with no overlay,
        // so nothing logs.
        board->SetConfirmOverlay(overlay);
        gametest::CallLog().clear();
        const std::string event = c.event;
        if (event == "down")
            board->OnWidgetMouseDown(point, c.button);
        else if (event == "up")
            board->OnWidgetMouseUp(point, c.button);
        else if (event == "tap")
        {
            board->OnWidgetMouseDown(point, c.button);
            board->OnWidgetMouseUp(point, c.button);
        }
        else if (event == "move")
            board->OnWidgetMouseMove(point);
        else
            board->OnWidgetMouseDrag(point);
        std::vector<std::string> seen;
        // Keeps the overlay's calls only and strips their prefix, leaving the call name and point.
        for (const auto& call : gametest::CallsStarting("Window.overlay."))
            seen.push_back(call.call.substr(std::string("Window.overlay.").size()));
        EXPECT_EQ(seen, c.overlayCalls) << c.overlay << " " << c.event << " " << c.button;
        EXPECT_EQ(board->GetPointerX(), c.stores ? 0 : 300) << c.event;
        EXPECT_EQ(board->GetPointerY(), c.stores ? 12 : 200) << c.event;
    }
    // Removing the last overlay deletes it before the run ends.
    board->SetConfirmOverlay(nullptr);
}

// Every screen and dialog of the game answers the left button alone, and a
// press is ended by the button that began it: a right click while OK of a
// question is held neither answers it nor ends the press; a cancelled touch
// lets go of it without a release.
TEST_F(GameAppTest, APressIsTheLeftButtonsAndOnlyItsReleaseOrCancelEndsIt)
{
    // Only the left button presses. A right button inside a left press neither answers nor ends
    // it, and a cancel ends it with a release far off the screen.
    ASSERT_EQ(run->Start(), HV_OK);
    // The root board joins the frames at the first frame.
    ASSERT_EQ(run->Frame(), HV_OK);
    Game* game = Game::Get();
    ASSERT_NE(game, nullptr);
    // Button 1 is left and 3 is right, the numbers the game's mouse handlers take.
    constexpr int kLeft = 1;
    constexpr int kRight = 3;
    struct Event
    {
        const char* op;
        int button;
    };
    struct Case
    {
        const char* name;
        std::vector<Event> events;
        std::vector<std::string> overlayCalls;
    };
    // What the overlay logs when a left press begins on it.
    const std::vector<std::string> pressed = {"OnMouseDown 100,100", "OnMouseMove 100,100"};
    const auto then = [&pressed](const std::string& call) {
        std::vector<std::string> calls = pressed;
        calls.push_back(call);
        return calls;
    };
    // A right click or right double click reaches nothing. A cancel ends the press at -100000,
    // -100000, and a left release after the cancel adds nothing.
    const Case cases[] = {
        {"a right click", {{"down", kRight}, {"up", kRight}}, {}},
        {"a right double click", {{"double", kRight}, {"up", kRight}}, {}},
        {"left held, a right click", {{"down", kLeft}, {"down", kRight}, {"up", kRight}}, pressed},
        {"left held, a right click, left up",
         {{"down", kLeft}, {"down", kRight}, {"up", kRight}, {"up", kLeft}},
         then("OnMouseUp 100,100")},
        {"left held, cancelled", {{"down", kLeft}, {"cancel", 0}}, then("OnMouseUp -100000,-100000")},
        {"left held, cancelled, left up", {{"down", kLeft}, {"cancel", 0}, {"up", kLeft}},
         then("OnMouseUp -100000,-100000")},
    };
    const input::Point point{100.0f, 100.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new question window, which replaces and deletes the one before.
        run->Board()->SetConfirmOverlay(new RecordingWindow("question"));
        // Drawn before it is pressed: a window takes no press made before it came into sight.
        ASSERT_EQ(run->Frame(), HV_OK);
        // The log is emptied after the frame, so only the case's events count.
        gametest::CallLog().clear();
        for (const Event& e : c.events)
        {
            const std::string op = e.op;
            if (op == "down")
                EXPECT_EQ(game->OnMouseDown(point, e.button), HV_OK);
            else if (op == "double")
                EXPECT_EQ(game->OnDoubleClick(point, e.button), HV_OK);
            else if (op == "up")
                EXPECT_EQ(game->OnMouseUp(point, e.button), HV_OK);
            else
                EXPECT_EQ(game->OnPointerCancel(input::PointerRecord{}), HV_OK);
        }
        std::vector<std::string> seen;
        for (const auto& call : gametest::CallsStarting("Window.question."))
            seen.push_back(call.call.substr(std::string("Window.question.").size()));
        EXPECT_EQ(seen, c.overlayCalls);
    }
    run->Board()->SetConfirmOverlay(nullptr);
}

// The board deletes an overlay when it is replaced, and deletes a banner that has died at the next
// update without updating it.
TEST_F(GameAppTest, OverlaysAreDeletedWhenTheyDieOrAreReplaced)
{
    ASSERT_EQ(run->Start(), HV_OK);
    GameWindow* board = run->Board();
    // sDestroyed counts every RecordingWindow destroyed, so it is reset first.
    RecordingWindow::sDestroyed = 0;
    auto* first = new RecordingWindow("first");
    board->SetConfirmOverlay(first);
    board->SetConfirmOverlay(new RecordingWindow("second"));
    // Replacing the first overlay deletes it once.
    EXPECT_EQ(RecordingWindow::sDestroyed, 1);
    EXPECT_EQ(CountCalls("Window.first.~Window"), 1);

    auto* banner = new RecordingWindow("banner");
    board->SetBannerOverlay(banner);
    board->Update(0.016f);
    EXPECT_EQ(banner->Count("Update"), 1);
    // A banner that is no longer alive is removed at the board's next update.
    banner->SetAlive(false);
    gametest::CallLog().clear();
    board->Update(0.016f);
    EXPECT_EQ(board->GetOverlay(GameWindow::kBannerSlot), nullptr);
    EXPECT_EQ(CountCalls("Window.banner.~Window"), 1);
    // The dead banner is deleted without a last Update.
    EXPECT_EQ(CountCalls("Window.banner.Update"), 0);
    EXPECT_EQ(RecordingWindow::sDestroyed, 2);
}

struct KeyCase
{
    int key;
    bool developerKeys;
    NQScreenState state;
    std::function<void(NQMap*)> check;
};

// Developer keys act only when the map allows them and a level is being played. Every key still
// reaches the HUD.
TEST_F(GameAppTest, DeveloperKeysActOnlyWhenAllowedWhilePlaying)
{
    run->WriteProfiles(ProfilesXml(0, 5));
    ASSERT_EQ(run->Start(), HV_OK);
    // The restart key's level.
    ASSERT_TRUE(run->EnterFixtureLevel());
    Game* game = run->game;
    NQMap* map = run->Map();
    // The values each case starts from, unchanged when a key must do nothing.
    const auto untouched = [](NQMap* m) {
        EXPECT_EQ(m->mDebugFlags[0], 0);
        EXPECT_EQ(m->mDebugFlags[2], 0);
        EXPECT_EQ(m->mEconomy->mGems, 5);
        EXPECT_EQ(m->mEconomy->mGold, 0);
        EXPECT_EQ(m->mLives, 0.0f);
    };
    // With keys allowed in play: 1 and 3 set debug flags 0 and 2, 4 resets the spell cooldowns, c
    // adds 100 gems (5 to 105), h gives 100 lives, m gives 1000 gold, and r restarts at speed 1
    // with 25 lives.
    const std::vector<KeyCase> cases = {
        {'1', false, screen::kPlaying, untouched},
        {'c', false, screen::kPlaying, untouched},
        {'c', true, screen::kMainMenu, untouched},
        {'m', true, screen::kIngameMenu, untouched},
        {'1', true, screen::kPlaying, [](NQMap* m) { EXPECT_EQ(m->mDebugFlags[0], 1); }},
        {'3', true, screen::kPlaying, [](NQMap* m) { EXPECT_EQ(m->mDebugFlags[2], 1); }},
        {'4', true, screen::kPlaying, [](NQMap*) { EXPECT_EQ(CountCalls("HUD.ResetSpellCooldowns"), 1); }},
        {'c', true, screen::kPlaying, [](NQMap* m) { EXPECT_EQ(m->mEconomy->mGems, 105); }},
        {'h', true, screen::kPlaying,
         [](NQMap* m) {
             EXPECT_EQ(m->mLives, 100.0f);
             EXPECT_EQ(m->mMaxLives, 100.0f);
         }},
        {'m', true, screen::kPlaying, [](NQMap* m) { EXPECT_EQ(m->mEconomy->mGold, 1000); }},
        {'r', true, screen::kPlaying,
         [](NQMap* m) {
             EXPECT_EQ(m->mScreenState, screen::kPlaying);
             EXPECT_EQ(m->mSpeed, 1.0f);
             EXPECT_EQ(m->mLives, 25.0f);
             // A restart either closes the HUD's top window or resets the tutorial's unfinished
             // steps, exactly one of the two.
             EXPECT_EQ(CountCalls("HUD.CloseTopWindow") + CountCalls("Tutorial.ResetUnfinishedSteps"), 1);
         }},
    };
    for (const KeyCase& c : cases)
    {
        map->mDebugFlags[0] = map->mDebugFlags[2] = 0;
        map->mEconomy->mGems = 5;
        map->mEconomy->mGold = 0;
        map->mLives = map->mMaxLives = 0.0f;
        // Speed starts at 0.5, so the restart's 1.0 shows a real change.
        map->mSpeed = 0.5f;
        map->mDeveloperKeys = c.developerKeys;
        map->mScreenState = c.state;
        gametest::CallLog().clear();
        EXPECT_EQ(game->OnKeyDown(c.key), HV_OK);
        // The HUD sees every key once, whether the developer key acted or not.
        EXPECT_EQ(CountCalls("HUD.OnKeyDown " + std::to_string(c.key)), 1) << char(c.key);
        // Traced after the key is sent, so the label applies to failures in the check.
        SCOPED_TRACE(std::string("key ") + char(c.key));
        c.check(map);
    }
    // The gems reached the profile at once.
    EXPECT_NE(run->ProfilesText().find("<gems amount=\"105\"/>"), std::string::npos) << run->ProfilesText();
}

// A character reaches the HUD unchanged; x is 120.
TEST_F(GameAppTest, KeysAndCharactersGoStraightToTheBoard)
{
    ASSERT_EQ(run->Start(), HV_OK);
    gametest::CallLog().clear();
    EXPECT_EQ(run->game->OnChar(U'x'), HV_OK);
    EXPECT_EQ(run->game->OnKeyUp('x'), HV_OK);
    EXPECT_EQ(CountCalls("HUD.OnChar 120"), 1);
}

// Losing focus on a menu changes nothing. Losing it while playing opens the pause menu, stops the
// level and pushes one window.
TEST_F(GameAppTest, LosingFocusPausesOnlyARunningLevel)
{
    ASSERT_EQ(run->Start(), HV_OK);
    NQMap* map = run->Map();
    map->mScreenState = screen::kMainMenu;
    run->game->OnDeactivate();
    EXPECT_EQ(map->mScreenState, screen::kMainMenu);
    EXPECT_EQ(map->mSpeed, 1.0f);
    // Focus is given back before the second loss, so the second loss is a fresh one.
    run->game->OnActivate();
    map->mScreenState = screen::kPlaying;
    run->game->OnDeactivate();
    EXPECT_EQ(map->mScreenState, screen::kIngameMenu);
    EXPECT_EQ(map->mSpeed, 0.0f);
    EXPECT_EQ(CountCalls("HUD.PushWindow"), 1);
}

// Starting a level replaces any banner with the level name banner. A restart replaces that banner
// with a new one fading in from the beginning.
TEST_F(GameAppTest, ALevelStartShowsTheBannerAndARestartReplacesIt)
{
    // A battle that goes on: its one wave far off. The banner stands with a
    // battle the level's end holds.
    gametest::WriteBattleData(*run->data);
    gametest::WriteSpellButtons(*run->data);
    run->data->Write(gametest::LevelFilePath(0, 0, false),
                     gametest::StraightLevelXml(gametest::WaveXml("timeout=\"100000\" spawn=\"1\"",
                                                                  gametest::EntryXml(gametest::units::kTank, 0.0f))));
    // The banner the test sets before StartLevel is deleted when StartLevel sets its own.
    ASSERT_EQ(run->Start(), HV_OK);
    GameWindow* board = run->Board();
    RecordingWindow::sDestroyed = 0;
    board->SetBannerOverlay(new RecordingWindow("old banner"));
    run->Map()->StartLevel();
    EXPECT_EQ(RecordingWindow::sDestroyed, 1);
    HUDWindow* banner = board->GetOverlay(GameWindow::kBannerSlot);
    ASSERT_NE(dynamic_cast<HUDLevelName*>(banner), nullptr);
    // The banner names the battle: it runs on the battle's frames, none
    // longer than the battle's longest, here ones whose sums are exact.
    constexpr float kExactFrame = 1.0f / 16.0f;
    const auto play = [board](float seconds) {
        // Runs round(seconds x 16) frames: 1.0 gives 16, 0.6 gives 10 (0.625 s) and 2.1 gives 34
        // (2.125 s).
        for (long i = std::lround(seconds / kExactFrame); i > 0; --i)
            board->Update(kExactFrame);
    };
    play(1.0f);
    // The restart comes one second in, while the first banner is still shown.
    run->Map()->ResetLevel();
    HUDWindow* second = board->GetOverlay(GameWindow::kBannerSlot);
    ASSERT_NE(dynamic_cast<HUDLevelName*>(second), nullptr);
    // The first one was holding; the new one fades in from the start.
    EXPECT_EQ(static_cast<HUDLevelName*>(second)->mPhase, HUDLevelName::kFadeIn);
    // A new banner starts its fade in with 0.5 on its timer.
    EXPECT_EQ(static_cast<HUDLevelName*>(second)->mTimer, 0.5f);
    // The banner lets go of itself after its fade in, hold and fade out.
    play(0.6f);
    // After 0.625 + 2.125 seconds the second banner is still in its slot.
    play(2.1f);
    EXPECT_EQ(board->GetOverlay(GameWindow::kBannerSlot), second);
    play(0.6f);
    // A further 0.625 seconds and one more update, and the banner has removed itself.
    board->Update(0.016f);
    EXPECT_EQ(board->GetOverlay(GameWindow::kBannerSlot), nullptr);
}

// In pack mode the game packs the folder into data.dat and builds no map or board. Keys, focus
// loss, two switches and a frame all still return HV_OK.
TEST_F(GameAppTest, PackModeSurvivesKeysSwitchesAndBars)
{
    gametest::GameRun::SupplyMonitor(1280, 1024, 1024);
    run->data->Write("nq/a.txt", "packed");
    ASSERT_EQ(run->Start({L"--pack", L"folder"}), HV_OK);
    // Pack mode builds no map and no root board, so every handler must cope with their absence.
    EXPECT_EQ(Game::GetMap(), nullptr);
    EXPECT_EQ(run->game->GetRootBoard(), nullptr);
    EXPECT_EQ(run->game->OnKeyDown('c'), HV_OK);
    EXPECT_EQ(run->game->OnChar(U'c'), HV_OK);
    EXPECT_EQ(run->game->OnKeyUp('c'), HV_OK);
    run->game->OnDeactivate();
    EXPECT_EQ(run->game->SwitchScreenMode(), HV_OK);
    // Two switches cancel out, and the teardown leaves no fs element in the profile.
    EXPECT_EQ(run->game->SwitchScreenMode(), HV_OK);
    ASSERT_TRUE(run->game->mBarsActive);
    EXPECT_EQ(run->Frame(), HV_OK);
    EXPECT_TRUE(run->data->Has("data.dat"));
    run->Teardown();
    EXPECT_EQ(run->ProfilesText().find("<fs"), std::string::npos) << run->ProfilesText();
}

// Teardown after a frame, when the frame manager holds the board, deletes the HUD once and clears
// the map's purchase listener.
TEST_F(GameAppTest, TeardownLeavesNoLevelBehind)
{
    ASSERT_EQ(run->Start(), HV_OK);
    ASSERT_EQ(run->Frame(), HV_OK); // the frame manager holds the board now
    // The map's address is kept as the purchase listener table's key.
    const void* key = run->Map();
    run->Teardown();
    EXPECT_EQ(Game::GetMap(), nullptr);
    EXPECT_EQ(CountCalls("HUD.~HUD"), 1);
    // Looking up the listener after teardown finds an empty entry.
    EXPECT_FALSE(purchase::GetListenerTable()[key]);
}

// Teardown before any frame must still delete the board the start built, with its HUD and
// listener.
TEST_F(GameAppTest, AGameGoneBeforeItsFirstFrameTakesItsBoardAlong)
{
    ASSERT_EQ(run->Start(), HV_OK);
    const void* key = run->Map();
    ASSERT_NE(key, nullptr);
    run->Teardown();
    EXPECT_EQ(Game::GetMap(), nullptr);
    EXPECT_EQ(CountCalls("HUD.~HUD"), 1);
    EXPECT_FALSE(purchase::GetListenerTable()[key]);
}
} // namespace

namespace
{
// Counts log lines that contain the text anywhere.
size_t LogLinesContaining(const std::wstring& text)
{
    const std::vector<std::wstring>& lines = hvtest::LogLines();
    return size_t(std::count_if(lines.begin(), lines.end(),
                                [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; }));
}

// The machine as the start and a level ask it, handed in: threads given or
// not, and this much address space.
framework::StartMachine MachineGiving(bool threads, size_t room)
{
    framework::StartMachine machine;
    // The thread answer ignores how many threads are asked for.
    machine.threads = [threads](unsigned) { return threads; };
    // Grants what is asked up to room, so any request no larger than room is met in full.
    machine.room = [room](size_t wanted) { return std::min(wanted, room); };
    return machine;
}

// Threads refused, or room only for a start without them: the game starts,
// drawing and decoding on its own thread; short of even that, it stops as
// memory refused before its window, the graphics never asked.
TEST_F(GameAppTest, TheStartIsPlannedWithWhatTheMachineGives)
{
    // With threads or room refused the game starts, drawing on its own thread. Short of the
    // start's room, Init throws bad_alloc before any graphics exist.
    struct Case
    {
        const char* name;
        bool threads;
        size_t room;
        bool starts;
        bool ownThread;
    };
    // 1 << 40 bytes, more than any plan asks.
    const size_t roomy = size_t(1) << 40;
    const Case cases[] = {
        {"all it asks", true, roomy, true, false},
        {"threads refused", false, roomy, true, true},
        {"room for the start alone", true, framework::kStartRoom, true, true},
        {"not even the start", true, framework::kStartRoom - 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sets LP_NUM_THREADS to 2 for the case and restores it when the case ends; a start on its
        // own thread sets it to 0.
        const hvtest::ScopedEnv threads("LP_NUM_THREADS", "2");
        run.reset();
        run = std::make_unique<gametest::GameRun>();
        gametest::WriteGameContent(*run->data);
        gametest::WriteRequiredData(*run->data);
        Game* game = run->Make(run->DataRootArguments());
        // The machine is handed in before Init, which plans the start from it.
        game->mMachine = MachineGiving(c.threads, c.room);
        hvtest::CaptureLog();
        if (!c.starts)
        {
            // One byte short of kStartRoom, Init throws before creating the renderer.
            EXPECT_THROW(game->Init(), std::bad_alloc);
            EXPECT_EQ(game->mRender, nullptr) << "nothing of the graphics was asked for";
            EXPECT_EQ(LogLinesContaining(L"Memory refused before the start: "), 1u);
            continue;
        }
        ASSERT_EQ(game->Init(), HV_OK);
        EXPECT_EQ(game->mDrawOnOwnThread, c.ownThread);
        // Drawing on its own thread, the game sets LP_NUM_THREADS to 0; otherwise it is left at 2.
        EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), c.ownThread ? "0" : "2");
        EXPECT_EQ(LogLinesContaining(L"The game draws on its own thread: "), c.ownThread ? 1u : 0u);
    }
}

// Short of the room a level's opening takes, the game stops as memory refused
// before anything of the level is asked for; the level select stays as it was.
TEST_F(GameAppTest, ALevelWithoutItsRoomStopsAsMemoryRefusedBeforeItOpens)
{
    // One byte short of kLevelRoom, EnterLevel throws bad_alloc and leaves the level select; with
    // kLevelRoom the level opens.
    gametest::WriteGameContent(*run->data);
    ASSERT_EQ(run->Start(), HV_OK);
    NQMap* map = run->Map();
    ASSERT_NE(map, nullptr);
    map->mEpisode = 0;
    map->mLevel = 0;
    map->mMode = 1;
    map->mScreenState = screen::kLevelSelect;
    // The machine is read from the running application, so changing it here changes what the next
    // level opening is granted.
    framework::GameApplication* application = framework::GameApplication::Current();
    ASSERT_NE(application, nullptr);
    application->mMachine = MachineGiving(true, framework::kLevelRoom - 1);
    hvtest::CaptureLog();
    EXPECT_THROW(map->EnterLevel(LevelEntry::kChosen), std::bad_alloc);
    // The screen state is untouched, so nothing of the level was begun.
    EXPECT_EQ(map->mScreenState, screen::kLevelSelect);
    EXPECT_EQ(LogLinesContaining(L"Memory refused before the level opens: "), 1u);
    // Restoring exactly kLevelRoom shows the limit is inclusive.
    application->mMachine = MachineGiving(true, framework::kLevelRoom);
    EXPECT_TRUE(run->EnterFixtureLevel()) << "with its room it opens";
}
} // namespace
