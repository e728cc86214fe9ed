// A double tap as a hand makes it: the second press drifts a few pixels from
// the first. Within the drift, in the game's logical units or the window's,
// whichever spans more, it is the second tap of a double tap at every screen
// size; past it, a fresh tap. Through the window's message pump and the
// started game's own press record, the settle on a held clock.
#include "BattleData.h"
#include "FrontEndFixture.h"
#include "Shop/ShopFixture.h"
#include "WindowStackFixture.h"
#include "WindowTaps.h"

#include "Core/App/Win32/MonitorList.h"
#include "Framework/DisplaySettings.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDShopWindow.h"
#include "Game/Level/DoubleTap.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace gametest
{
namespace
{
// The first row's buy button, in logical units; its upgrade's first steps
// cost 10 and 20 gems.
constexpr float kDriftBuyX = 740.0f;
constexpr float kDriftBuyY = 245.0f;
constexpr int kDriftUpgrade = 1;
constexpr int kDriftGems = 100;

class DoubleTapDriftTest : public WindowStackTest
{
protected:
    void WriteMoreData(const DataRoot& data) override
    {
        data.WriteLayeredImage("nq/shop", WithNeededLayers("nq/shop", ShopLayers()));
    }

    void SetUp() override
    {
        WindowStackTest::SetUp();
        LoadUpgradeTable(Map(), FixtureUpgradesXml());
    }

    // The game full screen on a monitor of this size: its window's points
    // map onto the logical layout as the game maps them there.
    void FullScreen(int width, int height)
    {
        app::MonitorInfo monitor;
        monitor.mWidth = monitor.mWorkWidth = width;
        monitor.mHeight = monitor.mWorkHeight = height;
        monitor.mPrimary = true;
        run->game->mMonitors.mMonitors = {monitor};
        framework::DisplaySettings settings;
        ASSERT_EQ(run->game->ChooseDisplayMode(false, settings), HV_OK);
    }

    void OpenShop()
    {
        Hud().CloseAllWindows();
        Map().mEconomy->mGems = kDriftGems;
        Map().mProgress->SetGems(kDriftGems);
        Map().mProgress->SetUpgradeLevel(kDriftUpgrade, -1);
        Hud().ShowShop(false);
        Frame();
        ASSERT_NE(dynamic_cast<HUDShopWindow*>(TopWindow()), nullptr);
    }

    // A tap made on the window and handled, a frame after each message.
    void WindowTap(WindowPoint at)
    {
        MakeWindowTap(*run->game, at);
        for (int i = 0; i < 3; ++i)
        {
            HandleOneMessage(*run->game);
            Frame();
        }
    }

    int Gems() const { return Map().mEconomy->mGems; }
};

// The first tap buys a step and the row's price changes under the pointer:
// the second tap of the double tap buys nothing, a fresh tap the next step.
TEST_F(DoubleTapDriftTest, ASecondPressWithinAHandsDriftIsTheSecondTapAtEveryScreenSize)
{
    struct Case
    {
        int width, height; // the monitor, full screen
        int dx, dy;        // the second press from the first, in window pixels
        bool secondTap;
    };
    const Case cases[] = {
        // One window pixel is one logical unit.
        {1366, 768, 3, 0, true},
        {1366, 768, -4, 2, true},
        {1366, 768, 8, -8, true},
        {1366, 768, 9, 0, false},
        {1366, 768, 0, -9, false},
        // The layout scaled up: 8 logical units span 9.4 window pixels.
        {1600, 900, 4, 0, true},
        {1600, 900, 6, 0, true},
        {1600, 900, 9, 3, true},
        {1600, 900, 10, 0, false},
        {1920, 1080, 11, 0, true},
        {1920, 1080, 0, 11, true},
        {1920, 1080, 12, 0, false},
        // Scaled down: 8 window pixels span 10.7 logical units.
        {1024, 576, 8, 0, true},
        {1024, 576, -8, 8, true},
        {1024, 576, 9, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " drift " << c.dx << "," << c.dy);
        FullScreen(c.width, c.height);
        OpenShop();
        clock->Pass(kApart);
        const WindowPoint first = WindowPointOf(*run->game, kDriftBuyX, kDriftBuyY);
        WindowTap(first);
        ASSERT_EQ(Gems(), kDriftGems - StepCost(0)) << "the first tap buys the first step";
        clock->Pass(0.2);
        WindowTap({first.x + c.dx, first.y + c.dy});
        EXPECT_EQ(Gems(), kDriftGems - StepCost(0) - (c.secondTap ? 0 : StepCost(1)));
    }
}

// The top bar's speed buttons 4 units apart, as the shipped bar lays them:
// pause from 800, play from 844, fast from 888, options from 932.
constexpr float kBarY = 720.0f;
constexpr float kGap = 4.0f;
constexpr float kPauseRight = 840.0f;
constexpr float kPlayLeft = kPauseRight + kGap;
constexpr float kPlayRight = kPlayLeft + 40.0f;
constexpr float kFastLeft = kPlayRight + kGap;

class NeighbourButtonsTest : public DoubleTapDriftTest
{
protected:
    void WriteMoreData(const DataRoot& data) override
    {
        DoubleTapDriftTest::WriteMoreData(data);
        WriteBattleData(data);
        WriteSpellButtons(data);
        const std::map<std::string, int> left = {{"pause", 800}, {"play", int(kPlayLeft)}, {"speed", int(kFastLeft)},
                                                 {"options", int(kFastLeft + 40.0f + kGap)}};
        std::vector<FixtureLayer> panel = PanelLayers();
        for (FixtureLayer& layer : panel)
        {
            for (const auto& [name, x] : left)
                if (layer.name.rfind("button/" + name + "_btn", 0) == 0)
                    layer.x = x;
        }
        data.WriteLayeredImage("nq/ui", WithNeededLayers("nq/ui", panel));
        data.Write(LevelFilePath(0, 0, false),
                   StraightLevelXml(WaveXml("timeout=\"100000\" spawn=\"1\"", EntryXml(units::kTank, 0.0f))));
    }

    // The battle at play at that speed, its bar showing it.
    void StartBattle(float speed)
    {
        Map().mEpisode = 0;
        Map().mLevel = 0;
        Map().StartLevel();
        Map().mScreenState = screen::kPlaying;
        Map().mSpeed = speed;
        Map().UpdateSpeedButtons();
        Frame();
    }
};

// Two neighbouring buttons of the top bar tapped 0.2 s apart, each near the
// edge they share: the presses lie 6 units apart, within a double tap's
// drift at every screen size, but the second is on another button that stood there before
// the first tap, and acts.
TEST_F(NeighbourButtonsTest, ATapOnTheNeighbouringButtonRightAfterActs)
{
    struct Case
    {
        const char* name;
        float startSpeed;
        float firstX, secondX; // on the two buttons, a unit in from the edges they face
        float speedAfter;      // the second tap acted
    };
    const Case cases[] = {
        {"pause, then play", 1.0f, kPauseRight - 1.0f, kPlayLeft + 1.0f, 1.0f},
        {"play, then pause", 0.0f, kPlayLeft + 1.0f, kPauseRight - 1.0f, 0.0f},
        {"fast, then play", 1.0f, kFastLeft + 1.0f, kPlayRight - 1.0f, 1.0f},
    };
    const int shapes[][2] = {{1024, 576}, {1366, 768}, {1920, 1080}};
    for (const auto& shape : shapes)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << shape[0] << "x" << shape[1] << ": " << c.name);
            FullScreen(shape[0], shape[1]);
            StartBattle(c.startSpeed);
            clock->Pass(kApart);
            WindowTap(WindowPointOf(*run->game, c.firstX, kBarY));
            ASSERT_NE(Map().mSpeed, c.startSpeed) << "the first tap acts";
            clock->Pass(0.2);
            WindowTap(WindowPointOf(*run->game, c.secondX, kBarY));
            EXPECT_EQ(Map().mSpeed, c.speedAfter);
        }
}
} // namespace
} // namespace gametest
