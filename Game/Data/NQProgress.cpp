/*
 * Keeps a player's progress and settings as attributes and child elements of the current profile
 * element of the file::Profiles store. Profile elements are reached through Profile(), whose
 * cached pointer Bind refreshes after each store call that selects, renames or removes a profile.
 * GetGems, GetMode, the volume getters and GetFullscreen create a missing element with its default
 * without saving; setters write and call Save at once, and a failed save only raises a flag.
 * Level, step and param lookups create what they miss, so reads grow the document too. Upgrade
 * levels read are cached in mUpgradeLevels, cleared when the profile changes.
 */
#include "Game/Data/NQProgress.h"

#include "Core/Base/TextEncoding.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Game/Data/GameModes.h"
#include "Game/Data/NQProgressXml.h"
#include "Game/Data/WalletCount.h"
#include "Game/Data/ProfileName.h"
#include "Game/NQGameServices.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace
{
// Stamped on the profile by EnsureSkeleton; kNoUpgrade marks an upgrade not bought, and
// kUnknownUpgrade answers an id missing from the stored list.
constexpr int kVersion = 4;
constexpr int kNoUpgrade = -1;
constexpr int kUnknownUpgrade = -2;
constexpr float kFullVolume = 1.0f;

file::Profiles* Store() { return file::Profiles::Instance(); }
NQGameServices* Services() { return NQGameServices::Get(); }

// A missing attribute reads 0: Query leaves its output alone on failure.
int IntOf(const tinyxml2::XMLElement* element, const char* name)
{
    int value = 0;
    element->QueryIntAttribute(name, &value);
    return value;
}

// Same rule as IntOf: a missing or unreadable attribute reads 0.0f here and false in BoolOf.
float FloatOf(const tinyxml2::XMLElement* element, const char* name)
{
    float value = 0.0f;
    element->QueryFloatAttribute(name, &value);
    return value;
}

bool BoolOf(const tinyxml2::XMLElement* element, const char* name)
{
    bool value = false;
    element->QueryBoolAttribute(name, &value);
    return value;
}

// Hardcore gets the suffix 'h' and every other mode shares 'n': episode 2 in hardcore is
// "episode2h", in mode 1 "episode2n".
std::string EpisodeVisitedName(int episode, int mode)
{
    char name[48];
    std::snprintf(name, sizeof(name), "episode%d%c", episode, mode == gamemode::kHardcore ? 'h' : 'n');
    return name;
}

std::string EventName(int n)
{
    char name[32];
    std::snprintf(name, sizeof(name), "event%d", n);
    return name;
}

// A missing name compares as the empty string, so an empty name matches an element without one.
bool NameIs(const tinyxml2::XMLElement* element, const std::string& name)
{
    const char* text = element->Attribute(progressxml::kName);
    return name == (text ? text : "");
}
} // namespace

NQProgress::NQProgress()
{
    // The store reads its file on first use, holding names to what a player can type.
    if (!Store()->GetDocument())
    {
        Store()->SetNameRule(&profilename::Fit);
        Store()->Load();
    }
    // Bind comes first: ReloadProfileNames and EnsureSkeleton reach the profile through Profile(),
    // which checks the cached pointer against the store's current profile.
    Bind();
    ReloadProfileNames();
    EnsureSkeleton();
}

NQProgress::~NQProgress() = default;

// Must follow every store call that may select, rename or remove a profile, since the old element
// may be freed or no longer current.
void NQProgress::Bind()
{
    mProfile = Store()->GetCurrentProfile();
    HoldToPlayableRanges();
}

tinyxml2::XMLElement* NQProgress::Profile()
{
    // A removed profile element is freed by the store: writing through an
    // old pointer would lose the change or worse.
    assert(mProfile == Store()->GetCurrentProfile());
    return mProfile;
}

tinyxml2::XMLElement* NQProgress::GetProfileElement() { return Profile(); }

// With no current profile this answers null, which the readers below treat as a missing element.
tinyxml2::XMLElement* NQProgress::FindChild(const char* name)
{
    tinyxml2::XMLElement* profile = Profile();
    return profile ? profile->FirstChildElement(name) : nullptr;
}

// Unlike FindChild, this needs a current profile; a missing child is appended after the profile's
// last one.
tinyxml2::XMLElement* NQProgress::FindOrAppendChild(const char* name)
{
    tinyxml2::XMLElement* profile = Profile();
    tinyxml2::XMLElement* child = profile->FirstChildElement(name);
    if (!child)
        child = profile->InsertNewChildElement(name);
    return child;
}

// Profiles.

void NQProgress::EnsureSkeleton()
{
    tinyxml2::XMLElement* profile = Profile();
    if (!profile)
        return;
    // Both containers exist after this, so level and tower lookups find an element; the version is
    // overwritten with kVersion on each call.
    FindOrAppendChild(progressxml::kLevels);
    FindOrAppendChild(progressxml::kTowers);
    profile->SetAttribute(progressxml::kVersionAttribute, kVersion);
}

void NQProgress::ReloadProfileNames()
{
    const std::vector<std::wstring> names = Store()->GetProfileNames();
    mProfileNames.clear();
    // The store's first name is the placeholder profile and is never listed: names {placeholder,
    // "A", "B"} give mProfileNames {"A", "B"}.
    if (names.size() == 1)
    {
        // Only the placeholder profile: no player yet.
        mCurrentName.clear();
        return;
    }
    // An empty list of names also ends here, leaving mProfileNames empty while mCurrentName still
    // comes from the store.
    if (names.size() >= 2)
        mProfileNames.assign(names.begin() + 1, names.end());
    mCurrentName = Store()->GetCurrentProfileName();
}

void NQProgress::SelectProfile(const std::wstring& name)
{
    mCurrentName = name;
    Store()->SelectProfile(name);
    // The store has changed its current element, so Bind must run before anything reads the
    // profile.
    Bind();
    Save();
    // The services take the new profile's gems and mode; GetGems may first create the gems element
    // with the default amount.
    Services()->SetEconomyGems(GetGems());
    Services()->SetMode(GetMode());
    // Cached levels belong to the previous profile.
    mUpgradeLevels.clear();
    Services()->ReloadTutorial();
    if (GetFullscreen() != Services()->IsFullscreen())
        Services()->SwitchScreenMode();
    ReloadProfileNames();
}

void NQProgress::SwitchProfile(const std::wstring& name)
{
    SelectProfile(name);
    // Run after selecting, so a profile lacking the levels or towers container gets both; they
    // reach the file at the next save.
    EnsureSkeleton();
}

void NQProgress::RenameProfile(const std::wstring& name)
{
    // A second profile of that name could never be selected again: the store
    // finds the first one only.
    tinyxml2::XMLElement* holder = Store()->FindProfile(name);
    if (holder && holder != Profile())
        return;
    Store()->RenameCurrentProfile(name);
    // Renaming and then selecting can each change the store's current element, so the pointer is
    // refreshed after both.
    Bind();
    Store()->SelectProfile(name);
    Bind();
    Save();
    ReloadProfileNames();
}

void NQProgress::DeleteProfile()
{
    // An empty name would take whichever profile reads empty: never a choice
    // the player made.
    if (mCurrentName.empty())
        return;
    Store()->RemoveProfile(mCurrentName);
    // The removed element is freed, so the pointer is refreshed before the names are read.
    Bind();
    const std::vector<std::wstring> names = Store()->GetProfileNames();
    // names[0] is the placeholder, so names[1] is the first remaining player; with none left the
    // store's current profile is selected and mCurrentName cleared, so no player name is held.
    if (names.size() >= 2)
    {
        SelectProfile(names[1]);
    }
    else
    {
        SelectProfile(Store()->GetCurrentProfileName());
        mCurrentName.clear();
    }
    ReloadProfileNames();
}

void NQProgress::ResetCurrentProfile()
{
    // Removes the profile by the store's current name, not mCurrentName; Bind picks up whatever
    // element the store then makes current, and EnsureSkeleton gives it the two containers.
    // Nothing is saved here.
    Store()->RemoveProfile(Store()->GetCurrentProfileName());
    Bind();
    EnsureSkeleton();
    mUpgradeLevels.clear();
    Services()->SetTutorialEnabled(IsTutorialEnabled());
}

void NQProgress::Save()
{
    // A failed save is logged by the store, which keeps its good file; the
    // change stays in the document for the next save.
    if (Store()->Save() != tinyxml2::XML_SUCCESS)
        mSaveFailed = true;
}

bool NQProgress::TakeSaveFailureNotice()
{
    // A user folder that cannot be written fails every save: told at once.
    const bool savesRefused = !file::UserDataFileContainer::Instance()->GetUnwritable().empty();
    // True once at most: after the first notice mSaveFailureTold stays set, and mSaveFailed is
    // never reset here.
    if (!(mSaveFailed || savesRefused) || mSaveFailureTold)
        return false;
    mSaveFailureTold = true;
    return true;
}

// Levels and stars.

tinyxml2::XMLElement* NQProgress::FindOrCreateLevel(int episode, int level, int mode)
{
    // The first record matching level, episode and mode answers; the walk compares every later
    // sibling whatever its name, and a record missing an attribute reads 0 for it.
    tinyxml2::XMLElement* levels = FindOrAppendChild(progressxml::kLevels);
    for (tinyxml2::XMLElement* e = levels->FirstChildElement(progressxml::kLevel); e; e = e->NextSiblingElement())
    {
        if (IntOf(e, progressxml::kN) == level && IntOf(e, progressxml::kEpisode) == episode &&
            IntOf(e, progressxml::kMode) == mode)
            return e;
    }
    // A missing record is appended with only its key attributes, so all its scores read 0; callers
    // reading a level therefore also add it.
    tinyxml2::XMLElement* created = levels->InsertNewChildElement(progressxml::kLevel);
    created->SetAttribute(progressxml::kN, level);
    created->SetAttribute(progressxml::kEpisode, episode);
    created->SetAttribute(progressxml::kMode, mode);
    return created;
}

std::vector<tinyxml2::XMLElement*> NQProgress::FindOrCreateLevels(int episode, int mode, int count)
{
    // One walk for count levels instead of count searches; a negative count gives an empty vector
    // and creates nothing.
    std::vector<tinyxml2::XMLElement*> found(size_t(std::max(count, 0)), nullptr);
    tinyxml2::XMLElement* levels = FindOrAppendChild(progressxml::kLevels);
    for (tinyxml2::XMLElement* e = levels->FirstChildElement(progressxml::kLevel); e; e = e->NextSiblingElement())
    {
        const int level = IntOf(e, progressxml::kN);
        // The first record of a level answers, as FindOrCreateLevel's search does.
        if (level >= 0 && level < count && !found[size_t(level)] && IntOf(e, progressxml::kEpisode) == episode &&
            IntOf(e, progressxml::kMode) == mode)
            found[size_t(level)] = e;
    }
    // Gaps are filled in ascending order and appended: with count 3 and records for levels 0 and
    // 2, only level 1 is created, after the others.
    for (int level = 0; level < count; ++level)
    {
        if (found[size_t(level)])
            continue;
        tinyxml2::XMLElement* created = levels->InsertNewChildElement(progressxml::kLevel);
        created->SetAttribute(progressxml::kN, level);
        created->SetAttribute(progressxml::kEpisode, episode);
        created->SetAttribute(progressxml::kMode, mode);
        found[size_t(level)] = created;
    }
    return found;
}

int NQProgress::StarsOf(const tinyxml2::XMLElement* level)
{
    return IntOf(level, progressxml::kStars);
}

NQLevelRecord* NQProgress::GetLevelRecord(int episode, int level, int mode)
{
    const tinyxml2::XMLElement* e = FindOrCreateLevel(episode, level, mode);
    // Allocated with new and handed to the caller; the level record is created if missing, so a
    // level never played reads all zeros.
    auto* record = new NQLevelRecord;
    record->kills = IntOf(e, progressxml::kKills);
    record->combo = IntOf(e, progressxml::kCombo);
    record->healthBonus = IntOf(e, progressxml::kHealthBonus);
    record->stars = IntOf(e, progressxml::kStars);
    record->gems = IntOf(e, progressxml::kGems);
    record->high = IntOf(e, progressxml::kHigh);
    record->mode = IntOf(e, progressxml::kMode);
    return record;
}

void NQProgress::StoreLevelResult(int episode, int level, int mode, const NQLevelRecord& record)
{
    tinyxml2::XMLElement* e = FindOrCreateLevel(episode, level, mode);
    e->SetAttribute(progressxml::kCombo, record.combo);
    e->SetAttribute(progressxml::kKills, record.kills);
    e->SetAttribute(progressxml::kHealthBonus, record.healthBonus);
    e->SetAttribute(progressxml::kGems, record.gems);
    // Combo, kills, health bonus and gems keep the latest play, while high and stars keep the
    // best: high 120 against kills 80 plus health bonus 30 stays 120, and 2 stars against 3 stored
    // stays 3.
    const int score = record.kills + record.healthBonus;
    const int high = IntOf(e, progressxml::kHigh);
    e->SetAttribute(progressxml::kHigh, score > high ? score : high);
    const int stars = IntOf(e, progressxml::kStars);
    e->SetAttribute(progressxml::kStars, record.stars > stars ? record.stars : stars);
    Profile()->SetAttribute(progressxml::kLastEpisode, episode);
    // AddGems saves the whole document, level result included; the following Save writes it once
    // more.
    AddGems(record.gems);
    Save();
}

int NQProgress::GetNextLevel(int episode, int mode)
{
    NQGameServices* services = Services();
    const int count =
        mode == gamemode::kHardcore ? services->GetHardcoreLevelCount(episode) : services->GetLevelCount(episode);
    // Hardcore counts its own levels; every other mode uses the episode's level count. Scanning
    // creates a record for each level reached.
    for (int i = 0; i < count; ++i)
    {
        if (IntOf(FindOrCreateLevel(episode, i, mode), progressxml::kStars) == 0)
            return i;
    }
    // All levels starred gives the last one; a count of 0 gives -1, so IsLevelOpen opens nothing.
    // Example: six levels with stars on 0 to 2 answers 3.
    return count - 1;
}

bool NQProgress::IsLevelOpen(int episode, int level, int mode) { return level <= GetNextLevel(episode, mode); }

int NQProgress::GetStars(int episode)
{
    const tinyxml2::XMLElement* levels = FindChild(progressxml::kLevels);
    if (!levels)
        return 0;
    int stars = 0;
    for (const tinyxml2::XMLElement* e = levels->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        // Episode -1 sums every episode; records of all modes count, and only those
        // IsInLevelTables accepts.
        if ((episode == -1 || IntOf(e, progressxml::kEpisode) == episode) && IsInLevelTables(e))
            stars += IntOf(e, progressxml::kStars);
    }
    return stars;
}

void NQProgress::GetFurthestLevel(int& episode, int& level)
{
    NQGameServices* services = Services();
    episode = 0;
    level = 0;
    // Walks down from the last episode; once an open episode is found, the condition i >= episode
    // ends the walk, so only the highest open episode is searched. With none open the answer stays
    // 0, 0.
    for (int i = services->GetEpisodeCount() - 1; i >= 0 && i >= episode; --i)
    {
        if (!services->IsEpisodeOpen(i))
            continue;
        if (i > episode)
        {
            episode = i;
            level = 0;
        }
        // Hardcore levels are not the episode's levels: the player's own mode
        // tells how far the episode was played.
        const int mode = services->GetMode() == gamemode::kHardcore ? GetMode() : services->GetMode();
        // Counting down, the first starred level is the highest, and j >= level keeps it; each
        // level looked at gets a record if missing. Example: stars on levels 0 and 1 of episode 2
        // give episode 2, level 1.
        for (int j = services->GetLevelCount(i) - 1; j >= 0; --j)
        {
            if (IntOf(FindOrCreateLevel(i, j, mode), progressxml::kStars) > 0 && j >= level)
                level = j;
        }
    }
}

int NQProgress::GetLastEpisode()
{
    tinyxml2::XMLElement* profile = Profile();
    // No profile and a profile without the attribute both answer 0.
    return profile ? IntOf(profile, progressxml::kLastEpisode) : 0;
}

// Episode and event flags.

int NQProgress::GetEpisodeVisited(int episode, int mode)
{
    const tinyxml2::XMLElement* visited = FindChild(progressxml::kEpisodeVisited);
    return visited ? IntOf(visited, EpisodeVisitedName(episode, mode).c_str()) : 0;
}

void NQProgress::SetEpisodeVisited(int episode, int mode, int value)
{
    tinyxml2::XMLElement* visited = FindChild(progressxml::kEpisodeVisited);
    if (!visited)
    {
        // A missing element is placed first in the profile; lookups find it by name wherever it
        // sits.
        visited = Profile()->GetDocument()->NewElement(progressxml::kEpisodeVisited);
        Profile()->InsertFirstChild(visited);
    }
    visited->SetAttribute(EpisodeVisitedName(episode, mode).c_str(), value);
    Save();
}

bool NQProgress::GetEventFlag(int n)
{
    const tinyxml2::XMLElement* visited = FindChild(progressxml::kEpisodeVisited);
    // Event flags share the visited element with the episode counts; the "event" prefix keeps
    // their attribute names apart, e.g. "event3".
    return visited ? BoolOf(visited, EventName(n).c_str()) : false;
}

void NQProgress::SetEventFlag(int n)
{
    // A missing visited element is appended last here, while SetEpisodeVisited puts it first;
    // either is found by name.
    FindOrAppendChild(progressxml::kEpisodeVisited)->SetAttribute(EventName(n).c_str(), true);
    Save();
}

// Unlocks announced.

bool NQProgress::IsUnlockAnnounced(int id)
{
    const tinyxml2::XMLElement* announced = FindChild(progressxml::kAnnounced);
    if (!announced)
        return false;
    for (const tinyxml2::XMLElement* e = announced->FirstChildElement(progressxml::kUnlock); e;
         e = e->NextSiblingElement(progressxml::kUnlock))
        if (IntOf(e, progressxml::kId) == id)
            return true;
    return false;
}

void NQProgress::SetUnlocksAnnounced(const std::vector<int>& ids)
{
    bool added = false;
    for (int id : ids)
    {
        // Checking each id against the document also skips repeats within ids, since an id added
        // earlier in the loop is then found; ids {4, 4, 7} with 7 known add one unlock for 4.
        if (IsUnlockAnnounced(id))
            continue;
        FindOrAppendChild(progressxml::kAnnounced)
            ->InsertNewChildElement(progressxml::kUnlock)
            ->SetAttribute(progressxml::kId, id);
        added = true;
    }
    // One save for the whole list, and none when nothing was new.
    if (added)
        Save();
}

// Economy and settings.

int NQProgress::GetGems()
{
    tinyxml2::XMLElement* gems = FindChild(progressxml::kGems);
    if (gems)
        return IntOf(gems, progressxml::kAmount);
    // A profile without gems starts from the services' default amount; the element is created but
    // not saved here.
    const int initial = Services()->GetDefaultGems();
    FindOrAppendChild(progressxml::kGems)->SetAttribute(progressxml::kAmount, initial);
    return initial;
}

void NQProgress::SetGems(int gems)
{
    FindOrAppendChild(progressxml::kGems)->SetAttribute(progressxml::kAmount, gems);
    Save();
}

void NQProgress::AddGems(int gems)
{
    // A missing element starts the sum from 0, not from the default GetGems would give;
    // AddToWallet decides the new amount.
    tinyxml2::XMLElement* element = FindChild(progressxml::kGems);
    if (element)
        element->SetAttribute(progressxml::kAmount, AddToWallet(IntOf(element, progressxml::kAmount), gems));
    else
        FindOrAppendChild(progressxml::kGems)->SetAttribute(progressxml::kAmount, AddToWallet(0, gems));
    Save();
}

int NQProgress::GetMode()
{
    tinyxml2::XMLElement* mode = FindChild(progressxml::kMode);
    if (!mode)
    {
        // A missing mode element is created with 0 and cached; the cached value follows every read
        // and SetMode.
        FindOrAppendChild(progressxml::kMode)->SetAttribute(progressxml::kValue, 0);
        mCachedMode = 0;
        return 0;
    }
    mCachedMode = IntOf(mode, progressxml::kValue);
    return mCachedMode;
}

void NQProgress::SetMode(int mode)
{
    // Called first so the mode element exists and FindChild cannot answer null.
    GetMode();
    FindChild(progressxml::kMode)->SetAttribute(progressxml::kValue, mode);
    mCachedMode = mode;
    Save();
}

float NQProgress::GetMusicVolume()
{
    tinyxml2::XMLElement* music = FindChild(progressxml::kMusic);
    if (music)
        return FloatOf(music, progressxml::kValue);
    // A missing volume is read and stored as full volume, unsaved until the next save; the sound
    // volume below does the same.
    FindOrAppendChild(progressxml::kMusic)->SetAttribute(progressxml::kValue, kFullVolume);
    return kFullVolume;
}

float NQProgress::GetSoundVolume()
{
    tinyxml2::XMLElement* sound = FindChild(progressxml::kSound);
    if (sound)
        return FloatOf(sound, progressxml::kValue);
    FindOrAppendChild(progressxml::kSound)->SetAttribute(progressxml::kValue, kFullVolume);
    return kFullVolume;
}

void NQProgress::SetMusicVolume(float volume)
{
    FindOrAppendChild(progressxml::kMusic)->SetAttribute(progressxml::kValue, volume);
    Save();
}

void NQProgress::SetSoundVolume(float volume)
{
    FindOrAppendChild(progressxml::kSound)->SetAttribute(progressxml::kValue, volume);
    Save();
}

bool NQProgress::GetFullscreen()
{
    tinyxml2::XMLElement* fullscreen = FindChild(progressxml::kFullscreen);
    if (fullscreen)
        return BoolOf(fullscreen, progressxml::kValue);
    // A profile without the setting adopts the current screen state, so SelectProfile never
    // switches it.
    const bool current = Services()->IsFullscreen();
    FindOrAppendChild(progressxml::kFullscreen)->SetAttribute(progressxml::kValue, current);
    return current;
}

void NQProgress::SetFullscreen(bool fullscreen)
{
    FindOrAppendChild(progressxml::kFullscreen)->SetAttribute(progressxml::kValue, fullscreen);
    Save();
}

// Tutorial.

bool NQProgress::IsTutorialEnabled()
{
    const tinyxml2::XMLElement* tutorial = FindChild(progressxml::kTutorial);
    // No tutorial element means enabled; an element without "avail" reads false through BoolOf.
    return tutorial ? BoolOf(tutorial, progressxml::kAvail) : true;
}

void NQProgress::SetTutorialEnabled(bool enabled)
{
    FindOrAppendChild(progressxml::kTutorial)->SetAttribute(progressxml::kAvail, enabled);
    Save();
}

int NQProgress::GetTutorialStepState(int id)
{
    tinyxml2::XMLElement* tutorial = FindChild(progressxml::kTutorial);
    if (!tutorial)
    {
        // A new tutorial element is made enabled; it has no steps yet, so the step below is always
        // appended and saved.
        tutorial = FindOrAppendChild(progressxml::kTutorial);
        tutorial->SetAttribute(progressxml::kAvail, 1);
    }
    for (const tinyxml2::XMLElement* step = tutorial->FirstChildElement(progressxml::kStep); step;
         step = step->NextSiblingElement(progressxml::kStep))
    {
        if (IntOf(step, progressxml::kId) == id)
            return IntOf(step, progressxml::kState);
    }
    // An unknown step is recorded at state 0 and saved at once.
    tinyxml2::XMLElement* step = tutorial->InsertNewChildElement(progressxml::kStep);
    step->SetAttribute(progressxml::kId, id);
    step->SetAttribute(progressxml::kState, 0);
    Save();
    return 0;
}

void NQProgress::SetTutorialStepState(int id, int state)
{
    // Called first so the tutorial element and the step both exist: FindChild cannot answer null
    // and the loop always finds the step.
    GetTutorialStepState(id);
    tinyxml2::XMLElement* tutorial = FindChild(progressxml::kTutorial);
    for (tinyxml2::XMLElement* step = tutorial->FirstChildElement(progressxml::kStep); step;
         step = step->NextSiblingElement(progressxml::kStep))
    {
        if (IntOf(step, progressxml::kId) == id)
        {
            step->SetAttribute(progressxml::kState, state);
            break;
        }
    }
    Save();
}

tinyxml2::XMLElement* NQProgress::FindOrCreateTutorialParam(const std::string& name, bool* created)
{
    *created = false;
    tinyxml2::XMLElement* tutorial = FindChild(progressxml::kTutorial);
    if (!tutorial)
    {
        // Made enabled, as the step lookup makes it: an element without
        // "avail" would switch the player's tutorial off.
        tutorial = FindOrAppendChild(progressxml::kTutorial);
        tutorial->SetAttribute(progressxml::kAvail, 1);
    }
    for (tinyxml2::XMLElement* param = tutorial->FirstChildElement(progressxml::kParam); param;
         param = param->NextSiblingElement(progressxml::kParam))
    {
        if (NameIs(param, name))
            return param;
    }
    tinyxml2::XMLElement* param = tutorial->InsertNewChildElement(progressxml::kParam);
    param->SetAttribute(progressxml::kName, name.c_str());
    // A new param starts at 0 and is flagged through created, so the caller decides whether to
    // save.
    param->SetAttribute(progressxml::kValue, 0);
    *created = true;
    return param;
}

int NQProgress::GetTutorialParam(const std::wstring& name) { return GetTutorialParam(base::WideToUtf8(name)); }

int NQProgress::GetTutorialParam(const std::string& name)
{
    bool created = false;
    const tinyxml2::XMLElement* param = FindOrCreateTutorialParam(name, &created);
    if (created)
    {
        Save();
        return 0;
    }
    return IntOf(param, progressxml::kValue);
}

void NQProgress::SetTutorialParam(const std::wstring& name, int value)
{
    const std::string narrow = base::WideToUtf8(name);
    // Creates and saves the param if missing, so the lookup below always finds it with created
    // false.
    GetTutorialParam(narrow);
    bool created = false;
    FindOrCreateTutorialParam(narrow, &created)->SetAttribute(progressxml::kValue, value);
    Save();
}

// Upgrades and spots.

tinyxml2::XMLElement* NQProgress::CreateUpgrades()
{
    // Appends the container with one entry per upgrade id of the services, each at kNoUpgrade; it
    // is called only when FindChild found none.
    tinyxml2::XMLElement* upgrades = Profile()->InsertNewChildElement(progressxml::kUpgrades);
    for (int id : Services()->GetUpgradeIds())
    {
        tinyxml2::XMLElement* upgrade = upgrades->InsertNewChildElement(progressxml::kUpgrade);
        upgrade->SetAttribute(progressxml::kId, id);
        upgrade->SetAttribute(progressxml::kLevel, kNoUpgrade);
    }
    return upgrades;
}

int NQProgress::GetUpgradeLevel(int id)
{
    // Upgrades do not apply in hardcore.
    if (Services()->GetMode() == gamemode::kHardcore)
        return kNoUpgrade;
    return GetStoredUpgradeLevel(id);
}

int NQProgress::GetStoredUpgradeLevel(int id)
{
    auto cached = mUpgradeLevels.find(id);
    if (cached != mUpgradeLevels.end())
        return cached->second;
    // The cache holds kNoUpgrade before the document is read, so an id found nowhere answers
    // kUnknownUpgrade the first time and kNoUpgrade from the cache after: id 9 missing from the
    // list gives -2, then -1.
    mUpgradeLevels[id] = kNoUpgrade;
    const tinyxml2::XMLElement* upgrades = FindChild(progressxml::kUpgrades);
    if (!upgrades)
    {
        // No container yet: it is created with every known id at kNoUpgrade and saved.
        CreateUpgrades();
        Save();
        return kNoUpgrade;
    }
    for (const tinyxml2::XMLElement* e = upgrades->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        if (IntOf(e, progressxml::kId) == id)
        {
            const int level = IntOf(e, progressxml::kLevel);
            mUpgradeLevels[id] = level;
            return level;
        }
    }
    return kUnknownUpgrade;
}

void NQProgress::SetUpgradeLevel(int id, int level)
{
    // The cache takes the level before the document, so GetStoredUpgradeLevel answers it without a
    // walk.
    mUpgradeLevels[id] = level;
    tinyxml2::XMLElement* upgrades = FindChild(progressxml::kUpgrades);
    if (!upgrades)
        upgrades = CreateUpgrades();
    tinyxml2::XMLElement* entry = nullptr;
    for (tinyxml2::XMLElement* e = upgrades->FirstChildElement(); e && !entry; e = e->NextSiblingElement())
    {
        if (IntOf(e, progressxml::kId) == id)
            entry = e;
    }
    if (!entry)
    {
        entry = upgrades->InsertNewChildElement(progressxml::kUpgrade);
        entry->SetAttribute(progressxml::kId, id);
    }
    entry->SetAttribute(progressxml::kLevel, level);
    Save();
}

bool NQProgress::RaiseUpgradeLevel(int id, int level)
{
    // Compares with the stored level, not GetUpgradeLevel, so hardcore's kNoUpgrade does not hide
    // what was bought: stored 2 refuses 2 and takes 3.
    if (level <= GetStoredUpgradeLevel(id))
        return false;
    SetUpgradeLevel(id, level);
    return true;
}

void NQProgress::AddOwnedSpot(const std::wstring& name, int episode, int level)
{
    // Each call appends a new spot, even one already owned, tagged with the services' current
    // mode.
    tinyxml2::XMLElement* spot = FindOrAppendChild(progressxml::kOwned)->InsertNewChildElement(progressxml::kSpot);
    spot->SetAttribute(progressxml::kName, base::WideToUtf8(name).c_str());
    spot->SetAttribute(progressxml::kEpisode, episode);
    spot->SetAttribute(progressxml::kLevel, level);
    spot->SetAttribute(progressxml::kMode, Services()->GetMode());
    Save();
}

bool NQProgress::IsSpotOwned(const std::wstring& name, int episode, int level)
{
    const tinyxml2::XMLElement* owned = FindChild(progressxml::kOwned);
    if (!owned)
        return false;
    const std::string narrow = base::WideToUtf8(name);
    // Spots bought in easy, normal or hard count for all three; hardcore has its own.
    const bool hardcore = Services()->GetMode() == gamemode::kHardcore;
    for (const tinyxml2::XMLElement* e = owned->FirstChildElement(progressxml::kSpot); e; e = e->NextSiblingElement())
    {
        if (!NameIs(e, narrow) || IntOf(e, progressxml::kEpisode) != episode || IntOf(e, progressxml::kLevel) != level)
            continue;
        // Modes split only into hardcore and the rest: a spot bought in mode 1 counts while
        // playing any mode but hardcore, and a hardcore spot only in hardcore.
        if ((IntOf(e, progressxml::kMode) == gamemode::kHardcore) == hardcore)
            return true;
    }
    return false;
}
