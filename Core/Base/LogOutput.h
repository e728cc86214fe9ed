#pragma once

// Where finished log texts go. The log owns its outputs.
#include <string>

namespace base
{
class LogOutput
{
public:
    LogOutput() = default;
    LogOutput(const LogOutput&) = delete;
    LogOutput& operator=(const LogOutput&) = delete;
    virtual ~LogOutput();
    virtual void Write(const std::wstring& text) = 0;
    // A descriptor of the caller's own on the output's file, for a line
    // written where the log may not be touched; -1 when the output has no file.
    virtual int DuplicateDescriptor() const { return -1; }
};

// The debugger output.
class LogDebugOutput : public LogOutput
{
public:
    void Write(const std::wstring& text) override;
};
} // namespace base
