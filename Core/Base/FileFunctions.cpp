#include "Core/Base/FileFunctions.h"

#include "Core/Base/NormalizePath.h"
#include "Core/Base/Paths.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"

namespace base
{
namespace
{
std::string UpToFirstZero(const std::string& bytes)
{
    return std::string(bytes.c_str());
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kByteOrderMarkBytes = 3;
}

std::string ReadTextFile(const std::wstring& path, file::DataKind kind, bool* hadByteOrderMark)
{
    if (hadByteOrderMark)
        *hadByteOrderMark = false;
    std::string bytes;
    if (!file::ReadDataFile(path, kind, bytes))
        return {};
    if (bytes.compare(0, kByteOrderMarkBytes, kByteOrderMark) == 0)
    {
        if (hadByteOrderMark)
            *hadByteOrderMark = true;
        bytes.erase(0, kByteOrderMarkBytes);
    }
    return bytes;
}

std::string ReadWholeFile(const std::wstring& path, file::DataKind kind)
{
    std::string bytes;
    return file::ReadDataFile(path, kind, bytes) ? UpToFirstZero(bytes) : std::string();
}

HVResultEnum CreateDirectories(const std::wstring& path)
{
    return CreateDirectoryTree(StripTrailingSeparators(NormalizePath(path)));
}

HVResultEnum CreateDirectoryTree(const std::wstring& path)
{
    file::FileManager* files = file::FileManager::Instance();
    if (files->DirectoryExists(path))
        return HV_OK;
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
