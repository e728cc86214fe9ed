#include "Core/File/DataFile.h"

#include "Core/Base/FileStream.h"
#include "Core/Base/LogBlockStyle.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/RootedName.h"

#include <filesystem>
#include <system_error>

namespace file
{
namespace
{
const wchar_t* const kEmpty = L"empty";
const wchar_t* const kPastBudget = L"not read: the files read before it cost all the load may spend";

// Whether the whole of a file of the kind is read when it is opened: a
// stream played as it goes, or the pack whose entries are read one by one,
// costs a load nothing at its opening.
bool ReadAtOpening(DataKind kind)
{
    return kind != DataKind::Music && kind != DataKind::Video && kind != DataKind::Pack;
}

// Why a path that did not open is not simply missing: a folder in place of
// the file, or a name that leads nowhere (a link loop, a dangling link).
// named: the name that stands there, with the extension it was tried with.
std::wstring WhyNotOpened(const std::wstring& path, const wchar_t* const* extensions, int count, std::wstring& named)
{
    // Already refused, with its line, by the file manager.
    if (!WhyNameLeavesRoot(path).empty())
        return std::wstring();
    FileManager* files = FileManager::Instance();
    const int tries = HasExtensionList(extensions, count) ? count : 1;
    for (int i = 0; i < tries; ++i)
    {
        named = HasExtensionList(extensions, count) ? path + extensions[i] : path;
        // Already refused, with its line, by the disk's lookup.
        if (files->LedOut(named))
            return std::wstring();
        if (files->DirectoryExists(named))
            return L"a folder, not a file";
        std::error_code error;
        const auto status = std::filesystem::symlink_status(base::WideToUtf8(named), error);
        if (!error && std::filesystem::is_symlink(status))
            return L"a link that leads to no file";
    }
    return std::wstring();
}

// The opened stream when it may be read as the kind, else null with why.
// How a refusal is told: in the log, or only to the reader, which reports it.
enum class Told
{
    kLogged,
    kToReader,
};

std::unique_ptr<base::Stream> Checked(base::Stream* opened, const std::wstring& path, DataKind kind, std::wstring& why,
                                      Told told = Told::kLogged)
{
    std::unique_ptr<base::Stream> stream(opened);
    if (!stream)
        return nullptr;
    why = RefusalOf(*stream, kind);
    FileManager* files = FileManager::Instance();
    if (why.empty() && ReadAtOpening(kind) && files->GetReadMeter() && !files->GetReadMeter()(path, stream->Size()))
    {
        // Nothing wrong with the file: the load says what cost it.
        why = kPastBudget;
        files->LeaveUnread(path);
        files->LeaveUnread(PlayerFileName(path));
        HV_LOG(L"%s %s\n") % PlayerFileName(path) % why;
        return nullptr;
    }
    if (why.empty())
        return stream;
    if (told == Told::kLogged || why == kEmpty)
        LogDamagedDataFile(path, why);
    return nullptr;
}

// The file through the file manager's mounts, its name with the extension
// that found it in named; null with why (logged) unless it is simply missing.
std::unique_ptr<base::Stream> OpenFound(const std::wstring& path, DataKind kind, const wchar_t* const* extensions,
                                        int count, int* foundIndex, std::wstring& named, std::wstring& why,
                                        Told told = Told::kLogged)
{
    int found = 0;
    const std::unique_ptr<FileInfo> info(FileManager::Instance()->Open(path, extensions, count, &found));
    if (!info)
    {
        why = WhyNotOpened(path, extensions, count, named);
        if (!why.empty() && told == Told::kLogged)
            LogDamagedDataFile(named, why);
        return nullptr;
    }
    if (foundIndex)
        *foundIndex = found;
    named = HasExtensionList(extensions, count) ? path + extensions[found] : path;
    return Checked(info->OpenStream(), named, kind, why, told);
}

// The whole of a stream, false and a log line when a read falls short.
bool ReadWhole(base::Stream& stream, const std::wstring& path, std::string& bytes, Told told)
{
    const uint64_t size = stream.Size();
    bytes.assign(size, '\0');
    stream.Seek(0, 0);
    const uint32_t got = size ? stream.Read(bytes.data(), uint32_t(size)) : 0;
    if (got == size)
        return true;
    // The file shrank since it was opened, or its pack was cut.
    if (told == Told::kLogged)
        LogDamagedDataFile(path, L"cut short: " + std::to_wstring(got) + L" of " + std::to_wstring(size) +
                                     L" bytes read");
    bytes.clear();
    return false;
}

// The whole of an opened, checked stream; an empty one is read as empty.
DataFileRead ReadChecked(std::unique_ptr<base::Stream> stream, const std::wstring& path, std::wstring why,
                         Told told = Told::kLogged)
{
    DataFileRead result;
    if (why == kEmpty)
        result.read = true; // logged as empty; its reader decides
    else if (!why.empty())
        result.refusal = std::move(why);
    else if (stream)
        result.read = ReadWhole(*stream, path, result.bytes, told);
    if (stream && !result.read)
        result.refusal = L"cut short";
    return result;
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

void LogUnopenedDataFile(const std::wstring& path, const wchar_t* const* extensions, int count)
{
    std::wstring named;
    const std::wstring why = WhyNotOpened(path, extensions, count, named);
    if (!why.empty())
        LogDamagedDataFile(named, why);
}

void LogDamagedDataFile(const std::wstring& path, const std::wstring& why)
{
    // Nothing is known of a file the load's budget left unread: the guard
    // said so, and what its reader makes of it is no damage.
    if (why == kPastBudget || FileManager::Instance()->WasLeftUnread(path))
        return;
    // Some files may be empty (a sheet a level does not need): the reader
    // says whether that is damage.
    if (why == kEmpty || why == kMissingFile)
    {
        HV_LOG(L"%s is %s\n") % PlayerFileName(path) % why;
        return;
    }
    HV_LOG(L"%s is damaged: %s\n").SetStyle(base::LogBlockStyle()) % PlayerFileName(path) % why;
}

std::unique_ptr<base::Stream> OpenDataFile(const std::wstring& path, DataKind kind, const wchar_t* const* extensions,
                                           int count, int* foundIndex)
{
    std::wstring named;
    std::wstring why;
    return OpenFound(path, kind, extensions, count, foundIndex, named, why);
}

std::unique_ptr<base::Stream> OpenNamedDataFile(const std::wstring& path, DataKind kind,
                                                const wchar_t* const* extensions, int count, int* foundIndex)
{
    std::wstring named;
    std::wstring why;
    std::unique_ptr<base::Stream> stream = OpenFound(path, kind, extensions, count, foundIndex, named, why);
    // Refused or leading nowhere: already said.
    if (stream || !why.empty() || !WhyNameLeavesRoot(path).empty())
        return stream;
    LogDamagedDataFile(HasExtensionList(extensions, count) ? path + extensions[0] : path, kMissingFile);
    return nullptr;
}

std::unique_ptr<base::Stream> OpenDataFileIn(FileContainer& container, const std::wstring& path, DataKind kind)
{
    const std::unique_ptr<FileInfo> info(container.Open(path));
    std::wstring why;
    return info ? Checked(info->OpenStream(), container.CallerPath(path), kind, why) : nullptr;
}

std::unique_ptr<base::Stream> OpenLooseDataFile(const std::wstring& path, DataKind kind)
{
    std::wstring why;
    return Checked(FileManager::Instance()->OpenStream(path), path, kind, why);
}

std::unique_ptr<base::Stream> AcceptDataStream(base::Stream* opened, const std::wstring& path, DataKind kind)
{
    std::wstring why;
    return Checked(opened, path, kind, why);
}

bool ReadDataStream(base::Stream& stream, const std::wstring& path, std::string& bytes)
{
    return ReadWhole(stream, path, bytes, Told::kLogged);
}

DataFileRead ReadDataFile(const std::wstring& path, DataKind kind, const wchar_t* const* extensions, int count,
                          int* foundIndex)
{
    std::wstring named;
    std::wstring why;
    std::unique_ptr<base::Stream> stream = OpenFound(path, kind, extensions, count, foundIndex, named, why);
    return ReadChecked(std::move(stream), named, std::move(why));
}

DataFileRead ReadDataFileForItsReader(const std::wstring& path, DataKind kind)
{
    std::wstring named;
    std::wstring why;
    std::unique_ptr<base::Stream> stream = OpenFound(path, kind, nullptr, 0, nullptr, named, why, Told::kToReader);
    return ReadChecked(std::move(stream), named, std::move(why), Told::kToReader);
}

DataFileRead ReadDataFileIn(FileContainer& container, const std::wstring& path, DataKind kind)
{
    const std::unique_ptr<FileInfo> info(container.Open(path));
    if (!info)
        return DataFileRead();
    const std::wstring named = container.CallerPath(path);
    std::wstring why;
    std::unique_ptr<base::Stream> stream = Checked(info->OpenStream(), named, kind, why);
    return ReadChecked(std::move(stream), named, std::move(why));
}
} // namespace file
