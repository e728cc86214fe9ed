#include "support/SearchOnlyFolders.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hvtest
{
namespace
{
// The account and group "nobody" of Debian.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
// Exit code of a child that could not give up root.
constexpr int kNoDrop = 2;
} // namespace

bool WithSearchOnlyFolders(const std::vector<std::filesystem::path>& folders, const std::function<bool()>& check)
{
    namespace fs = std::filesystem;
    std::vector<fs::perms> kept;
    for (const fs::path& folder : folders)
    {
        kept.push_back(fs::status(folder).permissions());
        fs::permissions(folder, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    }
    bool passed = false;
    if (geteuid() != 0)
        passed = check();
    else if (const pid_t child = fork(); child == 0)
    {
        if (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0)
            _exit(kNoDrop);
        _exit(check() ? 0 : 1);
    }
    else if (child > 0)
    {
        int status = 0;
        passed = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    for (size_t i = 0; i < folders.size(); ++i)
        fs::permissions(folders[i], kept[i]);
    return passed;
}
} // namespace hvtest
