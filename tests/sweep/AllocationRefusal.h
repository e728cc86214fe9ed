#pragma once

// Refuses one allocation of the program's own code, by its number, as a
// computer short of memory would: operator new throws std::bad_alloc, the
// nothrow forms and malloc and its kin answer null (errno ENOMEM). Only the
// objects linked into the executable are seen (they are linked with the
// linker's --wrap of the allocation functions); the shared libraries' own
// allocations (the graphics driver's, SDL's, the C++ library's) are not.
//
// Only the allocations of the thread that starts the counting are counted,
// while no pause is open on it.
#include <cstdint>

namespace sweep
{
// The allocation to refuse: by its number among all allocations, or among
// those whose refusal answers null (malloc and its kin, the nothrow operator
// new), whose callers check the answer themselves. Numbers count from 1; 0
// refuses none.
struct Refusal
{
    bool nullAnswered = false;
    uint64_t number = 0;
};

// Counts from now on, on the calling thread. `trace`: the refusal prints its
// call stack.
void StartCounting(Refusal refusal, bool trace);
void StopCounting();
// The allocations counted so far: all, and those answering null.
uint64_t Counted();
uint64_t NullAnsweredCounted();
bool Refused();

// Opened and closed around code that is not the program's (nested).
void PauseCounting();
void ResumeCounting();
} // namespace sweep
