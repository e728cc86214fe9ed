// The four menu screens against the release dispatcher: every button and
// area pressed as a player would, and the screen state and top window after
// each; a sweep over the screen shows that nothing else is answered.
#include "MenuScreensFixture.h"
#include "WindowText.h"

#include "Game/Data/NQButtonFrame.h"
#include "Game/Data/NQProgress.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDEpisodeSelectIOS.h"
#include "Game/Hud/HUDLevelSelect.h"
#include "Game/Hud/HUDMainMenu.h"
#include "Game/Hud/HUDModalInput.h"
#include "Game/Hud/HUDModalMessage.h"
#include "Game/Hud/HUDPager.h"
#include "Game/Hud/HUDProfiles.h"
#include "Game/Hud/OptionsDialog.h"
#include "Game/Level/NQMap.h"

#include <gtest/gtest.h>

#include "Core/App/Win32/MonitorList.h"
#include "Framework/DisplaySettings.h"
#include "Framework/GameApplication.h"
#include "Game/Game.h"

#include <functional>
#include <map>
#include <set>
#include <typeinfo>
#include <vector>

namespace gametest
{
namespace
{
// Step in pixels between the points Sweep presses: over the 1024 by 768 space it presses 128
// columns by 96 rows, 12288 points in all.
constexpr int kGrid = 8;

// Adds to MenuScreensTest the helpers each contract below uses: open one screen on an empty HUD,
// check the screen state with the type of the top window, and sweep the whole space for what the
// top window answers.
class MenuContractTest : public MenuScreensTest
{
protected:
    // Pops windows one at a time until none is left. It then clears the confirm overlay, which is
    // not a HUD window, so a delete question from an earlier step does not lie over the next
    // screen.
    void CloseAll()
    {
        while (Hud()->HasWindows())
            Hud()->CloseTopWindow();
        Board()->SetConfirmOverlay(nullptr);
    }
    // Takes a HUD member function such as ShowMainMenu. Closing everything first means each press
    // starts from this screen alone. The single Step lets the screen run its first update before
    // any press reaches it.
    void Open(void (HUD::*show)())
    {
        CloseAll();
        (Hud()->*show)();
        Step();
    }
    // Checks the map's screen state and that the top window's dynamic type is W, with `what`
    // naming the step in a failure message.
    template <class W>
    void ExpectTop(NQScreenState state, const char* what)
    {
        EXPECT_EQ(Map()->mScreenState, state) << what;
        HUDWindow* top = Top();
        // On a failure, typeid names the type of the window actually on top. The null check keeps
        // typeid from being applied to a missing window.
        EXPECT_NE(TopAs<W>(), nullptr) << what << ": top is " << (top ? typeid(*top).name() : "nothing");
    }
    // Every name Click answers and every index HitTest answers over the screen.
    void Sweep(std::set<std::wstring>& names, std::set<int>& hits)
    {
        // Click is really sent at each point, not only queried. A sweep can therefore change the
        // screen, as when the episode select's arrow turns its page.
        for (int y = 0; y < 768; y += kGrid)
        {
            for (int x = 0; x < 1024; x += kGrid)
            {
                names.insert(Top()->Click(x, y));
                hits.insert(Top()->HitTest(x, y));
            }
        }
    }
};

TEST_F(MenuContractTest, MainMenu)
{
    // With a current profile, play and shop go straight on. The end of this test removes every
    // profile to see both ask for a name first.
    SetProfiles({"Anna"}, "Anna");
    Open(&HUD::ShowMainMenu);
    std::set<std::wstring> names;
    std::set<int> hits;
    Sweep(names, hits);
    // The empty name stands for points on no button. "cloze" and "profile" are answered along with
    // the four buttons.
    EXPECT_EQ(names, (std::set<std::wstring>{L"", L"play", L"options", L"shop", L"cloze", L"profile"}));
    // -1 alone means no point on the grid falls on an indexed part of the main menu.
    EXPECT_EQ(hits, std::set<int>{-1});

    Tap(kPlayX, kPlayY);
    ExpectTop<HUDEpisodeSelectIOS>(screen::kEpisodeSelect, "play");

    Open(&HUD::ShowMainMenu);
    Tap(kOptionsX, kOptionsY);
    // Options leaves the menu on top and the state unchanged. The dialog goes on the frame stack,
    // and it shows there only after frames.Update.
    ExpectTop<HUDMainMenu>(screen::kMainMenu, "options");
    frames.Update(0.0f);
    ASSERT_FALSE(frames.GetStack().empty());
    EXPECT_NE(dynamic_cast<OptionsDialog*>(frames.GetStack().back().mFrame), nullptr);

    Open(&HUD::ShowMainMenu);
    Tap(kShopX, kShopY);
    // Shop leaves the menu. It records "mmenu" as the screen the shop returns to.
    EXPECT_EQ(Map()->mScreenState, screen::kShop);
    EXPECT_EQ(NQMap::sShopReturnTarget, L"mmenu");
    EXPECT_EQ(TopAs<HUDMainMenu>(), nullptr);

    Open(&HUD::ShowMainMenu);
    // The point lies in the profile band, which answers from y 721 to 767 (see the main menu
    // tests).
    Tap(500, 740);
    ExpectTop<HUDProfiles>(screen::kProfiles, "profile");

    Open(&HUD::ShowMainMenu);
    // The point is on no button, so the menu and its state must stay as they were.
    Tap(100, 100);
    ExpectTop<HUDMainMenu>(screen::kMainMenu, "nothing");

    // Without a name, play and shop ask for one first.
    SetProfiles({}, "");
    // mCurrentMenu records where the name box was asked from: "mmenu" after play and "shop" after
    // shop.
    for (auto [x, y, menu] : {std::tuple{kPlayX, kPlayY, L"mmenu"}, std::tuple{kShopX, kShopY, L"shop"}})
    {
        Open(&HUD::ShowMainMenu);
        Tap(x, y);
        ExpectTop<HUDModalInput>(screen::kNewProfileName, "no name");
        EXPECT_EQ(Map()->mCurrentMenu, menu);
    }
}

TEST_F(MenuContractTest, Profiles)
{
    SetProfiles({"Anna", "Ben"}, "Anna");
    Open(&HUD::ShowProfiles);
    std::set<std::wstring> names;
    std::set<int> hits;
    Sweep(names, hits);
    // The sweep's click on "delete" raised the confirm question, so it is cleared before it can
    // cover the taps below.
    Board()->SetConfirmOverlay(nullptr);
    // Of the row buttons, only "p1" shows up: only the current profile's row button is visible,
    // and Anna is the first profile.
    EXPECT_EQ(names, (std::set<std::wstring>{L"", L"create", L"rename", L"delete", L"confirm", L"back", L"p1"}));
    EXPECT_EQ(hits, std::set<int>{-1});

    // The right-hand buttons share x 825 and are 60 apart: create at 185, rename at 245, delete at
    // 305.
    Tap(825, 185);
    ExpectTop<HUDModalInput>(screen::kNewProfileName, "create");
    Open(&HUD::ShowProfiles);
    Tap(825, 245);
    ExpectTop<HUDModalInput>(screen::kRenameProfileName, "rename");
    Open(&HUD::ShowProfiles);
    Tap(825, 305);
    // Delete leaves the profiles screen on top and raises the question in the board's confirm
    // slot.
    ExpectTop<HUDProfiles>(screen::kProfiles, "delete");
    EXPECT_NE(Board()->GetOverlay(GameWindow::kConfirmSlot), nullptr);
    Open(&HUD::ShowProfiles);
    Tap(825, 665);
    ExpectTop<HUDMainMenu>(screen::kMainMenu, "confirm");
    Open(&HUD::ShowProfiles);
    Tap(125, 665);
    ExpectTop<HUDMainMenu>(screen::kMainMenu, "back");
    // The row button of the current profile answers its name, which selects nothing more.
    Open(&HUD::ShowProfiles);
    Tap(500, 185);
    ExpectTop<HUDProfiles>(screen::kProfiles, "p1");

    // With five profiles, every row is full. Create is then refused with a modal message, and
    // mPendingDialog remembers the profiles screen as the way back.
    SetProfiles({"A", "B", "C", "D", "E"}, "A");
    Open(&HUD::ShowProfiles);
    Tap(825, 185);
    ExpectTop<HUDModalMessage>(screen::kModalMessage, "create at five");
    EXPECT_EQ(Map()->mPendingDialog, screen::kProfiles);
}

TEST_F(MenuContractTest, EpisodeSelect)
{
    Open(&HUD::ShowEpisodeSelect);
    // Its first update hides the arrow toward no page.
    Step();
    std::set<std::wstring> names;
    std::set<int> hits;
    // Besides the arrow, the sweep's clicks reach "play", "back" and "shop".
    Sweep(names, hits);
    // The sweep's arrow turned the page: back to rest on the first.
    TopAs<HUDEpisodeSelectIOS>()->mPager->mCurrentPage = 0;
    TopAs<HUDEpisodeSelectIOS>()->mPager->mState = HUDPager::kIdle;
    TopAs<HUDEpisodeSelectIOS>()->mPager->mOffset = 0.0f;
    EXPECT_EQ(names, (std::set<std::wstring>{L"", L"play", L"arrow_right", L"back", L"shop"}));
    // Apart from -1, only index 0 is answered, because the sweep only ever sees one indexed part
    // there.
    EXPECT_EQ(hits, (std::set<int>{-1, 0}));

    // A plate press sets mEpisode to the plate's episode and opens its level select.
    Tap(500, 400);
    ExpectTop<HUDLevelSelect>(screen::kLevelSelect, "plate");
    EXPECT_EQ(Map()->mEpisode, 0);
    Open(&HUD::ShowEpisodeSelect);
    Tap(500, 630);
    ExpectTop<HUDLevelSelect>(screen::kLevelSelect, "play");
    Open(&HUD::ShowEpisodeSelect);
    // The same point is "back" on the level select as well.
    Tap(70, 720);
    ExpectTop<HUDMainMenu>(screen::kMainMenu, "back");
    Open(&HUD::ShowEpisodeSelect);
    // As on the main menu, the shop records where it returns: here "episodes".
    Tap(950, 720);
    EXPECT_EQ(Map()->mScreenState, screen::kShop);
    EXPECT_EQ(NQMap::sShopReturnTarget, L"episodes");

    // The arrow turns to the closed episode, whose plate opens nothing.
    Open(&HUD::ShowEpisodeSelect);
    Tap(930, 380);
    ExpectTop<HUDEpisodeSelectIOS>(screen::kEpisodeSelect, "arrow_right");
    // The page number changes at the tap, before the turn has been animated.
    EXPECT_EQ(TopAs<HUDEpisodeSelectIOS>()->mPager->mCurrentPage, 1);
    // A full second lets the turn finish, so the plate press lands on the settled second page.
    Step(1.0f);
    Tap(500, 400);
    ExpectTop<HUDEpisodeSelectIOS>(screen::kEpisodeSelect, "closed plate");
    // The left arrow sits at x 90, at the same height as the right one.
    Tap(90, 380);
    EXPECT_EQ(TopAs<HUDEpisodeSelectIOS>()->mPager->mCurrentPage, 0);
}

TEST_F(MenuContractTest, LevelSelect)
{
    // Episode 0 in mode 1, the profile's mode (see ProgressionTest).
    Map()->mEpisode = 0;
    Map()->mMode = 1;
    Open(&HUD::ShowLevelSelect);
    std::set<std::wstring> names;
    std::set<int> hits;
    Sweep(names, hits);
    // "locked_d" is answered because the trial is still closed at this point.
    EXPECT_EQ(names, (std::set<std::wstring>{L"", L"back", L"upgrade", L"locked_d"}));
    // Indexes 0 to 6 are the seven normal levels of episode 0.
    EXPECT_EQ(hits, (std::set<int>{-1, 0, 1, 2, 3, 4, 5, 6}));

    // Clearing the events lets the count below see only this tap's start.
    tutorial->events.clear();
    // The first plate starts level 0 at once. The level select closes, and the start event is sent
    // exactly once.
    Tap(130, 270);
    EXPECT_EQ(Map()->mLevel, 0);
    EXPECT_EQ(TopAs<HUDLevelSelect>(), nullptr);
    EXPECT_EQ(std::count(tutorial->events.begin(), tutorial->events.end(), L"level_1_1_start"), 1);

    // Starting the level moved the state away from the level select, so it is set back before the
    // screen is shown again.
    Map()->mScreenState = screen::kLevelSelect;
    Open(&HUD::ShowLevelSelect);
    // Plates are 125 apart, so this is the fourth plate. It is locked, and the tap leaves the
    // level select as it is.
    Tap(130 + 125 * 3, 270);
    ExpectTop<HUDLevelSelect>(screen::kLevelSelect, "locked plate");
    Tap(70, 720);
    ExpectTop<HUDEpisodeSelectIOS>(screen::kEpisodeSelect, "back");
    Open(&HUD::ShowLevelSelect);
    Tap(950, 720);
    EXPECT_EQ(Map()->mScreenState, screen::kShop);
    EXPECT_EQ(NQMap::sShopReturnTarget, L"levels");
    Open(&HUD::ShowLevelSelect);
    // The locked trial answers with a message to be shown before returning to the level select.
    // The tap also marks the trial's entry for episode 0, mode 3, as visited with the value 2.
    Tap(900, 480);
    ExpectTop<HUDModalMessage>(screen::kModalMessage, "locked_d");
    EXPECT_EQ(Map()->mPendingDialog, screen::kLevelSelect);
    EXPECT_EQ(Map()->mProgress->GetEpisodeVisited(0, 3), 2);

    // Nine stars for each of the seven levels is well past the three for each battle that the
    // trial needs.
    for (int level = 0; level < 7; ++level)
        SetStars(0, level, 1, 9);
    Map()->mScreenState = screen::kLevelSelect;
    Open(&HUD::ShowLevelSelect);
    Tap(900, 480);
    ExpectTop<HUDLevelSelect>(screen::kLevelSelect, "unlocked_d");
    // The open trial stays on the level select but switches it to mode 3.
    EXPECT_EQ(Map()->mMode, 3);
    // Hardcore: "back" returns to the profile's own mode on the level select.
    CloseAll();
    // The level select is reopened in mode 3. Any window that opens above it in the two steps is
    // closed, so the sweep reads the level select itself.
    Map()->mScreenState = screen::kLevelSelect;
    Hud()->ShowLevelSelect();
    Step();
    Step();
    while (!TopAs<HUDLevelSelect>())
        Hud()->CloseTopWindow();
    Map()->mScreenState = screen::kLevelSelect;
    names.clear();
    hits.clear();
    Sweep(names, hits);
    // Only "back" and the two hardcore levels (indexes 0 and 1) answer in this mode.
    EXPECT_EQ(names, (std::set<std::wstring>{L"", L"back"}));
    EXPECT_EQ(hits, (std::set<int>{-1, 0, 1}));
    Tap(70, 720);
    // Back in mode 3 does not leave the screen: it returns the mode to the profile's own.
    ExpectTop<HUDLevelSelect>(screen::kLevelSelect, "hardcore back");
    EXPECT_EQ(Map()->mMode, Map()->mProgress->GetMode());
}

// The trial opens on the campaign's stars, three for each of its battles,
// earned in any mode; its lock says so, with the stars had and needed.
TEST_F(MenuContractTest, TheTrialLockTellsTheRuleItKeeps)
{
    // Six battles, so the trial needs 3 × 6 = 18 stars.
    constexpr int kBattles = 6;
    struct Stars
    {
        int level, mode, stars;
    };
    struct Case
    {
        const char* what;
        std::vector<Stars> stored;
        bool open;
    };
    // Six battles won once each in mode 1 give 6 stars. Two battles with 3 stars in each of modes
    // 0, 1 and 2 give 18, which opens the trial. The last case has 17 and reads "Need 18 stars,
    // have 17".
    const Case cases[] = {
        {"every battle won once on normal", {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {5, 1, 1}}, false},
        {"two battles won in every mode", {{0, 0, 3}, {1, 0, 3}, {0, 1, 3}, {1, 1, 3}, {0, 2, 3}, {1, 2, 3}}, true},
        {"one star short", {{0, 0, 3}, {1, 0, 3}, {0, 1, 3}, {1, 1, 3}, {0, 2, 3}, {1, 2, 2}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The reset keeps one case's stars from adding to the next.
        Map()->mProgress->ResetCurrentProfile();
        Map()->mEpisode = 0;
        Map()->mMode = 1;
        // Fixing the count at six makes the need 18 whatever the fixture's episode setup says.
        Map()->mEpisodeSetup[0].levels = kBattles;
        int had = 0;
        for (const Stars& s : c.stored)
        {
            SetStars(0, s.level, s.mode, s.stars);
            // `had` sums the stored stars across all modes, as the lock's message counts them.
            had += s.stars;
        }
        Map()->mScreenState = screen::kLevelSelect;
        Open(&HUD::ShowLevelSelect);
        auto* select = TopAs<HUDLevelSelect>();
        ASSERT_NE(select, nullptr);
        // Exactly one of the two trial buttons is shown, matching the case.
        EXPECT_EQ(select->FindButton(L"unlocked_d")->mShown != 0, c.open);
        EXPECT_EQ(select->FindButton(L"locked_d")->mShown != 0, !c.open);
        if (c.open)
            continue;
        Tap(900, 480);
        ExpectTop<HUDModalMessage>(screen::kModalMessage, "locked_d");
        EXPECT_EQ(TextOf(*Top(), HUDModalMessage::kMessageSlot),
                  L"Need " + std::to_wstring(3 * kBattles) + L" stars, have " + std::to_wstring(had));
    }
}

// The screen shapes: 4:3, 5:4 (bars above and below), 16:9, 21:9 (bars beside).
struct Shape
{
    const char* name;
    int width;
    int height;
};
// 800×600 is 4:3, 1280×1024 is 5:4, 1920×1080 is 16:9 and 3440×1440 is 21:9.
constexpr Shape kShapes[] = {{"4:3", 800, 600}, {"5:4", 1280, 1024}, {"16:9", 1920, 1080}, {"21:9", 3440, 1440}};
// How far into a bar the presses go.
constexpr float kIntoBar = 12.0f;
// The grid a screen's parts are found on.
constexpr int kPartGrid = 16;

// One screen to open, by its HUD show method, named for the fault messages.
struct ScreenCase
{
    const char* name;
    void (HUD::*show)();
};
const ScreenCase kScreens[] = {
    {"main menu", &HUD::ShowMainMenu},
    {"profiles", &HUD::ShowProfiles},
    {"episode select", &HUD::ShowEpisodeSelect},
    {"level select", &HUD::ShowLevelSelect},
};

// Runs once for each shape in kShapes. Every profile screen has Anna and Ben to show.
class ScreenPressTest : public MenuContractTest, public testing::WithParamInterface<Shape>
{
protected:
    void SetUp() override
    {
        MenuContractTest::SetUp();
        SetProfiles({"Anna", "Ben"}, "Anna");
    }

    // Makes the one monitor primary, with its work area the whole screen, and then lets the game
    // choose a display mode for it, bars included. A failed ASSERT here returns only from this
    // helper.
    void UseShape(const Shape& shape)
    {
        app::MonitorInfo monitor;
        monitor.mWidth = monitor.mWorkWidth = shape.width;
        monitor.mHeight = monitor.mWorkHeight = shape.height;
        monitor.mPrimary = true;
        GetGame()->mMonitors.mMonitors = {monitor};
        framework::DisplaySettings settings;
        ASSERT_EQ(GetGame()->ChooseDisplayMode(false, settings), HV_OK);
    }

    // What a screen shows that a press or release can change.
    struct State
    {
        // The fields compare by defaulted ==, so any one changed field counts as a change.
        int screenState = 0;
        const HUDWindow* top = nullptr;
        size_t windows = 0;
        const HUDWindow* overlay = nullptr;
        size_t dialogs = 0;
        std::wstring profile;
        int mode = 0;
        int episode = 0;

        bool operator==(const State&) const = default;
    };

    State Now()
    {
        // Updating the frames first lets a frame queued by the press or release show up in
        // `dialogs`.
        frames.Update(0.0f);
        return State{Map()->mScreenState, Top(), Hud()->mWindows.size(), Board()->GetOverlay(GameWindow::kConfirmSlot),
                     frames.GetStack().size(), Map()->mProgress->GetCurrentName(), Map()->mMode, Map()->mEpisode};
    }

    // One point of each part the open screen answers at, found on a grid.
    std::vector<std::pair<int, int>> PartPoints()
    {
        // The grid is scanned row by row from the top left, at the centers of 16-pixel cells (8,
        // 24, 40 …). try_emplace keeps the first point found for each part.
        std::map<int, std::pair<int, int>> parts;
        for (int y = kPartGrid / 2; y < 768; y += kPartGrid)
            for (int x = kPartGrid / 2; x < 1024; x += kPartGrid)
                parts.try_emplace(Top()->PartAt(x, y), x, y);
        // Points on no part are dropped, leaving one point for each part the screen answers.
        parts.erase(HUDWindow::kNoPart);
        std::vector<std::pair<int, int>> points;
        for (const auto& [part, point] : parts)
            points.push_back(point);
        return points;
    }

    // Points just inside the bars of the shape; none without bars.
    std::vector<std::pair<int, int>> BarPoints() const
    {
        framework::GameApplication* game = GetGame();
        // A shape that fills the screen has no bars to press.
        if (!game->mBarsActive)
            return {};
        const auto r = game->GetLogicalScreenRect();
        const int midX = int(r.x + r.width * 0.5f);
        const int bandY = 740;
        // Side bars are pressed 12 left of the screen rect and 12 right of it, at y 740. Otherwise
        // the presses go 12 above and 12 below it, at the middle x.
        if (game->mBarsVertical)
            return {{int(r.x - kIntoBar), bandY}, {int(r.x + r.width + kIntoBar), bandY}};
        return {{midX, int(r.y - kIntoBar)}, {midX, int(r.y + r.height + kIntoBar)}};
    }
};

// On every screen at each shape: a press on one part released on another
// does nothing (no screen, window, question, profile or mode changes), and
// a press in the bars does nothing at all.
TEST_P(ScreenPressTest, AReleaseOffThePressedPartAndAPressInTheBarsDoNothing)
{
    // Faults are collected rather than each failed at once, so one message can list them all.
    std::vector<std::string> faults;
    size_t pairs = 0;
    {
        const Shape& shape = GetParam();
        UseShape(shape);
        for (const ScreenCase& screen : kScreens)
        {
            Open(screen.show);
            const std::vector<std::pair<int, int>> points = PartPoints();
            // At least three parts, so the screen gives pairs of distinct parts to test.
            EXPECT_GT(points.size(), size_t(2)) << screen.name;
            for (const auto& [ax, ay] : points)
                for (const auto& [bx, by] : points)
                {
                    // Pressing and releasing on the same point is a plain tap, which may act.
                    if (ax == bx && ay == by)
                        continue;
                    ++pairs;
                    // The screen is reopened for each pair so that no pair starts from an earlier
                    // one's result.
                    Open(screen.show);
                    Press(ax, ay);
                    // The state after the press is the baseline, so only what the release changes
                    // counts as a fault.
                    const State pressed = Now();
                    Release(bx, by);
                    if (Now() != pressed)
                        faults.push_back(std::string(shape.name) + " " + screen.name + ": pressed at " +
                                         std::to_string(ax) + "," + std::to_string(ay) + ", released at " +
                                         std::to_string(bx) + "," + std::to_string(by));
                }
            // In a bar, the whole tap must change nothing.
            for (const auto& [x, y] : BarPoints())
            {
                Open(screen.show);
                const State before = Now();
                Tap(x, y);
                if (Now() != before)
                    faults.push_back(std::string(shape.name) + " " + screen.name + ": a tap in the bar at " +
                                     std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    // Guards against a pass with no pairs at all.
    EXPECT_GT(pairs, size_t(0));
    std::string listed;
    // The message lists at most the first 30 faults.
    for (size_t i = 0; i < faults.size() && i < 30; ++i)
        listed += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << pairs << " pairs, the first:\n" << listed;
}

// Each case is named by its size: for example "w800x600".
INSTANTIATE_TEST_SUITE_P(Shapes, ScreenPressTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) {
                             return "w" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
} // namespace
} // namespace gametest
