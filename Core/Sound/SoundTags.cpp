/*
 * Loads a semicolon-separated sheet that maps tags to sound files, and plays a tag at the player's
 * sound volume. Each row becomes an owned entry holding a Sound made through SoundSystem. Load and
 * the destructor free the old entries first. An observer, replaceable for tests, hears every play
 * request with its outcome and every music change.
 */
#include "Core/Sound/SoundTags.h"

#include "Core/Base/FileFunctions.h"
#include "Core/Base/PlainText.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/DataFile.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/PlayerVolumes.h"
#include "Core/Sound/Sound.h"
#include "Core/Sound/SoundSystem.h"

namespace k2
{
namespace
{
constexpr int kUtf8 = 1;
const char* const kSoundFolder = "nq/data/sound/";

testing::SoundTagObserver& Observer()
{
    // Built on first use, so a test can set it before any sound plays.
    static testing::SoundTagObserver observer;
    return observer;
}
} // namespace

SoundTags::~SoundTags()
{
    ClearEntries();
}

std::vector<base::SingletoneBase*> SoundTags::GetDependencies()
{
    return {resource::ResourceManager::Instance()};
}

bool SoundTags::Load(const std::wstring& path)
{
    ClearEntries();
    std::string text = base::ReadTextFile(path, file::DataKind::Sheet);
    // Random bytes would make a tag and a sound file of every line.
    if (const std::wstring why = base::FindNonTextByte(text); !why.empty())
    {
        file::LogDamagedDataFile(path, why);
        return false;
    }
    base::StringTokenizer lines(text, '\n', true);
    // A row without volume or group cells keeps the previous row's.
    float volume = 1.0f;
    int group = 0;
    std::string line;
    while (lines.Next(line))
    {
        std::string packed;
        // Spaces are stripped from the whole row, so "a; b.wav" gives tag "a" and file "b.wav",
        // and spaces inside file names vanish too.
        base::RemoveChar(line, ' ', packed);
        base::StringTokenizer cells(packed, ';', false);
        std::string tag, file;
        int ignored = 0;
        cells.Next(tag);
        cells.Next(file);
        // The third number is read and thrown away. After "x;y.wav;0.5;2", a row "z;w.wav" gets
        // volume 0.5 and group 2.
        cells.NextFloat(volume).NextInt(group).NextInt(ignored);
        // The check comes after parsing, so a commented row's volume and group still carry over to
        // the rows below it.
        if (!tag.empty() && tag[0] == '#')
            continue;
        auto* entry = new SoundTagEntry;
        entry->tag = base::ToWide(tag, kUtf8);
        entry->file = base::ToWide(file, kUtf8);
        entry->group = group;
        entry->volume = volume;
        // An entry without a file gets no Sound; Play passes over it and keeps looking.
        if (!file.empty())
            entry->sound = SoundSystem::Instance()->CreateSound(kSoundFolder + file);
        m_entries.push_back(entry);
    }
    return true;
}

bool SoundTags::Play(const std::wstring& tag)
{
    for (SoundTagEntry* entry : m_entries)
    {
        // With duplicate tags, the first row that has a file wins.
        if (entry->tag != tag || entry->file.empty())
            continue;
        if (entry->sound)
        {
            // The entry's own volume is not applied; the player's current sound volume is set on
            // every play.
            entry->sound->SetVolume(Volumes().GetSoundVolume(), 0.0f);
            entry->sound->Play();
        }
        if (Observer().onPlay)
            Observer().onPlay(tag, true);
        return true;
    }
    if (Observer().onPlay)
        Observer().onPlay(tag, false);
    return false;
}

void SoundTags::PlayMusic(const std::wstring& path)
{
    if (Observer().onMusic)
        Observer().onMusic(path);
    SoundSystem* sound = SoundSystem::Instance();
    // A one-track playlist, so SwitchMusic's end sync replays the track when it ends.
    sound->SetPlaylist({base::ToNarrow(path, kUtf8)});
    sound->SetMusicVolume(Volumes().GetMusicVolume());
}

void SoundTags::ClearEntries()
{
    for (SoundTagEntry* entry : m_entries)
    {
        // The Sound belongs to the entry and goes first.
        delete entry->sound;
        delete entry;
    }
    m_entries.clear();
}

void SoundTags::SetPlayerVolumes(const PlayerVolumes* volumes)
{
    m_volumes = volumes;
}

const PlayerVolumes& SoundTags::Volumes() const
{
    static const PlayerVolumes fullVolume;
    // Without SetPlayerVolumes, a default-constructed PlayerVolumes is used.
    return m_volumes ? *m_volumes : fullVolume;
}
} // namespace k2

namespace k2::testing
{
void SetSoundTagObserver(SoundTagObserver observer)
{
    Observer() = std::move(observer);
}
} // namespace k2::testing
