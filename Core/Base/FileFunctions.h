#pragma once

// Whole-file reading and folder creation through the file manager, so files
// inside a mounted pack read like loose ones.
#include "Core/Base/Result.h"
#include "Core/File/DataFile.h"

#include <string>

namespace base
{
// The file's whole text, a leading UTF-8 byte-order mark removed (and
// reported through hadByteOrderMark); "" when it cannot be read or is refused
// as a file of its kind (see file::OpenDataFile). A zero byte stays in the
// text: a damaged byte must not hide every line after it.
std::string ReadTextFile(const std::wstring& path, file::DataKind kind, bool* hadByteOrderMark = nullptr);
// The file's bytes up to the first zero byte, a byte-order mark kept.
std::string ReadWholeFile(const std::wstring& path, file::DataKind kind);
// The bytes without a leading UTF-8 byte-order mark, reported through hadByteOrderMark.
std::string WithoutByteOrderMark(std::string bytes, bool* hadByteOrderMark = nullptr);
// The bytes up to the first zero byte.
std::string UpToFirstZero(const std::string& bytes);

// Creates the folder and every missing parent.
HVResultEnum CreateDirectories(const std::wstring& path);
// 0 when the folder exists; otherwise its parent first, then the folder.
HVResultEnum CreateDirectoryTree(const std::wstring& path);
}
