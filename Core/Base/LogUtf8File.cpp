#include "Core/Base/LogUtf8File.h"

#include "Core/Base/TextEncoding.h"
#include "Platform/Win32/DebugOutput.h"
#include "Platform/Win32/OwnFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base
{
LogUtf8File::LogUtf8File(const std::wstring& path)
{
    // Opened without waiting (a FIFO with no reader would hold the open for
    // good) and without emptying it, both until it is known to be a regular file.
    const std::string narrow = ToNarrow(path, 1);
    const auto refuse = [&path] {
        OutputDebugStringW((path + L" is not a regular file: the log goes to the debugger output only\n").c_str());
    };
    // Never through a link, nor into a file named elsewhere too: the log would
    // rewrite that file. A file of its own takes the place, as a save's does.
    const win32::OwnFile opened = win32::OpenOwnFile(narrow, win32::OwnFileUse::Write);
    const int file = opened.fd;
    struct stat info = {};
    if (file < 0)
    {
        // A FIFO, a device or a folder refuses the open itself.
        if (::lstat(narrow.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            refuse();
        return;
    }
    if (opened.replaced)
        OutputDebugStringW((path + L" was a link: a file of its own took its place\n").c_str());
    if (::ftruncate(file, 0) != 0)
    {
        ::close(file);
        return;
    }
    mFile = file;
}

LogUtf8File::~LogUtf8File()
{
    if (mFile >= 0)
        ::close(mFile);
}

void LogUtf8File::Write(const std::wstring& text)
{
    if (mFile < 0)
        return;
    WriteAllBytes(mFile, LogFileBytes(text));
}

int LogUtf8File::DuplicateDescriptor() const
{
    return mFile >= 0 ? ::fcntl(mFile, F_DUPFD_CLOEXEC, 0) : -1;
}

std::string LogFileBytes(const std::wstring& text)
{
    const std::string utf8 = ToNarrow(text, 1);
    std::string bytes;
    bytes.reserve(utf8.size() + 16);
    for (char c : utf8)
    {
        // The file keeps the line ends of a text-mode file on Windows.
        if (c == '\n')
            bytes.push_back('\r');
        bytes.push_back(c);
    }
    return bytes;
}

void WriteAllBytes(int descriptor, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += size_t(written);
    }
}
} // namespace base
