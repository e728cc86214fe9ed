#pragma once

// The sane range of every kind of number that drives play. A value outside
// its range (or not a number at all) is damage, not balance: a hit point
// count of nan or 1e20 ends a level at once or never, a speed of 0 leaves a
// wave on the road for good. Each range is far wider than the shipped data.
#include <string>

namespace tinyxml2
{
class XMLElement;
}

struct PlayValueRange
{
    double min;
    double max;
};

namespace playvalues
{
// Enemy and tower hit points (shipped 10..455).
constexpr PlayValueRange kHitPoints = {1.0, 1.0e6};
// An enemy's walk, in map units a second (shipped 24..64): never standing still.
constexpr PlayValueRange kWalkSpeed = {1.0, 10000.0};
// A tower's shot speed (-1 teleports) or a spell's length (shipped -1..700).
constexpr PlayValueRange kShotSpeed = {-1.0, 10000.0};
// Gold and gem prices, kill rewards and incomes (shipped 0..220).
constexpr PlayValueRange kPrice = {0.0, 1.0e6};
// Damage of a hit, a blast or a leak (shipped 1..140); -1 for a tower that
// does not shoot (a bank, a booster).
constexpr PlayValueRange kDamage = {-1.0, 1.0e6};
// Ranges and radii in map units (the map is 1366 x 768; shipped 20..440).
constexpr PlayValueRange kRadius = {0.0, 10000.0};
// Cooldowns and durations in seconds (shipped 0.4..35).
constexpr PlayValueRange kSeconds = {0.0, 3600.0};
// Animation frames a second (shipped 8..20).
constexpr PlayValueRange kFrameRate = {0.0, 1000.0};
// Factors and counts of tiers, stars and chances (shipped 0..3, chances 6..12 %).
constexpr PlayValueRange kTierFactor = {0.0, 100.0};
constexpr PlayValueRange kSmallCount = {0.0, 100.0};
constexpr PlayValueRange kPercentChance = {0.0, 100.0};
// Prototype ids and the ids that name them (-1 names every or none).
constexpr PlayValueRange kId = {-1.0, 1.0e9};
// A bought upgrade step's change in percent (shipped 5..60) or lives (2..6).
constexpr PlayValueRange kUpgradeChange = {-100.0, 100.0};
// Seconds of a level's wave schedule and its scale (shipped 0..60, 1): a
// wave may be held back for days (a quiet level), never for years.
constexpr PlayValueRange kWaveSeconds = {0.0, 1.0e6};
constexpr PlayValueRange kWaveScale = {0.0, 10.0};
// A place on the map (1366 x 768; spawn points stand a little outside it).
constexpr PlayValueRange kMapCoordinate = {-10000.0, 10000.0};
// A wave entry's distance behind the wave's start, at 45 a second.
constexpr PlayValueRange kWaveDistance = {0.0, 1.0e6 * 45.0};
// A build spot's factors on range, damage and income (shipped 0.8..1.5).
constexpr PlayValueRange kMultiplier = {0.0, 100.0};
// A wave entry's lane (shipped -130..0): at most three half road widths aside.
constexpr PlayValueRange kLaneY = {-260.0, 130.0};
// The spell bar's five slots.
constexpr PlayValueRange kSpellSlot = {0.0, 4.0};
// Stars that open a campaign (shipped 0..28).
constexpr PlayValueRange kStarsToOpen = {0.0, 1.0e6};
// A wave entry's unit tier (shipped 0..3).
constexpr PlayValueRange kUnitTier = {0.0, 100.0};
// A lesson's step ids, level and episode indices and command values (shipped
// -1..51; a gift of gold is at most a price).
constexpr PlayValueRange kLessonNumber = {-1.0, 1.0e6};

// Whether the value lies within the range (nan never does).
bool InRange(double value, const PlayValueRange& range);

// Why the element's attribute is refused: written, and not a number or
// outside the range; empty when it is absent, an empty cell or sane.
std::wstring CheckAttribute(const tinyxml2::XMLElement* element, const char* name, const PlayValueRange& range);
// The same for a whole number written as text, a sheet's cell: not a whole
// number (a lenient read takes "nan" as 0 and wraps 2147483648 round to a
// negative) or outside the range; empty when the cell is blank or sane.
std::wstring CheckWholeNumber(const char* name, const std::string& text, const PlayValueRange& range);
// The same for a number already read: "name value, outside min..max".
std::wstring CheckNumber(const char* name, double value, const PlayValueRange& range);
} // namespace playvalues
