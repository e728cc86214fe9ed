/*
 * Exposes a Stream as a read-only glibc cookie FILE. Each read asks for at most the uint32_t
 * maximum of bytes. Seeks are checked against the stream's size and carried out in signed 32-bit
 * steps. Closing does nothing to the stream.
 */
#include "Core/Base/StreamFile.h"

#include "Core/Base/Stream.h"

#include <cstdint>
#include <limits>

namespace base
{
namespace
{
ssize_t ReadCookie(void* cookie, char* buffer, size_t size)
{
    constexpr size_t kMaxRead = std::numeric_limits<uint32_t>::max();
    // A larger request is cut to the uint32_t maximum. stdio takes only a return of 0 as end of
    // file.
    return ssize_t(static_cast<Stream*>(cookie)->Read(buffer, uint32_t(size < kMaxRead ? size : kMaxRead)));
}

int SeekCookie(void* cookie, off64_t* offset, int whence)
{
    Stream& stream = *static_cast<Stream*>(cookie);
    constexpr uint32_t kFromStart = 0, kFromHere = 1;
    const int64_t here = stream.Seek(0, kFromHere);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? here : int64_t(stream.Size());
    const int64_t target = base + *offset;
    // A target before the start or past Size() fails before the stream is moved.
    if (target < 0 || target > int64_t(stream.Size()))
        return -1;
    // The stream seeks by signed 32-bit steps.
    constexpr int64_t kStep = std::numeric_limits<int32_t>::max();
    // Trace: a target of 3,000,000,000 first seeks to 2,147,483,647 from the start, then steps
    // 852,516,353 from there.
    int64_t reached = stream.Seek(int32_t(target < kStep ? target : kStep), kFromStart);
    while (reached < target)
        reached = stream.Seek(int32_t(target - reached < kStep ? target - reached : kStep), kFromHere);
    *offset = reached;
    return 0;
}

int CloseCookie(void*) { return 0; }
} // namespace

FILE* OpenStreamAsFile(Stream& stream)
{
    const cookie_io_functions_t functions = {ReadCookie, nullptr, SeekCookie, CloseCookie};
    return fopencookie(&stream, "rb", functions);
}
} // namespace base
