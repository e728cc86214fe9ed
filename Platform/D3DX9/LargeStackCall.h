#pragma once

// Runs work on a thread of its own with a stack of the given size and waits
// for it: for recursive code whose depth the data decides.
#include <cstddef>
#include <functional>

namespace d3dx9 {

// False when no such thread could be started; the work has not run then.
bool RunOnLargeStack(const std::function<void()>& work, size_t stackBytes);

} // namespace d3dx9
