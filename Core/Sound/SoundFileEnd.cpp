/*
 * Tells whether a sound file stops short of where it says it ends. It sniffs the head for a RIFF
 * or an Ogg file. RIFF is judged by the length in its header, and Ogg by the end-of-stream flag of
 * the last page found in the file's tail. Any other head is reported as whole, and the stream is
 * always rewound before returning.
 */
#include "Core/Sound/SoundFileEnd.h"

#include "Core/Base/Stream.h"

#include <cstring>
#include <string>

namespace
{
constexpr int kFromStart = 0;
// "RIFF", then the length of what follows it.
constexpr uint32_t kRiffHeadBytes = 8;
// "OggS", the version, then the page's flags.
constexpr size_t kOggFlagsAt = 5;
constexpr unsigned char kOggEndOfStream = 0x04;

// Least significant byte first: the bytes 10 00 00 00 give 16.
uint32_t LE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool LastOggPageEndsTheStream(base::Stream& stream, uint32_t size)
{
    const uint32_t tailBytes = size < kOggPageMaxBytes ? size : kOggPageMaxBytes;
    std::string tail(tailBytes, '\0');
    // A file shorter than a page is read whole: for 100 bytes, tailBytes is 100 and the read
    // starts at offset 0.
    stream.Seek(int32_t(size - tailBytes), kFromStart);
    if (stream.Read(tail.data(), tailBytes) != tailBytes)
        return false;
    // The last capture pattern is taken as the last page; one too near the end to hold its flags
    // byte counts as cut short.
    const size_t page = tail.rfind("OggS");
    if (page == std::string::npos || page + kOggFlagsAt >= tail.size())
        return false;
    return (static_cast<unsigned char>(tail[page + kOggFlagsAt]) & kOggEndOfStream) != 0;
}
} // namespace

bool IsSoundCutShort(base::Stream& stream)
{
    const uint32_t size = stream.Size();
    unsigned char head[kRiffHeadBytes] = {};
    stream.Seek(0, kFromStart);
    const uint32_t got = stream.Read(head, kRiffHeadBytes);
    bool cut = false;
    // The RIFF length excludes the 8-byte head, so a header saying 1000 needs 1008 bytes; the
    // 64-bit sum keeps a length near 4 GiB from wrapping.
    if (got == kRiffHeadBytes && std::memcmp(head, "RIFF", 4) == 0)
        cut = uint64_t(LE32(head + 4)) + kRiffHeadBytes > size;
    else if (got >= 4 && std::memcmp(head, "OggS", 4) == 0)
        cut = !LastOggPageEndsTheStream(stream, size);
    // SoundSystem hands this same stream to the mixer next, which must start at the head.
    stream.Seek(0, kFromStart);
    return cut;
}
