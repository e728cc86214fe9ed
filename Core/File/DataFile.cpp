#include "Core/File/DataFile.h"

#include "Core/Base/FileStream.h"
#include "Core/Base/LogBlockStyle.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"

#include <filesystem>
#include <system_error>

namespace file
{
namespace
{
const wchar_t* const kEmpty = L"empty";

// Why a path that did not open is not simply missing: a folder in place of
// the file, or a name that leads nowhere (a link loop, a dangling link).
// named: the name that stands there, with the extension it was tried with.
std::wstring WhyNotOpened(const std::wstring& path, const wchar_t* const* extensions, int count, std::wstring& named)
{
    FileManager* files = FileManager::Instance();
    const int tries = HasExtensionList(extensions, count) ? count : 1;
    for (int i = 0; i < tries; ++i)
    {
        named = HasExtensionList(extensions, count) ? path + extensions[i] : path;
        if (files->DirectoryExists(named))
            return L"a folder, not a file";
        std::error_code error;
        const auto status = std::filesystem::symlink_status(base::WideToUtf8(named), error);
        if (!error && std::filesystem::is_symlink(status))
            return L"a link that leads to no file";
    }
    return std::wstring();
}

std::unique_ptr<base::Stream> Accepted(base::Stream* opened, const std::wstring& path, DataKind kind)
{
    std::unique_ptr<base::Stream> stream(opened);
    if (!stream)
        return nullptr;
    const std::wstring why = RefusalOf(*stream, kind);
    if (why.empty())
        return stream;
    LogDamagedDataFile(path, why);
    return nullptr;
}
} // namespace

std::wstring PlayerFileName(const std::wstring& path)
{
    for (const auto& [prefix, packPath] : FileManager::Instance()->mountTable)
    {
        if (path.compare(0, prefix.size(), prefix) == 0 && FileManager::Instance()->DoFileExists(packPath, nullptr, 0, nullptr))
            return packPath + L" (" + path + L")";
    }
    return path;
}

std::wstring RefusalOf(const base::Stream& stream, DataKind kind)
{
    // A device or a FIFO has no size to trust and may never end. An entry
    // of a pack is a window onto the pack, which was checked when mounted.
    const auto* loose = dynamic_cast<const base::FileStream*>(&stream);
    if (loose && !loose->IsRegularFile())
        return L"not a regular file";
    const uint64_t size = stream.Size();
    if (size == 0)
        return kEmpty;
    if (size > DataCap(kind))
        return std::to_wstring(size) + L" bytes, above the limit " + std::to_wstring(DataCap(kind));
    return std::wstring();
}

void LogDamagedDataFile(const std::wstring& path, const std::wstring& why)
{
    // Some files may be empty (a sheet a level does not need): the reader
    // says whether that is damage.
    if (why == kEmpty)
    {
        HV_LOG(L"%s is empty\n") % PlayerFileName(path);
        return;
    }
    HV_LOG(L"%s is damaged: %s\n").SetStyle(base::LogBlockStyle()) % PlayerFileName(path) % why;
}

std::unique_ptr<base::Stream> OpenDataFile(const std::wstring& path, DataKind kind, const wchar_t* const* extensions,
                                           int count, int* foundIndex)
{
    int found = 0;
    const std::unique_ptr<FileInfo> info(FileManager::Instance()->Open(path, extensions, count, &found));
    if (!info)
    {
        std::wstring named;
        const std::wstring why = WhyNotOpened(path, extensions, count, named);
        if (!why.empty())
            LogDamagedDataFile(named, why);
        return nullptr;
    }
    if (foundIndex)
        *foundIndex = found;
    return Accepted(info->OpenStream(), HasExtensionList(extensions, count) ? path + extensions[found] : path, kind);
}

std::unique_ptr<base::Stream> OpenDataFileIn(FileContainer& container, const std::wstring& path, DataKind kind)
{
    const std::unique_ptr<FileInfo> info(container.Open(path));
    if (!info)
        return nullptr;
    return Accepted(info->OpenStream(), container.CallerPath(path), kind);
}

bool ReadDataStream(base::Stream& stream, const std::wstring& path, DataKind kind, std::string& bytes)
{
    bytes.clear();
    const std::wstring why = RefusalOf(stream, kind);
    if (!why.empty())
    {
        LogDamagedDataFile(path, why);
        return false;
    }
    const uint32_t size = stream.Size();
    bytes.assign(size, '\0');
    stream.Seek(0, 0);
    if (stream.Read(bytes.data(), size) != size)
    {
        bytes.clear();
        return false;
    }
    return true;
}

bool ReadDataFile(const std::wstring& path, DataKind kind, std::string& bytes)
{
    bytes.clear();
    const std::unique_ptr<base::Stream> stream = OpenDataFile(path, kind);
    return stream && ReadDataStream(*stream, path, kind, bytes);
}
} // namespace file
