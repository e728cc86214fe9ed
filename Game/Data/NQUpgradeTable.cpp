/*
 * Loads the upgrades XML into owned NQUpgrade objects and applies their bought steps to the map,
 * to unit prototypes and to tower bonuses. Build checks every upgrade's numbers and its id's
 * uniqueness, keeping only the first damage found but still keeping every upgrade. Each apply path
 * reaches FindStepInForce, which reads the bought level from the map's progress record.
 * FindStepFor also requires the prototype id among the targets and some target unlocked at the
 * current episode and level. Upgrades whose first target is -1 act on the map through ApplyGlobal.
 */
#include "Game/Data/NQUpgradeTable.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/RepeatedKeys.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/WholeNumber.h"
#include "Core/Math/MathFunctions.h"
#include "Game/Data/ConvertSheetToXml.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Data/NQUpgrade.h"
#include "Game/Data/NQUpgradeStep.h"
#include "Game/Data/PlayValueRanges.h"
#include "Game/Data/TableFile.h"
#include "Game/Game.h"
#include "Game/Level/NQMap.h"
#include "Game/Units/GameMath.h"
#include "Game/Units/NQTower.h"
#include "Xml/BoundedParse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <tinyxml2.h>

namespace
{
// A target id that stands for the level as a whole rather than a unit.
const int32_t kWholeLevelUpgrade = -1;

// goldIncome + a truncated increment, held within the int32_t range.
int32_t AddSaturating(int32_t value, int32_t increment)
{
    // Example: 2147483600 + 100 is summed in 64 bits to 2147483700 and clamped to 2147483647
    // instead of wrapping to a negative value.
    const int64_t sum = static_cast<int64_t>(value) + increment;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The numbers of one upgrade element, by the kind of each.
std::wstring CheckUpgrade(const tinyxml2::XMLElement* upgrade)
{
    using playvalues::CheckAttribute;
    // Each later check runs only while why is empty, so only the first failure is reported.
    std::wstring why = CheckAttribute(upgrade, "id", playvalues::kId);
    if (why.empty())
        why = CheckAttribute(upgrade, "section", playvalues::kSmallCount);
    if (const tinyxml2::XMLElement* targets = upgrade->FirstChildElement("targets"))
        for (const tinyxml2::XMLElement* target = targets->FirstChildElement(); target && why.empty();
             target = target->NextSiblingElement())
            why = CheckAttribute(target, "id", playvalues::kId);
    if (const tinyxml2::XMLElement* steps = upgrade->FirstChildElement("steps"))
        for (const tinyxml2::XMLElement* step = steps->FirstChildElement(); step && why.empty();
             step = step->NextSiblingElement())
        {
            why = CheckAttribute(step, "cost_g", playvalues::kPrice);
            if (why.empty())
                why = CheckAttribute(step, "cost_r", playvalues::kPrice);
            const tinyxml2::XMLElement* attributes = step->FirstChildElement("attributes");
            // A step without an "attributes" child has no parameters to check.
            for (const tinyxml2::XMLElement* param = attributes ? attributes->FirstChildElement() : nullptr;
                 param && why.empty(); param = param->NextSiblingElement())
                why = CheckAttribute(param, "value", playvalues::kUpgradeChange);
        }
    if (why.empty())
        return why;
    const char* id = upgrade->Attribute("id");
    // The id is put in front of the reason, or "?" when the element has none.
    return L"upgrade " + base::Utf8ToWide(id ? id : "?") + L": " + why;
}
} // namespace

NQUpgradeTable::NQUpgradeTable(const std::wstring& path) : mPath(path)
{
    TableFile file = ReadTableFile(path);
    if (!file.refusal.empty())
    {
        mDamage = std::move(file.refusal);
        return;
    }
    Build(file.text);
}

NQUpgradeTable::~NQUpgradeTable()
{
    base::DeleteAll(mUpgrades);
}

void NQUpgradeTable::Build(const std::string& text)
{
    tinyxml2::XMLDocument doc;
    // A damaged file offers nothing, like a missing one, but is said to be.
    std::string why;
    if (!xml::ParseBounded(doc, text, &why))
    {
        // Blank text counts as a missing file and records no damage. A parse error reported by
        // tinyxml2 gives its message; otherwise the bounded parser's reason is used.
        if (!IsBlank(text))
            mDamage = doc.Error() ? L"not XML: " + base::Utf8ToWide(doc.ErrorStr()) : base::Utf8ToWide(why);
        return;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root == nullptr || std::string(root->Name()) != "upgrades")
    {
        mDamage = L"its root is not \"upgrades\"";
        return;
    }
    // The shop and the progress record find an upgrade by id: the first of
    // two would win silently.
    base::RepeatedKeys ids(L"id");
    // From the first "upgrade" on, every sibling is one whatever its name.
    for (const tinyxml2::XMLElement* element = root->FirstChildElement("upgrade"); element != nullptr;
         element = element->NextSiblingElement())
    {
        // The upgrade is still added after a failed check; mDamage keeps only the first reason
        // found.
        if (std::wstring why = CheckUpgrade(element); !why.empty() && mDamage.empty())
            mDamage = why;
        mUpgrades.push_back(new NQUpgrade(element));
        // The key is the id as NQUpgrade read it, not the attribute's raw text.
        const std::string id = std::to_string(mUpgrades.back()->id);
        if (std::wstring why = ids.Add(id); !why.empty() && mDamage.empty())
            mDamage = L"upgrade " + base::Utf8ToWide(id) + L": " + why;
    }
}

void NQUpgradeTable::GetSection(int32_t section, std::vector<NQUpgrade*>& upgrades) const
{
    // Matches are appended in file order, after whatever the vector already holds.
    for (NQUpgrade* upgrade : mUpgrades)
        if (upgrade->section == section)
            upgrades.push_back(upgrade);
}

void NQUpgradeTable::ApplyGlobal(NQMap* map) const
{
    if (map == nullptr)
        return;
    for (const NQUpgrade* upgrade : mUpgrades)
    {
        // Only upgrades of the level as a whole: a -1 further down the
        // targets makes an upgrade available, not global.
        if (upgrade->targets.empty() || upgrade->targets.front() != kWholeLevelUpgrade)
            continue;
        const NQUpgradeStep* step = FindStepInForce(*upgrade, map->mProgress);
        if (step == nullptr)
            continue;
        // A positive value from a later global upgrade overwrites an earlier one's. A value of
        // zero or below leaves the map's field as it was.
        const float lives = step->GetParam("maxHP");
        if (lives > 0.0f)
            map->mLivesBonus = math::TruncateToInt32(lives);
        const float killReward = step->GetParam("enemyCost");
        if (killReward > 0.0f)
            map->mKillRewardFactor = killReward / gamemath::kPercent;
        const float startGold = step->GetParam("startBudget");
        if (startGold > 0.0f)
            map->mStartGoldFactor = startGold / gamemath::kPercent;
    }
}

void NQUpgradeTable::ApplyToProto(NQUnitProto* copy) const
{
    const NQMap* map = Game::GetMap();
    for (const NQUpgrade* upgrade : mUpgrades)
        if (const NQUpgradeStep* step = FindStepFor(*upgrade, copy->id, map))
            ApplyStepToProto(*step, *copy);
}

void NQUpgradeTable::ApplyToTower(NQTower* tower) const
{
    const NQUnitProto* current = tower ? tower->GetProto(-1) : nullptr;
    if (current && tower->mBonus)
        ApplyToTower(*current, *tower->mBonus);
}

void NQUpgradeTable::ApplyToTower(const NQUnitProto& current, NQUnitProto& bonus) const
{
    const NQMap* map = Game::GetMap();
    for (const NQUpgrade* upgrade : mUpgrades)
        if (const NQUpgradeStep* step = FindStepFor(*upgrade, current.id, map))
            AddStepToBonus(*step, current, bonus);
}

// Operand order as written: the roundings depend on it.
void NQUpgradeTable::ApplyStepToProto(const NQUpgradeStep& step, NQUnitProto& copy)
{
    // The radius increase keeps its fraction, strength rounds its increase up, and cost and speed
    // round theirs down. Cooldown is reduced by its percentage, so a positive parameter shortens
    // it.
    copy.r = copy.r + copy.r * step.GetParam("radius") / gamemath::kPercent;
    copy.strength = copy.strength + std::ceil(copy.strength * step.GetParam("strength") / gamemath::kPercent);
    copy.cost = copy.cost + std::floor(copy.cost * step.GetParam("cost") / gamemath::kPercent);
    copy.cooldown = copy.cooldown - copy.cooldown * step.GetParam("cooldown") / gamemath::kPercent;
    const float income = static_cast<float>(copy.goldIncome) * step.GetParam("goldIncome") / gamemath::kPercent;
    // Income is computed as a float, truncated, then added without overflowing int32_t.
    copy.goldIncome = AddSaturating(copy.goldIncome, math::TruncateToInt32(income));
    copy.speed = copy.speed + std::floor(copy.speed * step.GetParam("speed") / gamemath::kPercent);
}

void NQUpgradeTable::AddStepToBonus(const NQUpgradeStep& step, const NQUnitProto& current, NQUnitProto& bonus)
{
    // Only radius, strength and cooldown get a bonus; strength's share is rounded up.
    bonus.r += step.GetParam("radius") / gamemath::kPercent * current.r;
    bonus.strength += std::ceil(step.GetParam("strength") / gamemath::kPercent * current.strength);
    bonus.cooldown += step.GetParam("cooldown") / gamemath::kPercent * current.cooldown;
}

NQUpgradeStep* NQUpgradeTable::FindStepFor(const NQUpgrade& upgrade, int32_t protoId, const NQMap* map)
{
    const std::vector<int32_t>& targets = upgrade.targets;
    // An upgrade applies only to the prototype ids listed in its targets.
    if (std::find(targets.begin(), targets.end(), protoId) == targets.end())
        return nullptr;
    // Applies only once something it targets is in play at this level.
    if (map == nullptr || map->mUnlockTable == nullptr)
        return nullptr;
    const NQUnlockTable& unlocks = *map->mUnlockTable;
    // A -1 anywhere in the targets counts as reached; otherwise one target must be unlocked at the
    // current episode and level.
    const bool reached = std::any_of(targets.begin(), targets.end(), [&unlocks, map](int32_t target) {
        return target == kWholeLevelUpgrade || unlocks.IsUnlockedAt(map->mEpisode, map->mLevel, target);
    });
    return reached ? FindStepInForce(upgrade, map->mProgress) : nullptr;
}

NQUpgradeStep* NQUpgradeTable::FindStepInForce(const NQUpgrade& upgrade, NQProgress* progress)
{
    if (progress == nullptr)
        return nullptr;
    // -1 none bought (always in hardcore), -2 no entry.
    const int32_t level = progress->GetUpgradeLevel(upgrade.id);
    // A negative level, meaning none bought or no entry, gives no step.
    return level >= 0 ? upgrade.GetStep(level) : nullptr;
}
