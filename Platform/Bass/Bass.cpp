/*
 * Provides the BASS calls the game uses, on top of a single Mixer with SDL output. Samples, voices
 * (sample channels or user-file streams) and syncs all take ids from one NewHandle counter and
 * live in maps in the Mixer, behind its lock. BASS_Init must succeed first; until then the other
 * calls fail or report BASS_ERROR_INIT. Slow or reentrant work happens outside the lock: decoding,
 * opening and closing streams, and pausing the device. Errors are kept per thread.
 */
#include "Platform/Bass/Bass.h"

#include "Platform/Bass/Mixer.h"
#include "Platform/Bass/Output.h"
#include "Platform/Bass/SampleDecoder.h"
#include "Platform/Bass/StandIn.h"
#include "Platform/Win32/Messages.h"

#include <algorithm>

using bass::Mixer;
using bass::Voice;

namespace
{
// Clears the mix-time flag, so a sync type is compared without it.
constexpr DWORD kSyncTypeMask = ~static_cast<DWORD>(BASS_SYNC_MIXTIME);

float ClampVolume(float v)
{
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// The mixer, locked, when the library is up; calls before a successful
// BASS_Init fail like calls on a bad handle.
struct Locked
{
    Locked()
        : mixer(Mixer::Get())
        , guard(mixer.lock)
    {
    }
    // A temporary Locked() used in a condition drops the lock at the end of that expression.
    explicit operator bool() const { return mixer.initialised; }
    Mixer& mixer;
    std::unique_lock<win32::WorkerSharedMutex> guard;
};

// Each thread reads only the errors set on that thread.
thread_local int tLastError = BASS_OK;

// 0, the error kept for BASS_ErrorGetCode.
DWORD Failed(int error)
{
    tLastError = error;
    return 0;
}
} // namespace

BOOL BASS_Init(int, DWORD, DWORD, HWND, const void*)
{
    Mixer& mixer = Mixer::Get();
    bool manual;
    {
        std::lock_guard guard(mixer.lock);
        // Init runs once: a second call returns FALSE even if the first failed, because the
        // attempt is marked before the device is opened.
        if (mixer.initAttempted)
            return FALSE;
        mixer.initAttempted = true;
        manual = mixer.manualOutput;
    }
    SDL_AudioDeviceID device = 0;
    // With manual output no device is opened, and the device stays 0.
    if (!manual)
    {
        device = bass::OpenOutput(mixer);
        if (device == 0)
            return FALSE;
    }
    {
        std::lock_guard guard(mixer.lock);
        mixer.device = device;
        mixer.initialised = true;
    }
    // Every turn of the message pump hands the fired syncs to their callbacks.
    win32::AddMainThreadWork(bass::DeliverSyncs);
    return TRUE;
}

BOOL BASS_SetConfig(DWORD, DWORD)
{
    // Settings are ignored; the call succeeds only after init.
    return Locked() ? TRUE : FALSE;
}

static BOOL SetPaused(bool pause)
{
    SDL_AudioDeviceID device;
    {
        Locked m;
        if (!m)
            return FALSE;
        m.mixer.paused = pause;
        device = m.mixer.device;
    }
    // The pause flag is set under the lock, but the device is paused after it is released.
    bass::PauseOutput(device, pause);
    return TRUE;
}

BOOL BASS_Start()
{
    return SetPaused(false);
}

BOOL BASS_Pause()
{
    return SetPaused(true);
}

int BASS_ErrorGetCode()
{
    return tLastError;
}

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD)
{
    // FILEFORM is set first, so each early return below reports it; a sample may have 1 to 65535
    // channels.
    tLastError = BASS_ERROR_FILEFORM;
    if (!mem || !file || max == 0 || max > 65535)
        return 0;
    if (!Locked())
        return Failed(BASS_ERROR_INIT);
    // Decoding takes a while: do it outside the lock.
    auto pcm = std::make_shared<const std::vector<float>>(
        bass::DecodeSampleFile(static_cast<const unsigned char*>(file) + offset, length));
    if (pcm->empty())
        return 0;
    tLastError = BASS_OK;
    Locked m;
    DWORD id = m.mixer.NewHandle();
    m.mixer.samples[id] = bass::Sample{pcm, max, {}};
    return id;
}

BOOL BASS_SampleFree(HSAMPLE handle)
{
    // doomed is declared before the guard, so the lock is released before the voices it holds are
    // destroyed.
    std::vector<std::unique_ptr<Voice>> doomed;
    Locked m;
    if (!m)
        return FALSE;
    auto it = m.mixer.samples.find(handle);
    if (it == m.mixer.samples.end())
        return FALSE;
    for (HCHANNEL ch : it->second.channels)
    {
        auto v = m.mixer.voices.find(ch);
        if (v == m.mixer.voices.end())
            continue;
        doomed.push_back(std::move(v->second));
        m.mixer.voices.erase(v);
        m.mixer.DropSyncs(ch);
    }
    m.mixer.samples.erase(it);
    return TRUE;
}

HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL)
{
    Locked m;
    if (!m)
        return 0;
    auto it = m.mixer.samples.find(handle);
    // Once the sample has max channels, no more are given out.
    if (it == m.mixer.samples.end() || it->second.channels.size() >= it->second.max)
        return 0;
    auto voice = std::make_unique<Voice>();
    voice->sample = handle;
    voice->pcm = it->second.pcm;
    DWORD id = m.mixer.NewHandle();
    m.mixer.voices[id] = std::move(voice);
    it->second.channels.push_back(id);
    return id;
}

HSTREAM BASS_StreamCreateFileUser(DWORD system, DWORD, const BASS_FILEPROCS* procs, void* user)
{
    tLastError = BASS_ERROR_FILEFORM;
    if (system != STREAMFILE_BUFFER || !procs)
        return 0;
    if (!Locked())
        return Failed(BASS_ERROR_INIT);
    // Opening reads through the engine's callbacks: on this thread, unlocked.
    auto stream = std::make_unique<bass::UserFileStream>(*procs, user);
    if (!stream->Open())
        return 0;
    tLastError = BASS_OK;
    auto voice = std::make_unique<Voice>();
    voice->stream = std::move(stream);
    Locked m;
    DWORD id = m.mixer.NewHandle();
    m.mixer.voices[id] = std::move(voice);
    return id;
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    // As in BASS_SampleFree, the voice outlives the lock.
    std::unique_ptr<Voice> doomed;
    {
        Locked m;
        if (!m)
            return FALSE;
        auto it = m.mixer.voices.find(handle);
        if (it == m.mixer.voices.end() || !it->second->stream)
            return FALSE;
        doomed = std::move(it->second);
        m.mixer.voices.erase(it);
        m.mixer.DropSyncs(handle);
    }
    // Out of the mixer now: closing calls the engine without the lock.
    doomed.reset();
    return TRUE;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    Locked m;
    Voice* v = m ? m.mixer.FindVoice(handle) : nullptr;
    if (!v)
        return FALSE;
    if (v->stream)
    {
        // A stream moves back only on restart; a failed rewind leaves it stopped.
        if (restart && !v->stream->Rewind())
        {
            v->playing = false;
            return FALSE;
        }
    }
    else if (restart || v->position >= v->pcm->size() / 2)
    {
        v->position = 0;
    }
    v->playing = true;
    return TRUE;
}

BOOL BASS_ChannelStop(DWORD handle)
{
    Locked m;
    Voice* v = m ? m.mixer.FindVoice(handle) : nullptr;
    if (!v)
        return FALSE;
    v->playing = false;
    return TRUE;
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    Locked m;
    Voice* v = m ? m.mixer.FindVoice(handle) : nullptr;
    return v && v->playing ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}

BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value)
{
    Locked m;
    Voice* v = m ? m.mixer.FindVoice(handle) : nullptr;
    if (!v || attrib != BASS_ATTRIB_VOL)
        return FALSE;
    v->volume = ClampVolume(value);
    bass::Slide& slide = v->slide;
    if (slide.active)
    {
        // The slide goes on from here to its target in the time it has left.
        slide.from = v->volume;
        slide.total -= slide.elapsed;
        slide.elapsed = 0;
    }
    return TRUE;
}

BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attrib, float value, DWORD time)
{
    Locked m;
    Voice* v = m ? m.mixer.FindVoice(handle) : nullptr;
    if (!v || attrib != BASS_ATTRIB_VOL)
        return FALSE;
    // A slide starts from the current volume; its time is converted from milliseconds to frames.
    v->slide = bass::Slide{true, v->volume, ClampVolume(value), bass::MillisecondsToFrames(time), 0};
    return TRUE;
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD, SYNCPROC* proc, void* user)
{
    DWORD kind = type & kSyncTypeMask;
    // Only end and slide syncs are accepted, and they are handed to their callbacks by
    // DeliverSyncs on the main thread.
    if (!proc || (kind != BASS_SYNC_END && kind != BASS_SYNC_SLIDE))
        return 0;
    Locked m;
    if (!m || !m.mixer.FindVoice(handle))
        return 0;
    DWORD id = m.mixer.NewHandle();
    m.mixer.syncs[id] = bass::Sync{handle, kind, proc, user};
    return id;
}

BOOL BASS_ChannelRemoveSync(DWORD handle, HSYNC sync)
{
    Locked m;
    if (!m)
        return FALSE;
    auto it = m.mixer.syncs.find(sync);
    // A sync is removed only through the channel it was set on.
    if (it == m.mixer.syncs.end() || it->second.channel != handle)
        return FALSE;
    m.mixer.syncs.erase(it);
    return TRUE;
}
