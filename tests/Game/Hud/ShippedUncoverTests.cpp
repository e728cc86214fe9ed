// Every window the shipped game opens over another, on the built data root:
// each of its buttons double-tapped, and then the window tapped while it
// closes, leaves the game as one tap on the button does; what comes into
// sight under it takes nothing. A single tap on a settled button acts. The
// buttons are found where the shipped layouts put them, by the windows' own
// hit tests; the presses go through the started game's own entries, the
// press settle on a held clock.
#include "GameFixture.h"
#include "PressSettleTime.h"

#include "Core/Sound/SoundSystem.h"
#include "Framework/Widget/Button.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Data/NQUpgrade.h"
#include "Game/Data/NQUpgradeTable.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDShopWindow.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace gametest
{
namespace
{
constexpr uint32_t kDoubleClickMs = 500;
// The fixture's frames: each moves the held clock by as much.
constexpr double kFrameSeconds = 0.016;
// Past any window's opening or closing effect: long frames, the held clock
// running with them, as a slow machine plays them. The taps and the gaps
// between them keep the fixture's short frames.
constexpr double kSettle = 0.5;
constexpr double kSettleFrameSeconds = 0.1;
// Past any double tap: the next press is a fresh one.
constexpr double kApart = 1.0;
// The screen is searched for buttons this many logical units apart.
constexpr int kProbeStep = 8;
constexpr int kGems = 500;
// The second tap of a double tap: after the first, and how far beside it.
struct SecondTap
{
    double gap;
    float drift;
};
constexpr SecondTap kSecondTaps[] = {
    {0.05, 0.0f},
    {0.15, 2.0f},
    {0.3, 8.0f},
    {0.45, 0.0f},
};

// The display the game fills: the windows lie otherwise over one another
// on a wider screen.
struct Shape
{
    const char* name;
    int width;
    int height;
};
constexpr Shape kShapes[] = {
    {"1024x768", 1024, 768},
    {"1366x768", 1366, 768},
    {"1600x900", 1600, 900},
};

class ShippedUncoverTest;

// A window over another: what opens the one under it, then the one over it.
struct Stack
{
    const char* name;
    std::function<void(ShippedUncoverTest&)> under;
    std::function<void(ShippedUncoverTest&)> over;
};

struct Place
{
    float x = 0.0f;
    float y = 0.0f;
};

// The middle of the points found for each part: the found point nearest
// their mean.
std::vector<Place> Middles(const std::map<const void*, std::vector<Place>>& found)
{
    std::vector<Place> middles;
    for (const auto& [part, points] : found)
    {
        Place mean;
        for (const Place& p : points)
        {
            mean.x += p.x / float(points.size());
            mean.y += p.y / float(points.size());
        }
        Place best = points.front();
        for (const Place& p : points)
            if (std::hypot(p.x - mean.x, p.y - mean.y) < std::hypot(best.x - mean.x, best.y - mean.y))
                best = p;
        middles.push_back(best);
    }
    return middles;
}

class ShippedUncoverTest : public GameAppTest, public testing::WithParamInterface<std::tuple<Shape, Stack>>
{
protected:
    void SetUp() override
    {
        GameAppTest::SetUp();
        const Shape& shape = std::get<Shape>(GetParam());
        GameRun::SupplyMonitor(shape.width, shape.height, shape.height);
        run->requiredData = false;
        run->makeHud = [] { return new HUD; };
        ASSERT_EQ(run->Start({L"--data_path", std::filesystem::path(HV_CONTENT_ROOT).wstring()}), HV_OK);
        ASSERT_NE(run->Map(), nullptr);
        // The logos join the stack in the first frames; each case opens its own screens.
        constexpr int kFramesToAdopt = 10;
        for (int i = 0; i < kFramesToAdopt; ++i)
            Frame();
        settle = std::make_unique<PressSettleTime>(kDoubleClickMs);
        clock = std::make_unique<HeldCounter>();
    }

    void TearDown() override
    {
        clock.reset();
        settle.reset();
        GameAppTest::TearDown();
    }

public:
    // The stacks below open their windows through these.
    HUD& Hud() const { return *HUD::Of(run->Map()); }
    NQMap& Map() const { return *run->Map(); }
    widget::FrameManager& Frames() const { return *run->game->mFrameManager; }

    void Frame() { ASSERT_EQ(run->Frame(), HV_OK); }

    // Frames for as long as that, the held clock running with them.
    void Wait(double seconds)
    {
        for (int frames = int(std::lround(seconds / kFrameSeconds)); frames > 0; --frames)
        {
            clock->Pass(kFrameSeconds);
            Frame();
        }
    }

    void Settle()
    {
        for (int frames = int(std::lround(kSettle / kSettleFrameSeconds)); frames > 0; --frames)
        {
            clock->Pass(kSettleFrameSeconds);
            ASSERT_EQ(run->Frame(float(kSettleFrameSeconds)), HV_OK);
        }
    }

    // A move to the point and its press, then a frame.
    void Press(Place p)
    {
        const input::Point at{p.x, p.y};
        ASSERT_EQ(run->game->OnMouseMove(at), HV_OK);
        ASSERT_EQ(run->game->OnMouseDown(at, input::kLeftButton), HV_OK);
        clock->Pass(kFrameSeconds);
        Frame();
    }

    // The release: what it does is done, no frame has run after it.
    void Release(Place p)
    {
        ASSERT_EQ(run->game->OnMouseUp(input::Point{p.x, p.y}, input::kLeftButton), HV_OK);
    }

    void Tap(Place p)
    {
        Press(p);
        Release(p);
        clock->Pass(kFrameSeconds);
        Frame();
    }

    // Nothing open, the game full screen as it started; the player's gems,
    // a bought step on every upgrade.
    void Reset()
    {
        // The options' window button leaves the game in a window, and the
        // size notice may follow a frame later.
        if (run->game->IsWindowed())
        {
            ASSERT_EQ(run->game->SwitchScreenMode(), HV_OK);
            Settle();
        }
        while (widget::Frame* dialog = Frames().GetTopDialog())
            ASSERT_EQ(Frames().CloseFrame(dialog, true, false), HV_OK);
        run->Board()->SetConfirmOverlay(nullptr);
        Hud().CloseAllWindows();
        // What the start pushed and no frame adopted yet.
        for (HUDWindow* pending : Hud().mPendingWindows)
            delete pending;
        Hud().mPendingWindows.clear();
        // No battle runs under the menus: the start loaded none.
        Map().mScreenState = screen::kMainMenu;
        Map().mEconomy->mGems = kGems;
        Map().mProgress->SetGems(kGems);
        if (Map().mUpgradeTable)
            for (const NQUpgrade* upgrade : Map().mUpgradeTable->mUpgrades)
                Map().mProgress->SetUpgradeLevel(upgrade->id, 0);
        Frame();
    }

    // What the player could tell apart: the windows open, the screen, the
    // battle's speed, gems, bought steps and the volumes.
    std::string Snapshot() const
    {
        std::ostringstream s;
        s << (run->game->IsWindowed() ? "windowed " : "full screen ") << "screen " << int(Map().mScreenState) << " speed " << Map().mSpeed << " gems " << Map().mEconomy->mGems
          << " stored " << Map().mProgress->GetGems() << " music " << SoundSystem::Instance()->GetMusicVolume()
          << " sound " << SoundSystem::Instance()->GetSoundVolume() << "\n";
        for (const HUDWindow* window : Hud().mWindows)
            s << typeid(*window).name() << "\n";
        for (const HUDWindow* window : Hud().mPendingWindows)
            s << "pending " << typeid(*window).name() << "\n";
        for (const widget::FrameManager::StackEntry& entry : Frames().GetStack())
            if (entry.mKind == widget::FrameManager::kModalDialog)
                s << typeid(*entry.mFrame).name() << (entry.mFrame->mLeaving ? " going" : "") << "\n";
        if (const HUDWindow* confirm = run->Board()->GetOverlay(GameWindow::kConfirmSlot))
            s << "confirm " << typeid(*confirm).name() << "\n";
        if (Map().mUpgradeTable)
            for (const NQUpgrade* upgrade : Map().mUpgradeTable->mUpgrades)
                s << Map().mProgress->GetStoredUpgradeLevel(upgrade->id) << " ";
        return s.str();
    }

    // What is on top now: the frame manager's top dialog, the confirmation,
    // the level's top window.
    const void* Top() const
    {
        if (const widget::Frame* dialog = Frames().GetTopDialog())
            return dialog;
        if (const HUDWindow* confirm = run->Board()->GetOverlay(GameWindow::kConfirmSlot))
            return confirm;
        return Hud().GetTopWindow();
    }

    // Whether that window is still anywhere on the screen.
    bool StillThere(const void* window) const
    {
        for (const widget::FrameManager::StackEntry& entry : Frames().GetStack())
            if (entry.mFrame == window)
                return true;
        for (const HUDWindow* open : Hud().mWindows)
            if (open == window)
                return true;
        return run->Board()->GetOverlay(GameWindow::kConfirmSlot) == window;
    }

    // The buttons of what is on top now, where the shipped layouts put
    // them: the frame manager's top dialog by the widget a press captures,
    // else the confirmation or the top window of the level by its parts.
    std::vector<Place> TopButtons()
    {
        std::map<const void*, std::vector<Place>> found;
        const auto shown = run->game->GetLogicalScreenRect();
        if (Frames().GetTopDialog())
        {
            for (float y = shown.y; y < shown.y + shown.height; y += kProbeStep)
                for (float x = shown.x; x < shown.x + shown.width; x += kProbeStep)
                {
                    EXPECT_EQ(Frames().OnMouseDown(input::Point{x, y}, input::kLeftButton), HV_OK);
                    if (auto* button = dynamic_cast<widget::Button*>(Frames().GetCapture().mWidget))
                        found[button].push_back(Place{x, y});
                    EXPECT_EQ(Frames().CancelPress(), HV_OK);
                }
            return Middles(found);
        }
        HUDWindow* top = run->Board()->GetOverlay(GameWindow::kConfirmSlot);
        if (!top)
            top = Hud().GetTopWindow();
        if (!top)
            return {};
        for (float y = shown.y; y < shown.y + shown.height; y += kProbeStep)
            for (float x = shown.x; x < shown.x + shown.width; x += kProbeStep)
                if (const int part = top->PartAt(int(x), int(y)); part >= 0)
                    found[reinterpret_cast<const void*>(intptr_t(part) + 1)].push_back(Place{x, y});
        return Middles(found);
    }

    std::unique_ptr<PressSettleTime> settle;
    std::unique_ptr<HeldCounter> clock;
};

void PauseMenu(ShippedUncoverTest& t)
{
    t.Map().OpenIngameMenu();
}

void Armoury(ShippedUncoverTest& t)
{
    t.Hud().ShowShop(false);
}

// Each stack with each shape is a case of its own: a short run.
const Stack kStacks[] = {
    {"OptionsOverPauseMenu", PauseMenu, [](ShippedUncoverTest& t) { t.Hud().ShowOptionsDialog(); }},
    {"LeaveQuestionOverPauseMenu", PauseMenu,
     [](ShippedUncoverTest& t) { t.Hud().ShowMessageBox(L"progress_confirm_text", L"levels"); }},
    {"RestartQuestionOverPauseMenu", PauseMenu,
     [](ShippedUncoverTest& t) { t.Hud().ShowMessageBox(L"progress_confirm_text", L"restart"); }},
    {"SizeNoticeOverPauseMenu", PauseMenu,
     [](ShippedUncoverTest& t) {
         auto* box = new TMessageBox(TMessageBox::kWindowTooLarge, L"");
         box->Load();
         t.Frames().PushDialog(box, true);
     }},
    {"RefundQuestionOverArmoury", Armoury,
     [](ShippedUncoverTest& t) {
         auto* shop = dynamic_cast<HUDShopWindow*>(t.Hud().GetTopWindow());
         ASSERT_NE(shop, nullptr);
         const NQButtonFrame* reset = shop->FindButton(L"reset_premium_points");
         ASSERT_NE(reset, nullptr);
         t.Tap(Place{reset->mRect[0] + reset->mRect[2] / 2.0f, reset->mRect[1] + reset->mRect[3] / 2.0f});
     }},
    {"UnlockMessageOverPauseMenu", PauseMenu,
     [](ShippedUncoverTest& t) { t.Hud().ShowUnlockMessage({NQUnlockTable::kHardcoreFirstUnlocks[0]}); }},
    {"UnlockMessageOverLevelSelect", [](ShippedUncoverTest& t) { t.Hud().ShowLevelSelect(); },
     [](ShippedUncoverTest& t) { t.Hud().ShowUnlockMessage({NQUnlockTable::kHardcoreFirstUnlocks[0]}); }},
    {"ProfileResetQuestionOverProfiles", [](ShippedUncoverTest& t) { t.Hud().ShowProfiles(); },
     [](ShippedUncoverTest& t) { t.Hud().ConfirmProfileReset(); }},
};

TEST_P(ShippedUncoverTest, WhatAClosingWindowUncoversTakesNoPressMadeBeforeItWent)
{
    const auto shown = run->game->GetLogicalScreenRect();
    SCOPED_TRACE(testing::Message() << "logical screen " << shown.width << " x " << shown.height);
    const Stack& stack = std::get<Stack>(GetParam());
    const auto open = [&] {
        Reset();
        stack.under(*this);
        Settle();
        const std::string under = Snapshot();
        stack.over(*this);
        Settle();
        clock->Pass(kApart);
        EXPECT_NE(Snapshot(), under) << "the window opened";
    };
    open();
    const std::vector<Place> buttons = TopButtons();
    EXPECT_FALSE(buttons.empty()) << "the window's buttons";
    for (const Place& button : buttons)
    {
        SCOPED_TRACE(testing::Message() << "button at " << button.x << ", " << button.y);
        // One tap: what the button does.
        open();
        const std::string before = Snapshot();
        const void* window = Top();
        Tap(button);
        Settle();
        if (StillThere(window))
            continue; // the button acts on its own window: what lies under it stays covered
        const std::string once = Snapshot();
        EXPECT_NE(once, before) << "a single tap on a settled button acts";

        for (const SecondTap& second : kSecondTaps)
        {
            SCOPED_TRACE(testing::Message() << "second tap " << second.gap << " s, " << second.drift << " units");
            open();
            Tap(button);
            Wait(second.gap - 2 * kFrameSeconds);
            Tap(Place{button.x + second.drift, button.y - second.drift});
            Settle();
            EXPECT_EQ(Snapshot(), once);
        }
        // A tap made while the window goes, before a frame took it
        // away, past the double-click time: no second tap.
        open();
        Press(button);
        Release(button);
        clock->Pass(kApart);
        Tap(button);
        Settle();
        EXPECT_EQ(Snapshot(), once) << "a tap while it closes";
    }
}


INSTANTIATE_TEST_SUITE_P(Shapes, ShippedUncoverTest, testing::Combine(testing::ValuesIn(kShapes), testing::ValuesIn(kStacks)),
                         [](const testing::TestParamInfo<std::tuple<Shape, Stack>>& info) {
                             return std::string(std::get<Shape>(info.param).name) + "_" + std::get<Stack>(info.param).name;
                         });
} // namespace
} // namespace gametest
