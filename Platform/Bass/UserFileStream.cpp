/*
 * Decodes Ogg Vorbis read through the engine's file callbacks. The decoder pulls bytes through
 * ReadProc, SeekProc and TellProc, which map to the engine's read, seek and length callbacks and
 * keep the position here. Fill pushes each decoded block through the Converter. Open must succeed
 * before Fill or Rewind. A budget of bytes read without output makes reads return 0, as at the end
 * of the file, once it is spent: the header limit during Open, the packet limit after.
 */
#include "Platform/Bass/UserFileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace bass
{
UserFileStream::UserFileStream(const BASS_FILEPROCS& procs, void* user)
    : m_procs(procs)
    , m_user(user)
    , m_decoder(std::make_unique<VorbisDecoder>())
{
}

UserFileStream::~UserFileStream()
{
    // The decoder goes first, while the file it reads from is still open.
    m_decoder.reset();
    if (m_procs.close)
        m_procs.close(m_user);
}

bool UserFileStream::Open()
{
    // Reading, seeking and length are all needed; close is optional.
    if (!m_procs.read || !m_procs.seek || !m_procs.length)
        return false;
    ov_callbacks callbacks{ReadProc, SeekProc, nullptr, TellProc};
    m_readWithoutOutput = 0;
    m_readLimit = kMaxHeaderBytes;
    if (!m_decoder->Open(this, callbacks))
        return false;
    m_readWithoutOutput = 0;
    // From here on, the budget counts the bytes between decoded blocks.
    m_readLimit = kMaxPacketBytes;
    return m_converter.Open(AUDIO_F32SYS, m_decoder->Channels(), m_decoder->Rate());
}

size_t UserFileStream::Fill(float* out, size_t frames)
{
    // Frames the converter still holds from the last call go out first.
    size_t produced = m_converter.Get(out, frames);
    while (produced < frames && !m_ended)
    {
        m_scratch.clear();
        long got = m_decoder->Read(m_scratch, 1024);
        if (got > 0)
        {
            // Every decoded block renews the budget, so the packet limit applies per block.
            m_readWithoutOutput = 0;
            if (!m_converter.Put(m_scratch.data(), m_scratch.size() * sizeof(float)))
                m_ended = true;
        }
        else
        {
            m_ended = true;
        }
        // Flush runs on the pass that sets m_ended, before the last Get.
        if (m_ended)
            m_converter.Flush();
        // Two floats per frame.
        produced += m_converter.Get(out + produced * 2, frames - produced);
    }
    return produced;
}

bool UserFileStream::Rewind()
{
    m_converter.Clear();
    m_readWithoutOutput = 0;
    // A failed rewind leaves the stream ended, so Fill gives 0 frames.
    m_ended = !m_decoder->Rewind();
    return !m_ended;
}

size_t UserFileStream::ReadProc(void* ptr, size_t size, size_t count, void* source)
{
    auto* self = static_cast<UserFileStream*>(source);
    size_t want = size * count;
    if (want == 0)
        return 0;
    if (want > 0x7fffffff)
        want = 0x7fffffff;
    // Past the limit the source reads as ended.
    if (self->m_readWithoutOutput >= self->m_readLimit)
        return 0;
    // Clamped to what is left of the budget: with 100 bytes left, a 4096-byte request asks for
    // 100.
    want = std::min<size_t>(want, size_t(self->m_readLimit - self->m_readWithoutOutput));
    DWORD got = self->m_procs.read(ptr, static_cast<DWORD>(want), self->m_user);
    // 0xFFFFFFFF, or more bytes than asked, counts as a failed read.
    if (got == 0xFFFFFFFFu || got > want)
    {
        // vorbisfile tells a failed read from the end of the file by errno.
        errno = EIO;
        return 0;
    }
    self->m_position += got;
    self->m_readWithoutOutput += got;
    // Whole items only, as fread counts them.
    return got / size;
}

int UserFileStream::SeekProc(void* source, ogg_int64_t offset, int whence)
{
    auto* self = static_cast<UserFileStream*>(source);
    ogg_int64_t base = 0;
    // SEEK_SET uses base 0; the engine always gets an absolute offset.
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(self->m_position);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(self->m_procs.length(self->m_user));
    ogg_int64_t target = base + offset;
    if (target < 0 || !self->m_procs.seek(static_cast<QWORD>(target), self->m_user))
        return -1;
    self->m_position = static_cast<QWORD>(target);
    return 0;
}

long UserFileStream::TellProc(void* source)
{
    return static_cast<long>(static_cast<UserFileStream*>(source)->m_position);
}
} // namespace bass
