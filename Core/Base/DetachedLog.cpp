/*
 * Copies each HTML file output of the log as a descriptor of its own when made, then writes every
 * entry to all of them and to the debugger output. An output without a file gives -1 and is left
 * out.
 */
#include "Core/Base/DetachedLog.h"

#include "Core/Base/HtmlEscape.h"
#include "Core/Base/LogBlockStyle.h"
#include "Core/Base/LogUtf8File.h"
#include "Platform/Win32/DebugOutput.h"

#include <unistd.h>

namespace base
{
DetachedLog::DetachedLog(const Log& log)
    : mPrefix(LogBlockStyle::Default().mPrefix)
    , mSuffix(LogBlockStyle::Default().mSuffix)
{
    for (const LogOutput* output : log.HtmlOutputs())
    {
        const int file = output->DuplicateDescriptor();
        if (file >= 0)
            mFiles.push_back(file);
    }
}

DetachedLog::~DetachedLog()
{
    for (int file : mFiles)
        ::close(file);
}

void DetachedLog::Write(const std::wstring& text) const
{
    // The text is escaped before it is wrapped, so only the style's div is markup. The bytes are
    // made once and written whole to each file.
    const std::string bytes = LogFileBytes(mPrefix + EscapeHtml(text) + mSuffix);
    for (int file : mFiles)
        WriteAllBytes(file, bytes);
    OutputDebugStringW(text.c_str());
}
} // namespace base
