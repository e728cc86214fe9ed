#include "Platform/Win32/Folders.h"

#include "Platform/Win32/LastError.h"
#include "Platform/Win32/Utf8Lossy.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Room the game's own folders and file names take below the data folder.
constexpr size_t kFolderTail = 64;

bool IsDirectory(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

// Creates the folder and its missing parents, each 0700.
bool CreateFolderTree(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
    mkdir(path.c_str(), 0700);
    return IsDirectory(path);
}

// Why the path cannot name the user's data folder at all; empty when it can.
std::string WhyUnnamed(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return "not an absolute path";
    if (win32::Utf8ToWideLossy(path).size() + kFolderTail > PATH_MAX)
        return "too long";
    return {};
}

// Why the folder cannot hold the user's data; empty when it can (it is then
// made, with its parents, when missing).
std::string WhyUnusable(const std::string& path)
{
    const std::string unnamed = WhyUnnamed(path);
    return unnamed.empty() ? win32::WhyFolderUnwritable(path) : unnamed;
}

HRESULT CopyOut(const std::string& folder, LPWSTR path)
{
    const std::wstring wide = win32::Utf8ToWideLossy(folder);
    if (wide.size() + 1 > PATH_MAX)
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    wide.copy(path, wide.size());
    path[wide.size()] = L'\0';
    return S_OK;
}
} // namespace

namespace win32
{
std::string WhyFolderUnwritable(const std::string& path)
{
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return "not a folder";
    if (!IsDirectory(path) && !CreateFolderTree(path))
        return std::string("cannot be created (") + std::strerror(errno) + ")";
    // A file is written and removed to tell: permission bits say nothing of
    // a read-only mount, nor to root.
    std::string probe = path + "/.write-test-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return std::string("cannot be written (") + std::strerror(errno) + ")";
    close(fd);
    unlink(probe.c_str());
    return {};
}

DataFolderChoice ChooseDataFolder()
{
    DataFolderChoice choice;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    {
        const std::string why = WhyUnusable(xdg);
        if (why.empty())
        {
            choice.folder = xdg;
            return choice;
        }
        choice.passedOver = std::string("XDG_DATA_HOME \"") + xdg + "\" passed over: " + why;
    }
    const std::string home = HomeFolder();
    if (home.empty())
    {
        choice.failure = "no home folder (HOME is not set and the user has no entry)";
        return choice;
    }
    const std::string fallback = home + "/.local/share";
    if (const std::string why = WhyUnnamed(fallback); !why.empty())
    {
        choice.failure = "the user data folder \"" + fallback + "\" is unusable: " + why;
        return choice;
    }
    // Taken even where it cannot be made or written (a read-only home, a
    // home that does not exist): the game reads what it holds, plays on and
    // tells the player that nothing is saved.
    if (!IsDirectory(fallback))
        CreateFolderTree(fallback);
    choice.folder = fallback;
    return choice;
}
} // namespace win32

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path)
{
    if (!path)
        return E_INVALIDARG;
    if (folder == CSIDL_PERSONAL)
    {
        const std::string home = HomeFolder();
        if (home.empty() || !IsDirectory(home))
            return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
        return CopyOut(home, path);
    }
    if (folder != CSIDL_APPDATA)
        return E_INVALIDARG;
    const win32::DataFolderChoice choice = win32::ChooseDataFolder();
    if (choice.folder.empty())
        return E_FAIL;
    return CopyOut(choice.folder, path);
}
