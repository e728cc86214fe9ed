#pragma once

// Special folders. Application data follows the XDG rules ($XDG_DATA_HOME when
// an absolute path to a folder that can be written, else $HOME/.local/share,
// created 0700 when missing, taken even when it cannot be written); the
// documents folder is the home folder. The buffer holds PATH_MAX characters.
#include "Platform/Win32/Types.h"

#include <string>

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001a

#define HRESULT_FROM_WIN32(error) \
    ((error) == 0 ? (HRESULT)0 : (HRESULT)((((uint32_t)(error)) & 0x0000FFFFu) | 0x80070000u))

// E_FAIL when no application-data folder is usable.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

namespace win32
{
struct DataFolderChoice
{
    std::string folder;     // empty when no folder is usable
    std::string passedOver; // why $XDG_DATA_HOME was not taken; empty when it was, or unset
    std::string failure;    // the folder tried and why it is unusable; empty when one is usable
};

// The application-data folder by the XDG rules, made when missing. The
// home's folder is taken even when it cannot be made or written: what can be
// read of it is played with.
DataFolderChoice ChooseDataFolder();
// Why the folder cannot hold the user's data (not a folder, cannot be
// created, cannot be written, with the system's word); empty when it can.
// Made, with its parents, when missing.
std::string WhyFolderUnwritable(const std::string& path);
} // namespace win32
