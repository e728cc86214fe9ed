#include "Platform/Win32/OpenBeneath.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <utility>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// The bytes of the file at name below root, or the errno of the refusal.
struct Opened
{
    std::string bytes;
    int error = 0;
    win32::LinkOut out;
};

using Opener = int (*)(int folder, const std::string& name, int flags, win32::LinkOut* out);

Opened OpenBelow(Opener opener, const fs::path& root, const std::string& name)
{
    Opened opened;
    const int folder = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int fd = opener(folder, name, O_RDONLY, &opened.out);
    opened.error = fd < 0 ? errno : 0;
    char buffer[64];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
        opened.bytes.append(buffer, size_t(n));
    if (fd >= 0)
        close(fd);
    close(folder);
    return opened;
}

// Links that stay below the folder are followed, wherever they go on the way;
// a link that leads out (absolute, or climbing past the folder) is not, and
// is named with what it names, whether it is the file or a folder on the way.
// The kernel's answer and the walk's are the same.
TEST(OpenBeneath, FollowsLinksOnlyWhileTheyStayBelowTheFolder)
{
    hvtest::TempFolder outside;
    outside.Write("secret.txt", "outside");
    hvtest::TempFolder top;
    const fs::path root = top.Folder() / "root";
    top.Write("beside.txt", "beside");
    top.Write("root/sub/real.txt", "inside");
    const std::string away = (outside.Folder() / "secret.txt").string();
    fs::create_symlink("sub/real.txt", root / "same.txt");
    fs::create_symlink("../sub/real.txt", root / "sub/up_and_in.txt");
    fs::create_symlink("sub", root / "folder");
    fs::create_symlink("same.txt", root / "chain.txt");
    fs::create_symlink(away, root / "absolute.txt");
    fs::create_symlink(outside.Folder(), root / "away");
    fs::create_symlink("../beside.txt", root / "climbs.txt");
    fs::create_symlink("../../beside.txt", root / "sub/climbs.txt");
    fs::create_symlink("/dev/zero", root / "zeroes");
    fs::create_symlink("loop", root / "loop");
    fs::create_symlink("nothing", root / "dangling");

    struct Case
    {
        const char* name;
        std::string bytes;
        int error;
        std::string link;   // of a way out
        std::string target;
    };
    const Case cases[] = {
        {"sub/real.txt", "inside", 0, "", ""},
        {"same.txt", "inside", 0, "", ""},
        {"sub/up_and_in.txt", "inside", 0, "", ""},
        {"folder/real.txt", "inside", 0, "", ""},
        {"folder/../same.txt", "inside", 0, "", ""},
        {"chain.txt", "inside", 0, "", ""},
        {"absolute.txt", "", EXDEV, "absolute.txt", away},
        {"away/secret.txt", "", EXDEV, "away", outside.Folder().string()},
        {"climbs.txt", "", EXDEV, "climbs.txt", "../beside.txt"},
        {"folder/climbs.txt", "", EXDEV, "sub/climbs.txt", "../../beside.txt"},
        {"zeroes", "", EXDEV, "zeroes", "/dev/zero"},
        {"../beside.txt", "", EXDEV, "", "../beside.txt"},
        {"loop", "", ELOOP, "", ""},
        {"dangling", "", ENOENT, "", ""},
        {"sub/real.txt/more", "", ENOTDIR, "", ""},
    };
    for (const auto& [opener, way] : {std::pair{&win32::OpenBeneath, "kernel"}, {&win32::OpenBeneathByWalk, "walk"}})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(way) + ": " + c.name);
            const Opened opened = OpenBelow(opener, root, c.name);
            EXPECT_EQ(opened.error, c.error);
            EXPECT_EQ(opened.bytes, c.bytes);
            EXPECT_EQ(opened.out.link, c.link);
            EXPECT_EQ(opened.out.target, c.target);
        }
    EXPECT_EQ(outside.Read("secret.txt"), "outside");
}
} // namespace
