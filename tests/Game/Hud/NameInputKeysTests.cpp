// The name input of a started game typed into through SDL's event queue at a
// keyboard's pace, while the application runs its turns as the main loop does.
#include "GameFixture.h"
#include "MenuScreensFixture.h"

#include "Framework/GameWindow.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/Hud/HUDModalInput.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace gametest
{
namespace
{
constexpr auto kPressInterval = std::chrono::milliseconds(10);
constexpr auto kHoldTime = std::chrono::milliseconds(5);
constexpr auto kFrameTime = std::chrono::milliseconds(16);
constexpr float kTurnDt = 1.0f / 60.0f;
constexpr int kTurnLimit = 2000;
constexpr char kBackspace = '\b';
constexpr char kReturn = '\r';
constexpr char kEscape = '\x1b';

// The recording HUD that also hands keys and characters to its windows, and
// a release to the top window's buttons, as the real one does.
class KeyRoutingHud : public RecordingHud
{
public:
    void OnChar(int character) override
    {
        RecordingHud::OnChar(character);
        HUD::OnChar(character);
    }
    void OnKeyDown(int key) override
    {
        RecordingHud::OnKeyDown(key);
        HUD::OnKeyDown(key);
    }
    std::wstring Click(int x, int y) override
    {
        RecordingHud::Click(x, y);
        return HUD::Click(x, y);
    }
};

class NameInputKeysTest : public GameAppTest
{
protected:
    void SetUp() override
    {
        GameAppTest::SetUp();
        run->makeHud = [] { return new KeyRoutingHud; };
        run->data->WriteLayeredImage("nq/data/mm", MenuModalLayers());
        ASSERT_EQ(run->Start(), HV_OK);
        run->Map()->mScreenState = screen::kNewProfileName;
        input = new HUDModalInput;
        run->Hud()->PushWindow(input);
        run->Hud()->Update(0.0f);
        ASSERT_EQ(run->Hud()->GetTopWindow(), input);
    }

    // Presses each key of `keys` (lower-case letters and digits, '\b' for
    // Backspace, '\r' for Return, '\x1b' for Escape) from another thread, a press every 10 ms, while this thread
    // runs the application's turns with a frame's time each, until every
    // message is taken.
    void TypeAtKeyboardPace(const std::string& keys)
    {
        const HWND window = run->game->mWindow->GetHandle();
        std::atomic<bool> sent{false};
        std::thread keyboard([&] {
            auto next = std::chrono::steady_clock::now();
            for (const char key : keys)
            {
                std::this_thread::sleep_until(next);
                const bool letter = key != kBackspace && key != kReturn && key != kEscape;
                const SDL_Keycode sym = key == kBackspace ? SDLK_BACKSPACE
                                        : key == kReturn  ? SDLK_RETURN
                                        : key == kEscape  ? SDLK_ESCAPE
                                                          : SDL_Keycode(key);
                const SDL_Scancode scancode = SDL_GetScancodeFromKey(sym);
                // A key's press and its text arrive together, as from a real keyboard: pushed
                // one by one, the game could take the press before the text was queued.
                SDL_Event press[] = {testwin::Key(window, true, scancode, sym),
                                     testwin::Text(window, std::string(1, key).c_str())};
                SDL_PeepEvents(press, letter ? 2 : 1, SDL_ADDEVENT, 0, 0);
                std::this_thread::sleep_for(kHoldTime);
                testwin::Push(testwin::Key(window, false, scancode, sym));
                next += kPressInterval;
            }
            sent = true;
        });
        for (int turn = 0; turn < kTurnLimit && (!sent || testwin::InputWaits()); ++turn)
        {
            run->game->Process(kTurnDt);
            std::this_thread::sleep_for(kFrameTime);
        }
        keyboard.join();
    }

    HUDModalInput* input = nullptr;
};

// What the box holds after `keys`, each taken in order.
std::wstring Typed(std::wstring name, const std::string& keys)
{
    for (const char key : keys)
        if (key == kReturn || key == kEscape)
            continue;
        else if (key == kBackspace)
        {
            if (!name.empty())
                name.pop_back();
        }
        else
            name += wchar_t(key);
    return name;
}

TEST_F(NameInputKeysTest, FiftyPressesTenMillisecondsApartAllReachTheBoxInOrder)
{
    input->mName = L"Warden1";
    input->NameChanged();
    // Runs of Backspace, the presses that could pass for auto-repeats of the
    // one before; lower case, the fixture font's letters.
    const std::string keys = std::string(7, kBackspace) + "tester" + std::string(6, kBackspace) + "warden2" +
                             std::string(7, kBackspace) + "tester" + std::string(3, kBackspace) + "ter" +
                             std::string(2, kBackspace) + "er1";
    ASSERT_EQ(keys.size(), 50u);
    ASSERT_EQ(Typed(L"Warden1", keys), L"tester1");
    TypeAtKeyboardPace(keys);
    ASSERT_EQ(run->Hud()->GetTopWindow(), input);
    EXPECT_EQ(input->mName, L"tester1");
    EXPECT_EQ(run->Map()->mEditedName, L"tester1");
    EXPECT_EQ(CountCalls("HUD.OnKeyDown 8"), 25);
}

TEST_F(NameInputKeysTest, SevenBackspacesEmptyTheBoxBeforeTheNewName)
{
    input->mName = L"Warden1";
    input->NameChanged();
    TypeAtKeyboardPace(std::string(7, kBackspace) + "tester");
    EXPECT_EQ(input->mName, L"tester");
}
// Return and Escape from the keyboard, as the window sends them, answer the
// box as OK and Cancel do (the box was opened from the profiles screen).
TEST_F(NameInputKeysTest, ReturnAndEscapeFromTheKeyboardAnswerTheBox)
{
    for (const char answer : {kReturn, kEscape})
    {
        SCOPED_TRACE(answer == kReturn ? "Return" : "Escape");
        if (run->Hud()->GetTopWindow() != input)
        {
            run->Map()->mScreenState = screen::kNewProfileName;
            input = new HUDModalInput;
            run->Hud()->PushWindow(input);
            run->Hud()->Update(0.0f);
        }
        input->mName = L"Warden1";
        input->NameChanged();
        TypeAtKeyboardPace(std::string("x") + answer);
        EXPECT_NE(run->Hud()->GetTopWindow(), input);
        EXPECT_EQ(run->Map()->mScreenState, screen::kProfiles);
        const std::vector<std::wstring> names = run->Map()->mProgress->GetProfileNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), L"Warden1x"), 1) << "made by Return only";
    }
}
} // namespace
} // namespace gametest
