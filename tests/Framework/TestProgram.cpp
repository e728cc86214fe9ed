// The test application as a whole program, for the process-level tests.
#include "TestApplication.h"
#include "tests/support/ThreadsRefused.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace
{
// "start", "frame" or "thread": memory runs out in InitGame, in a frame once
// the program has run a few, or on a thread of its own then.
constexpr const char* kOutOfMemorySwitch = "FRAMEWORK_TEST_OUT_OF_MEMORY";
constexpr int kFramesBeforeOutOfMemory = 5;

// "start" or "thread": the system refuses a thread that InitGame makes, or
// that a thread of the program's own makes once it has run a few frames.
constexpr const char* kThreadRefusedSwitch = "FRAMEWORK_TEST_THREAD_REFUSED";

bool SwitchedAt(const char* name, const char* where)
{
    const char* value = std::getenv(name);
    return value && std::strcmp(value, where) == 0;
}

bool OutOfMemoryAt(const char* where)
{
    return SwitchedAt(kOutOfMemorySwitch, where);
}

bool ThreadRefusedAt(const char* where)
{
    return SwitchedAt(kThreadRefusedSwitch, where);
}

void MakeARefusedThread()
{
    const hvtest::ThreadsRefused refused;
    std::thread([] {}).join();
}

class ProgramApplication : public frameworktest::TestApplication
{
public:
    HVResultEnum InitGame() override
    {
        if (OutOfMemoryAt("start"))
            throw std::bad_alloc();
        if (ThreadRefusedAt("start"))
            MakeARefusedThread();
        return TestApplication::InitGame();
    }

    HVResultEnum UpdateGame(float dt) override
    {
        if (OutOfMemoryAt("frame") && ++mFrames > kFramesBeforeOutOfMemory)
            throw std::bad_alloc();
        if (OutOfMemoryAt("thread") && ++mFrames == kFramesBeforeOutOfMemory)
            std::thread([] { throw std::bad_alloc(); }).detach();
        if (ThreadRefusedAt("thread") && ++mFrames == kFramesBeforeOutOfMemory)
            std::thread(&MakeARefusedThread).detach();
        return TestApplication::UpdateGame(dt);
    }

private:
    int mFrames = 0;
};
} // namespace

namespace app
{
Application* CreateApplication()
{
    return new ProgramApplication;
}
} // namespace app
