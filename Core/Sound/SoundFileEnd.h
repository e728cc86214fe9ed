#pragma once

// Whether a sound file ends where it says it does. A file cut short still
// plays what it holds, but the rest of the sound is gone: worth a log line.
#include <cstdint>

namespace base
{
class Stream;
}

// No Ogg page is longer: the last one lies within this many bytes of the end.
constexpr uint32_t kOggPageMaxBytes = 65307;

// True for a RIFF file shorter than its header declares, and for an Ogg
// stream whose last page does not end the stream. Reads the head and at most
// kOggPageMaxBytes of the tail; leaves the stream at its start.
bool IsSoundCutShort(base::Stream& stream);
