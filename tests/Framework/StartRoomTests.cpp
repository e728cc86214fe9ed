// What the start asks of the machine before its graphics: the plan follows
// what the machine gives, measured, never a limit's number.
#include "Framework/StartRoom.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using framework::StartPlan;
constexpr size_t kMiB = size_t(1) << 20;

TEST(StartRoom, ThePlanFollowsWhatTheMachineGives)
{
    const size_t perThread = framework::kRoomPerThread;
    const size_t lean = framework::kStartRoom;
    struct Case
    {
        const char* name;
        unsigned renderer;
        unsigned helpers;
        bool threadsGiven;
        size_t room;
        StartPlan plan;
    };
    // 16 renderer threads, 3 helpers and the library's own 2: 21 threads.
    const size_t threaded = lean + 21 * perThread;
    const Case cases[] = {
        {"all it asks", 16, 3, true, threaded, StartPlan::kThreaded},
        {"threads refused", 16, 3, false, threaded, StartPlan::kOwnThread},
        {"room for the start but not the threads' stacks", 16, 3, true, threaded - kMiB, StartPlan::kOwnThread},
        {"room for the start alone", 16, 3, true, lean, StartPlan::kOwnThread},
        {"threads refused and room for the start alone", 16, 3, false, lean, StartPlan::kOwnThread},
        {"not even the start", 16, 3, true, lean - kMiB, StartPlan::kRefusedMemory},
        {"nothing at all", 16, 3, false, 0, StartPlan::kRefusedMemory},
        {"a renderer asked to draw on the game's thread", 0, 3, false, lean + 5 * perThread, StartPlan::kThreaded},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<unsigned> threadsAsked;
        framework::StartMachine machine;
        machine.threads = [&](unsigned count) {
            threadsAsked.push_back(count);
            return c.threadsGiven;
        };
        machine.room = [&](size_t wanted) { return std::min(wanted, c.room); };
        const framework::StartJudgement judged = framework::JudgeStart(machine, c.renderer, c.helpers);
        EXPECT_EQ(judged.plan, c.plan);
        EXPECT_EQ(judged.why.empty(), c.plan == StartPlan::kThreaded) << "a plan other than the first says why";
        if (c.renderer == 0)
        {
            EXPECT_TRUE(threadsAsked.empty()) << "a renderer without threads asks none";
            continue;
        }
        // All at once, as the library will ask for them, the game's own beside.
        ASSERT_EQ(threadsAsked.size(), 1u);
        EXPECT_EQ(threadsAsked[0], c.renderer + c.helpers + framework::kLibraryHelperThreads);
    }
}

TEST(StartRoom, ALevelOpensOnlyWithItsRoom)
{
    for (const size_t room : {size_t(0), framework::kLevelRoom - kMiB, framework::kLevelRoom})
    {
        SCOPED_TRACE(room / kMiB);
        framework::StartMachine machine;
        machine.room = [room](size_t wanted) { return std::min(wanted, room); };
        if (room < framework::kLevelRoom)
            EXPECT_THROW(framework::RequireRoom(machine, framework::kLevelRoom, L"the level opens"), std::bad_alloc);
        else
            EXPECT_NO_THROW(framework::RequireRoom(machine, framework::kLevelRoom, L"the level opens"));
    }
}
} // namespace
