/*
 * Judges from what a StartMachine reports whether the start runs with its threads, on the game's
 * own thread, or stops for lack of memory, with the reason as text for the log. RequireRoom makes
 * the same address-space check for one later step and throws std::bad_alloc when it falls short.
 * ThisMachine binds both questions to the Win32 queries.
 */
#include "Framework/StartRoom.h"

#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Platform/Win32/AddressSpace.h"
#include "Platform/Win32/ThreadRoom.h"

#include <new>

namespace framework
{
namespace
{
constexpr size_t kMiB = size_t(1) << 20;

std::wstring Mebibytes(size_t bytes)
{
    // Whole mebibytes, rounded down: one byte short of 3 MiB reads as "2 MiB".
    return std::to_wstring(bytes / kMiB) + L" MiB";
}
} // namespace

StartJudgement JudgeStart(const StartMachine& machine, unsigned rendererThreads, unsigned helperThreads)
{
    // Asked first, with tiny stacks: the threads' own room is counted below.
    const bool threadsGiven =
        rendererThreads == 0 || machine.threads(rendererThreads + helperThreads + kLibraryHelperThreads);
    // With 4 renderer and 2 helper threads there are 8 threads in all, so this is 512 + 8 × 10 =
    // 592 MiB. With no renderer threads, the threads count as given without asking.
    const size_t threaded = kStartRoom + kRoomPerThread * (rendererThreads + helperThreads + kLibraryHelperThreads);
    const size_t room = machine.room(threadsGiven ? threaded : kStartRoom);
    if (threadsGiven && room >= threaded)
        return {};
    if (room >= kStartRoom)
    {
        if (!threadsGiven)
            return {StartPlan::kOwnThread, L"the system refused the renderer's " + std::to_wstring(rendererThreads) +
                                               L" threads"};
        return {StartPlan::kOwnThread, Mebibytes(room) + L" of address space left, " + Mebibytes(threaded) +
                                           L" needed with the renderer's threads"};
    }
    return {StartPlan::kRefusedMemory,
            Mebibytes(room) + L" of address space left, " + Mebibytes(kStartRoom) + L" needed"};
}

void RequireRoom(const StartMachine& machine, size_t bytes, const wchar_t* what)
{
    const size_t room = machine.room(bytes);
    if (room >= bytes)
        return;
    HV_LOG(L"Memory refused before %s: %s of address space left, %s needed\n") % what % Mebibytes(room) %
        Mebibytes(bytes);
    throw std::bad_alloc();
}

StartMachine ThisMachine()
{
    return {&win32::AddressSpaceRoom, &win32::ThreadsCanBeMade};
}
} // namespace framework
