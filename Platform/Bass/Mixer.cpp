/*
 * Mixes all voices into one interleaved stereo float block per call. Mix zeroes the output and,
 * unless paused, hands each voice to MixVoice. MixVoice copies the voice's frames into a scratch
 * buffer, from its stream or from its sample's pcm at its position, then steps the volume slide
 * frame by frame and adds the scaled frames. A slide or voice that reaches its end goes through
 * Fire, which only queues each matching sync in `fired` and calls no sync procedure.
 */
#include "Platform/Bass/Mixer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace bass
{
// Without a sizer, the scratch vector is resized to exactly frames*2 floats. Either way, MixVoice
// then writes that many floats into it.
Mixer::Mixer(SizeScratch sizeScratch)
    : m_sizeScratch(sizeScratch ? std::move(sizeScratch)
                                : SizeScratch([](std::vector<float>& scratch, size_t samples) { scratch.resize(samples); }))
{
}

Mixer& Mixer::Get()
{
    // Never deleted, so no destructor runs at exit.
    static Mixer* mixer = new Mixer;
    return *mixer;
}

Voice* Mixer::FindVoice(DWORD handle)
{
    auto it = voices.find(handle);
    return it == voices.end() ? nullptr : it->second.get();
}

void Mixer::DropSyncs(DWORD channel)
{
    std::erase_if(syncs, [channel](const auto& entry) { return entry.second.channel == channel; });
}

void Mixer::Mix(float* out, uint32_t frames)
{
    // Zeroed even when paused, so a paused mixer plays silence. The cast to size_t comes before
    // the doubling, so a large frame count cannot overflow 32 bits.
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    if (paused)
        return;
    for (auto& [id, voice] : voices)
        MixVoice(id, *voice, out, frames);
}

void Mixer::MixVoice(DWORD id, Voice& voice, float* out, uint32_t frames)
{
    // A stopped voice whose slide is still running keeps stepping its volume, with no frames
    // added.
    if (!voice.playing && !voice.slide.active)
        return;
    size_t available = 0;
    if (voice.playing)
    {
        m_sizeScratch(m_scratch, static_cast<size_t>(frames) * 2);
        if (voice.stream)
        {
            available = voice.stream->Fill(m_scratch.data(), frames);
        }
        else
        {
            size_t total = voice.pcm->size() / 2;
            // The position is clamped to the total, so a voice already at its end gets 0 frames,
            // not a wrapped count. With 1000 frames, position 900 and a 256-frame block, 100
            // frames are copied.
            available = std::min<size_t>(frames, total - std::min(voice.position, total));
            std::memcpy(m_scratch.data(), voice.pcm->data() + voice.position * 2, available * 2 * sizeof(float));
            voice.position += available;
        }
    }
    Slide& slide = voice.slide;
    for (uint32_t f = 0; f < frames; ++f)
    {
        if (slide.active)
        {
            ++slide.elapsed;
            if (slide.elapsed >= slide.total)
            {
                voice.volume = slide.target;
                slide.active = false;
                Fire(id, BASS_SYNC_SLIDE, BASS_ATTRIB_VOL);
            }
            else
            {
                // With total 4410 (100 ms), after 441 frames t is 0.1, giving a volume a tenth of
                // the way from `from` to the target.
                float t = static_cast<float>(static_cast<double>(slide.elapsed) / static_cast<double>(slide.total));
                voice.volume = slide.from + (slide.target - slide.from) * t;
            }
        }
        else if (f >= available)
        {
            // No slide to step and no frames left, so the rest of the block adds nothing.
            break;
        }
        if (f < available)
        {
            out[f * 2] += m_scratch[f * 2] * voice.volume;
            out[f * 2 + 1] += m_scratch[f * 2 + 1] * voice.volume;
        }
    }
    if (voice.playing && available < frames)
    {
        // A short block ends the voice: playing is cleared and BASS_SYNC_END is fired just once.
        voice.playing = false;
        Fire(id, BASS_SYNC_END, 0);
    }
}

void Mixer::Fire(DWORD channel, DWORD type, DWORD data)
{
    for (const auto& [id, sync] : syncs)
        if (sync.channel == channel && sync.type == type)
            fired.push_back({id, channel, data});
}
} // namespace bass
