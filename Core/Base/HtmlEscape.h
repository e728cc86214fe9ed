#pragma once

// Text made safe to stand in an HTML page as text: a name or a value read
// from a file never becomes markup of the page.
#include <string>

namespace base
{
// & < > and " written as their character references; everything else as it is.
std::wstring EscapeHtml(const std::wstring& text);
} // namespace base
