/*
 * Puts a Win32 file handle behind the Stream interface. Reads and writes report the bytes moved,
 * or 0 on failure, and the size is clamped to 32 bits.
 */
#include "Core/Base/FileStream.h"

#include "Platform/Win32/Files.h"

namespace base
{
uint32_t FileStream::Size() const
{
    if (!mFile.IsOpen())
        return 0;
    DWORD high = 0;
    const DWORD size = GetFileSize(mFile.GetHandle(), &high);
    // This pair is the failure value. The same low word with a nonzero high part is a large file,
    // which is clamped below.
    if (size == INVALID_FILE_SIZE && high == 0)
        return 0;
    return high != 0 ? 0xFFFFFFFFu : size;
}

bool FileStream::IsRegularFile() const
{
    return mFile.IsOpen() && GetFileType(mFile.GetHandle()) == FILE_TYPE_DISK;
}

FileStream::~FileStream() = default;

uint32_t FileStream::Read(void* buffer, uint32_t count)
{
    uint32_t done = 0;
    // A failed call returns 0, whatever done holds.
    return mFile.Read(buffer, count, &done) == HV_OK ? done : 0;
}

uint32_t FileStream::Write(const void* buffer, uint32_t count)
{
    uint32_t done = 0;
    return mFile.Write(buffer, count, &done) == HV_OK ? done : 0;
}

uint32_t FileStream::Seek(int32_t offset, int origin) { return mFile.Seek(offset, origin); }
} // namespace base
