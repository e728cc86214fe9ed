#pragma once

// Names a container is asked for come from data files (layouts, lists,
// sheets): none may lead outside the container's root.
#include <string>

namespace file
{
// Why the name would reach outside the root it is asked of: an absolute path
// or a ".." part ('\\' counts as '/', as it does on the disk). Empty when it
// stays inside.
std::wstring WhyNameLeavesRoot(const std::wstring& name);

// True when the name stays inside; otherwise false and a log line naming it.
bool NameStaysInRoot(const std::wstring& name);
} // namespace file
