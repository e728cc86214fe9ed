/*
 * Puts every lookup through two gates before the container's own Do* answers. First, a name
 * leaving the root is refused and logged once per name. Then a path under a mounted prefix whose
 * pack exists here is handed, minus the prefix, to an Archiver kept per pack path. Open, existence
 * tests and listings recurse into that Archiver, which applies the same gates to the rest. Misses
 * are reported under CallerPath, so a pack's miss keeps its prefix.
 */
#include "Core/File/FileContainer.h"

#include "Core/Base/LookupMiss.h"
#include "Core/Base/NormalizePath.h"
#include "Core/Base/Paths.h"
#include "Core/File/Archiver.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/PsdFile.h"
#include "Core/File/PsdFolder.h"
#include "Core/File/RootedName.h"

namespace file
{
namespace
{
// Tried in this order, the document first and then the bare name, so path + "" is the path as
// given.
const wchar_t* const kImageDocumentExtensions[] = {L".psd", L""};
}

FileContainer::FileContainer(bool packed)
    : m_packed(packed)
{
}

// Defaulted here, where Archiver is complete, since the pack cache holds Archivers by unique_ptr
// and the header only declares the class.
FileContainer::~FileContainer() = default;

bool FileContainer::StaysInRoot(const std::wstring& path)
{
    const std::wstring why = WhyNameLeavesRoot(path);
    if (why.empty())
        return true;
    // A layout asks for one atlas once per layer: said once.
    if (m_refusedNames.insert(path).second)
        LogNameLeavingRoot(path, why);
    return false;
}

Archiver* FileContainer::ResolveMount(const std::wstring& path, std::wstring& rest)
{
    for (const auto& [prefix, packPath] : FileManager::Instance()->mountTable)
    {
        if (path.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Checked by this container's own lookup, not through mounts; a prefix whose pack is
        // absent falls through to later mounts or to loose files.
        if (!DoFileExists(packPath, nullptr, 0, nullptr))
            continue;
        // One Archiver per pack path, built on first use and reused; the first matching prefix in
        // the table wins. Prefix "p/" with path "p/a.csv" gives rest "a.csv".
        std::unique_ptr<Archiver>& archiver = m_archives[packPath];
        if (!archiver)
            archiver = std::make_unique<Archiver>(prefix, packPath, this);
        rest = path.substr(prefix.size());
        return archiver.get();
    }
    return nullptr;
}

FileInfo* FileContainer::Open(const std::wstring& path, const wchar_t* const* extensions, int count,
                              int* foundIndex)
{
    if (!StaysInRoot(path))
        return nullptr;
    std::wstring rest;
    // The pack's own Open checks rest again and applies mounts inside the pack.
    if (Archiver* pack = ResolveMount(path, rest))
        return pack->Open(rest, extensions, count, foundIndex);

    int found = 0;
    if (!DoFileExists(path, extensions, count, &found))
    {
        base::ReportLookupMiss(base::LookupMissKind::File, CallerPath(path));
        return nullptr;
    }
    if (foundIndex)
        *foundIndex = found;
    // With extensions {".a", ".b"} and found 1, "x/y" opens as "x/y.b", while the FileInfo's name
    // comes from path without the extension; the caller owns the new FileInfo.
    const std::wstring fullPath = HasExtensionList(extensions, count) ? path + extensions[found] : path;
    return new FileInfo(base::GetFileName(path), fullPath, this, m_packed);
}

base::Stream* FileContainer::OpenStream(const std::wstring& path)
{
    // No mount is resolved here, so a path under a mounted prefix reaches this container's own
    // files.
    return StaysInRoot(path) ? DoOpenStream(path) : nullptr;
}

base::StreamCreator* FileContainer::OpenStreamCreator(const std::wstring& path)
{
    return StaysInRoot(path) ? DoOpenStreamCreator(path) : nullptr;
}

bool FileContainer::FileExists(const std::wstring& path, const wchar_t* const* extensions, int count,
                               int* foundIndex)
{
    if (!StaysInRoot(path))
        return false;
    std::wstring rest;
    if (Archiver* pack = ResolveMount(path, rest))
        return pack->FileExists(rest, extensions, count, foundIndex);
    return DoFileExists(path, extensions, count, foundIndex);
}

bool FileContainer::DirectoryExists(const std::wstring& path)
{
    if (!StaysInRoot(path))
        return false;
    std::wstring rest;
    if (Archiver* pack = ResolveMount(path, rest))
        return pack->DirectoryExists(rest);
    return DoDirectoryExists(path);
}

HVResultEnum FileContainer::ListFiles(const std::wstring& folder, bool recursive, std::vector<std::wstring>& out,
                                      bool relative)
{
    if (!StaysInRoot(folder))
        return HV_OK; // listed as a missing folder is: nothing
    const std::wstring normal = base::NormalizePath(folder);
    // full and folder start equal; a mount replaces only folder with the path inside the pack,
    // keeping full as the caller named it.
    return ListFilesFrom(normal, normal, recursive, out, relative);
}

HVResultEnum FileContainer::ListDirectories(const std::wstring& folder, std::vector<std::wstring>& out,
                                            bool relative)
{
    if (!StaysInRoot(folder))
        return HV_OK; // listed as a missing folder is: nothing
    const std::wstring normal = base::NormalizePath(folder);
    return ListDirectoriesFrom(normal, normal, out, relative);
}

HVResultEnum FileContainer::ListFilesFrom(const std::wstring& full, const std::wstring& folder, bool recursive,
                                          std::vector<std::wstring>& out, bool relative)
{
    std::wstring rest;
    if (Archiver* pack = ResolveMount(folder, rest))
        return pack->ListFilesFrom(full, rest, recursive, out, relative);
    return DoListFiles(full, folder, L"", recursive, out, relative);
}

HVResultEnum FileContainer::ListDirectoriesFrom(const std::wstring& full, const std::wstring& folder,
                                                std::vector<std::wstring>& out, bool relative)
{
    std::wstring rest;
    if (Archiver* pack = ResolveMount(folder, rest))
        return pack->ListDirectoriesFrom(full, rest, out, relative);
    return DoListDirectories(full, folder, L"", out, relative);
}

ImageContainer* FileContainer::OpenImageContainer(const std::wstring& path)
{
    if (!StaysInRoot(path))
        return nullptr;
    std::wstring rest;
    if (Archiver* pack = ResolveMount(path, rest))
        return pack->OpenImageContainer(rest);
    // A folder is preferred over a document of the same name.
    if (DoDirectoryExists(path))
        return new PsdFolder(path, this);
    int found = 0;
    if (DoFileExists(path, kImageDocumentExtensions, 2, &found))
        return new PsdFile(path + kImageDocumentExtensions[found], this);
    base::ReportLookupMiss(base::LookupMissKind::ImageContainer, CallerPath(path));
    return nullptr;
}
}
