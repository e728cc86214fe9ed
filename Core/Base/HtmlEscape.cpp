/*
 * Builds the escaped copy one character at a time, reserving the input's length.
 */
#include "Core/Base/HtmlEscape.h"

namespace base
{
std::wstring EscapeHtml(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text)
    {
        switch (c)
        {
        // The ampersand is escaped too, so an input "&lt;" comes out as "&amp;lt;" and shows as
        // typed.
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        default: out.push_back(c); break;
        }
    }
    return out;
}
} // namespace base
