#pragma once

// Runs work once in a copy of this process and tells how that copy ended.
// The HLSL front end dies by a signal on some malformed texts (a post-decrement
// of no variable in a return, among others); trying a text there first lets
// such a text fail its compile instead of ending the program.
#include <chrono>
#include <functional>

namespace d3dx9 {

enum class TrialEnd
{
    Returned, // the work returned
    Died,     // a signal ended the copy while it worked
    Unknown,  // no copy could be made, or it ran past the time limit
};

TrialEnd RunInTrialProcess(const std::function<void()>& work, std::chrono::milliseconds limit);

} // namespace d3dx9
