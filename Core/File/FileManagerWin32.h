#pragma once

#include "Core/File/FileContainer.h"
#include "Platform/Win32/Directories.h"

#include <set>

namespace win32
{
struct LinkOut;
}

namespace file
{
// The disk: paths relative to the current directory, which is the data root.
// Such a path is never followed out of the root: a link that leads out of it
// (to an absolute path, or up past the root) is missing, said once in the log.
// Links that stay inside are followed. Absolute paths (the user-data folder's)
// are taken as they are.
class FileManagerWin32 : public FileContainer
{
public:
    base::Stream* DoOpenStream(const std::wstring& path) override;
    base::StreamCreator* DoOpenStreamCreator(const std::wstring& path) override;
    std::wstring GetRootPath() override { return L""; }

    HVResultEnum DoListFiles(const std::wstring& full, const std::wstring& folder, const std::wstring& sub,
                             bool recursive, std::vector<std::wstring>& out, bool relative) override;
    HVResultEnum DoListDirectories(const std::wstring& full, const std::wstring& folder, const std::wstring& sub,
                                   std::vector<std::wstring>& out, bool relative) override;
    bool DoFileExists(const std::wstring& path, const wchar_t* const* extensions, int count,
                      int* foundIndex) override;
    bool DoDirectoryExists(const std::wstring& path) override;

    HVResultEnum CreateDirectory(const std::wstring& path);
    HVResultEnum DeleteFile(const std::wstring& path);
    // Renames the file, replacing an existing target in one step: readers see
    // the old file or the new one, never neither.
    HVResultEnum MoveFile(const std::wstring& from, const std::wstring& to);
    // Makes the folder the data root.
    HVResultEnum SetCurrentDirectory(const std::wstring& path);
    // Whether the path was found to lead out of the data root through a link
    // (and said so).
    bool LedOut(const std::wstring& path) const { return m_linksOut.count(path) != 0; }

private:
    enum class Kind
    {
        Missing,
        File,
        Directory
    };
    HANDLE FindFirst(const std::wstring& path, WIN32_FIND_DATAW& data);
    Kind Lookup(const std::wstring& path);
    // Calls visit (name, is a folder) for every entry of the folder but "." and "..".
    template <class Visit>
    void Enumerate(const std::wstring& folder, Visit visit);
    // Logs, once per path, the link that would have led the path out.
    void TellLinkOut(const std::wstring& path, const win32::LinkOut& out);

    // Paths found to lead out; each path, link and target told.
    std::set<std::wstring> m_linksOut;
    std::set<std::wstring> m_toldLinksOut;
};
}
