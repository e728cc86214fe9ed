// Holding a stored profile to what play can produce: a hand-edited or damaged
// file must not hand out gems, stars or levels that no game gave.
#include "Game/Data/NQProgress.h"

#include "Core/Base/LogAllowance.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/TextEncoding.h"
#include "Game/Data/GameModes.h"
#include "Game/Data/NQProgressXml.h"
#include "Game/NQGameServices.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kModes = 4; // easy, normal, hard, hardcore
// The level select's tabs: the modes a player chooses. Hardcore is a set of
// levels played from an episode, never the player's own mode.
constexpr int kOwnModes = 3;
constexpr int kFirstMode = 0;
constexpr int kNoUpgradeLevel = -1;
constexpr int kLastStepState = 2; // done
// More than any level scores: seven digits.
constexpr long long kMaxScore = 9'999'999;
constexpr float kMaxVolume = 1.0f;
// Lines one pass writes about what it held or kept out; the rest are counted.
constexpr size_t kMaxLoggedChanges = 20;

// The level's counters that only grow with play.
const char* const kScores[] = {progressxml::kCombo, progressxml::kKills, progressxml::kHealthBonus,
                               progressxml::kHigh};

// The attribute as a whole number, saturated at the 64-bit range; false when
// it is missing or not a number (it then reads 0, which every range holds).
bool ReadWhole(const tinyxml2::XMLElement* element, const char* name, long long* value)
{
    const char* text = element->Attribute(name);
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    // The XML library reads "0x..." as hexadecimal; so does this.
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    *value = std::strtoll(hex ? text + 2 : text, &end, hex ? 16 : 10);
    return end != (hex ? text + 2 : text);
}

std::wstring Where(const tinyxml2::XMLElement* element, const char* name)
{
    return base::ToWide(std::string(element->Name()) + "/" + name, 1);
}

// Holds the attribute to [low, high]; true when it was changed.
bool HoldWhole(tinyxml2::XMLElement* element, const char* name, long long low, long long high,
               base::LogAllowance& lines)
{
    long long value = 0;
    if (!ReadWhole(element, name, &value) || (value >= low && value <= high))
        return false;
    const long long held = std::clamp(value, low, high);
    if (lines.Take())
        HV_LOG(L"progress: %s was %s, now %d\n") % Where(element, name) % base::ToWide(element->Attribute(name), 1) %
            static_cast<int32_t>(held);
    element->SetAttribute(name, static_cast<int>(held));
    return true;
}

// A stored mode the player could not have chosen reads as the first one, not
// the nearest: hardcore (3, or 9 held to it) opens a map without tabs and
// applies no bought upgrade.
void HoldOwnMode(tinyxml2::XMLElement* element, base::LogAllowance& lines)
{
    long long value = 0;
    if (!ReadWhole(element, progressxml::kValue, &value) || (value >= kFirstMode && value < kOwnModes))
        return;
    if (lines.Take())
        HV_LOG(L"progress: %s was %s, not a mode a player chooses; now %d\n") % Where(element, progressxml::kValue) %
        base::ToWide(element->Attribute(progressxml::kValue), 1) % kFirstMode;
    element->SetAttribute(progressxml::kValue, kFirstMode);
}

void HoldVolume(tinyxml2::XMLElement* element, base::LogAllowance& lines)
{
    float value = 0.0f;
    if (!element || element->QueryFloatAttribute(progressxml::kValue, &value) != tinyxml2::XML_SUCCESS)
        return;
    if (value >= 0.0f && value <= kMaxVolume)
        return;
    // Not a number: full volume, as a fresh profile has.
    const float held = std::isnan(value) ? kMaxVolume : std::clamp(value, 0.0f, kMaxVolume);
    if (lines.Take())
        HV_LOG(L"progress: %s was %s, now %f\n") % Where(element, progressxml::kValue) %
            base::ToWide(element->Attribute(progressxml::kValue), 1) % held;
    element->SetAttribute(progressxml::kValue, held);
}

// The levels a mode of that episode has; -1 when the tables do not know.
int LevelCount(NQGameServices* services, int episode, int mode)
{
    return mode == gamemode::kHardcore ? services->GetHardcoreLevelCount(episode) : services->GetLevelCount(episode);
}

void HoldLevels(tinyxml2::XMLElement* levels, base::LogAllowance& lines)
{
    for (tinyxml2::XMLElement* level = levels->FirstChildElement(progressxml::kLevel); level;
         level = level->NextSiblingElement(progressxml::kLevel))
    {
        // Tables of another day (an older or damaged data set) may not hold
        // the level: its record stays as it was, out of play, for the day
        // they hold it again.
        if (!NQProgress::IsInLevelTables(level))
        {
            if (lines.Take())
                HV_LOG(L"progress: a record of level %s, episode %s, mode %s is outside the level tables; kept out of "
                       L"play\n") %
                    base::ToWide(level->Attribute(progressxml::kN) ? level->Attribute(progressxml::kN) : "", 1) %
                    base::ToWide(level->Attribute(progressxml::kEpisode) ? level->Attribute(progressxml::kEpisode) : "",
                                 1) %
                    base::ToWide(level->Attribute(progressxml::kMode) ? level->Attribute(progressxml::kMode) : "", 1);
            continue;
        }
        HoldWhole(level, progressxml::kStars, 0, NQProgress::kMaxStars, lines);
        HoldWhole(level, progressxml::kGems, 0, NQProgress::kMaxGems, lines);
        for (const char* score : kScores)
            HoldWhole(level, score, 0, kMaxScore, lines);
    }
}

void HoldUpgrades(tinyxml2::XMLElement* upgrades, NQGameServices* services, base::LogAllowance& lines)
{
    for (tinyxml2::XMLElement* upgrade = upgrades->FirstChildElement(); upgrade;
         upgrade = upgrade->NextSiblingElement())
    {
        long long id = 0;
        ReadWhole(upgrade, progressxml::kId, &id);
        const int steps = id >= INT32_MIN && id <= INT32_MAX ? services->GetUpgradeStepCount(int(id)) : -1;
        // An upgrade the table does not know is never offered: left alone.
        if (steps >= 0)
            HoldWhole(upgrade, progressxml::kLevel, kNoUpgradeLevel, steps - 1, lines);
    }
}
} // namespace

bool NQProgress::IsInLevelTables(const tinyxml2::XMLElement* level)
{
    NQGameServices* services = NQGameServices::Get();
    // Before the tables are read nothing can be told: every record counts.
    if (services->GetEpisodeCount() <= 0)
        return true;
    long long episode = 0, n = 0, mode = 0;
    ReadWhole(level, progressxml::kEpisode, &episode);
    ReadWhole(level, progressxml::kN, &n);
    ReadWhole(level, progressxml::kMode, &mode);
    if (mode < 0 || mode >= kModes || episode < 0 || episode >= services->GetEpisodeCount())
        return false;
    const int count = LevelCount(services, static_cast<int>(episode), static_cast<int>(mode));
    return n >= 0 && n < count;
}

void NQProgress::HoldToPlayableRanges()
{
    tinyxml2::XMLElement* profile = mProfile;
    if (!profile)
        return;
    NQGameServices* services = NQGameServices::Get();
    // Before the level object has read its tables no episode can be told
    // out of range.
    const bool tablesKnown = services->GetEpisodeCount() > 0;
    base::LogAllowance lines(kMaxLoggedChanges,
                             L"progress: %u more values held or records kept out of play, not logged one by one\n");

    if (tinyxml2::XMLElement* gems = profile->FirstChildElement(progressxml::kGems))
        HoldWhole(gems, progressxml::kAmount, 0, kMaxGems, lines);
    if (tinyxml2::XMLElement* mode = profile->FirstChildElement(progressxml::kMode))
        HoldOwnMode(mode, lines);
    HoldVolume(profile->FirstChildElement(progressxml::kMusic), lines);
    HoldVolume(profile->FirstChildElement(progressxml::kSound), lines);
    if (tinyxml2::XMLElement* tutorial = profile->FirstChildElement(progressxml::kTutorial))
    {
        for (tinyxml2::XMLElement* step = tutorial->FirstChildElement(progressxml::kStep); step;
             step = step->NextSiblingElement(progressxml::kStep))
            HoldWhole(step, progressxml::kState, 0, kLastStepState, lines);
    }
    if (tinyxml2::XMLElement* levels = profile->FirstChildElement(progressxml::kLevels))
        HoldLevels(levels, lines);
    if (tinyxml2::XMLElement* upgrades = profile->FirstChildElement(progressxml::kUpgrades))
        HoldUpgrades(upgrades, services, lines);
    if (tablesKnown)
        HoldWhole(profile, progressxml::kLastEpisode, 0, services->GetEpisodeCount() - 1, lines);
    else
        HoldWhole(profile, progressxml::kLastEpisode, 0, INT32_MAX, lines);
}
