#include "support/AddressSpaceLimit.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace hvtest
{
namespace
{
// The field of /proc/self/status in bytes; 0 when it is not found.
rlim_t StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return rlim_t(std::stoull(line.substr(field.size()))) * 1024;
    return 0;
}

bool Limit(int resource, rlim_t inUse, size_t room)
{
    rlimit limit{};
    if (inUse == 0 || getrlimit(resource, &limit) != 0)
        return false;
    limit.rlim_cur = std::min(inUse + room, limit.rlim_max);
    return setrlimit(resource, &limit) == 0;
}
} // namespace

bool LimitAddressSpaceTo(size_t room)
{
    // The data limit too: the allocator's arenas of other threads reserve
    // address space they grow into unseen by the first limit.
    return Limit(RLIMIT_AS, StatusBytes("VmSize:"), room) && Limit(RLIMIT_DATA, StatusBytes("VmData:"), room);
}
} // namespace hvtest
