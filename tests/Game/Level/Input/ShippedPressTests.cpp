// Presses on the shipped levels with the real HUD, at each screen shape: a
// press and its release act on the one thing drawn on top at their point,
// never on two things, never on the battle under a panel, and never on
// the bars beside or above the picture.
#include "BuiltContentFixture.h"
#include "MapTap.h"
#include "PressSettleTime.h"
#include "ShippedLevels.h"

#include "Core/App/Win32/MonitorList.h"
#include "Framework/DisplaySettings.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQSpriteSet.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDSpellButton.h"
#include "Game/Level/NQPressTarget.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Level/NQWaveEntry.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Level/NQWaveProto.h"
#include "Game/Roads/NQPoint.h"
#include "Game/Units/NQBulletManager.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Units/NQTowerSpecial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
using contenttest::kNormalMode;
using contenttest::ShippedLevel;

// Greenwood 3: a marker stands at the left border.
constexpr int kGreenwood = 0;
constexpr int kThirdLevel = 2;
constexpr int kSpellSlots = 5;
constexpr int kPlentyGold = 100000;
constexpr int kPlentyGems = 1000;
// Points on a panel picture are taken this far apart.
constexpr float kPanelStep = 24.0f;
// How far into a bar the presses beside the picture go.
constexpr float kIntoBar = 12.0f;
constexpr size_t kListedFaults = 30;
// Seconds past a ring's opening fade.
constexpr float kRingOpened = 0.25f;

struct Shape
{
    const char* name;
    int width;
    int height;
};

// 4:3, 5:4 (bars above and below), 16:9, 21:9 (bars beside).
constexpr Shape kShapes[] = {
    {"4:3", 1024, 768},
    {"5:4", 1280, 1024},
    {"16:9", 1920, 1080},
    {"21:9", 2560, 1080},
};

// The design screen and the widest, where the level's picture is widened.
constexpr Shape kRingShapes[] = {
    {"1024x768", 1024, 768},
    {"1366x768", 1366, 768},
};
// The double-click time the ring's rows run with, and the moments of a
// double tap: the first release, the second press; and a gap that makes
// the next tap one of its own.
constexpr uint32_t kDoubleClickMs = 500;
constexpr double kFirstRelease = 0.06;
constexpr double kSecondPress = 0.15;
constexpr double kApart = 1.0;
// Seconds of the ring's 0.2 s growth or fade behind a press on it.
constexpr float kHalfFade = 0.1f;
// Open ground beside a ring is looked for on circles around its spot.
constexpr float kGroundNear = 150.0f;
constexpr float kGroundFar = 300.0f;
constexpr float kGroundStep = 50.0f;
constexpr int kGroundDirections = 16;

struct Point
{
    int x = 0;
    int y = 0;
};

std::string Describe(Point p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

class ShippedPressTest : public contenttest::BuiltContentTest
{
protected:
    // The level started with the real HUD and every spell on its bar.
    void Start(int mode, int episode, int level)
    {
        StartBattle(mode, episode, level);
        ASSERT_NE(map, nullptr);
        delete map->mUnlockTable;
        map->mUnlockTable = new NQUnlockTable;
        map->mUnlockTable->Build(std::to_string(episode) + ";" + std::to_string(level) + ";-1\n");
        delete map->mHud;
        hud = new HUD;
        map->mHud = hud;
        for (int slot = 0; slot < kSpellSlots; ++slot)
            hud->AddSpellButton(slot);
        ASSERT_EQ(hud->mSpellButtons.size(), size_t(kSpellSlots)) << "a spell without its button";
        Economy().mGold = kPlentyGold;
        Economy().mGems = kPlentyGems;
    }

    void TearDown() override
    {
        if (map)
            map->mArmedSpell = nullptr;
        BuiltContentTest::TearDown();
    }

    // The display of that size: what of the logical screen it shows.
    void UseShape(const Shape& shape)
    {
        app::MonitorInfo monitor;
        monitor.mWidth = monitor.mWorkWidth = shape.width;
        monitor.mHeight = monitor.mWorkHeight = shape.height;
        monitor.mPrimary = true;
        application->mMonitors.mMonitors = {monitor};
        framework::DisplaySettings settings;
        ASSERT_EQ(application->ChooseDisplayMode(false, settings), HV_OK);
    }

    bool Shown(Point p) const
    {
        const auto r = application->GetLogicalScreenRect();
        return float(p.x) >= r.x && float(p.x) < r.x + r.width && float(p.y) >= r.y && float(p.y) < r.y + r.height;
    }

    // Points just inside the bars of the shape, in the middle of each side
    // it has them; none without bars.
    std::vector<Point> BarPoints() const
    {
        if (!application->mBarsActive)
            return {};
        const auto r = application->GetLogicalScreenRect();
        const int midX = int(r.x + r.width * 0.5f);
        const int midY = int(r.y + r.height * 0.5f);
        if (application->mBarsVertical)
            return {Point{int(r.x - kIntoBar), midY}, Point{int(r.x + r.width + kIntoBar), midY}};
        return {Point{midX, int(r.y - kIntoBar)}, Point{midX, int(r.y + r.height + kIntoBar)}};
    }

    // The HUD's shown panel pictures, buttons and spell sockets.
    std::vector<const float*> Panels() const
    {
        std::vector<const float*> parts;
        for (const NQFrameEntry* image : hud->mImages)
            if (image->mShown && image->mPicture)
                parts.push_back(image->mRect);
        for (const NQButtonFrame* button : hud->mButtons)
            if (button->mShown)
                parts.push_back(button->mRect);
        for (const NQFrameEntry* slot : hud->mSpellSlots)
            parts.push_back(slot->mRect);
        return parts;
    }

    bool OnPanel(Point p) const
    {
        const std::vector<const float*> parts = Panels();
        return std::any_of(parts.begin(), parts.end(), [p](const float* r) {
            return float(p.x) >= r[0] && float(p.x) <= r[0] + r[2] && float(p.y) >= r[1] && float(p.y) <= r[1] + r[3];
        });
    }

    // A grid over every panel part.
    std::vector<Point> PanelPoints() const
    {
        std::vector<Point> points;
        for (const float* r : Panels())
            for (float x = r[0] + 2.0f; x < r[0] + r[2]; x += kPanelStep)
                for (float y = r[1] + 2.0f; y < r[1] + r[3]; y += kPanelStep)
                    points.push_back(Point{int(x), int(y)});
        return points;
    }

    Point PanelCentre(const wchar_t* name) const
    {
        for (const NQFrameEntry* image : hud->mImages)
            if (image->mName == name)
                return Point{int(image->mRect[0] + image->mRect[2] * 0.5f), int(image->mRect[1] + image->mRect[3] * 0.5f)};
        ADD_FAILURE() << "no panel picture";
        return {};
    }

    // Between the first two sockets of the spell bar.
    Point BetweenSockets() const
    {
        const float* a = hud->mSpellSlots.at(0)->mRect;
        const float* b = hud->mSpellSlots.at(1)->mRect;
        return Point{int((a[0] + a[2] + b[0]) * 0.5f), int(a[1] + a[3] * 0.5f)};
    }

    // The spell bar's rim above its sockets.
    Point AboveSockets() const
    {
        const float* first = hud->mSpellSlots.at(0)->mRect;
        return Point{PanelCentre(L"panel_spells").x, int(first[1]) - 4};
    }

    // The markers of the level's first wave group, as its start puts them up.
    void ShowMarkers()
    {
        NQWaveManager* waves = map->mWaveManager;
        map->mWaveHints->Clear();
        waves->mActiveWaves.clear();
        waves->mNextWave = 0;
        waves->mClock = 0.0f;
        waves->Update(0.0f);
    }

    std::vector<Point> MarkerPoints() const
    {
        std::vector<Point> points;
        for (const NQFrameEntry* hint : map->mWaveHints->mHints)
            points.push_back(Point{int(hint->mRect[0] + hint->mRect[2] * 0.5f), int(hint->mRect[1] + hint->mRect[3] * 0.5f)});
        return points;
    }

    std::vector<Point> SpotPoints() const
    {
        std::vector<Point> points;
        for (const NQFrameEntry* frame : map->mDecorationSet->mSpotFrames)
            points.push_back(Point{int(frame->mRect[0] + frame->mRect[2] * 0.5f), int(frame->mRect[1] + frame->mRect[3] * 0.5f)});
        return points;
    }

    NQTowerSpecial* LayGem(Point at)
    {
        auto* gem = new NQTowerSpecial;
        gem->mState = NQTowerSpecial::kLying;
        gem->mX = float(at.x);
        gem->mY = float(at.y);
        map->mDrops->push_back(gem);
        return gem;
    }

    // An enemy of the level's first wave, drawn at the point.
    NQEnemy* PlaceEnemy(Point at)
    {
        const NQPoint* spawn = map->FindSpawnPoint();
        NQWaveProto* wave = map->mWaveManager->mWaves.at(0);
        if (!spawn || wave->mEntries.empty())
            return nullptr;
        NQEnemy* enemy = SpawnNow(wave->mEntries.front()->mId, 0.0f, 1, spawn->mId);
        if (!enemy || !enemy->GetProto() || !enemy->GetProto()->spriteSet)
            return nullptr;
        enemy->mLastDrawnFrame = enemy->GetProto()->spriteSet->GetFrames("walk").at(0);
        NQEnemy::Bounds bounds;
        enemy->GetBounds(bounds);
        // Picked where it was last drawn.
        enemy->mDrawX += float(at.x) - bounds.x;
        enemy->mDrawY += float(at.y) - bounds.y;
        return enemy;
    }

    // What one press and its release did.
    struct Acts
    {
        std::vector<std::string> what;
        bool OnBattle() const
        {
            return std::any_of(what.begin(), what.end(), [](const std::string& w) { return w != "hud"; });
        }
    };

    size_t Spells() const { return map->mBullets ? map->mBullets->mBullets.size() : 0; }

    bool Cooling() const
    {
        return std::any_of(hud->mSpellButtons.begin(), hud->mSpellButtons.end(),
                           [](const HUDSpellButton* b) { return b->IsCooling(); });
    }

    // A press and release at the point, the spell of slot `armed` armed (-1:
    // none), with a gem lying there or not and the ring closed.
    Acts Tap(Point p, int armed, bool withGem = true)
    {
        delete map->mContextMenu;
        map->mContextMenu = nullptr;
        map->mScreenState = screen::kPlaying;
        map->mSpeed = 1.0f;
        map->mSelectedEnemy = nullptr;
        hud->ResetSpellCooldowns();
        map->mArmedSpell = armed >= 0 ? hud->mSpellButtons.at(size_t(armed)) : nullptr;
        NQTowerSpecial* gem = withGem ? LayGem(p) : nullptr;
        // The button of the spell that needs no target casts it where it is tapped.
        HUDSpellButton* button = hud->SpellButtonAt(hud->HitTest(p.x, p.y));
        const bool castsAtOnce = button && hud->SpellSlotOf(*button) == LevelHud::kTowerSpellSlot;
        const size_t spells = Spells();
        const size_t markers = map->mWaveHints->mHints.size();
        const float clock = map->mWaveManager->mClock;
        const size_t towers = map->mTowers.size();
        gametest::Tap(*map, p.x, p.y);
        Acts acts;
        if (Spells() != spells || Cooling())
            acts.what.push_back(castsAtOnce ? "hud" : "cast");
        if (map->mWaveHints->mHints.size() != markers || map->mWaveManager->mClock != clock)
            acts.what.push_back("wave");
        if (gem && gem->mState != NQTowerSpecial::kLying)
            acts.what.push_back("gem");
        if (map->mSelectedEnemy)
            acts.what.push_back("enemy");
        if (map->mContextMenu || map->mTowers.size() != towers)
            acts.what.push_back("ring");
        // The speed buttons, a window, a spell armed or disarmed.
        if (map->mSpeed != 1.0f || map->mScreenState != screen::kPlaying || (armed < 0 && map->mArmedSpell) ||
            (armed >= 0 && !map->mArmedSpell && acts.what.empty()))
            acts.what.push_back("hud");
        if (gem)
        {
            map->mDrops->erase(std::find(map->mDrops->begin(), map->mDrops->end(), gem));
            delete gem;
        }
        if (std::find(acts.what.begin(), acts.what.end(), "wave") != acts.what.end())
            ShowMarkers();
        return acts;
    }

    static std::string Listed(const std::vector<std::string>& faults)
    {
        std::string listed;
        for (size_t i = 0; i < faults.size() && i < kListedFaults; ++i)
            listed += faults[i] + "\n";
        return listed;
    }

    static std::string Joined(const Acts& acts)
    {
        std::string joined;
        for (const std::string& w : acts.what)
            joined += (joined.empty() ? "" : " and ") + w;
        return joined.empty() ? "nothing" : joined;
    }

    // The centre of the HUD's shown button of that name.
    Point ButtonCentre(const wchar_t* name) const
    {
        const NQButtonFrame* button = hud->FindButton(name);
        if (!button || !button->mShown)
        {
            ADD_FAILURE() << "no shown button";
            return {};
        }
        return Point{int(button->mRect[0] + button->mRect[2] * 0.5f), int(button->mRect[1] + button->mRect[3] * 0.5f)};
    }

    Point SpellButtonCentre(int slot) const
    {
        const HUDSpellButton* button = hud->mSpellButtons.at(size_t(slot));
        return Point{int(button->mCenterX), int(button->mCenterY)};
    }

    // Play at speed 1, nothing armed, no ring, the markers up.
    void Settle()
    {
        delete map->mContextMenu;
        map->mContextMenu = nullptr;
        map->mScreenState = screen::kPlaying;
        map->mSpeed = 1.0f;
        map->UpdateSpeedButtons();
        map->mSelectedEnemy = nullptr;
        map->mArmedSpell = nullptr;
        hud->ResetSpellCooldowns();
        if (map->mWaveHints->mHints.empty())
            ShowMarkers();
    }

    // The spot's ring opened by a tap, grown out and laid out by a drawing
    // as a frame shows it; false when the tap opened none.
    bool OpenRingOn(Point spot)
    {
        Settle();
        gametest::Tap(*map, spot.x, spot.y);
        if (!map->mContextMenu)
            return false;
        map->mContextMenu->Update(kRingOpened);
        Recorder()->Record([&](render::Graphics* g) { map->DrawContextMenu(g); });
        return map->mContextMenu->mState == NQContextMenu::kOpen;
    }

    // What the level shows that a press or release can change.
    struct State
    {
        size_t spells = 0;
        bool cooling = false;
        size_t markers = 0;
        float clock = 0.0f;
        const void* ring = nullptr;
        const void* ringSpot = nullptr;
        int ringState = 0;
        size_t towers = 0;
        float speed = 0.0f;
        int screenState = 0;
        const void* armed = nullptr;
        const void* selected = nullptr;
        int gold = 0;
        int gems = 0;

        bool operator==(const State&) const = default;
    };

    // Open ground near the spot, clear of its ring: a tap there only closes
    // the ring.
    std::optional<Point> GroundNear(Point spot) const
    {
        for (float distance = kGroundNear; distance <= kGroundFar; distance += kGroundStep)
            for (int k = 0; k < kGroundDirections; ++k)
            {
                const float a = float(k) * 2.0f * 3.14159265f / float(kGroundDirections);
                const Point p{int(float(spot.x) + std::cos(a) * distance), int(float(spot.y) + std::sin(a) * distance)};
                if (NQPressTarget::Find(*map, p.x, p.y).kind == NQPressTarget::kGround)
                    return p;
            }
        return std::nullopt;
    }

    // Where the ring draws item `index` when its items have moved `open` of
    // the way out, on the screen.
    Point ItemOnScreen(const NQContextMenu& ring, size_t index, float open) const
    {
        float x = 0.0f;
        float y = 0.0f;
        float angle = 0.0f;
        ring.PlaceItem(index, open, x, y, angle);
        return Point{int(x * map->mZoom + map->mViewOffsetX), int(y * map->mZoom + map->mViewOffsetY)};
    }

    State Now() const
    {
        State now;
        now.spells = Spells();
        now.cooling = Cooling();
        now.markers = map->mWaveHints->mHints.size();
        now.clock = map->mWaveManager->mClock;
        now.ring = map->mContextMenu;
        now.ringSpot = map->mContextMenu ? map->mContextMenu->mSpotFrame : nullptr;
        now.ringState = map->mContextMenu ? map->mContextMenu->mState : -1;
        now.towers = map->mTowers.size();
        now.speed = map->mSpeed;
        now.screenState = map->mScreenState;
        now.armed = map->mArmedSpell;
        now.selected = map->mSelectedEnemy;
        now.gold = Economy().mGold;
        now.gems = Economy().mGems;
        return now;
    }

    HUD* hud = nullptr;
};

// Armed, a tap on what is not the battlefield casts nothing and starts no
// cooldown: the panels, the spell bar between its sockets, a marker (which
// is called, alone), and the bars of the wide and the tall screens.
TEST_F(ShippedPressTest, AnArmedSpellIsCastOnlyOnTheShownBattlefield)
{
    Start(kNormalMode, kGreenwood, kThirdLevel);
    ShowMarkers();
    ASSERT_FALSE(map->mWaveHints->mHints.empty());
    struct Case
    {
        const char* name;
        const Shape& shape;
        Point at;
        const char* acts;
    };
    const Shape& square = kShapes[0];
    const Shape& tall = kShapes[1];
    const Shape& wide = kShapes[3];
    const std::vector<Case> cases = {
        {"top panel", square, PanelCentre(L"panel_top"), "nothing"},
        {"spell bar", square, AboveSockets(), "nothing"},
        {"between sockets", square, BetweenSockets(), "nothing"},
        {"wave marker", square, MarkerPoints().front(), "wave"},
        {"left bar at 21:9", wide, Point{-171 - 20, 384}, "nothing"},
        {"right bar at 21:9", wide, Point{1195 + 20, 384}, "nothing"},
        {"top bar at 5:4", tall, Point{512, -10}, "nothing"},
        {"bottom bar at 5:4", tall, Point{512, 778}, "nothing"},
        {"the battlefield", square, Point{512, 384}, "cast"},
    };
    for (const Case& c : cases)
        for (int slot = 0; slot < kSpellSlots - 1; ++slot)
        {
            SCOPED_TRACE(std::string(c.name) + ", spell " + std::to_string(slot));
            UseShape(c.shape);
            const Acts acts = Tap(c.at, slot);
            EXPECT_EQ(Joined(acts), c.acts) << "at " << Describe(c.at);
            EXPECT_EQ(Cooling(), std::string(c.acts) == "cast");
        }
}

// Neither a gem nor an enemy under a panel is reached through it.
TEST_F(ShippedPressTest, NothingUnderAPanelIsCollectedOrSelected)
{
    Start(kNormalMode, kGreenwood, kThirdLevel);
    UseShape(kShapes[0]);
    for (Point at : {PanelCentre(L"panel_top"), AboveSockets(), BetweenSockets()})
    {
        SCOPED_TRACE(Describe(at));
        NQEnemy* enemy = PlaceEnemy(at);
        ASSERT_NE(enemy, nullptr);
        ASSERT_EQ(map->mWaveManager->EnemyAt(float(at.x), float(at.y)), enemy);
        const int gems = Economy().mGems;
        const Acts acts = Tap(at, -1);
        EXPECT_FALSE(acts.OnBattle()) << Joined(acts);
        EXPECT_EQ(Economy().mGems, gems);
        enemy->mState = NQEnemy::kDying;
        enemy->mLastDrawnFrame = nullptr;
    }
}

class ShippedLevelPressTest : public ShippedPressTest, public testing::WithParamInterface<ShippedLevel>
{
};

// Every spot, every marker, every panel and every bar of each shipped level
// at each shape, with and without a spell armed and a gem under the press.
TEST_P(ShippedLevelPressTest, EachPressActsOnOneThingAndNeverThroughAPanel)
{
    const ShippedLevel& level = GetParam();
    Start(level.Mode(), level.episode, level.level);
    ShowMarkers();
    std::vector<std::string> faults;
    size_t presses = 0;
    for (const Shape& shape : kShapes)
    {
        UseShape(shape);
        std::vector<Point> points = SpotPoints();
        for (const std::vector<Point>& more : {MarkerPoints(), PanelPoints(), BarPoints()})
            points.insert(points.end(), more.begin(), more.end());
        for (Point p : points)
            for (int armed : {-1, 0})
                for (bool gem : {false, true})
            {
                ++presses;
                const bool covered = OnPanel(p);
                const bool shown = Shown(p);
                const Acts acts = Tap(p, armed, gem);
                const std::string where = std::string(shape.name) + (armed >= 0 ? " armed" : "") +
                                          (gem ? " on a gem" : "") + " at " + Describe(p);
                if (acts.what.size() > 1)
                    faults.push_back(where + ": acted on " + Joined(acts));
                else if (covered && acts.OnBattle())
                    faults.push_back(where + ": " + Joined(acts) + " through a panel");
                else if (!shown && !acts.what.empty())
                    faults.push_back(where + ": " + Joined(acts) + " off the picture");
            }
        // Each shape has its battlefield and its panels pressed.
        EXPECT_GT(points.size(), hud->mSpellSlots.size());
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << presses << " presses, the first:\n"
                                << Listed(faults);
}

// With a spot's ring open, a tap on a wave marker calls the wave, one on a
// spell button arms the spell and one on the pause button pauses: the ring
// closes and the press still reaches what it landed on. Every spot of each
// level at each shape.
TEST_P(ShippedLevelPressTest, APressBesideAnOpenRingStillActsOnWhatItLandsOn)
{
    const ShippedLevel& level = GetParam();
    Start(level.Mode(), level.episode, level.level);
    Settle();
    const Point marker = MarkerPoints().front();
    const Point spell = SpellButtonCentre(0);
    const Point pause = ButtonCentre(L"pause_btn");
    std::vector<std::string> faults;
    size_t presses = 0;
    for (const Shape& shape : kShapes)
    {
        UseShape(shape);
        for (Point spot : SpotPoints())
        {
            const std::string where = std::string(shape.name) + ", ring on " + Describe(spot);
            struct Press
            {
                const char* what;
                Point at;
            };
            for (const Press& press : {Press{"marker", marker}, Press{"spell button", spell}, Press{"pause", pause}})
            {
                if (!OpenRingOn(spot))
                {
                    faults.push_back(where + ": no ring opened");
                    break;
                }
                // An item over the point takes the press alone.
                if (NQPressTarget::Find(*map, press.at.x, press.at.y).kind == NQPressTarget::kRingItem)
                    continue;
                ++presses;
                const State before = Now();
                gametest::Tap(*map, press.at.x, press.at.y);
                const State after = Now();
                const bool acted = std::string(press.what) == "marker"     ? after.clock != before.clock
                                   : std::string(press.what) == "pause"    ? after.speed == 0.0f
                                                                           : after.armed == hud->mSpellButtons.at(0);
                if (!acted)
                    faults.push_back(where + ": the " + press.what + " at " + Describe(press.at) + " did nothing");
                if (map->mContextMenu && map->mContextMenu->mState != NQContextMenu::kClosing)
                    faults.push_back(where + ": the ring stayed open after the " + press.what);
            }
        }
    }
    EXPECT_GT(presses, size_t(0));
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << presses << " presses, the first:\n"
                                << Listed(faults);
}

// A press on one thing released on another does nothing: between every two
// of the HUD's buttons and spell buttons, its panel, a marker, the spots,
// the ground and the bars, with a spell armed or not, at each shape.
TEST_P(ShippedLevelPressTest, AReleaseOnAnotherThingThanThePressedDoesNothing)
{
    const ShippedLevel& level = GetParam();
    Start(level.Mode(), level.episode, level.level);
    Settle();
    std::vector<std::string> faults;
    size_t pairs = 0;
    for (const Shape& shape : kShapes)
    {
        UseShape(shape);
        std::vector<Point> points = {PanelCentre(L"panel_top"), ButtonCentre(L"pause_btn"),
                                     ButtonCentre(L"speed_btn"), ButtonCentre(L"options_btn"),
                                     MarkerPoints().front(), Point{512, 330}};
        for (int slot = 0; slot < kSpellSlots; ++slot)
            points.push_back(SpellButtonCentre(slot));
        for (const std::vector<Point>& more : {SpotPoints(), BarPoints()})
            points.insert(points.end(), more.begin(), more.end());
        for (Point a : points)
            for (Point b : points)
                for (int armed : {-1, 0})
                {
                    Settle();
                    map->mArmedSpell = armed >= 0 ? hud->mSpellButtons.at(size_t(armed)) : nullptr;
                    if (map->PressReceiverAt(a.x, a.y) == map->PressReceiverAt(b.x, b.y))
                        continue;
                    ++pairs;
                    map->OnMouseDown(a.x, a.y);
                    const State pressed = Now();
                    map->OnMouseUp(b.x, b.y);
                    if (Now() != pressed)
                        faults.push_back(std::string(shape.name) + (armed >= 0 ? " armed" : "") + ": pressed at " +
                                         Describe(a) + ", released at " + Describe(b) + ": the release acted");
                }
    }
    EXPECT_GT(pairs, size_t(0));
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << pairs << " pairs, the first:\n"
                                << Listed(faults);
}

// A ring owns its items' places and its spot in every state, on every spot
// of each level at the design screen and the widest: a press where an item
// grows to reaches nothing beneath it (another spot's ring, a wave marker,
// the HUD) and leaves the ring growing; a double tap on a spot leaves the
// ring its first tap opened; a tap on a spot whose ring fades after a tap
// beside it opens that ring again.
TEST_P(ShippedLevelPressTest, ARingOwnsItsPlaceWhileItGrowsIsOpenAndFades)
{
    const ShippedLevel& level = GetParam();
    Start(level.Mode(), level.episode, level.level);
    const gametest::PressSettleTime doubleClick(kDoubleClickMs);
    gametest::HeldCounter clock;
    std::vector<std::string> faults;
    size_t places = 0;
    size_t spots = 0;
    for (const Shape& shape : kRingShapes)
    {
        UseShape(shape);
        for (Point spot : SpotPoints())
        {
            const std::string where = std::string(shape.name) + ", spot at " + Describe(spot);
            ++spots;
            // The items' places while the ring grows.
            Settle();
            clock.Pass(kApart);
            gametest::Tap(*map, spot.x, spot.y);
            NQContextMenu* ring = map->mContextMenu;
            if (!ring)
            {
                faults.push_back(where + ": no ring opened");
                continue;
            }
            ring->Update(kHalfFade);
            for (size_t i = 0; i < ring->mItems.size(); ++i)
            {
                const Point place = ItemOnScreen(*ring, i, 1.0f);
                ++places;
                clock.Pass(kApart);
                const State before = Now();
                gametest::Tap(*map, place.x, place.y);
                if (Now() == before)
                    continue;
                faults.push_back(where + ": a press on item " + std::to_string(i) + " at " + Describe(place) +
                                 " while the ring grows acted");
                break; // the ring may be gone
            }

            // A double tap.
            Settle();
            clock.Pass(kApart);
            map->OnMouseDown(spot.x, spot.y);
            clock.Pass(kFirstRelease);
            map->OnMouseUp(spot.x, spot.y);
            ring = map->mContextMenu;
            clock.Pass(kSecondPress - kFirstRelease);
            if (ring)
                ring->Update(float(kSecondPress - kFirstRelease));
            gametest::Tap(*map, spot.x, spot.y);
            if (!ring || map->mContextMenu != ring || ring->mState == NQContextMenu::kClosing)
                faults.push_back(where + ": a double tap left no ring open");

            // A tap beside, then one on the spot while the ring fades.
            if (!OpenRingOn(spot))
                continue;
            const NQFrameEntry* frame = map->mContextMenu->mSpotFrame;
            const std::optional<Point> beside = GroundNear(spot);
            if (!beside)
            {
                faults.push_back(where + ": no open ground near");
                continue;
            }
            clock.Pass(kApart);
            gametest::Tap(*map, beside->x, beside->y);
            if (!map->mContextMenu || map->mContextMenu->mState != NQContextMenu::kClosing)
            {
                faults.push_back(where + ": a tap beside at " + Describe(*beside) + " left the ring open");
                continue;
            }
            map->mContextMenu->Update(kHalfFade);
            clock.Pass(kHalfFade);
            gametest::Tap(*map, spot.x, spot.y);
            const NQContextMenu* again = map->mContextMenu;
            if (!again || again->mState != NQContextMenu::kOpening || again->mSpotFrame != frame)
                faults.push_back(where + ": a tap while its ring fades did not open it again");
        }
    }
    EXPECT_GT(places, spots);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults on " << spots << " spots and " << places
                                << " places, the first:\n"
                                << Listed(faults);
}

// A ring owns where its items are drawn from its first frame: early in its
// growth, a press where an item is drawn on its way out (over its own spot,
// another spot, a marker or the ground) acts on nothing and leaves the ring
// growing, on every spot of each level at the design screen and the widest.
TEST_P(ShippedLevelPressTest, APressWhereAGrowingRingDrawsAnItemActsOnNothing)
{
    const ShippedLevel& level = GetParam();
    Start(level.Mode(), level.episode, level.level);
    const gametest::PressSettleTime doubleClick(kDoubleClickMs);
    gametest::HeldCounter clock;
    // Seconds into the growth: its first frame, and half of it.
    constexpr float kGrowth[] = {1.0f / 60.0f, kHalfFade};
    std::vector<std::string> faults;
    size_t places = 0;
    for (const Shape& shape : kRingShapes)
    {
        UseShape(shape);
        for (Point spot : SpotPoints())
        {
            Settle();
            clock.Pass(kApart);
            gametest::Tap(*map, spot.x, spot.y);
            NQContextMenu* ring = map->mContextMenu;
            if (!ring)
            {
                faults.push_back(std::string(shape.name) + ", spot at " + Describe(spot) + ": no ring opened");
                continue;
            }
            float grown = 0.0f;
            for (const float growth : kGrowth)
            {
                ring->Update(growth - grown);
                grown = growth;
                const std::string where = std::string(shape.name) + ", spot at " + Describe(spot) + ", " +
                                          std::to_string(growth) + " s into the growth";
                for (size_t i = 0; i < ring->mItems.size() && map->mContextMenu == ring; ++i)
                {
                    const Point drawn = ItemOnScreen(*ring, i, ring->GetFadeFactor());
                    ++places;
                    clock.Pass(kApart);
                    const State before = Now();
                    gametest::Tap(*map, drawn.x, drawn.y);
                    if (Now() != before)
                        faults.push_back(where + ": a press on item " + std::to_string(i) + " drawn at " +
                                         Describe(drawn) + " acted");
                }
                if (map->mContextMenu != ring)
                    break; // the ring is gone
            }
        }
    }
    EXPECT_GT(places, size_t(0));
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << places << " presses, the first:\n"
                                << Listed(faults);
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedLevelPressTest, testing::ValuesIn(contenttest::ShippedLevels()),
                         contenttest::ShippedLevelName);
} // namespace
