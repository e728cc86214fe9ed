#pragma once

// A log file rewritten at every start: each text as UTF-8 with CR LF line
// ends, written at once so a crash loses nothing. Only a regular file is
// written: a FIFO, a device or a folder in its place would hang or flood the
// game, so the log then has no file, as when the file cannot be created, and
// says so on the debugger output.
#include "Core/Base/LogOutput.h"

namespace base
{
class LogUtf8File : public LogOutput
{
public:
    explicit LogUtf8File(const std::wstring& path);
    ~LogUtf8File() override;
    void Write(const std::wstring& text) override;
    int DuplicateDescriptor() const override;

private:
    int mFile = -1;
};

// The bytes of a text as the log file holds them: UTF-8, CR LF line ends.
std::string LogFileBytes(const std::wstring& text);
// All the bytes to the descriptor, as far as it takes them.
void WriteAllBytes(int descriptor, const std::string& bytes);
} // namespace base
