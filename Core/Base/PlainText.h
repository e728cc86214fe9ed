#pragma once

// Whether bytes read as a text file are text: sheets and lists are UTF-8
// with tabs and line breaks, so a control byte or a broken UTF-8 sequence
// means the file is something else (random bytes, a binary file).
#include <string>

namespace base
{
// Why the bytes are not plain UTF-8 text, naming the first bad byte's
// offset; empty when they are.
std::wstring FindNonTextByte(const std::string& bytes);
} // namespace base
