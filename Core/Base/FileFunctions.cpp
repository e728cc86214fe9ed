/*
 * Reads whole files through the data-file reader and trims them to text. Folder chains are made by
 * recursing up to the nearest existing folder, then creating each missing one on the way back
 * down.
 */
#include "Core/Base/FileFunctions.h"

#include "Core/Base/NormalizePath.h"
#include "Core/Base/Paths.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"

namespace base
{
namespace
{
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kByteOrderMarkBytes = 3;
}

std::string UpToFirstZero(const std::string& bytes)
{
    // c_str() stops at the first zero byte, so the copy drops that byte and everything after it:
    // "a\0b" gives "a".
    return std::string(bytes.c_str());
}

std::string WithoutByteOrderMark(std::string bytes, bool* hadByteOrderMark)
{
    // On a text shorter than three bytes, compare looks at what is there and returns nonzero. So
    // an empty or short text reports no mark and is returned unchanged.
    const bool had = bytes.compare(0, kByteOrderMarkBytes, kByteOrderMark) == 0;
    if (hadByteOrderMark)
        *hadByteOrderMark = had;
    if (had)
        bytes.erase(0, kByteOrderMarkBytes);
    return bytes;
}

std::string ReadTextFile(const std::wstring& path, file::DataKind kind, bool* hadByteOrderMark)
{
    return WithoutByteOrderMark(file::ReadDataFile(path, kind).bytes, hadByteOrderMark);
}

std::string ReadWholeFile(const std::wstring& path, file::DataKind kind)
{
    return UpToFirstZero(file::ReadDataFile(path, kind).bytes);
}

HVResultEnum CreateDirectories(const std::wstring& path)
{
    return CreateDirectoryTree(StripTrailingSeparators(NormalizePath(path)));
}

HVResultEnum CreateDirectoryTree(const std::wstring& path)
{
    // A folder of the program's own (the user-data folder), not a data name:
    // asked of the disk itself.
    file::FileManager* files = file::FileManager::Instance();
    if (files->DoDirectoryExists(path))
        return HV_OK;
    // An empty parent ends the recursion. A failure anywhere up the chain is returned as it is,
    // and no folder below it is created.
    const std::wstring parent = StripTrailingSeparators(GetDirectory(path));
    if (!parent.empty())
    {
        const HVResultEnum result = CreateDirectoryTree(parent);
        if (result != HV_OK)
            return result;
    }
    return files->CreateDirectory(path);
}
}
