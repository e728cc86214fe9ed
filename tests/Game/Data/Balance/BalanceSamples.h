/*
 * Holds the balance tables' sample data as string constants for tests: towers, units, ammo, setup,
 * unlocks and upgrades. Every sheet but the upgrades is semicolon-separated text with one record
 * per newline-ended line. The sheets refer to each other by id: each tower's ammoid is 2001, a row
 * of kAmmoSheet.
 */
#pragma once

// The sample data files of the balance tables, as the content writes them.
namespace balancetest
{
// The header row names the columns. Fractions use a decimal comma, as in 0,1 and 1,2. Row 10001
// gives 10000 as its parent, while the other rows give -1. Some rows leave a field empty, such as
// splash in row 10002.
inline constexpr const char* kTowersSheet =
    "id;parent;type;levelid;require;cost;tierUpdates;tierK;tierCost;strength;cooldown;speed;r;fps;ammoid;rotating;"
    "splash;stars;addons;psd;img\n"
    "10000;-1;1;0;0;70;2;0,1;40;10;1,2;400;180;12;2001;0;1;0;splash;cannon_1;icons/cannon\n"
    "10001;10000;1;1;0;100;0;0;0;16;1,1;400;190;12;2001;0;1;1;splash/star1;cannon_2;icons/cannon\n"
    // The towers the unlocks and upgrades name beside the cannon's.
    "10002;-1;1;0;0;120;0;0;0;20;1;400;200;12;2001;0;1;0;;cannon_3;icons/cannon\n"
    "10100;-1;1;0;0;140;0;0;0;24;1;400;200;12;2001;0;1;0;;cannon_4;icons/cannon\n"
    "10200;-1;1;0;0;140;0;0;0;24;1;400;200;12;2001;0;1;0;;cannon_5;icons/cannon\n"
    "20000;-1;1;0;0;80;0;0;0;8;0,5;500;300;20;2001;0;0;0;;arrow_1;icons/arrow\n"
    "30000;-1;1;0;0;150;0;0;0;4;2;-1;200;10;2001;0;0;0;;magic_1;icons/magic\n";

// One header row followed by a single unit row.
inline constexpr const char* kUnitsSheet = "id;parent;health;speed;strength;cost;air;dropChance;fps;fillColor;psd\n"
                                           "50;-1;30;40;1;5;0;10;12;ffffffff;grunt\n";

// Row 3001 ends with a semicolon and nothing after it, so its onHit field is empty.
inline constexpr const char* kAmmoSheet = "id;parent;speed;strength;r;splash;onHit\n"
                                          "2001;-1;400;10;60;1;hit_fire\n"
                                          "3001;-1;5;60;110;0;\n";

// Unlike the sheets above, this one has no header row and starts directly with data.
inline constexpr const char* kSetupSheet = "0;10;5;0;0\n"
                                           "1;10;5;20;0\n"
                                           "2;10;5;45;0\n";

// The third field is a comma-separated id list that mixes a tower (10000) with an ammo row (3001).
// The row 0;1; leaves that list empty.
inline constexpr const char* kUnlocks = "0;0;10000,3001\n"
                                        "0;1;\n"
                                        "0;2;20000\n"
                                        "1;0;30000,10001\n";

// The first upgrade targets tower ids from kTowersSheet, while the second gives -1 as its only
// target id.
inline constexpr const char* kUpgrades = R"(<upgrades>
  <upgrade id="1" section="0" icon="range">
    <unlock episode="0" level="2"/>
    <targets><target id="10000"/><target id="10001"/><target id="10002"/><target id="10100"/><target id="10200"/></targets>
    <steps>
      <step cost_g="0" cost_r="10"><attributes><param name="radius" value="10"/></attributes></step>
      <step cost_g="0" cost_r="25"><attributes><param name="radius" value="20"/></attributes></step>
    </steps>
  </upgrade>
  <upgrade id="100" section="2" icon="lives">
    <targets><target id="-1"/></targets>
    <steps><step cost_g="0" cost_r="15"><attributes><param name="maxHP" value="2"/></attributes></step></steps>
  </upgrade>
</upgrades>
)";
} // namespace balancetest
