#pragma once

// A C file over a stream, for a decoder that reads through stdio: it then
// reads the very stream its caller opened and checked, never the path again
// (which may meanwhile name another file).
#include <cstdio>

namespace base
{
class Stream;

// Reads and seeks the stream, which must outlive the file; closing the file
// leaves the stream open. Null when no file could be made.
FILE* OpenStreamAsFile(Stream& stream);
} // namespace base
