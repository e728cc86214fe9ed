#pragma once

// An Ogg Vorbis stream read through the engine's file callbacks. The stream
// keeps the file position itself, so the engine only ever sees absolute seeks.
#include "Platform/Bass/Bass.h"
#include "Platform/Bass/Converter.h"
#include "Platform/Bass/Vorbis.h"

#include <memory>
#include <vector>

namespace bass
{
class UserFileStream
{
public:
    // Bytes read for the headers, and then between two decoded blocks,
    // before the stream is taken as ended: far above a real file's, and an
    // endless or damaged source is given up on at once.
    static constexpr QWORD kMaxHeaderBytes = 4 * 1024 * 1024;
    static constexpr QWORD kMaxPacketBytes = 4 * 1024 * 1024;

    UserFileStream(const BASS_FILEPROCS& procs, void* user);
    // Calls the close callback, once.
    ~UserFileStream();
    UserFileStream(const UserFileStream&) = delete;
    UserFileStream& operator=(const UserFileStream&) = delete;

    bool Open();
    // Converted frames into `out`; fewer than asked once the stream has ended.
    size_t Fill(float* out, size_t frames);
    bool Rewind();

private:
    static size_t ReadProc(void* ptr, size_t size, size_t count, void* source);
    static int SeekProc(void* source, ogg_int64_t offset, int whence);
    static long TellProc(void* source);

    BASS_FILEPROCS m_procs;
    void* m_user;
    QWORD m_position = 0;
    // Read since the headers began or the last block came out, and the limit.
    QWORD m_readWithoutOutput = 0;
    QWORD m_readLimit = kMaxHeaderBytes;
    std::unique_ptr<VorbisDecoder> m_decoder;
    Converter m_converter;
    std::vector<float> m_scratch;
    bool m_ended = false;
};
} // namespace bass
