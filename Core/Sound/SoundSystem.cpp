/*
 * Owns the BASS device, the sound effects and a single music stream. Music changes go through
 * SwitchMusic. A playing track first fades out, and OnMusicSync, fired when the fade or the track
 * ends, frees it and opens m_nextMusic. With a playlist, each track's end moves to the following
 * name, wrapping to the first. BASS reads the music file through the four callbacks below, so the
 * stream lives in m_musicFile until FreeMusicStream or a failed open deletes it.
 */
#include "Core/Sound/SoundSystem.h"

#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/ResourceSound.h"
#include "Core/Sound/SoundFileEnd.h"
#include "Core/Sound/Sound.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr float kMusicFadeSeconds = 1.0f;
constexpr int kUtf8 = 1;
const wchar_t* const kNotPlayableMusic = L"not music the game can play";
const wchar_t* const kCutShortMusic = L"cut short: only what it holds is played";
} // namespace

SoundSystem::SoundSystem()
{
    // The result is not checked; without a device, later stream creation fails, and SwitchMusic
    // tells that apart from a bad file by the error code.
    BASS_Init(-1, 44100, 0, 0, nullptr);
    BASS_SetConfig(34, 4);
}

SoundSystem::~SoundSystem()
{
    if (m_musicStream)
    {
        // Stopped before FreeMusicStream deletes the file it reads from.
        BASS_ChannelStop(m_musicStream);
        FreeMusicStream();
    }
    for (Sound* sound : m_sounds)
        delete sound;
    m_sounds.clear();
}

std::vector<base::SingletoneBase*> SoundSystem::GetDependencies()
{
    return {resource::ResourceManager::Instance()};
}

Sound* SoundSystem::CreateSound(const std::string& name)
{
    std::wstring wide = base::ToWide(m_prefix + name, kUtf8);
    resource::ResourceHandle<resource::ResourceSound> handle = resource::ResourceManager::Instance()->Get<resource::ResourceSound>(wide);
    // A resource already loaded is shared as it is; each call still returns a new Sound.
    if (handle.Get() && !handle.Get()->IsLoaded())
        handle.Get()->Load();
    return new Sound(handle);
}

void SoundSystem::PlayMusic(const std::string& name)
{
    // Without a playlist, no end sync is set, so the track does not advance.
    m_playlist.clear();
    SwitchMusic(name);
}

void SoundSystem::PlayMusic(const std::wstring& name)
{
    PlayMusic(base::ToNarrow(name, kUtf8));
}

void SoundSystem::SetPlaylist(const std::vector<std::string>& names)
{
    m_playlist = names;
    // An empty list switches nothing, and the current track keeps playing.
    if (!m_playlist.empty())
        SwitchMusic(m_playlist.front());
}

void SoundSystem::SwitchMusic(const std::string& name)
{
    // A running stream is left alone; a stopped one restarts from its start. An empty name that is
    // already current does nothing.
    if (name == m_currentMusic)
    {
        if (m_musicStream && BASS_ChannelIsActive(m_musicStream) != BASS_ACTIVE_STOPPED)
            return;
        if (!name.empty())
            BASS_ChannelPlay(m_musicStream, TRUE);
        return;
    }

    if (m_musicStream)
    {
        // Only a playing track fades; a stopped one, or a switch to silence, is cut at once.
        if (BASS_ChannelIsActive(m_musicStream) != BASS_ACTIVE_STOPPED && !name.empty())
        {
            // The switch completes in OnMusicSync once the fade is over.
            BASS_ChannelSlideAttribute(m_musicStream, BASS_ATTRIB_VOL, 0.0f, static_cast<DWORD>(kMusicFadeSeconds * 1000.0f));
            BASS_ChannelSetSync(m_musicStream, BASS_SYNC_SLIDE | BASS_SYNC_MIXTIME, 0, OnMusicSync, nullptr);
            // m_currentMusic keeps the old name until the fade ends.
            m_nextMusic = name;
            return;
        }
        BASS_ChannelStop(m_musicStream);
        FreeMusicStream();
        // Without its stream the name must go too, or switching back to it
        // would find it current and play nothing.
        m_currentMusic.clear();
    }

    if (name.empty())
    {
        m_currentMusic.clear();
        return;
    }

    const std::wstring file = base::ToWide(m_prefix + name, kUtf8);
    m_musicFile = file::OpenDataFile(file, file::DataKind::Music).release();
    if (!m_musicFile)
        return;
    // Looked at before the mixer reads the file; said once it is known to play.
    const bool cutShort = IsSoundCutShort(*m_musicFile);
    // Static, so the table outlives every stream built on it.
    static const BASS_FILEPROCS procs = {MusicFileClose, MusicFileLength, MusicFileRead, MusicFileSeek};
    m_musicStream = BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &procs, m_musicFile);
    if (!m_musicStream)
    {
        // Without a sound device nothing was read: the file is not to blame.
        if (BASS_ErrorGetCode() == BASS_ERROR_FILEFORM)
            file::LogDamagedDataFile(file, kNotPlayableMusic);
        // A file the decoder refuses: nothing else will delete its stream.
        delete m_musicFile;
        m_musicFile = nullptr;
        m_currentMusic.clear();
        return;
    }
    if (cutShort)
        file::LogDamagedDataFile(file, kCutShortMusic);
    BASS_ChannelPlay(m_musicStream, TRUE);
    // Each new stream gets m_musicVolume; the stream it replaced may have faded to zero.
    BASS_ChannelSetAttribute(m_musicStream, BASS_ATTRIB_VOL, m_musicVolume);

    if (!m_playlist.empty())
    {
        BASS_ChannelSetSync(m_musicStream, BASS_SYNC_END, 0, OnMusicSync, nullptr);
        // The next track is the entry after this one, or the first when this is the last or
        // absent. With {a, b}, playing b gives a.
        auto it = std::find(m_playlist.begin(), m_playlist.end(), name);
        if (it == m_playlist.end() || ++it == m_playlist.end())
            m_nextMusic = m_playlist.front();
        else
            m_nextMusic = *it;
    }
    m_currentMusic = name;
}

std::string SoundSystem::GetNextMusicName() const
{
    return m_nextMusic;
}

void SoundSystem::SetMusicVolume(float volume)
{
    m_musicVolume = volume;
    if (m_musicStream)
        BASS_ChannelSetAttribute(m_musicStream, BASS_ATTRIB_VOL, volume);
}

void SoundSystem::SetSoundVolume(float volume)
{
    m_soundVolume = volume;
    for (Sound* sound : m_sounds)
        BASS_ChannelSetAttribute(sound->GetChannel(), BASS_ATTRIB_VOL, volume);
}

void SoundSystem::ResumeAll()
{
    BASS_Start();
}

void SoundSystem::PauseAll()
{
    BASS_Pause();
}

void SoundSystem::OnSoundFinished(Sound* sound)
{
    // An unknown pointer is ignored, so a sound reported twice is deleted once.
    auto it = std::find(m_sounds.begin(), m_sounds.end(), sound);
    if (it == m_sounds.end())
        return;
    m_sounds.erase(it);
    delete sound;
}

void SoundSystem::FreeMusicStream()
{
    // The stream is freed before the file that BASS reads through.
    BASS_StreamFree(m_musicStream);
    m_musicStream = 0;
    delete m_musicFile;
    m_musicFile = nullptr;
}

void SoundSystem::OnMusicSync(HSYNC, DWORD, DWORD, void*)
{
    SoundSystem* self = Instance();
    // Copied first, because the second call overwrites m_nextMusic when a playlist is set.
    std::string next = self->m_nextMusic;
    // Stops and frees the finished stream and clears its name, so the next call opens the track
    // even when it is the same one, as in a one-track playlist.
    self->SwitchMusic("");
    self->SwitchMusic(next);
}

// Does nothing: the stream is deleted by FreeMusicStream or by SwitchMusic's failure branch.
void SoundSystem::MusicFileClose(void*)
{
}

QWORD SoundSystem::MusicFileLength(void* user)
{
    return static_cast<base::Stream*>(user)->Size();
}

DWORD SoundSystem::MusicFileRead(void* buffer, DWORD length, void* user)
{
    return static_cast<base::Stream*>(user)->Read(buffer, length);
}

BOOL SoundSystem::MusicFileSeek(QWORD offset, void* user)
{
    // Seek takes an int32_t; success needs its result to equal the offset asked for.
    if (offset > 0x7fffffff)
        return FALSE;
    auto* stream = static_cast<base::Stream*>(user);
    return stream->Seek(static_cast<int32_t>(offset), 0) == offset ? TRUE : FALSE;
}
