#pragma once

// The log's files reached without the log, for a line from a thread that may
// not touch it: the log is main-thread only, and its shutdown frees its
// outputs. Made on the main thread, it holds descriptors of its own on the
// log's files, so a line written through it lands after whatever the log
// wrote, even once the log is gone.
#include "Core/Base/Log.h"

#include <string>
#include <vector>

namespace base
{
class DetachedLog
{
public:
    // On the main thread, with the outputs the log has now.
    explicit DetachedLog(const Log& log);
    ~DetachedLog();
    DetachedLog(const DetachedLog&) = delete;
    DetachedLog& operator=(const DetachedLog&) = delete;

    // From any thread: the text as an entry of the log in the default style,
    // on its files and on the debugger output.
    void Write(const std::wstring& text) const;

private:
    std::vector<int> mFiles;
    std::wstring mPrefix;
    std::wstring mSuffix;
};
} // namespace base
