/*
 * Plays the game's first run as a script: splash and intro, typing the profile name, the episode
 * and level selects, the tutorial level with its towers, gem, upgrade and battle, the win, the
 * shop, and quitting from the main menu. Each function here only adds steps to the driver's
 * Script; the lambdas it passes run later, turn by turn, while the program runs. They read the
 * live game through Driver::Map() and TopWindow(), and the saved state through ReadProfile on
 * profiles.xml. Steps pass values to one another through the file-scope Ledger sLedger, so a step
 * that records a value must be added before any step that reads it.
 */
#include "Runs.h"

#include "Game/Hud/HUDLevelPlate.h"
#include "Game/Hud/HUDLevelSelect.h"
#include "Game/Hud/HUDModalInput.h"
#include "Game/Hud/HUDWindow.h"
#include "Game/Hud/NQSplashScreens.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDLevelResultWindow.h"
#include "Game/Hud/HUDShopWindow.h"
#include "Game/Hud/HUDUpgradePlate.h"
#include "Game/Hud/NQTutorial.h"
#include "Game/Hud/NQTutorialStep.h"
#include "Game/Data/AttributedText.h"
#include "Game/Level/NQFloatingIcons.h"
#include "Game/Units/NQBulletManager.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQContextMenuItem.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Data/NQProgress.h"
#include "Game/Level/NQScreenState.h"
#include "Game/Units/NQTower.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQUpgrade.h"
#include "Game/Data/NQUpgradeStep.h"
#include "Game/Data/NQUpgradeTable.h"
#include "Game/Level/NQWaveManager.h"
#include "RunSteps.h"
#include "Targets.h"

#include "Core/Base/TextEncoding.h"

#include <tinyxml2.h>

#include <functional>
#include <map>

namespace playthrough
{
namespace
{
// The intro video plays out within this.
constexpr int kIntroTurns = 60 * kOneSecond;
// Mixed music louder than this is audible.
constexpr float kAudibleRms = 0.01f;

// The tutorial's spot, as the level file puts it.
constexpr int kFirstSpot = 0;
// The check in UnlockOk compares the spot's centre with these two values using exact float
// equality, so they must match the level file to the last digit.
constexpr float kFirstSpotX = 896.0f;
constexpr float kFirstSpotY = 563.0f;
// Further towers, in building order: the spots along the road's middle.
// The start's gold pays for the first ones at once; the gem comes next,
// before it collects itself; the rest are built as the gold comes in.
const std::vector<int> kSpotsAtOnce = {3, 2};
// These spots are built after Gem. Each one waits up to kGoldWaitTurns for kTowerPrice gold.
const std::vector<int> kSpotsLater = {10};
// Passed to BuildTower as the ring key for the later towers. The check then requires the standing
// tower's prototype id to equal the key of the item that was chosen.
constexpr int32_t kTowerId = 10000;
// Whatever the build ring offers first.
constexpr int32_t kFirstChoice = 0;
// Only decides when MoreTowers starts a build. The price actually paid is compared with the ring
// item's own mPrice, not with this value.
constexpr float kTowerPrice = 70.0f;
// Upgrade picks the ring item whose prototype id equals this value, then requires the tower to
// carry that prototype.
constexpr int32_t kUpgradeId = 10001;
// The ring's sell item.
constexpr int32_t kSellKey = 0;
// The ring's tower pictures of the dart line, by prototype id.
const std::map<int32_t, std::string> kRingIconFrames = {
    {10000, "ui/tower_01"}, {10001, "ui/tower_01"}, {10002, "ui/tower_01"},
    {10100, "ui/tower_03"}, {10200, "ui/tower_02"},
};
// The tutorial's step that pauses for the upgrade.
constexpr int kUpgradeStep = 4;
// The tutorial's gem lies here for the player to tap.
constexpr Point kGemPlace = {200.0f, 200.0f};
// ReadProfile matches the Profile element's name attribute against this, and AfterExit compares
// the current profile with it. ProfileName types "Testr", a backspace and "er" to arrive at the
// same name.
constexpr const char* kProfileName = "Tester";
// The tutorial steps of the first level, stored done.
constexpr int kFirstLevelSteps[] = {0, 1, 2, 3, 4, 8};
// AfterExit requires this state for every id in kFirstLevelSteps. A step that is missing from the
// file reads as 0 through map::operator[], so the check fails for it.
constexpr int kStepDone = 2;
// Waits within the battle.
constexpr int kGoldWaitTurns = 60 * kOneSecond;
// Also serves as the limit for the waits on the gem drop, the upgrade pause, the battle and the
// win.
constexpr int kBattleTurns = 120 * kOneSecond;
constexpr int kCountUpTurns = 20 * kOneSecond;

// Probes the "back" layer of the level-select layout and passes each plate's rect as an area to
// leave out. When the top window is not a HUDLevelSelect, the list of plates stays empty.
std::vector<Probe> LevelSelectProbes(Driver& driver)
{
    // The level plates are drawn over the back as well.
    std::vector<Rect> plates;
    if (auto* select = dynamic_cast<HUDLevelSelect*>(TopWindow()))
        for (const HUDLevelPlate* plate : select->mPlates)
            plates.push_back(
                {float(plate->mRect[0]), float(plate->mRect[1]), float(plate->mRect[2]), float(plate->mRect[3])});
    return LayoutProbes(driver.Config().layoutRoot, "nq/level_select", "back", plates);
}

// Tester's profile as profiles.xml holds it; empty fields when it is missing.
struct SavedProfile
{
    // Stays false when the file fails to load, has no Profiles root, or has no profile named
    // Tester. The other fields then keep their defaults.
    bool found = false;
    // Stays -1 both when there is no gems element and when that element has no amount attribute.
    int gems = -1;
    // Level 0 of episode 0, normal mode; -1 without a record.
    int firstLevelStars = -1;
    // Maps each step id to its state. A step without an id lands under -1, and a repeated id keeps
    // the value of the last one.
    std::map<int, int> tutorialSteps;
    std::map<int, int> upgrades;
};

// Reads the file afresh on every call, so each check sees what the program has written to disk at
// that moment.
SavedProfile ReadProfile(const std::string& path)
{
    SavedProfile saved;
    tinyxml2::XMLDocument document;
    // A failed load gives a null root. The null then carries through to profile, and the function
    // returns an empty SavedProfile.
    const tinyxml2::XMLElement* top =
        document.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS ? document.FirstChildElement("Profiles") : nullptr;
    const tinyxml2::XMLElement* profile = top ? top->FirstChildElement("Profile") : nullptr;
    // A missing name attribute is treated as an empty string, so std::string is never built from
    // null. The first Profile named Tester is the one used.
    while (profile && std::string(profile->Attribute("name") ? profile->Attribute("name") : "") != kProfileName)
        profile = profile->NextSiblingElement("Profile");
    if (!profile)
        return saved;
    saved.found = true;
    if (const tinyxml2::XMLElement* gems = profile->FirstChildElement("gems"))
        saved.gems = gems->IntAttribute("amount", -1);
    // When several level elements match episode 0, level 0 and mode 0, the last one's stars win. A
    // match without a stars attribute gives 0.
    if (const tinyxml2::XMLElement* levels = profile->FirstChildElement("levels"))
        for (auto* level = levels->FirstChildElement("level"); level; level = level->NextSiblingElement("level"))
            if (level->IntAttribute("n", -1) == 0 && level->IntAttribute("episode", -1) == 0 &&
                level->IntAttribute("mode", -1) == 0)
                saved.firstLevelStars = level->IntAttribute("stars", 0);
    if (const tinyxml2::XMLElement* tutorial = profile->FirstChildElement("tutorial"))
        for (auto* step = tutorial->FirstChildElement("step"); step; step = step->NextSiblingElement("step"))
            saved.tutorialSteps[step->IntAttribute("id", -1)] = step->IntAttribute("state", -1);
    // Maps each upgrade id to its stored level, read the same way as the tutorial steps.
    if (const tinyxml2::XMLElement* upgrades = profile->FirstChildElement("upgrades"))
        for (auto* upgrade = upgrades->FirstChildElement("upgrade"); upgrade;
             upgrade = upgrade->NextSiblingElement("upgrade"))
            saved.upgrades[upgrade->IntAttribute("id", -1)] = upgrade->IntAttribute("level", -1);
    return saved;
}

// The result window of a won level: its back, clear of everything drawn over
// it but the pictures of a lost level, which it hides.
std::vector<Probe> WonResultProbes(const std::string& root)
{
    // An empty result is returned when the layout or the back_win picture cannot be read.
    const std::string image = "nq/ui_levelresult";
    const std::vector<LayoutLayer> layers = ReadLayout(root, image);
    Picture back;
    if (layers.empty() || !LoadContentPicture(root + "/" + image + "/back_win", back))
        return {};
    ProbeSource source;
    source.picture = &back;
    // Layers are walked in layout order. Those before back_win lie below it and are skipped. After
    // it, every layer becomes a cover except the lose pictures and defeat_label. For example, the
    // order [shadow, back_win, star1, lose_icon, defeat_label] places back_win and gives star1 as
    // the only cover.
    bool below = true;
    for (const LayoutLayer& layer : layers)
    {
        if (layer.name == "back_win")
        {
            source.placed = layer.rect;
            below = false;
        }
        else if (!below && layer.name.find("lose") == std::string::npos && layer.name != "defeat_label")
            source.covers.push_back(layer.rect);
    }
    return SelectProbes(source);
}

// The last second of the mix is louder than silence; with `track`, that is
// the music started last.
void CheckMusicAudible(Driver& driver, const std::string& name, const std::wstring& track = {})
{
    // `track` is captured by value and `driver` by reference. The check fails on the wrong last
    // track before it looks at the RMS, and the RMS must be strictly above kAudibleRms.
    driver.GetScript().Check(name, [&driver, track](std::string& why) {
        const std::vector<std::wstring>& music = driver.MusicStarted();
        // The comma expression assigns the reason and then returns false. The same idiom is used
        // by the other checks.
        if (!track.empty() && (music.empty() || music.back() != track))
            return why = "the last music started is not " + base::WideToUtf8(track), false;
        if (driver.LastSecondRms() > kAudibleRms)
            return true;
        why = "the last second's RMS is " + std::to_string(driver.LastSecondRms());
        return false;
    });
}

// Runs from the first splash logo through the intro video to the main menu, taking screenshots
// along the way and checking that the menu music is audible.
void SplashIntroAndMenu(Driver& driver)
{
    Script& script = driver.GetScript();
    // Waits for the splash window to show logo 0 in its hold phase, so the splash screenshot shows
    // a still logo.
    script.WaitUntil("splash: the first logo holds", [] {
        auto* splash = dynamic_cast<NQSplashScreens*>(TopWindow());
        return splash && splash->mCurrent == 0 && !splash->mLogos.empty() &&
               splash->mLogos[0]->phase == NQSplashScreens::Logo::kHold;
    });
    driver.Screenshot("splash");
    driver.WaitState("intro: both logos play out", screen::kIntroVideo, 10 * kOneSecond);
    // The two intro shots are one second apart. Screenshot rejects a picture equal to the previous
    // one, so the pair confirms that the video moves.
    driver.WaitTurns("intro: the video runs", kOneSecond / 2);
    driver.Screenshot("intro");
    driver.WaitTurns("intro: one second later", kOneSecond);
    driver.Screenshot("intro_later");
    driver.WaitState("main menu: the video ends", screen::kMainMenu, kIntroTurns);
    driver.WaitTurns("main menu: show effects", kShowEffectTurns);
    driver.Screenshot("main_menu", [&driver] { return LayoutProbes(driver.Config().layoutRoot, "nq/main_menu", "back"); });
    // Waits one and a half seconds so that LastSecondRms, which stays 0 until a whole second has
    // been mixed, covers a full second of menu music.
    driver.WaitTurns("main menu: music for a second", kOneSecond + kOneSecond / 2);
    CheckMusicAudible(driver, "main menu: the music is audible");
}

// Opens the name input from Play, clears the proposed name, types Tester, confirms, and checks
// that profiles.xml names Tester as the current profile.
void ProfileName(Driver& driver)
{
    Script& script = driver.GetScript();
    driver.ClickLayer("profile: play", "nq/main_menu", "button/b2_play/pos");
    driver.WaitState("profile: the name input opens", screen::kNewProfileName);
    // The input comes with a proposed name: a person deletes it first.
    script.Add("profile: clear the proposed name", [&driver, pressed = false]() mutable {
        auto* input = dynamic_cast<HUDModalInput*>(TopWindow());
        if (!input)
            return StepResult::Fail("the name input is not the top window");
        // Ends with the key up: a key left down makes the next press a repeat.
        if (input->mName.empty() && !pressed)
            return StepResult::Done();
        driver.PushKey(SDLK_BACKSPACE, !pressed);
        pressed = !pressed;
        return StepResult::Pending();
    });
    // Typing "Testr", a backspace and then "er" exercises deletion in the middle of typing, and
    // should leave "Tester".
    driver.Type("profile: type", "Testr");
    driver.Key("profile: backspace", SDLK_BACKSPACE);
    driver.Type("profile: type", "er");
    script.Check("profile: the input holds Tester", [](std::string& why) {
        auto* input = dynamic_cast<HUDModalInput*>(TopWindow());
        if (input && input->mName == L"Tester")
            return true;
        why = input ? "the input holds " + base::WideToUtf8(input->mName) : "no name input";
        return false;
    });
    driver.Screenshot("name_input");
    driver.ClickLayer("profile: ok", "nq/data/mm", "button/b1_ok/pos");
    driver.WaitState("profile: the episode select opens", screen::kEpisodeSelect);
    // Passes only once the program has written profiles.xml with Tester as the current profile.
    script.Check("profile: Tester is the current profile", [&driver](std::string& why) {
        const std::string current = ReadCurrentProfile(driver.ProfilesPath());
        if (current == "Tester")
            return true;
        why = "profiles.xml's current profile is '" + current + "'";
        return false;
    });
}

// Opens episode 1 from the episode select and screenshots both selects after their show effects.
// The level-select shot leaves the plates out of its probes.
void EpisodeAndLevelSelect(Driver& driver)
{
    driver.WaitTurns("episode select: show effects", kShowEffectTurns);
    driver.Screenshot("episode_select",
                      [&driver] { return LayoutProbes(driver.Config().layoutRoot, "nq/episode_select", "back"); });
    driver.ClickLayer("episode select: episode 1", "nq/episode_select", "plates/chapter_01");
    driver.WaitState("level select opens", screen::kLevelSelect);
    driver.WaitTurns("level select: show effects", kShowEffectTurns);
    driver.Screenshot("level_select", [&driver] { return LevelSelectProbes(driver); });
}

// Taps the plate for `level` and expects the unlock message within ten seconds.
void LevelStart(Driver& driver, int level)
{
    driver.Click("level start: tap the level", LevelPlate(level));
    driver.WaitState("level start: the unlock message opens", screen::kUnlockMessage, 10 * kOneSecond);
    driver.WaitTurns("unlock message: show effects", kShowEffectTurns);
    driver.Screenshot("unlock_message");
}

// What the run learns on its way and checks later.
struct Ledger
{
    // `spent` and `gold` are snapshots taken just before a build, so the later checks can measure
    // the differences.
    int32_t spent = 0;
    int32_t gold = 0;
    int32_t gems = 0;
    // Holds several things in turn: the build ring's item key, the upgrade item key, and, in Shop,
    // the index of the plate to buy.
    int32_t buildKey = 0;
    // Holds the gold price of a tower and later the gem price of a shop upgrade. The checks
    // compare it after truncating it to int32_t.
    float buildPrice = 0.0f;
    int32_t upgradeId = -1;
    int32_t upgradeLevel = -1;
};
// The only Ledger. Checks write it while they run and later steps read it, so the order in which
// steps are added defines the data flow.
Ledger sLedger;

// Returns null without a map. Of the callers, only the gold wait in MoreTowers tests for that.
NQLevelEconomy* Economy()
{
    NQMap* map = Driver::Map();
    return map ? map->mEconomy : nullptr;
}

// A linear search over the tutorial's steps by id. Returns null when there is no tutorial or no
// step with that id.
const NQTutorialStep* TutorialStep(int id)
{
    const NQTutorial* tutorial = NQTutorial::Find();
    if (!tutorial)
        return nullptr;
    for (const NQTutorialStep* step : tutorial->mSteps)
        if (step->mId == id)
            return step;
    return nullptr;
}

bool StepActive(int id)
{
    const NQTutorialStep* step = TutorialStep(id);
    return step && step->mState == NQTutorialStep::kActive;
}

// Returns -1 without a map, so the comparisons with 0, 1 and 2 stay false until a map exists.
float Speed()
{
    const NQMap* map = Driver::Map();
    return map ? map->mSpeed : -1.0f;
}

// The menu must be of the given kind and in state kOpen. A ring that is still opening, or a ring
// of the other kind, does not count.
bool RingFullyOpen(int32_t kind)
{
    const NQMap* map = Driver::Map();
    return RingOpen() && map->mContextMenu->mKind == kind && map->mContextMenu->mState == NQContextMenu::kOpen;
}

std::vector<Probe> MapProbes(Driver& driver) { return LevelProbes(driver.Config().layoutRoot); }

// Taps the spot, waits for the build ring (then adds `whileOpen`'s steps),
// and builds the tower `key` (kFirstChoice: the ring's first); checks the
// price paid and the tower standing.
void BuildTower(Driver& driver, const std::string& name, int spot, int32_t key,
                const std::function<void()>& whileOpen = {})
{
    Script& script = driver.GetScript();
    // Tapping a free spot is expected to open the build ring. The whileOpen steps are added after
    // that wait, so they run while the ring is open.
    driver.Click(name + ": tap the spot", Spot(spot));
    script.WaitUntil(name + ": the build ring opens", [] { return RingFullyOpen(NQContextMenu::kBuildRing); });
    if (whileOpen)
        whileOpen();
    // With kFirstChoice the ring's first item is taken directly, so a key of 0 is never looked up
    // through FindRingItem here. The check records the item's key and price, together with the
    // spent and current gold, before the tap that buys it.
    script.Check(name + ": the ring offers the tower", [key](std::string& why) {
        const NQContextMenu* ring = Driver::Map()->mContextMenu;
        const NQContextMenuItem* item =
            key != kFirstChoice ? FindRingItem(key) : (ring->mItems.empty() ? nullptr : ring->mItems[0]);
        if (!item)
            return why = "the ring has no item " + std::to_string(key), false;
        sLedger.buildKey = item->mKey;
        sLedger.buildPrice = item->mPrice;
        sLedger.spent = Economy()->mSpentGold;
        sLedger.gold = Economy()->mGold;
        return true;
    });
    // The target reads sLedger.buildKey when the click runs, not when the step is added, because
    // the key is only known after the check above has run.
    driver.Click(name + ": choose the tower", [] { return RingItem(sLedger.buildKey)(); });
    script.Check(name + ": price paid, tower standing", [spot](std::string& why) {
        // The price is measured through mSpentGold. For a tower priced 70.0, `paid` must be
        // exactly 70.
        const int32_t paid = Economy()->mSpentGold - sLedger.spent;
        if (paid != int32_t(sLedger.buildPrice))
            return why = "paid " + std::to_string(paid) + " for a tower of " + std::to_string(sLedger.buildPrice),
                   false;
        // The tower found on the spot must carry the prototype whose id equals the chosen item's
        // key.
        const NQTower* tower = FindTowerOnSpot(spot);
        const NQUnitProto* proto = tower ? tower->GetProto(-1) : nullptr;
        if (!proto || proto->id != sLedger.buildKey)
            return why = "no tower " + std::to_string(sLedger.buildKey) + " on spot " + std::to_string(spot), false;
        return true;
    });
}

void PressSpeed(Driver& driver, const std::string& name)
{
    // One tap on speed_btn must reach speed 2.
    driver.Click(name + ": speed", HudButton(L"speed_btn"));
    driver.GetScript().WaitUntil(name + ": speed 2", [] { return Speed() == 2.0f; });
}

void UnlockOk(Driver& driver)
{
    Script& script = driver.GetScript();
    // One "ok" per thing the level makes available.
    driver.TapUntil("unlock message: ok until the level plays", WindowButton(L"ok"),
                    [] { return Driver::ScreenState() == screen::kPlaying; });
    script.WaitUntil("tutorial: the first step shows its hint", [] { return StepActive(0); });
    driver.WaitTurns("tutorial: the hint's show effects", kShowEffectTurns);
    driver.Screenshot("tutorial_hint", [&driver] { return MapProbes(driver); });
    // Requires three things: the spot filter on spot 0, spot 0's centre exactly at the level
    // file's coordinates, and the game paused at speed 0.
    script.Check("tutorial: the game waits on spot #0", [](std::string& why) {
        const NQMap* map = Driver::Map();
        Point centre;
        if (map->mTutorialSpotFilter != kFirstSpot || !SpotCentre(kFirstSpot, centre) ||
            centre.x != kFirstSpotX || centre.y != kFirstSpotY)
            return why = "the spot filter is " + std::to_string(map->mTutorialSpotFilter), false;
        if (map->mSpeed != 0.0f)
            return why = "the speed is " + std::to_string(map->mSpeed), false;
        return true;
    });
    // Taps spot 1 and waits through the show effects. Any ring opening there means the tutorial's
    // spot filter let the tap through.
    driver.Click("tutorial: another spot", Spot(kFirstSpot + 1));
    driver.WaitTurns("tutorial: another spot: a ring would open", kShowEffectTurns);
    script.Check("tutorial: another spot does not react", [](std::string& why) {
        if (!RingOpen())
            return true;
        why = "a ring opened";
        return false;
    });
}

void FirstTower(Driver& driver)
{
    Script& script = driver.GetScript();
    // The whileOpen steps wait for the ring's show effects and screenshot it before the price
    // check and the tap on the tower.
    BuildTower(driver, "first tower", kFirstSpot, kFirstChoice, [&driver] {
        driver.WaitTurns("first tower: the ring's effects", kShowEffectTurns);
        driver.Screenshot("build_ring", [&driver] { return MapProbes(driver); });
    });
    // Compares the live gold with the snapshot taken just before the tap, using the truncated
    // price.
    script.Check("first tower: gold fell by its price", [](std::string& why) {
        // The game is paused: nothing else moves the gold.
        const int32_t fell = sLedger.gold - Economy()->mGold;
        if (fell == int32_t(sLedger.buildPrice))
            return true;
        why = "gold fell by " + std::to_string(fell) + ", the price is " + std::to_string(sLedger.buildPrice);
        return false;
    });
    // After Play the speed must be 1, and the single speed tap must then raise it to 2.
    driver.Click("first tower: play", HudButton(L"play_btn"));
    script.WaitUntil("first tower: the game runs", [] { return Speed() == 1.0f; });
    PressSpeed(driver, "first tower");
}

void MoreTowers(Driver& driver, const std::vector<int>& spots)
{
    // For each spot: wait up to kGoldWaitTurns until the gold, compared as float, reaches
    // kTowerPrice, then build kTowerId there.
    for (int spot : spots)
    {
        const std::string name = "tower on spot " + std::to_string(spot);
        driver.GetScript().WaitUntil(name + ": gold for it", [] {
            const NQLevelEconomy* economy = Economy();
            return economy && float(economy->mGold) >= kTowerPrice;
        }, kGoldWaitTurns);
        BuildTower(driver, name, spot, kTowerId);
    }
}

void Gem(Driver& driver)
{
    Script& script = driver.GetScript();
    // The drop has up to kBattleTurns to appear.
    script.WaitUntil("gem: the first kill drops one", [] { return LyingDrop()().has_value(); }, kBattleTurns);
    // The drop's position must equal the converted kGemPlace exactly, in both coordinates.
    script.Check("gem: it lies where the tutorial points", [](std::string& why) {
        const std::optional<Point> drop = LyingDrop()();
        const std::optional<Point> expected = LevelPoint(kGemPlace)();
        if (drop && expected && drop->x == expected->x && drop->y == expected->y)
            return true;
        why = drop ? "it lies at " + std::to_string(drop->x) + ", " + std::to_string(drop->y) : "it is gone";
        return false;
    });
    // Records the gem count before the tap, so the next check can require exactly one more.
    script.Do("gem: count before", [] { sLedger.gems = Economy()->mGems; });
    // LyingDrop() is passed as the target, so the drop's position is looked up when the click
    // runs.
    driver.Click("gem: tap it", LyingDrop());
    script.Check("gem: one more", [](std::string& why) {
        const int32_t gems = Economy()->mGems;
        if (gems != sLedger.gems + 1)
            return why = "gems went from " + std::to_string(sLedger.gems) + " to " + std::to_string(gems), false;
        return true;
    });
    // Passes once the HUD's crystals text matches the live gem count written as a plain integer.
    script.WaitUntil("gem: the counter shows it", [] {
        return SlotText(HUD::Of(Driver::Map()), L"text/crystals") == std::to_wstring(Economy()->mGems);
    });
}

// The ring on the first tower, open at the tutorial's upgrade step: each
// choice shows its tower's picture (probed), the sell item the refund.
void TowerRingWithUpgradeIcons(Driver& driver)
{
    Script& script = driver.GetScript();
    driver.WaitTurns("tower ring: the ring's effects", kShowEffectTurns);
    driver.Screenshot("tower_ring", [&driver] {
        // Ids missing from kRingIconFrames map to an empty frame name.
        return RingChoiceProbes(driver.Config().layoutRoot, [](int32_t id) {
            const auto it = kRingIconFrames.find(id);
            return it == kRingIconFrames.end() ? std::string() : it->second;
        });
    });
    script.Check("tower ring: the sell item shows the refund", [](std::string& why) {
        const NQMap* map = Driver::Map();
        const NQContextMenuItem* sell = FindRingItem(kSellKey);
        // The expected text is "$" followed by the refund for the tower on spot 0. A refund of 35,
        // for example, expects "$35".
        const std::wstring expected = L"$" + std::to_wstring(map->GetSellRefund(FindTowerOnSpot(kFirstSpot)));
        if (!sell || !sell->mPriceText || sell->mPriceText->mText != expected)
            return why = "the sell item shows \"" + (sell && sell->mPriceText ? base::WideToUtf8(sell->mPriceText->mText)
                                                                            : std::string()) + "\"", false;
        return true;
    });
}

// The pop-up over the upgraded tower names its gains as percentages.
void UpgradePopupInPercent(Driver& driver)
{
    driver.GetScript().Check("upgrade pop-up: every gain is a percentage", [](std::string& why) {
        const NQMap* map = Driver::Map();
        const NQFloatingIcon* popup = nullptr;
        // When several floating icons have text, the last one in the list is taken.
        if (map->mFloatingIcons)
            for (const NQFloatingIcon* icon : map->mFloatingIcons->mIcons)
                if (!icon->text.empty())
                    popup = icon;
        if (!popup)
            return why = "no pop-up with a text", false;
        std::wstring line;
        // The loop runs to size() inclusive, so the final line, which has no newline after it, is
        // checked as well. Every line must be non-empty and end in '%'. For example, "+10%\n+5%"
        // passes, while "+10%\n" fails on its empty last line.
        for (size_t at = 0; at <= popup->text.size(); ++at)
        {
            if (at < popup->text.size() && popup->text[at] != L'\n')
            {
                line += popup->text[at];
                continue;
            }
            if (line.empty() || line.back() != L'%')
                return why = "the pop-up reads \"" + base::WideToUtf8(popup->text) + "\"", false;
            line.clear();
        }
        return true;
    });
}

void Upgrade(Driver& driver)
{
    Script& script = driver.GetScript();
    // Waits for tutorial step kUpgradeStep to be active with the game paused. The wait can last up
    // to kBattleTurns.
    script.WaitUntil("upgrade: the tutorial pauses after the second wave",
                     [] { return StepActive(kUpgradeStep) && Speed() == 0.0f; }, kBattleTurns);
    driver.Click("upgrade: tap the tower on spot #0", TowerOnSpot(kFirstSpot));
    script.WaitUntil("upgrade: its ring opens", [] { return RingFullyOpen(NQContextMenu::kTowerRing); });
    // Searches the open tower ring for the item whose prototype id is kUpgradeId and stores that
    // item's key in sLedger.buildKey for the click that follows.
    script.Check("upgrade: the ring offers 10001", [](std::string& why) {
        for (const NQContextMenuItem* item : Driver::Map()->mContextMenu->mItems)
            if (item->mProto && item->mProto->id == kUpgradeId)
            {
                sLedger.buildKey = item->mKey;
                return true;
            }
        return why = "no item upgrades to " + std::to_string(kUpgradeId), false;
    });
    // Adds the ring screenshot and the sell-price check while the ring is still open, before the
    // upgrade is chosen.
    TowerRingWithUpgradeIcons(driver);
    driver.Click("upgrade: choose 10001", [] { return RingItem(sLedger.buildKey)(); });
    // Requires the tower on spot 0 to carry kUpgradeId and the game to be running again.
    script.Check("upgrade: the tower is 10001 and the game runs", [](std::string& why) {
        const NQTower* tower = FindTowerOnSpot(kFirstSpot);
        const NQUnitProto* proto = tower ? tower->GetProto(-1) : nullptr;
        if (!proto || proto->id != kUpgradeId)
            return why = "the tower's prototype is " + std::to_string(proto ? proto->id : -1), false;
        if (Speed() == 0.0f)
            return why = "the game is still paused", false;
        return true;
    });
    UpgradePopupInPercent(driver);
    // The lesson paused the battle at double speed: it runs on at that speed.
    script.WaitUntil("upgrade: speed 2 again", [] { return Speed() == 2.0f; });
}

void Battle(Driver& driver)
{
    Script& script = driver.GetScript();
    // Both the wave's enemy list and the bullet list must be non-empty at the same moment. The
    // wait can last up to kBattleTurns.
    script.WaitUntil("battle: enemies under fire", [] {
        const NQMap* map = Driver::Map();
        return map->mWaveManager && !map->mWaveManager->mEnemies.empty() && map->mBullets &&
               !map->mBullets->mBullets.empty();
    }, kBattleTurns);
    driver.Screenshot("battle", [&driver] { return MapProbes(driver); });
    script.Check("battle: the counters show the gems and the lives", [](std::string& why) {
        const NQMap* map = Driver::Map();
        const std::wstring gems = SlotText(HUD::Of(map), L"text/crystals");
        const std::wstring lives = SlotText(HUD::Of(map), L"text/mana");
        // The lives are truncated to int. For example, lives 20 and maximum 20 expect the text
        // "20/20".
        const std::wstring expectedLives =
            std::to_wstring(int(map->mLives)) + L"/" + std::to_wstring(int(map->mMaxLives));
        if (gems == std::to_wstring(map->mEconomy->mGems) && lives == expectedLives)
            return true;
        why = "the panel shows " + base::WideToUtf8(gems) + " gems and " + base::WideToUtf8(lives) + " lives";
        return false;
    });
    // The last music started must be the level music returned by NQMap::GetMusicPath(0), and it
    // must be audible.
    CheckMusicAudible(driver, "battle: the level music plays, audibly", NQMap::GetMusicPath(0));
}

void Win(Driver& driver)
{
    Script& script = driver.GetScript();
    // Waits for the won state, then for the result window to finish counting up, before taking the
    // screenshot.
    driver.WaitState("win: the result window opens", screen::kWon, kBattleTurns);
    script.WaitUntil("win: the count-up ends", [] {
        auto* result = dynamic_cast<HUDLevelResultWindow*>(TopWindow());
        return result && result->mState == HUDLevelResultWindow::kFinished;
    }, kCountUpTurns);
    driver.WaitTurns("win: the last line settles", kShowEffectTurns);
    driver.Screenshot("result", [&driver] { return WonResultProbes(driver.Config().layoutRoot); });
    script.Check("win: three stars, every life kept", [](std::string& why) {
        const NQMap* map = Driver::Map();
        // Lives must equal the maximum, and CountStars must give 3 for them.
        if (map->mLives != map->mMaxLives)
            return why = "lives " + std::to_string(map->mLives) + " of " + std::to_string(map->mMaxLives), false;
        const int32_t stars = HUDLevelResultWindow::CountStars(map->mLives, map->mMaxLives);
        if (stars != 3)
            return why = std::to_string(stars) + " stars", false;
        // The window shows all three.
        int shown = 0;
        // Counts the shown images whose names begin with "star". rfind with start 0 acts as a
        // prefix test.
        for (const NQFrameEntry* image : TopWindow()->mImages)
            if (image->mShown && image->mName.rfind(L"star", 0) == 0)
                ++shown;
        if (shown != 3)
            return why = "the window shows " + std::to_string(shown) + " stars", false;
        return true;
    });
    script.Check("win: the result texts", [](std::string& why) {
        // Each of these result slots must hold some text.
        for (const wchar_t* slot : {L"killScore", L"lifeBonus", L"totalScore", L"gems"})
            if (SlotText(TopWindow(), slot).empty())
                return why = "the slot " + base::WideToUtf8(slot) + " is empty", false;
        return true;
    });
    // The stored stars for level 0 of episode 0 must be 3, and the stored gems must equal the live
    // count.
    script.Check("win: profiles.xml holds three stars for level 1 and the gems", [&driver](std::string& why) {
        const SavedProfile saved = ReadProfile(driver.ProfilesPath());
        if (saved.firstLevelStars != 3)
            return why = "level 1's record has " + std::to_string(saved.firstLevelStars) + " stars", false;
        if (saved.gems != Economy()->mGems)
            return why = "the stored gems are " + std::to_string(saved.gems) + ", the game has " +
                         std::to_string(Economy()->mGems),
                   false;
        return true;
    });
}

void LevelSelectAfterWin(Driver& driver)
{
    Script& script = driver.GetScript();
    driver.Click("after the win: menu", WindowButton(L"menu"));
    driver.WaitState("after the win: the level select opens", screen::kLevelSelect);
    driver.WaitTurns("after the win: show effects", kShowEffectTurns);
    driver.Screenshot("level_select_won", [&driver] { return LevelSelectProbes(driver); });
    // Plate 0 must be in state "plate/super" with 3 stars. Plate 1 must be open, not complete, and
    // have an emitter.
    script.Check("after the win: level 1 super, level 2 open", [](std::string& why) {
        auto* select = dynamic_cast<HUDLevelSelect*>(TopWindow());
        if (!select || select->mPlates.size() < 2)
            return why = "no level select with two plates", false;
        const HUDLevelPlate* first = select->mPlates[0];
        const HUDLevelPlate* second = select->mPlates[1];
        if (first->mStateName != L"plate/super" || first->mStars != 3)
            return why = "level 1 shows '" + base::WideToUtf8(first->mStateName) + "' with " +
                         std::to_string(first->mStars) + " stars",
                   false;
        if (!second->mOpen || second->mComplete || !second->mEmitter)
            return why = "level 2 is not open and incomplete with its effect", false;
        return true;
    });
}

void Shop(Driver& driver)
{
    Script& script = driver.GetScript();
    driver.Click("shop: upgrade", WindowButton(L"upgrade"));
    driver.WaitState("shop: opens", screen::kShop);
    driver.WaitTurns("shop: show effects", kShowEffectTurns);
    driver.Screenshot("shop", [&driver] { return LayoutProbes(driver.Config().layoutRoot, "nq/shop", "back_footer"); });
    // Goes through the plates in order. For each one, the next step is 0 when nothing is bought
    // (level -1) and level+1 otherwise. The first plate that is not complete and whose next step's
    // gem price fits the gems is chosen. The check stores the upgrade id, the next level, the
    // plate index, the price and the current gems.
    script.Check("shop: the first affordable upgrade", [](std::string& why) {
        auto* shop = dynamic_cast<HUDShopWindow*>(TopWindow());
        const NQMap* map = Driver::Map();
        if (!shop || !map->mUpgradeTable || !map->mProgress)
            return why = "no shop", false;
        for (size_t i = 0; i < shop->mPlates.size(); ++i)
        {
            const HUDUpgradePlate* plate = shop->mPlates[i];
            const int32_t id = plate->mUpgradeId;
            const int32_t level = map->mProgress->GetUpgradeLevel(id);
            for (const NQUpgrade* upgrade : map->mUpgradeTable->mUpgrades)
            {
                // Only the table entry whose id matches the plate yields a step. Every other entry
                // gives null and is skipped.
                const NQUpgradeStep* step = upgrade->id == id ? upgrade->GetStep(level < 0 ? 0 : level + 1) : nullptr;
                if (!step || plate->mComplete || step->gemPrice > Economy()->mGems)
                    continue;
                sLedger.upgradeId = id;
                sLedger.upgradeLevel = level < 0 ? 0 : level + 1;
                sLedger.buildKey = int32_t(i);
                sLedger.buildPrice = float(step->gemPrice);
                sLedger.gems = Economy()->mGems;
                return true;
            }
        }
        return why = "no upgrade is affordable with " + std::to_string(Economy()->mGems) + " gems", false;
    });
    // The buy button is looked up by the plate index recorded in the check above.
    driver.Click("shop: buy it", [] { return ShopBuyButton(sLedger.buildKey)(); });
    // Checks three things: the gem drop equals the price, the live progress holds the new level,
    // and profiles.xml on disk holds both the gems and that level.
    script.Check("shop: gems fall by its price, its level stored", [&driver](std::string& why) {
        const int32_t fell = sLedger.gems - Economy()->mGems;
        if (fell != int32_t(sLedger.buildPrice))
            return why = "gems fell by " + std::to_string(fell), false;
        if (Driver::Map()->mProgress->GetUpgradeLevel(sLedger.upgradeId) != sLedger.upgradeLevel)
            return why = "the upgrade's level is not stored", false;
        SavedProfile saved = ReadProfile(driver.ProfilesPath());
        if (saved.gems != Economy()->mGems || saved.upgrades[sLedger.upgradeId] != sLedger.upgradeLevel)
            return why = "profiles.xml does not hold the gems and the upgrade's level", false;
        return true;
    });
    // Leaves the shop through back_ac, and the level select must then return.
    driver.Click("shop: back", WindowButton(L"back_ac"));
    driver.WaitState("shop: the level select again", screen::kLevelSelect);
}

// Backs out to the episode select and then the main menu, and taps the menu's
// "button/b1_cloze/pos" layer after the show effects.
void Quit(Driver& driver)
{
    driver.Click("quit: back to the episodes", WindowButton(L"back"));
    driver.WaitState("quit: the episode select", screen::kEpisodeSelect);
    driver.Click("quit: back to the main menu", WindowButton(L"back"));
    driver.WaitState("quit: the main menu", screen::kMainMenu);
    driver.WaitTurns("quit: show effects", kShowEffectTurns);
    driver.ClickLayer("quit: cloze", "nq/main_menu", "button/b1_cloze/pos");
}

void AfterExit(Driver& driver)
{
    // The check runs after the program's process has ended. It re-reads the profile file and
    // requires Tester to be current, 3 stars for level 0, and some gems stored.
    driver.AfterExit("profiles.xml holds the first run's progress", [&driver](std::string& why) {
        SavedProfile saved = ReadProfile(driver.ProfilesPath());
        if (!saved.found || ReadCurrentProfile(driver.ProfilesPath()) != kProfileName)
            return why = "Tester is not the current profile", false;
        if (saved.firstLevelStars != 3)
            return why = "level 1 has " + std::to_string(saved.firstLevelStars) + " stars", false;
        if (saved.gems < 0)
            return why = "no gems stored", false;
        // The run bought exactly one step of one upgrade.
        int bought = 0;
        for (const auto& [id, level] : saved.upgrades)
            bought += level >= 0 ? level + 1 : 0;
        if (bought != 1)
            return why = std::to_string(bought) + " upgrade steps stored", false;
        // A missing tutorial step reads as 0 through operator[], so it fails as not done.
        for (int step : kFirstLevelSteps)
            if (saved.tutorialSteps[step] != kStepDone)
                return why = "tutorial step " + std::to_string(step) + " is not done", false;
        return true;
    });
}
} // namespace

// "first": loose data, no profile stored yet.
void WriteFirstRun(Driver& driver)
{
    // The steps play in the order they are added here. Each stage expects the screen, and the
    // Ledger values, that the stage before it left behind.
    Start(driver);
    SplashIntroAndMenu(driver);
    ProfileName(driver);
    EpisodeAndLevelSelect(driver);
    LevelStart(driver, 0);
    UnlockOk(driver);
    FirstTower(driver);
    MoreTowers(driver, kSpotsAtOnce);
    Gem(driver);
    MoreTowers(driver, kSpotsLater);
    Upgrade(driver);
    Battle(driver);
    Win(driver);
    LevelSelectAfterWin(driver);
    Shop(driver);
    Quit(driver);
    // Only registers the check. The driver runs it once the program's process has ended.
    AfterExit(driver);
}

} // namespace playthrough
