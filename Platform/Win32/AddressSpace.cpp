#include "Platform/Win32/AddressSpace.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace win32
{
namespace
{
// Smaller holes do not serve a library's mappings; the search stops there.
constexpr size_t kSmallestBlock = size_t(1) << 20;
// A crowded address space gives its room in pieces; past this many the room
// found is what there is.
constexpr size_t kMaxBlocks = 64;

// Writable and private, as the heap and a library's data are, so the data
// limit and a strict commit accounting count it; reserved only: no page of
// it is ever made.
void* Reserve(size_t bytes)
{
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}
} // namespace

size_t AddressSpaceRoom(size_t wanted)
{
    struct Block
    {
        void* start;
        size_t bytes;
    };
    std::vector<Block> held;
    held.reserve(kMaxBlocks);
    size_t found = 0;
    size_t block = wanted;
    while (found < wanted && block >= kSmallestBlock && held.size() < kMaxBlocks)
    {
        const size_t asked = std::min(block, wanted - found);
        if (void* start = Reserve(asked))
        {
            held.push_back({start, asked});
            found += asked;
            continue;
        }
        block /= 2;
    }
    for (const Block& each : held)
        munmap(each.start, each.bytes);
    return found;
}

bool AddressSpaceShort(size_t bytes)
{
    return AddressSpaceRoom(bytes) < bytes;
}

size_t MappedBytes()
{
    // statm's first field: the whole mapping, in pages.
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    return read ? size_t(pages) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}
} // namespace win32
