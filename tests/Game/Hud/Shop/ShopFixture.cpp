/*
 * Builds the screens and data that the shop tests load: layer lists for the level result, gem shop
 * and shop layouts, an upgrade table as XML, and the string table. ShopTest::SetUp puts the
 * strings in place before the front-end setup and writes the three layouts after it, so every
 * derived test opens these screens from fixture data. SetGems keeps the economy and the stored
 * profile total equal. LoadUpgradeTable replaces the level's upgrade table and gives the level an
 * empty unlock table if it has none.
 */
#include "ShopFixture.h"

#include "Game/Data/NQProgress.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Data/NQUpgradeTable.h"
#include "Game/Hud/HUDWindow.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"

namespace gametest
{
std::vector<FixtureLayer> LevelResultLayers()
{
    std::vector<FixtureLayer> layers;
    int x = 0;
    // The pictures sit 20 apart because x is increased before use: "back_win" is at x 20 and
    // "star2" at x 180.
    for (const char* name : {"back_win", "back_lose", "diffictly", "diffictly_lose", "victory_label", "defeat_label",
                             "star0", "star1", "star2"})
        layers.push_back({name, x += 20, 100, 16, 16, 0xFF203040u});
    // The text slots are places rather than pictures (the last field is false), at y 230, 260 and
    // so on up to 470.
    int y = 200;
    for (const char* slot : {"killScore", "goldBonus", "lifeBonus", "totalScore", "gems", "bestScore",
                             "levelResult", "levelName", "gameName"})
        layers.push_back({std::string("text/") + slot, 300, y += 30, 300, 24, 0, -1, false});
    // The buttons sit at x 150, 300, 450 and 600, all at y 600.
    int bx = 0;
    for (const char* button : {"done", "close", "restart", "menu"})
        layers.push_back({std::string("button/") + button, bx += 150, 600, 100, 50, 0xFF808080u});
    return layers;
}

std::vector<FixtureLayer> GemShopLayers()
{
    std::vector<FixtureLayer> layers{{"background", 0, 0, 1024, 768, 0xFF101010u}};
    // Pack i = 0 .. 4 is named with "0" and i + 1, so the names run "b_01_in" to "b_05_in"; its
    // price picture lies 100 right of and 120 below the pack's corner, and its text 160 below.
    for (int i = 0; i < 5; ++i)
    {
        const std::string n = "0" + std::to_string(i + 1);
        layers.push_back({"button/b_" + n + "_in", PackX(i), kPackY, kPackWidth, kPackHeight, 0xFF404040u});
        layers.push_back({"pricing/en/" + std::to_string(i + 1), PackX(i) + 100, kPackY + 120, 60, 30, 0xFF00FF00u});
        layers.push_back({"text/b_" + n + "_text", PackX(i), kPackY + 160, kPackWidth, 30, 0, -1, false});
    }
    // A 20 by 20 rectangle centred on (50, 210), which lies inside pack 0's rectangle (x 40 to
    // 340, y 200 to 400).
    layers.push_back({"button/back_in", kBackInX - 10, kBackInY - 10, 20, 20, 0xFF808080u});
    // The badge sits over pack 1, 20 above its top.
    layers.push_back({"1/most_popular", PackX(1), kPackY - 20, 80, 30, 0xFFFF0000u});
    layers.push_back({"text/caption", 300, 40, 400, 40, 0, -1, false});
    layers.push_back({"text/caption_gems", 300, 100, 400, 40, 0, -1, false});
    return layers;
}

std::vector<FixtureLayer> ShopLayers()
{
    return {
        {"background", 0, 0, 1024, 768, 0xFF101010u},
        {"back_header", 100, 100, 800, 70, 0xFF202020u},
        {"back_footer", 100, 620, 800, 100, 0xFF303030u},
        {"button/return_ac", 120, 650, 100, 40, 0xFF808080u},
        {"button/back_ac", 240, 650, 100, 40, 0xFF808080u},
        {"button/gem_shop", 360, 650, 100, 40, 0xFF808080u},
        {"button/reset_premium_points", 480, 650, 100, 40, 0xFF808080u},
        {"button/up_in", 870, 150, 30, 30, 0xFF808080u},
        {"button/down_in", 870, 630, 30, 30, 0xFF808080u},
        {"text/caption", 300, 60, 429, 40, 0, -1, false},
        {"text/gems", 700, 60, 200, 40, 0, -1, false},
        {"item_plate/Layer_1", 120, 200, 700, 95, 0xFF505050u},
        {"item_plate/stars/clear_star", 400, 210, 20, 20, 0xFF606060u},
        {"item_plate/stars/star_01", 430, 210, 10, 10, 0xFFFFFF01u},
        {"item_plate/stars/star_02", 445, 210, 10, 10, 0xFFFFFF02u},
        {"item_plate/stars/star_03", 460, 210, 10, 10, 0xFFFFFF03u},
        {"item_plate/stars/star_04", 475, 210, 10, 10, 0xFFFFFF04u},
        {"item_plate/stars/star_05", 490, 210, 10, 10, 0xFFFFFF05u},
        {"item_plate/stars/star_06", 505, 210, 10, 10, 0xFFFFFF06u},
        {"item_plate/buy_ac", 700, 220, 80, 50, 0xFF00FF00u},
        {"item_plate/buy_in", 700, 220, 80, 50, 0xFF008000u},
        {"item_plate/grem", 620, 250, 20, 20, 0xFF0000FFu},
        {"icons/ic_a", 0, 0, 40, 40, 0xFFAA0000u},
        {"icons/ic_b", 0, 0, 40, 30, 0xFF00AA00u},
        {"tabs/up_button_ac", 200, 120, 200, 60, 0xFF909090u},
        {"tabs/up_button_in", 200, 120, 200, 60, 0xFF707070u},
        {"scroll/bar", 870, 200, 30, 420, 0xFF404040u},
        {"scroll/slider_in", 867, 200, 36, 60, 0xFFC0C0C0u},
    };
}

namespace
{
// One upgrade element with a single target of id -1 and `steps` steps, each costing 1 in cost_g
// and StepCost(k) in cost_r.
std::string Upgrade(int id, int section, int steps, const char* icon)
{
    std::string xml = "<upgrade id=\"" + std::to_string(id) + "\" section=\"" + std::to_string(section) +
                      "\" icon=\"" + icon + "\"><targets><target id=\"-1\"/></targets><steps>";
    for (int k = 0; k < steps; ++k)
        xml += "<step cost_g=\"1\" cost_r=\"" + std::to_string(StepCost(k)) + "\"/>";
    return xml + "</steps></upgrade>";
}
} // namespace

// Step 0 costs 10, step 1 costs 20 and step 2 costs 30.
int StepCost(int step) { return 10 * (step + 1); }

std::string FixtureUpgradesXml(int section0Count)
{
    std::string xml = "<upgrades>";
    for (int i = 0; i < section0Count; ++i)
    {
        const int id = i + 1;
        // With the default of 5, ids 1 .. 5 take 3, 1, 8, 3 and 3 steps; even i (ids 1, 3, 5) use
        // icon "ic_a" and odd i use "ic_b".
        const int steps = id == 2 ? 1 : id == 3 ? 8 : 3;
        xml += Upgrade(id, 0, steps, i % 2 ? "ic_b" : "ic_a");
    }
    for (int id = 11; id <= 14; ++id)
        xml += Upgrade(id, 1, 2, "ic_a");
    return xml + "</upgrades>";
}

std::string ShopStrings()
{
    std::string rows = "gems;Gems\ngame_best_score;Best:\ngame_kill_score;Kills:\ngame_life_bonus;Lives:\n"
                       "game_total_score;Total:\ngemShopTitle;Gem shop\ngemShopTitle2;You have %d gems\n"
                       "gemShopBuy_progress;Wait\ngemShopBuyFor;Buy for %s\nshop;Shop\nshop_tab_0;Towers\n"
                       "shop_tab_1;Spells\nshop_tab_2;Other\nreset_upgrades_title;Reset\n"
                       "reset_upgrades_message;Reset all?\n";
    // Ids 1 .. 8 and 11 .. 14 each get a name, a "complete" text and step texts 0 .. 7; for
    // example "upgrade_4_step1" reads "S4k1", which is the text the flow tests expect on plate 3.
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14})
    {
        const std::string key = "upgrade_" + std::to_string(id);
        rows += key + "_name;Up" + std::to_string(id) + "\n" + key + "_complete;Done" + std::to_string(id) + "\n";
        for (int k = 0; k < 8; ++k)
            rows += key + "_step" + std::to_string(k) + ";S" + std::to_string(id) + "k" + std::to_string(k) + "\n";
    }
    return rows;
}

void ShopTest::SetUp()
{
    // The strings are assigned before the base setup runs, and the layouts are written after it.
    extraStrings = ShopStrings();
    FrontEndTest::SetUp();
    WriteLayout("nq/ui_levelresult", LevelResultLayers());
    WriteLayout("nq/gem_shop", GemShopLayers());
    WriteLayout("nq/shop", ShopLayers());
}

void ShopTest::SetGems(int gems)
{
    Map()->mEconomy->mGems = gems;
    Map()->mProgress->SetGems(gems);
}

int ShopTest::StoredGems() const { return Map()->mProgress->GetGems(); }

void LoadUpgradeTable(NQMap& map, const std::string& xml)
{
    // The old table is deleted before the new one is built, so the map keeps exactly one table.
    delete map.mUpgradeTable;
    map.mUpgradeTable = new NQUpgradeTable(L"");
    map.mUpgradeTable->Build(xml);
    // Whole-level upgrades are offered whatever is unlocked, but only with a table.
    if (!map.mUnlockTable)
        map.mUnlockTable = new NQUnlockTable;
}

void ShopTest::LoadUpgrades(const std::string& xml) { LoadUpgradeTable(*Map(), xml); }
} // namespace gametest
