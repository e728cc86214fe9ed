#include "Runs.h"

#include "Core/Base/TextEncoding.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQSpellEntry.h"
#include "Game/Data/NQSpellTable.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDMainMenu.h"
#include "Game/Hud/HUDSpellButton.h"
#include "Game/Hud/TMessageBox.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQScreenState.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/NQEnemy.h"
#include "RunSteps.h"
#include "Targets.h"

#include <tinyxml2.h>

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
// Greenwood 6, opened by the levels before it won.
constexpr int kSpiralLevel = 5;
constexpr float kDoubleSpeed = 2.0f;
// Its second road's first link, from the west edge along the spell bar.
constexpr float kWestRoadShown = 40.0f;
constexpr float kWestRoadEnd = 160.0f;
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

// Greenwood 6: its second road comes in from the west just above the spell
// bar. Reached from the spell's level by the in-game menu and the level
// select; at double speed until the second wave walks that road.
bool EnemyOnTheWestRoad()
{
    const NQMap* map = Driver::Map();
    if (!map || !map->mWaveManager)
        return false;
    // On its first link, in sight: the other road's first link runs far east of it.
    for (const NQEnemy* enemy : map->mWaveManager->mEnemies)
        if (enemy->mRouteIndex == 0 && enemy->mX > kWestRoadShown && enemy->mX < kWestRoadEnd)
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
    SpiralInBattle(driver);
    ProfilesAfterLevel(driver);
    driver.CloseWindow("spells: close the window");
}
} // namespace playthrough
