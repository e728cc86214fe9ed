/*
 * Queues a full scripted run of the first level that departs from the tutorial's order. The player
 * builds three huts and upgrades the first one during the first wave, before any lesson asks for
 * it. The run then checks that the gem lesson still holds the battle until the gem is tapped. It
 * also checks that the gold lesson ends by itself, leaving the upgrade lesson done and nothing
 * blocked. Every helper only appends steps to the driver's Script; the lambdas run later, one turn
 * at a time, and read the live map through Driver::Map. The steps share sUpgradeKey, which a Check
 * writes and the Click after it reads, so that order must be kept.
 */
#include "Runs.h"

#include "Game/Data/NQProgress.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/NQTutorial.h"
#include "Game/Hud/NQTutorialStep.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQContextMenuItem.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/NQTower.h"
#include "RunSteps.h"
#include "Targets.h"

#include <string>

namespace playthrough
{
namespace
{
// The tutorial's spot and the two the start's gold pays for beside it.
constexpr int kLessonSpot = 0;
// Built in this order, after the lesson spot.
const int kMoreSpots[] = {3, 2};
constexpr int32_t kHut = 10000;
// BuildHut waits until the gold covers this price before tapping the spot.
constexpr int32_t kHutPrice = 70;
// The hut's one upgrade of the first level: its top there.
constexpr int32_t kUpgradedHut = 10001;
// The lesson "tap your hut to improve it" and the one it leads to.
constexpr int kGemLesson = 3;
constexpr int kGoldLesson = 4;
constexpr int kUpgradeLesson = 8;
// Turn limits for waits, counted in turns, as multiples of kOneSecond.
constexpr int kBattleTurns = 120 * kOneSecond;
constexpr int kLevelTurns = 300 * kOneSecond;

// The key of the ring's upgrade to the upgraded hut, once found.
int32_t sUpgradeKey = -1;

NQMap* Map() { return Driver::Map(); }

const NQTutorial* Tutorial() { return NQTutorial::Find(); }

int StoredState(int id)
{
    const NQMap* map = Map();
    // Gives -1 when there is no map or no progress yet, which matches no step state.
    return map && map->mProgress ? map->mProgress->GetTutorialStepState(id) : -1;
}

bool HintShows()
{
    const NQTutorial* tutorial = Tutorial();
    return tutorial && tutorial->mShownStep;
}

bool RingFullyOpen(int32_t kind)
{
    const NQMap* map = Map();
    // The ring must be of the asked kind and already in its open state, not merely present.
    return RingOpen() && map->mContextMenu->mKind == kind && map->mContextMenu->mState == NQContextMenu::kOpen;
}

// Nothing holds the battle or the panel while no hint shows.
void CheckNothingStopsThePlayer(Driver& driver, const std::string& name)
{
    driver.GetScript().Check(name, [](std::string& why) {
        const NQMap* map = Map();
        // Each failure sets why and returns false through the comma expression. The first problem
        // found is the one reported.
        if (HintShows())
            return why = "a hint shows: step " + std::to_string(Tutorial()->mShownStep->mId), false;
        if (map->mSpeed == 0.0f)
            return why = "the battle stands still", false;
        if (HUD::Of(map)->mBlockUI != 0 || map->mTutorialSpotFilter != -1)
            return why = "the panel or the spots are blocked", false;
        return true;
    });
}

void BuildHut(Driver& driver, int spot)
{
    const std::string name = "hut on spot " + std::to_string(spot);
    // Only the gold wait has the long battle limit. The waits that follow use the script's default
    // limit.
    driver.GetScript().WaitUntil(name + ": gold for it", [] {
        const NQMap* map = Map();
        return map && map->mEconomy->mGold >= kHutPrice;
    }, kBattleTurns);
    driver.Click(name + ": tap the spot", Spot(spot));
    driver.GetScript().WaitUntil(name + ": the build ring opens", [] { return RingFullyOpen(NQContextMenu::kBuildRing); });
    driver.Click(name + ": choose the hut", RingItem(kHut));
    // The hut counts as built once a tower stands on the spot.
    driver.GetScript().WaitUntil(name + ": it stands", [spot] { return FindTowerOnSpot(spot) != nullptr; });
}

// Case 1: the first hut upgraded in the first wave, before any lesson asks.
void UpgradeBeforeTheLesson(Driver& driver)
{
    Script& script = driver.GetScript();
    script.WaitUntil("early upgrade: the first wave runs", [] {
        const NQMap* map = Map();
        // The wave counts as running once it has enemies.
        return map->mWaveManager && !map->mWaveManager->mEnemies.empty();
    }, kBattleTurns);
    driver.Click("early upgrade: tap the first hut", TowerOnSpot(kLessonSpot));
    script.WaitUntil("early upgrade: its ring opens", [] {
        // Tapping a tower may open either the tower ring or the tier ring, and both are accepted.
        return RingFullyOpen(NQContextMenu::kTowerRing) || RingFullyOpen(NQContextMenu::kTierRing);
    });
    script.Check("early upgrade: no lesson asked for it", [](std::string& why) {
        // The upgrade lesson must still be idle, with no hint showing, at the moment the ring is
        // open.
        if (StoredState(kUpgradeLesson) == NQTutorialStep::kIdle && !HintShows())
            return true;
        why = "the upgrade lesson is in state " + std::to_string(StoredState(kUpgradeLesson));
        return false;
    });
    script.Check("early upgrade: the ring offers the upgraded hut", [](std::string& why) {
        for (const NQContextMenuItem* item : Map()->mContextMenu->mItems)
            if (item->mProto && item->mProto->id == kUpgradedHut)
            {
                // Saves the item's key for the click that follows.
                sUpgradeKey = item->mKey;
                return true;
            }
        return why = "no item upgrades to " + std::to_string(kUpgradedHut), false;
    });
    // The lambda delays building the target until this step runs, after the check above has set
    // sUpgradeKey.
    driver.Click("early upgrade: choose it", [] { return RingItem(sUpgradeKey)(); });
    script.Check("early upgrade: the hut is upgraded", [](std::string& why) {
        const NQTower* tower = FindTowerOnSpot(kLessonSpot);
        // The tower's current prototype, fetched with GetProto(-1), must be the upgraded hut.
        const NQUnitProto* proto = tower ? tower->GetProto(-1) : nullptr;
        if (proto && proto->id == kUpgradedHut)
            return true;
        return why = "the hut's prototype is " + std::to_string(proto ? proto->id : -1), false;
    });
}

// The first kill's gem: its lesson holds the battle until the gem is tapped.
void TheGemLesson(Driver& driver)
{
    Script& script = driver.GetScript();
    script.WaitUntil("gem lesson: the gem waits for its tap", [] {
        // The lesson is waiting only when a drop lies on the field, the lesson is active and the
        // battle speed is 0.
        return LyingDrop()().has_value() && StoredState(kGemLesson) == NQTutorialStep::kActive && Map()->mSpeed == 0.0f;
    }, kBattleTurns);
    driver.Click("gem lesson: tap the gem", LyingDrop());
    script.WaitUntil("gem lesson: over, the battle runs again",
                     [] { return StoredState(kGemLesson) == NQTutorialStep::kDone && Map()->mSpeed != 0.0f; });
}

void TheGoldLessonEndsByItself(Driver& driver)
{
    driver.GetScript().WaitUntil("gold lesson: the second wave ends, the lesson is over",
                                 [] { return StoredState(kGoldLesson) == NQTutorialStep::kDone; }, kBattleTurns);
    // The check runs a second later, which allows time for anything the lesson's end might start.
    driver.WaitTurns("gold lesson: a moment later", kOneSecond);
    CheckNothingStopsThePlayer(driver, "gold lesson: the battle runs on, nothing blocked");
    driver.GetScript().Check("gold lesson: it asked nothing of the hut at its top", [](std::string& why) {
        // The hut was upgraded early, so the upgrade lesson must already count as done without
        // having shown.
        if (StoredState(kUpgradeLesson) == NQTutorialStep::kDone)
            return true;
        return why = "the upgrade lesson is in state " + std::to_string(StoredState(kUpgradeLesson)), false;
    });
}
} // namespace

void WriteOffScriptRun(Driver& driver)
{
    ToTheFirstLevel(driver, "off script");
    // The tutorial's hint on the lesson spot must show before the first hut is built.
    driver.GetScript().WaitUntil("first lesson: the hint on the spot", [] { return HintShows(); });
    BuildHut(driver, kLessonSpot);
    driver.Click("first lesson: play", HudButton(L"play_btn"));
    // Speed 1 is the normal battle speed after play.
    driver.GetScript().WaitUntil("first lesson: the battle runs", [] { return Map()->mSpeed == 1.0f; });
    // With the battle running, two more huts go up as soon as the gold allows.
    for (int spot : kMoreSpots)
        BuildHut(driver, spot);
    UpgradeBeforeTheLesson(driver);
    TheGemLesson(driver);
    TheGoldLessonEndsByItself(driver);
    // Speeds up the battle, then waits up to kLevelTurns for the won screen.
    driver.Click("win: speed", HudButton(L"speed_btn"));
    driver.WaitState("win: the level is won", screen::kWon, kLevelTurns);
    driver.CloseWindow("off script: close the window");
}
} // namespace playthrough
