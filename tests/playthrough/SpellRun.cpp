#include "Runs.h"

#include "Core/Base/TextEncoding.h"
#include "Game/Data/AttributedText.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQSpellEntry.h"
#include "Game/Data/NQSpellTable.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDMainMenu.h"
#include "Game/Hud/HUDSpellButton.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQContextMenuItem.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Units/NQSpot.h"
#include "Game/Units/NQTower.h"
#include "Game/Level/NQScreenState.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/NQEnemy.h"
#include "RunSteps.h"
#include "Targets.h"

#include <tinyxml2.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace playthrough
{
namespace
{
// The level plate the run plays: the first level that grants a spell.
constexpr int kSpellLevel = 2;
// The level before it, which the prepared profile has won.
constexpr int kLevelBefore = kSpellLevel - 1;
constexpr int kStarsWon = 1;
// A tap this far into the main menu's profile band.
constexpr int kProfileBandDepth = 20;
// The mode the earlier runs played in.
constexpr int kPlayedMode = 0;
// The catapult, and the ring pictures of its four upgrades.
constexpr int32_t kCatapult = 30000;
const std::map<int32_t, std::string> kCatapultFrames = {
    {30001, "ui/tower_09"}, {30002, "ui/tower_09"}, {30100, "ui/tower_11"}, {30200, "ui/tower_10"},
};
// The sell item and the four upgrades.
constexpr size_t kCatapultRingItems = 5;
// Enough for the catapult and every upgrade.
constexpr int32_t kCatapultGold = 5000;
// The owned spot the catapult stands on; -1 before the level is looked at.
int sCatapultSpot = -1;

bool RingShown(int32_t kind)
{
    const NQContextMenu* ring = Driver::Map() ? Driver::Map()->mContextMenu : nullptr;
    return ring && ring->mActive && ring->mKind == kind && ring->mState == NQContextMenu::kOpen;
}
// Greenwood 6, opened by the levels before it won.
constexpr int kSpiralLevel = 5;
constexpr float kDoubleSpeed = 2.0f;
// Its second road's first link in sight, from the west edge along the spell bar.
constexpr float kWestRoadShown = 40.0f;
constexpr float kWestRoadEnd = 160.0f;
constexpr float kWestRoadTop = 560.0f;
// The first wave to its end and the start of the second, at double speed.
constexpr int kWestRoadTurns = 100 * kOneSecond;
constexpr int kWalkInTurns = 2 * kOneSecond;
constexpr int kUtf8 = 1;

// The granted spell's button, once the level shows one.
const HUDSpellButton* GrantedSpell()
{
    const NQMap* map = Driver::Map();
    if (!map || !HUD::Of(map) || HUD::Of(map)->mSpellButtons.empty())
        return nullptr;
    return HUD::Of(map)->mSpellButtons[0];
}

// Probes of the spell's icon where its button draws it, centred on its slot.
std::vector<Probe> SpellIconProbes(const Driver& driver)
{
    const HUDSpellButton* button = GrantedSpell();
    const NQMap* map = Driver::Map();
    const NQSpellEntry* entry = button && map->mSpellTable ? map->mSpellTable->FindBySlot(button->mSpellSlot) : nullptr;
    static Picture icon;
    std::string path = entry ? entry->firstPicturePath : std::string();
    if (const size_t dot = path.rfind('.'); dot != std::string::npos)
        path.erase(dot);
    if (path.empty() || !LoadContentPicture(driver.Config().layoutRoot + "/" + path, icon))
        return {};
    ProbeSource source;
    source.picture = &icon;
    source.placed = {button->mCenterX - float(icon.width / 2), button->mCenterY - float(icon.height / 2),
                     float(icon.width), float(icon.height)};
    return SelectProbes(source);
}

void ToTheSpellLevel(Driver& driver)
{
    Start(driver);
    TapThroughSplashAndIntro(driver, "spells");
    GoTo(driver, "spells: play", "nq/main_menu", "button/b2_play/pos", screen::kEpisodeSelect);
    GoTo(driver, "spells: episode 1", "nq/episode_select", "plates/chapter_01", screen::kLevelSelect);
    driver.Click("spells: tap level 3", LevelPlate(kSpellLevel));
    driver.WaitState("spells: the unlock message names the spell", screen::kUnlockMessage, 10 * kOneSecond);
    driver.WaitTurns("spells: unlock message show effects", kShowEffectTurns);
    driver.TapUntil("spells: ok until the level plays", WindowButton(L"ok"),
                    [] { return Driver::ScreenState() == screen::kPlaying; });
}

void SpellBar(Driver& driver)
{
    Script& script = driver.GetScript();
    script.Check("spell bar: the granted spell has its button", [](std::string& why) {
        if (GrantedSpell())
            return true;
        why = "the spell bar has no button";
        return false;
    });
    driver.WaitTurns("spell bar: the level settles", kShowEffectTurns);
    driver.Screenshot("spell_bar", [&driver] { return SpellIconProbes(driver); });
}

// A catapult's ring with its four upgrades: every price reads whole, clear of
// the others. The level comes before any catapult: the run unlocks every
// tower and gives the gold, as a later level would.
void CatapultRing(Driver& driver)
{
    Script& script = driver.GetScript();
    // The level's name would cover the ring's lower prices.
    script.WaitUntil("catapult ring: the level's name is gone", [] {
        const Game* game = Game::Get();
        return game && game->GetRootBoard() && !game->GetRootBoard()->GetOverlay(GameWindow::kBannerSlot);
    }, 10 * kOneSecond);
    script.Do("catapult ring: every tower unlocked, gold for all", [] {
        NQMap* map = Driver::Map();
        map->mUnlockTable->Build(std::to_string(map->mEpisode) + ";" + std::to_string(map->mLevel) + ";-1\n");
        map->mEconomy->mGold = kCatapultGold;
        map->mHud->UpdateGoldText();
        sCatapultSpot = -1;
        if (map->mSpots)
            for (size_t i = 0; i < map->mSpots->size() && sCatapultSpot < 0; ++i)
                if ((*map->mSpots)[i]->mOwned)
                    sCatapultSpot = int(i);
    });
    driver.Click("catapult ring: tap an owned spot", [] { return Spot(sCatapultSpot)(); });
    script.WaitUntil("catapult ring: the build ring opens", [] { return RingShown(NQContextMenu::kBuildRing); });
    driver.Click("catapult ring: build the catapult", RingItem(kCatapult));
    script.WaitUntil("catapult ring: the catapult stands", [] {
        const NQTower* tower = FindTowerOnSpot(sCatapultSpot);
        return tower && tower->GetProto(-1) && tower->GetProto(-1)->id == kCatapult && !RingOpen();
    });
    driver.Click("catapult ring: tap the catapult", [] { return TowerOnSpot(sCatapultSpot)(); });
    script.WaitUntil("catapult ring: the tower ring opens", [] { return RingShown(NQContextMenu::kTowerRing); });
    script.Check("catapult ring: sell and four upgrades, their prices apart", [](std::string& why) {
        const NQContextMenu* ring = Driver::Map()->mContextMenu;
        if (ring->mItems.size() != kCatapultRingItems)
            return why = "the ring has " + std::to_string(ring->mItems.size()) + " items", false;
        const std::vector<NQContextMenu::Placement> places = ring->Layout(1.0f);
        for (size_t i = 0; i < places.size(); ++i)
        {
            if (places[i].label.box.IsEmpty())
                return why = "item " + std::to_string(i) + " shows no price", false;
            for (size_t j = 0; j < places.size(); ++j)
            {
                if (j != i && places[i].label.box.Overlaps(places[j].label.box))
                    return why = "the prices of items " + std::to_string(i) + " and " + std::to_string(j) + " meet",
                           false;
                if (places[i].label.box.Overlaps(places[j].footprint))
                    return why = "the price of item " + std::to_string(i) + " lies on item " + std::to_string(j),
                           false;
            }
        }
        return true;
    });
    driver.WaitTurns("catapult ring: the ring's effects", kShowEffectTurns);
    driver.Screenshot("catapult_ring", [&driver] {
        return RingChoiceProbes(driver.Config().layoutRoot, [](int32_t id) {
            const auto it = kCatapultFrames.find(id);
            return it == kCatapultFrames.end() ? std::string() : it->second;
        });
    });
    driver.Click("catapult ring: close it on the catapult", [] { return TowerOnSpot(sCatapultSpot)(); });
    script.WaitUntil("catapult ring: closed", [] { return !RingOpen(); });
}

// Greenwood 6: its second road comes in from the west just above the spell
// bar. Reached from the spell's level by the in-game menu and the level
// select; at double speed until the second wave walks that road.
// A unit that flies straight to the goal keeps to no road: it may cross
// any panel on its way.
bool Flies(const NQEnemy& enemy)
{
    const NQUnitProto* proto = enemy.GetProto();
    return proto && proto->straight;
}

bool EnemyOnTheWestRoad()
{
    const NQMap* map = Driver::Map();
    if (!map || !map->mWaveManager)
        return false;
    // In sight at the west edge, low on the map: the other road never comes
    // there, and the road enters out of sight, so its first link lies left of it.
    for (const NQEnemy* enemy : map->mWaveManager->mEnemies)
        if (enemy->mX > kWestRoadShown && enemy->mX < kWestRoadEnd && enemy->mY > kWestRoadTop && !Flies(*enemy))
            return true;
    return false;
}

// The level loses the focus and opens its in-game menu; the focus comes back.
void OpenIngameMenu(Driver& driver, const std::string& part)
{
    driver.Focus(part + ": focus lost", false);
    driver.WaitState(part + ": the in-game menu opens", screen::kIngameMenu);
    driver.Focus(part + ": focus gained", true);
    driver.WaitTurns(part + ": in-game menu show effects", kShowEffectTurns);
}

void SpiralInBattle(Driver& driver)
{
    Script& script = driver.GetScript();
    OpenIngameMenu(driver, "spiral");
    driver.ClickLayer("spiral: to the levels", "nq/data/ingame", "button/b1_levels/pos");
    driver.TapUntil("spiral: yes until the level select", [] {
        return ShownDialog<TMessageBox>() ? std::optional<Point>(Point{TMessageBox::kConfirmButtonX, TMessageBox::kButtonY})
                                          : std::nullopt;
    }, [] { return Driver::ScreenState() == screen::kLevelSelect; });
    driver.WaitTurns("spiral: level select show effects", kShowEffectTurns);
    driver.Click("spiral: tap level 6", LevelPlate(kSpiralLevel));
    driver.TapUntil("spiral: ok until the level plays", WindowButton(L"ok"),
                    [] { return Driver::ScreenState() == screen::kPlaying; });
    driver.TapUntil("spiral: double speed", HudButton(L"speed_btn"), [] {
        const NQMap* map = Driver::Map();
        return map && map->mSpeed == kDoubleSpeed && map->mScreenState == screen::kPlaying;
    });
    script.WaitUntil("spiral: enemies walk the west road", EnemyOnTheWestRoad, kWestRoadTurns);
    driver.WaitTurns("spiral: more of the wave walks in", kWalkInTurns);
    script.Check("spiral: no enemy under the spell bar", [](std::string& why) {
        const NQMap* map = Driver::Map();
        const HUD* hud = HUD::Of(map);
        for (const NQFrameEntry* panel : hud ? hud->mImages : std::vector<NQFrameEntry*>{})
            for (const NQEnemy* enemy : map->mWaveManager->mEnemies)
            {
                if (Flies(*enemy))
                    continue;
                const float x = enemy->mX * map->mZoom + map->mViewOffsetX;
                const float y = enemy->mY * map->mZoom + map->mViewOffsetY;
                const float* r = panel->mRect;
                if (x > r[0] && x < r[0] + r[2] && y > r[1] && y < r[1] + r[3])
                    return why = "an enemy at " + std::to_string(int(x)) + ", " + std::to_string(int(y)) + " walks under " +
                                 base::ToNarrow(panel->mName, kUtf8),
                           false;
            }
        return true;
    });
    driver.Screenshot("spiral_battle", [&driver] { return LevelProbes(driver.Config().layoutRoot); });
}

// Out of the level by the in-game menu to the main menu, then its profile band:
// the profiles screen shows nothing of the level left behind.
void ProfilesAfterLevel(Driver& driver)
{
    Script& script = driver.GetScript();
    OpenIngameMenu(driver, "profiles");
    driver.ClickLayer("profiles: to the main menu", "nq/data/ingame", "button/b1_mmenu/pos");
    script.WaitUntil("profiles: the question opens", [] { return ShownDialog<TMessageBox>() != nullptr; });
    driver.Click("profiles: yes", [] {
        return std::optional<Point>(Point{TMessageBox::kConfirmButtonX, TMessageBox::kButtonY});
    });
    driver.WaitState("profiles: the main menu", screen::kMainMenu);
    driver.WaitTurns("profiles: main menu show effects", kShowEffectTurns);
    driver.Click("profiles: the profile band", [] {
        return std::optional<Point>(Point{512.0f, float(HUDMainMenu::kProfileAreaTop + kProfileBandDepth)});
    });
    driver.WaitState("profiles: the screen opens", screen::kProfiles);
    driver.WaitTurns("profiles: show effects", kShowEffectTurns);
    driver.Screenshot("profiles_after_level", [root = driver.Config().layoutRoot] {
        return LayoutProbes(root, "nq/data/profiles", "back");
    });
}
} // namespace

bool PrepareSpellRun(const std::string& profilesPath, std::string& error)
{
    tinyxml2::XMLDocument document;
    if (document.LoadFile(profilesPath.c_str()) != tinyxml2::XML_SUCCESS)
        return error = "cannot read " + profilesPath, false;
    tinyxml2::XMLElement* top = document.FirstChildElement("Profiles");
    const char* current = top ? top->Attribute("currentProfile") : nullptr;
    tinyxml2::XMLElement* profile = top ? top->FirstChildElement("Profile") : nullptr;
    while (profile && current && !profile->Attribute("name", current))
        profile = profile->NextSiblingElement("Profile");
    tinyxml2::XMLElement* levels = profile ? profile->FirstChildElement("levels") : nullptr;
    if (!levels)
        return error = "no current profile with levels in " + profilesPath, false;
    // The levels from the one before the spell's to the one before Greenwood 6,
    // won: the level select opens both.
    for (int n = kLevelBefore; n < kSpiralLevel; ++n)
    {
        tinyxml2::XMLElement* won = levels->FirstChildElement("level");
        while (won && !(won->IntAttribute("n", -1) == n && won->IntAttribute("episode", -1) == 0 &&
                        won->IntAttribute("mode", -1) == kPlayedMode))
            won = won->NextSiblingElement("level");
        if (!won)
        {
            won = levels->InsertNewChildElement("level");
            won->SetAttribute("n", n);
            won->SetAttribute("episode", 0);
            won->SetAttribute("mode", kPlayedMode);
        }
        won->SetAttribute("stars", kStarsWon);
    }
    if (document.SaveFile(profilesPath.c_str()) != tinyxml2::XML_SUCCESS)
        return error = "cannot write " + profilesPath, false;
    return true;
}

// "spells": loose data, the profile of the earlier runs with levels 2 to 5 won.
void WriteSpellRun(Driver& driver)
{
    ToTheSpellLevel(driver);
    SpellBar(driver);
    CatapultRing(driver);
    SpiralInBattle(driver);
    ProfilesAfterLevel(driver);
    driver.CloseWindow("spells: close the window");
}
} // namespace playthrough
