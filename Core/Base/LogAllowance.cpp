/*
 * Take counts the allowed lines down, then counts the refused ones, and the destructor logs that
 * count once.
 */
#include "Core/Base/LogAllowance.h"

#include "Core/Base/LogMessage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace base
{
LogAllowance::LogAllowance(size_t lines, std::wstring closing) : mLeft(lines), mClosing(std::move(closing)) {}

LogAllowance::~LogAllowance()
{
    if (mLeftOut == 0)
        return;
    // The count is clamped to the uint32_t maximum, because a log entry takes no 64-bit argument.
    HV_LOG(mClosing) % uint32_t(std::min<size_t>(mLeftOut, std::numeric_limits<uint32_t>::max()));
}

bool LogAllowance::Take()
{
    if (mLeft > 0)
    {
        --mLeft;
        return true;
    }
    ++mLeftOut;
    return false;
}
} // namespace base
