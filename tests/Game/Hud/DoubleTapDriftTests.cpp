// A double tap as a hand makes it: the second press drifts a few pixels from
// the first. Within the drift, in the game's logical units or the window's,
// whichever spans more, it is the second tap of a double tap at every screen
// size; past it, a fresh tap. Through the window's message pump and the
// started game's own press record, the settle on a held clock.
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

#include <gtest/gtest.h>

#include <cmath>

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
} // namespace
} // namespace gametest
