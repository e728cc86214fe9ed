#include "Core/Render/GifForLibrary.h"

#include "Core/Render/PictureCheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace render
{
namespace
{
constexpr size_t kMaxSubBlockBytes = 255;

// Codes packed low bit first, after the bits already there.
class CodeWriter
{
public:
    CodeWriter(std::vector<unsigned char> bytes, uint64_t bitCount) : mBytes(std::move(bytes))
    {
        mBytes.resize(size_t((bitCount + 7) / 8));
        mBits = unsigned(bitCount % 8);
        if (mBits)
        {
            mAcc = mBytes.back() & ((1u << mBits) - 1);
            mBytes.pop_back();
        }
    }
    void Put(uint32_t code, unsigned width)
    {
        mAcc |= code << mBits;
        for (mBits += width; mBits >= 8; mBits -= 8, mAcc >>= 8)
            mBytes.push_back(uint8_t(mAcc));
    }
    std::vector<unsigned char> Done()
    {
        if (mBits)
            mBytes.push_back(uint8_t(mAcc));
        return std::move(mBytes);
    }

private:
    std::vector<unsigned char> mBytes;
    uint32_t mAcc = 0;
    unsigned mBits = 0;
};

// The data bytes of the sub-blocks from `pos`, up to `count` of them.
std::vector<unsigned char> DataBytes(const std::vector<unsigned char>& gif, size_t pos, size_t count)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(count);
    while (bytes.size() < count && pos < gif.size() && gif[pos] != 0)
    {
        const size_t length = gif[pos++];
        const size_t taken = std::min(length, count - bytes.size());
        bytes.insert(bytes.end(), gif.begin() + long(pos), gif.begin() + long(pos + taken));
        pos += length;
    }
    return bytes;
}

// The frame's data without the clear codes before its last pixel: that
// pixel's code where the first of them was, then the end code, each at the
// width the decoder reads it at.
std::vector<unsigned char> DataEndingInItsPixel(const std::vector<unsigned char>& gif, const GifFirstFrame& frame)
{
    const GifPixelAfterClear& last = *frame.lastPixelAfterClear;
    CodeWriter writer(DataBytes(gif, frame.dataBegin, size_t((last.bit + 7) / 8)), last.bit);
    writer.Put(last.pixel, last.width);
    unsigned width = last.width;
    uint32_t next = last.next;
    // A pixel after another makes a table entry, and the codes may widen with it.
    if (last.afterPixels && next < (1u << kGifMaxCodeBits) && ++next == (1u << width) && width < kGifMaxCodeBits)
        ++width;
    const uint32_t end = (1u << frame.codeSize) + 1;
    writer.Put(end, width);
    return writer.Done();
}
} // namespace

bool CutGifForLibrary(std::vector<unsigned char>& gif)
{
    const std::optional<GifFirstFrame> first = FindGifFirstFrame(gif.data(), gif.size());
    if (!first)
        return false;
    if (!first->lastPixelAfterClear)
    {
        // No frame at all: the whole file is what there is.
        gif.resize(first->end ? first->end : gif.size());
        gif.push_back(kGifTrailer);
        return true;
    }
    const std::vector<unsigned char> data = DataEndingInItsPixel(gif, *first);
    gif.resize(first->dataBegin);
    for (size_t at = 0; at < data.size(); at += kMaxSubBlockBytes)
    {
        const size_t length = std::min(kMaxSubBlockBytes, data.size() - at);
        gif.push_back(uint8_t(length));
        gif.insert(gif.end(), data.begin() + long(at), data.begin() + long(at + length));
    }
    gif.push_back(0);
    gif.push_back(kGifTrailer);
    return true;
}
} // namespace render
