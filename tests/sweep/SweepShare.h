#pragma once

// The parent of a sweep: runs a child for each allocation of its share of the
// plan, a few at a time, each in a process of its own with a time limit, and
// judges each one's end.
#include "AllocationRefusal.h"

#include <string>
#include <vector>

namespace sweep
{
struct ShareConfig
{
    std::string program;    // this executable
    std::string sourceRoot; // handed to each child
    std::string layoutRoot;
    std::string work;       // the children's folders (ChildFolderName; a failing child's stays)
    std::vector<Refusal> refusals;
    int jobs = 1;
    int childSeconds = 0;
};

// A child's folder in the work folder. Its path has the same length for
// every child, the counting run's included: the program's allocations follow
// the lengths of its paths.
std::string ChildFolderName(const Refusal& refusal);

// Prints each failure with the command that repeats it, and a summary. True
// when every child ended as it may.
bool RunShare(const ShareConfig& config);
} // namespace sweep
