// The load's memory budget counts live memory: every block charged to it is
// remembered with its size until it is freed, and then gives its bytes back.
// A document whose sections free their scratch before the next one allocates
// may use the budget again, as a flat document does for its layer.

#include <new>
#include <unordered_map>

#include "Psd/PsdInternal.h"

struct psdr_budget_blocks {
    std::unordered_map<const void*, size_t> charges;
};

namespace {

// What the record of one block costs: charged with it, so many small blocks
// cannot grow the records past the budget.
constexpr size_t kRecordBytes = 64;

bool remember(psdr_image* image, const void* block, size_t charge) {
    // The standard containers report running out of memory by throwing.
    try {
        if (!image->budget_blocks) image->budget_blocks = new psdr_budget_blocks;
        image->budget_blocks->charges[block] = charge;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void* charged(psdr_image* image, size_t size, void* (*allocate)(size_t)) {
    const size_t charge = size + kRecordBytes;
    if (charge < size || charge > image->budget) return nullptr;
    void* block = allocate(size);
    if (!block) return nullptr;
    if (!remember(image, block, charge)) {
        psdr_mem_free(block);
        return nullptr;
    }
    image->budget -= charge;
    return block;
}

}  // namespace

void* psdr_alloc(psdr_image* image, size_t size) { return charged(image, size, psdr_mem_alloc); }

void* psdr_alloc_unset(psdr_image* image, size_t size) {
    return charged(image, size, psdr_mem_alloc_unset);
}

void psdr_free_block(psdr_image* image, void* block) {
    if (!block) return;
    if (image && image->budget_blocks) {
        auto& charges = image->budget_blocks->charges;
        auto found = charges.find(block);
        if (found != charges.end()) {
            image->budget += found->second;
            charges.erase(found);
        }
    }
    psdr_mem_free(block);
}

void psdr_budget_end(psdr_image* image) {
    delete image->budget_blocks;
    image->budget_blocks = nullptr;
}
