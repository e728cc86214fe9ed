/*
 * Serves files from disk for the container interface and splits every path by its first character.
 * Relative data-root paths are opened or searched only through the beneath helpers, while absolute
 * user-data paths go to the plain Win32 calls. Lookups, existence checks and listings all pass
 * through FindFirst. A relative open or search that fails reports through TellLinkOut, which
 * records the path for LedOut and logs each distinct path, link and target once.
 */
#include "Core/File/FileManagerWin32.h"

#include "Core/Base/FileStream.h"
#include "Core/Base/StreamCreator.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/RootedName.h"
#include "Platform/Win32/OpenBeneath.h"
#include "Platform/Win32/Directories.h"
#include "Platform/Win32/FileReplace.h"

namespace file
{
namespace
{
const std::wstring kListAll = L"/*";

// A path of the data root is relative; the user-data folder's are absolute,
// below a root of the program's own.
bool InDataRoot(const std::wstring& path)
{
    // An empty path counts as data-root, so it also goes through the beneath check.
    return path.empty() || path.front() != L'/';
}

// Opens the data root's file anew for each stream asked of it.
class DataRootStreamCreator : public base::StreamCreator
{
public:
    DataRootStreamCreator(FileManagerWin32& files, const std::wstring& path) : mFiles(files), mPath(path) {}
    HVResultEnum Create(base::Stream** stream) override
    {
        // Each Create reopens through DoOpenStream, so every stream gets the same beneath check
        // and link reporting as a direct open; the creator keeps a reference to the manager and
        // must not outlive it.
        base::Stream* opened = mFiles.DoOpenStream(mPath);
        if (!opened)
            return HV_FAIL;
        *stream = opened;
        return HV_OK;
    }

private:
    FileManagerWin32& mFiles;
    std::wstring mPath;
};
}

HANDLE FileManagerWin32::FindFirst(const std::wstring& path, WIN32_FIND_DATAW& data)
{
    if (!InDataRoot(path))
        return FindFirstFileW(path.c_str(), &data);
    win32::LinkOut out;
    const HANDLE found = win32::FindFirstFileBeneath(path.c_str(), &data, &out);
    // A listing is told by its folder's name.
    const std::wstring named = path.ends_with(kListAll) ? path.substr(0, path.size() - kListAll.size()) : path;
    if (found == INVALID_HANDLE_VALUE)
        TellLinkOut(named, out);
    return found;
}

void FileManagerWin32::TellLinkOut(const std::wstring& path, const win32::LinkOut& out)
{
    // Nothing led out: the name is simply missing.
    if (out.target.empty())
        return;
    // A layout asks for one atlas once per layer: said once, unless the link changed.
    const std::wstring link = base::Utf8ToWide(out.link);
    const std::wstring target = base::Utf8ToWide(out.target);
    // The path is recorded for LedOut before the once-only check, so it is recorded even when the
    // log line is skipped.
    m_linksOut.insert(path);
    if (!m_toldLinksOut.insert(path + L"\n" + link + L"\n" + target).second)
        return;
    LogLinkLeavingRoot(path, link, target);
}

FileManagerWin32::Kind FileManagerWin32::Lookup(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirst(path, data);
    if (h == INVALID_HANDLE_VALUE)
        return Kind::Missing;
    // Only the first match is looked at; its attributes decide between file and folder, and the
    // search handle is closed before returning.
    FindClose(h);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Directory : Kind::File;
}

template <class Visit>
void FileManagerWin32::Enumerate(const std::wstring& folder, Visit visit)
{
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirst(folder + L"*", data);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring name = data.cFileName;
        // The "." and ".." entries are skipped so a listing never revisits the folder or climbs to
        // its parent.
        if (name.empty() || name == L"." || name == L"..")
            continue;
        visit(name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(h, &data));
    FindClose(h);
}

base::Stream* FileManagerWin32::DoOpenStream(const std::wstring& path)
{
    auto* stream = new base::FileStream;
    if (!InDataRoot(path))
    {
        // Access 0 with disposition 2 opens the user-data file for reading only, and only if it
        // already exists.
        if (stream->GetFile().Open(path, 0, 2) != HV_OK)
        {
            // On failure the stream is freed here; on success the caller owns the returned stream.
            delete stream;
            return nullptr;
        }
        return stream;
    }
    win32::LinkOut out;
    if (stream->GetFile().OpenBeneath(path, &out) != HV_OK)
    {
        // A failed beneath open goes to TellLinkOut, which logs only when the failure came from a
        // link leading out.
        TellLinkOut(path, out);
        delete stream;
        return nullptr;
    }
    return stream;
}

base::StreamCreator* FileManagerWin32::DoOpenStreamCreator(const std::wstring& path)
{
    if (!InDataRoot(path))
        return new base::FileStreamCreator(path, 0, 2);
    return new DataRootStreamCreator(*this, path);
}

bool FileManagerWin32::DoFileExists(const std::wstring& path, const wchar_t* const* extensions, int count,
                                    int* foundIndex)
{
    // Without an extension list the path itself must name a file; a folder of that name does not
    // count.
    if (!HasExtensionList(extensions, count))
        return Lookup(path) == Kind::File;
    // Extensions are tried in the given order and the first that names a file wins: with path
    // "ui/a" and {".png", ".jpg"}, a missing "ui/a.png" and a present "ui/a.jpg" give true with
    // foundIndex 1.
    for (int i = 0; i < count; ++i)
    {
        if (Lookup(path + extensions[i]) == Kind::File)
        {
            if (foundIndex)
                *foundIndex = i;
            return true;
        }
    }
    return false;
}

bool FileManagerWin32::DoDirectoryExists(const std::wstring& path)
{
    return Lookup(path) == Kind::Directory;
}

HVResultEnum FileManagerWin32::DoListFiles(const std::wstring& full, const std::wstring& folder,
                                           const std::wstring& sub, bool recursive, std::vector<std::wstring>& out,
                                           bool relative)
{
    // Folders recurse with sub extended by the folder name and "/": with full "nq/", a file
    // "a.png" in "ui/" gives "ui/a.png" when relative and "nq/ui/a.png" otherwise. A missing
    // folder yields no entries yet still returns HV_OK.
    Enumerate(folder + sub, [&](const std::wstring& name, bool isFolder) {
        if (isFolder)
        {
            if (recursive)
                DoListFiles(full, folder, sub + name + L"/", recursive, out, relative);
            return;
        }
        out.push_back(relative ? sub + name : full + sub + name);
    });
    return HV_OK;
}

HVResultEnum FileManagerWin32::DoListDirectories(const std::wstring& full, const std::wstring& folder,
                                                 const std::wstring& sub, std::vector<std::wstring>& out,
                                                 bool relative)
{
    Enumerate(folder + sub, [&](const std::wstring& name, bool isFolder) {
        if (isFolder)
            out.push_back(relative ? sub + name : full + sub + name);
    });
    return HV_OK;
}

HVResultEnum FileManagerWin32::CreateDirectory(const std::wstring& path)
{
    return CreateDirectoryW(path.c_str(), nullptr) ? HV_OK : HV_FAIL;
}

HVResultEnum FileManagerWin32::DeleteFile(const std::wstring& path)
{
    return DeleteFileW(path.c_str()) ? HV_OK : HV_FAIL;
}

HVResultEnum FileManagerWin32::MoveFile(const std::wstring& from, const std::wstring& to)
{
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to disk.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? HV_OK : HV_FAIL;
}

HVResultEnum FileManagerWin32::SetCurrentDirectory(const std::wstring& path)
{
    return SetCurrentDirectoryW(path.c_str()) ? HV_OK : HV_FAIL;
}
}
