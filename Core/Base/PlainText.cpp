/*
 * Walks the bytes one UTF-8 sequence at a time. A control byte other than tab or a line end stops
 * the walk, and so does DEL. A lead byte sets how many continuation bytes must follow, and each of
 * those must be 10xxxxxx. The first failure becomes a message giving the byte's value and offset.
 */
#include "Core/Base/PlainText.h"

namespace base
{
namespace
{
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuation = 0x80;

// How many continuation bytes the lead byte announces; -1 for a byte that
// cannot lead a sequence (a continuation, an overlong 0xC0/0xC1, above 0xF4).
int ContinuationsAfter(unsigned char lead)
{
    if (lead < 0x80)
        return 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 2;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 3;
    return -1;
}

bool IsAllowedControl(unsigned char c) { return c == '\t' || c == '\n' || c == '\r'; }

std::wstring BadByteAt(size_t at, unsigned char c)
{
    return L"byte " + std::to_wstring(c) + L" at offset " + std::to_wstring(at) + L" is not text";
}
} // namespace

std::wstring FindNonTextByte(const std::string& bytes)
{
    const size_t size = bytes.size();
    for (size_t i = 0; i < size;)
    {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if ((c < kFirstPrintable && !IsAllowedControl(c)) || c == kDelete)
            return BadByteAt(i, c);
        const int continuations = ContinuationsAfter(c);
        // size - i counts the bytes left, the lead included, and it must exceed the continuations.
        // So 0xC3 as the last byte (size - i == 1) is refused without reading past the end.
        if (continuations < 0 || size - i <= size_t(continuations))
            return BadByteAt(i, c);
        for (int k = 1; k <= continuations; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & kContinuationMask) != kContinuation)
                return BadByteAt(i + k, static_cast<unsigned char>(bytes[i + k]));
        i += size_t(continuations) + 1;
    }
    return std::wstring();
}
} // namespace base
