#pragma once

// Runs a check with folders that may be searched but not listed (execute
// permission without read), as a player's account sees them: a root account
// reads every folder, so the check runs in a child process of an account of
// no privilege.
#include <filesystem>
#include <functional>
#include <vector>

namespace hvtest
{
// The folders are made search-only for the check and given their modes back
// after it. True when the check returned true.
bool WithSearchOnlyFolders(const std::vector<std::filesystem::path>& folders, const std::function<bool()>& check);
} // namespace hvtest
