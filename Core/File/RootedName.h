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

// The log line of a refused name; containers say it once per name.
void LogNameLeavingRoot(const std::wstring& name, const std::wstring& why);
// The log line of a name a link would lead out of the root: the link (the
// name itself or a folder on its way) and what the link names.
void LogLinkLeavingRoot(const std::wstring& name, const std::wstring& link, const std::wstring& target);
} // namespace file
