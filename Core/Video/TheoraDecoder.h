#pragma once

// Ogg/Theora decoding over an engine stream through libtheora's legacy
// decoding interface.
#include <ogg/ogg.h>
#include <theora/theora.h>

#include <cstdint>

namespace base
{
class Stream;
}

namespace video
{
class TheoraDecoder
{
public:
    // Bytes read for the headers, and then for any one packet, before the
    // stream is taken as damaged: far above a real video's, and a device
    // of endless bytes is given up on at once.
    static constexpr uint32_t kMaxHeaderBytes = 4 * 1024 * 1024;
    static constexpr uint32_t kMaxPacketBytes = 16 * 1024 * 1024;
    // A larger frame (the shipped one is 1024x768) would cost the decoder's
    // frames and the picture's copies hundreds of megabytes.
    static constexpr uint64_t kMaxFramePixels = 4096 * 2304;

    TheoraDecoder();
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // Takes the stream; 0 once the three headers are read, 1 on any failure
    // (the stream is then deleted and the decoder stays closed).
    int Open(base::Stream* stream);
    // Decodes the next frame. The end of the data closes the decoder and sets
    // end; that is not a failure. 1 on a bad packet or a failed output.
    int ReadFrame(bool* end);
    // After the end: the data ended before the video's last page (a file cut
    // short, or a packet that never came whole).
    bool EndedShort() const { return m_endedShort; }
    // The last decoded frame into at most width x height pixels.
    void ConvertToRGB(int pitch, uint32_t* pixels, uint32_t width, uint32_t height) const;
    // Releases everything; nothing without a stream.
    void Close();

    const theora_info& GetInfo() const { return m_info; }
    const yuv_buffer& GetYuv() const { return m_yuv; }
    float GetFrameDuration() const { return m_frameDuration; }
    uint32_t GetFrameCount() const { return m_frameCount; }
    bool IsOpen() const { return m_stream != nullptr; }

private:
    // Reads up to one block into the sync state; false when nothing came or
    // the bytes read since the last packet came out reach the limit.
    bool ReadBlock(uint32_t limit);
    int ReadHeaders();
    // Hands the page read to the video's stream, noting its last page.
    void PageIn();
    void Zero();

    ogg_stream_state m_streamState;
    ogg_sync_state m_syncState;
    ogg_page m_page;
    ogg_packet m_packet;
    theora_comment m_comment;
    theora_info m_info;
    theora_state m_state;
    yuv_buffer m_yuv;
    float m_frameDuration = 0.0f;
    uint32_t m_frameCount = 0;
    uint32_t m_bytesWithoutPacket = 0;
    // The video's end-of-stream page was read.
    bool m_lastPageSeen = false;
    bool m_endedShort = false;
    base::Stream* m_stream = nullptr;
};
} // namespace video
