#pragma once

// The lines one pass over a file may write about its records: a damaged file
// of a hundred thousand records would otherwise write a line for each, as
// large a log and as many seconds at every start. Past the allowance the
// lines are counted, and one closing line says how many were left out.
#include <cstddef>
#include <string>

namespace base
{
class LogAllowance
{
public:
    // closing: the closing line's format, its one argument the count left out.
    LogAllowance(size_t lines, std::wstring closing);
    LogAllowance(const LogAllowance&) = delete;
    LogAllowance& operator=(const LogAllowance&) = delete;
    // Writes the closing line when any line was left out.
    ~LogAllowance();

    // True while a line may still be written; false counts it as left out.
    bool Take();
    size_t GetLeftOut() const { return mLeftOut; }

private:
    size_t mLeft;
    size_t mLeftOut = 0;
    std::wstring mClosing;
};
} // namespace base
