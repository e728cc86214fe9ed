/*
 * Emulates the find-file calls over POSIX folders. FindFirst turns a wide path into either a
 * sorted listing of a folder or one stat'd name, and keeps the entries in a heap FindState whose
 * pointer is the handle. It fills the caller's record with the first entry; FindNextFileW walks on
 * by index and FindClose frees the state. FindFirstFileW opens and stats through plain paths,
 * while FindFirstFileBeneath routes both through OpenBeneath. The remaining calls map straight
 * onto mkdir, unlink and chdir.
 */
#include "Platform/Win32/Directories.h"

#include "Platform/Win32/OpenBeneath.h"
#include "Platform/Win32/Utf8.h"
#include "Platform/Win32/Utf8Lossy.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// One listed name with what Fill needs; size stays 0 for folders and for entries that could not be
// stat'd.
struct FoundEntry
{
    std::string name;
    bool directory = false;
    uint64_t size = 0;
};

// Enumeration state behind a find handle: everything is read at once so a
// listing is stable and sorted, whatever readdir's order.
struct FindState
{
    std::vector<FoundEntry> entries;
    // Index of the entry the next FindNextFileW returns; FindFirst hands out entry 0 itself and
    // sets this to 1.
    size_t next = 0;
};

// Only ASCII letters fold; the bytes of multibyte UTF-8 sequences compare unchanged.
int FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// A strict order: ASCII case folded first, then the shorter name, then raw bytes, so "a", "B", "b"
// sort in that order, "B" before "b" only by their bytes.
bool NameLess(const FoundEntry& a, const FoundEntry& b)
{
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i)
    {
        int fa = FoldAscii(static_cast<unsigned char>(a.name[i]));
        int fb = FoldAscii(static_cast<unsigned char>(b.name[i]));
        if (fa != fb)
            return fa < fb;
    }
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return a.name < b.name;
}

void Fill(const FoundEntry& entry, LPWIN32_FIND_DATAW data)
{
    std::memset(data, 0, sizeof(*data));
    data->dwFileAttributes = entry.directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size);
    std::wstring wide = win32::Utf8ToWideLossy(entry.name);
    // cFileName holds MAX_PATH wide characters; cutting to MAX_PATH - 1 leaves the last one as the
    // terminator the memset wrote.
    if (wide.size() >= MAX_PATH)
        wide.resize(MAX_PATH - 1);
    std::copy(wide.begin(), wide.end(), data->cFileName);
}

void Describe(const struct stat& st, FoundEntry& entry)
{
    entry.directory = S_ISDIR(st.st_mode);
    entry.size = entry.directory ? 0 : static_cast<uint64_t>(st.st_size);
}

// Reads the folder's entries and closes it. beneath: links are described
// by where they lead below the current folder, not by where they lead.
bool ListFolder(DIR* dir, const std::string& folder, bool beneath, std::vector<FoundEntry>& out)
{
    if (!dir)
        return false;
    const int fd = dirfd(dir);
    while (dirent* d = readdir(dir))
    {
        FoundEntry entry;
        entry.name = d->d_name;
        struct stat st;
        // A dangling link still lists, as a file; so does one leading out.
        if (!beneath && fstatat(fd, d->d_name, &st, 0) == 0)
            Describe(st, entry);
        // The entry itself is stat'd without following; a link is reopened through OpenBeneath
        // and, when that succeeds, described by its target. When OpenBeneath refuses it, st still
        // describes the link, which the S_ISLNK test skips, so the entry keeps its file defaults.
        if (beneath && fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
        {
            const int found =
                S_ISLNK(st.st_mode) ? win32::OpenBeneath(AT_FDCWD, folder + entry.name, O_PATH) : -1;
            if (found >= 0)
            {
                fstat(found, &st);
                close(found);
            }
            if (!S_ISLNK(st.st_mode))
                Describe(st, entry);
        }
        out.push_back(std::move(entry));
    }
    closedir(dir);
    std::sort(out.begin(), out.end(), NameLess);
    return true;
}

// The find state of a path: the listing of a folder ("folder/*") or the one
// name, as the open and stat calls given see it.
template <class OpenFolder, class StatName>
HANDLE FindFirst(LPCWSTR fileName, LPWIN32_FIND_DATAW findData, bool beneath, OpenFolder openFolder, StatName statName)
{
    if (!fileName || !findData)
        return INVALID_HANDLE_VALUE;
    const std::string path = win32::PathToUtf8(fileName);
    if (path.empty() || path.back() == '/')
        return INVALID_HANDLE_VALUE;

    const size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    auto* state = new FindState;
    if (last == "*")
    {
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        // A folder that cannot be opened lists nothing and so ends in the invalid handle below.
        if (!ListFolder(openFolder(folder), folder, beneath, state->entries))
            state->entries.clear();
    }
    else
    {
        struct stat st;
        if (statName(path, st))
        {
            FoundEntry entry;
            entry.name = last;
            Describe(st, entry);
            state->entries.push_back(std::move(entry));
        }
    }
    // No entries means no handle: the state is freed here, so a caller never has an empty search
    // to close.
    if (state->entries.empty())
    {
        delete state;
        return INVALID_HANDLE_VALUE;
    }
    Fill(state->entries[0], findData);
    state->next = 1;
    return state;
}
}

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData)
{
    return FindFirst(
        fileName, findData, false,
        [](const std::string& folder) { return opendir(folder.empty() ? "." : folder.c_str()); },
        [](const std::string& path, struct stat& st) { return stat(path.c_str(), &st) == 0; });
}

HANDLE win32::FindFirstFileBeneath(LPCWSTR fileName, LPWIN32_FIND_DATAW findData, LinkOut* out)
{
    const auto open = [out](const std::string& name, int flags) {
        // Every lookup starts from the current folder through OpenBeneath, which reports into out.
        return OpenBeneath(AT_FDCWD, name.empty() ? "." : name, flags, out);
    };
    return FindFirst(
        fileName, findData, true,
        [&](const std::string& folder) {
            const int fd = open(folder, O_RDONLY | O_DIRECTORY);
            DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
            // fdopendir owns the descriptor only when it succeeds, so on failure it is closed
            // here.
            if (fd >= 0 && !dir)
                close(fd);
            return dir;
        },
        [&](const std::string& path, struct stat& st) {
            const int fd = open(path, O_PATH);
            const bool found = fd >= 0 && fstat(fd, &st) == 0;
            if (fd >= 0)
                close(fd);
            return found;
        });
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData)
{
    if (!findFile || findFile == INVALID_HANDLE_VALUE || !findData)
        return FALSE;
    auto* state = static_cast<FindState*>(findFile);
    // Once exhausted, every further call returns FALSE and leaves findData untouched.
    if (state->next >= state->entries.size())
        return FALSE;
    Fill(state->entries[state->next++], findData);
    return TRUE;
}

BOOL FindClose(HANDLE findFile)
{
    if (!findFile || findFile == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<FindState*>(findFile);
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pathName, void*)
{
    if (!pathName || !*pathName)
        return FALSE;
    return mkdir(win32::PathToUtf8(pathName).c_str(), 0755) == 0 ? TRUE : FALSE;
}

BOOL DeleteFileW(LPCWSTR fileName)
{
    if (!fileName || !*fileName)
        return FALSE;
    return unlink(win32::PathToUtf8(fileName).c_str()) == 0 ? TRUE : FALSE;
}

BOOL SetCurrentDirectoryW(LPCWSTR pathName)
{
    if (!pathName || !*pathName)
        return FALSE;
    return chdir(win32::PathToUtf8(pathName).c_str()) == 0 ? TRUE : FALSE;
}
