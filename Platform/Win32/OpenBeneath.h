#pragma once

// Opening a name below a folder without leaving it: links are followed only
// while they stay below the folder. A link to an absolute path, or one whose
// ".." parts climb above the folder, is not followed, whatever it names.
#include <string>

namespace win32
{
// More links than this on one name make a loop, as the kernel counts them.
constexpr int kMaxLinksFollowed = 40;

// The link that would have led out of the folder: its name below the folder,
// as the walk met it, and what it names.
struct LinkOut
{
    std::string link;
    std::string target;
};

// The descriptor of name (relative, '/' between parts) below folder (a folder
// descriptor or AT_FDCWD), opened with flags; every part is opened without
// following a link, each link read and walked in place. -1 and errno on
// failure: EXDEV for a way out of the folder (the link in *out, when given;
// an empty link for a name that climbs out itself), ELOOP for more than
// kMaxLinksFollowed links, ENOENT for a link that names nothing.
// The kernel resolves the name in one call where it can; a refusal is then
// walked again to name the link, so both give the same answers.
int OpenBeneath(int folder, const std::string& name, int flags, LinkOut* out = nullptr);

// The same, by the walk alone: what OpenBeneath falls back on where the
// kernel cannot resolve below a folder.
int OpenBeneathByWalk(int folder, const std::string& name, int flags, LinkOut* out = nullptr);
} // namespace win32
