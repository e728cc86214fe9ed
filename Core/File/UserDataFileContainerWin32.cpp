#include "Core/File/UserDataFileContainerWin32.h"

#include "Core/Base/FileFunctions.h"
#include "Core/Base/FileStream.h"
#include "Core/Base/StreamCreator.h"
#include "Core/File/FileManager.h"
#include "Platform/Win32/Folders.h"
#include "Platform/Win32/Utf8Lossy.h"

#include <utility>

namespace file
{
namespace
{
// Nothing of the user folder is read through a link.
base::FileStream* OpenOwnStream(const std::wstring& path)
{
    auto* stream = new base::FileStream;
    if (stream->GetFile().OpenOwn(path) != HV_OK)
    {
        delete stream;
        return nullptr;
    }
    return stream;
}

// Each stream opened anew, as the container's own open does.
class OwnFileStreamCreator final : public base::StreamCreator
{
public:
    explicit OwnFileStreamCreator(std::wstring path) : mPath(std::move(path)) {}

    HVResultEnum Create(base::Stream** stream) override
    {
        base::FileStream* opened = OpenOwnStream(mPath);
        if (!opened)
            return HV_FAIL;
        *stream = opened;
        return HV_OK;
    }

private:
    std::wstring mPath;
};
} // namespace

HVResultEnum UserDataFileContainerWin32::SetRootPath(const std::wstring& folder)
{
    m_root = folder;
    base::CreateDirectories(folder);
    // No folder (a start that never set one) has nothing to tell.
    m_unwritable = folder.empty() ? std::wstring()
                                  : win32::Utf8ToWideLossy(win32::WhyFolderUnwritable(win32::WideToUtf8Lossy(folder)));
    return HV_OK;
}

base::Stream* UserDataFileContainerWin32::DoOpenStream(const std::wstring& path)
{
    return OpenOwnStream(m_root + path);
}

base::StreamCreator* UserDataFileContainerWin32::DoOpenStreamCreator(const std::wstring& path)
{
    return new OwnFileStreamCreator(m_root + path);
}

// The name was checked by the shared operation; the root in front of it is
// the program's own, so the disk answers without a second check.
HVResultEnum UserDataFileContainerWin32::DoListFiles(const std::wstring& full, const std::wstring&,
                                                     const std::wstring&, bool recursive,
                                                     std::vector<std::wstring>& out, bool relative)
{
    const std::wstring folder = m_root + full;
    return FileManager::Instance()->DoListFiles(folder, folder, L"", recursive, out, relative);
}

HVResultEnum UserDataFileContainerWin32::DoListDirectories(const std::wstring& full, const std::wstring&,
                                                           const std::wstring&, std::vector<std::wstring>& out,
                                                           bool relative)
{
    const std::wstring folder = m_root + full;
    return FileManager::Instance()->DoListDirectories(folder, folder, L"", out, relative);
}

bool UserDataFileContainerWin32::DoFileExists(const std::wstring& path, const wchar_t* const* extensions,
                                              int count, int* foundIndex)
{
    return FileManager::Instance()->DoFileExists(m_root + path, extensions, count, foundIndex);
}

bool UserDataFileContainerWin32::DoDirectoryExists(const std::wstring& path)
{
    return FileManager::Instance()->DoDirectoryExists(m_root + path);
}
}
