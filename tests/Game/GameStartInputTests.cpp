// Input that comes while the start loads: a press on the shown screen moves
// past the logo shown, one in a bar does nothing, and a close ends the game
// at once with its ordinary code and no message. The input is queued while
// the level's HUD is made, mid-start, as a player's taps and close come.
#include "GameFixture.h"

#include "Core/Render/Image.h"
#include "Framework/GameWindow.h"
#include "Game/Game.h"
#include "Game/Hud/NQSplashScreens.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Window.h"
#include "support/LogCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct WindowPoint
{
    int x = 0;
    int y = 0;
};

uint32_t GameWindowId()
{
    const Game* game = Game::Get();
    if (!game || !game->mWindow || !game->mWindow->GetHandle())
        return 0;
    return SDL_GetWindowID(game->mWindow->GetHandle()->sdlWindow);
}

void PushButton(bool down, WindowPoint at)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = GameWindowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = at.x;
    event.button.y = at.y;
    SDL_PushEvent(&event);
}

void PushQuit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// The level's HUD as the real one is made: it loads a picture of its own
// (a step of the start's load) and takes the logos shown since the start.
class LogoTakingHud : public gametest::RecordingHud
{
public:
    explicit LogoTakingHud(std::unique_ptr<NQSplashScreens>& taken) : mTaken(taken)
    {
        if (render::Image* picture = Game::Get()->LoadImage(L"hud/part", nullptr))
        {
            picture->Release();
            delete picture;
        }
    }
    void ShowSplashScreens() override
    {
        RecordingHud::ShowSplashScreens();
        mTaken = Game::Get()->TakeStartupSplash();
    }

private:
    std::unique_ptr<NQSplashScreens>& mTaken;
};

void WriteTwoLogos(const gametest::DataRoot& data)
{
    data.Write("logo/logo.ini", "1;studio,engine\n");
    data.Write("logo/studio.png", gametest::SolidPng(64, 32, 0xFFFFFFFFu));
    data.Write("logo/engine.png", gametest::SolidPng(64, 32, 0xFF808080u));
    data.Write("hud/part.png", gametest::SolidPng(8, 8, 0xFF0000FFu));
}

TEST(GameStartInput, APressOnTheShownScreenMovesPastTheLogoShown)
{
    struct Case
    {
        const char* what;
        int monitorWidth, monitorHeight;
        std::vector<WindowPoint> presses;
        int logoShown; // after the start
    } cases[] = {
        {"no press", 1920, 1080, {}, 0},
        {"a press on the logo", 1920, 1080, {{960, 540}}, 1},
        {"a press at the screen's corner", 1920, 1080, {{2, 2}}, 1},
        {"two presses: past the last logo", 1920, 1080, {{960, 540}, {900, 500}}, 2},
        {"three presses: none left to pass", 1920, 1080, {{960, 540}, {900, 500}, {800, 400}}, 2},
        // 2560 x 1080 shows the play area with bars beside it.
        {"a press in the left bar", 2560, 1080, {{20, 540}}, 0},
        {"a press in the right bar", 2560, 1080, {{2540, 540}}, 0},
        {"a press on the logo between the bars", 2560, 1080, {{1280, 540}}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gametest::GameRun run;
        gametest::GameRun::SupplyMonitor(c.monitorWidth, c.monitorHeight, c.monitorHeight);
        gametest::WriteGameContent(*run.data);
        WriteTwoLogos(*run.data);
        std::unique_ptr<NQSplashScreens> taken;
        run.makeHud = [&] {
            for (const WindowPoint& at : c.presses)
            {
                PushButton(true, at);
                PushButton(false, at);
            }
            return new LogoTakingHud(taken);
        };
        ASSERT_EQ(run.Start(), HV_OK);
        ASSERT_TRUE(taken);
        ASSERT_EQ(taken->mLogos.size(), 2u);
        EXPECT_EQ(taken->mCurrent, c.logoShown);
        EXPECT_FALSE(run.game->mStopRequested);
    }
}

TEST(GameStartInput, ACloseWhileTheStartLoadsEndsTheGameWithoutAMessage)
{
    gametest::GameRun run;
    gametest::WriteGameContent(*run.data);
    WriteTwoLogos(*run.data);
    std::vector<std::wstring> boxes;
    run.showMessageBox = [&boxes](const std::wstring& text, const std::wstring&, UINT) {
        boxes.push_back(text);
        return IDOK;
    };
    std::unique_ptr<NQSplashScreens> taken;
    run.makeHud = [&] {
        PushQuit();
        return new LogoTakingHud(taken);
    };
    hvtest::CaptureLog();
    EXPECT_EQ(run.Start(), HV_OK);
    EXPECT_TRUE(run.game->mStopRequested) << "the game ends without running a frame";
    EXPECT_EQ(run.game->mExitCode, 0);
    EXPECT_TRUE(boxes.empty()) << "what the close left unloaded is no damage";
    EXPECT_EQ(hvtest::CountLogLinesWith(L"The window was closed while the game started"), 1);
}
} // namespace
