// The test application as a whole program, for the process-level tests.
#include "TestApplication.h"
#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "tests/support/ThreadsRefused.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <utility>

namespace
{
// "start", "frame", "destructor" or "thread": memory runs out in InitGame,
// in a frame once the program has run a few (in a destructor of that frame),
// or on a thread of its own then.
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

// What operator new does when the system refuses: its new-handler first.
void RefuseAsOperatorNew()
{
    if (const std::new_handler handler = std::get_new_handler())
        handler();
    throw std::bad_alloc();
}

// Allocations of this thread operator new grants before it refuses one (see
// operator new below); -1: it refuses none.
thread_local int tAllocationsBeforeRefusal = -1;

// An output of the log page after which the system refuses memory: the next
// output's line, made in the log statement's destructor, is refused halfway
// (its first part made, the next refused).
class RefusesWhatFollows : public base::LogOutput
{
public:
    void Write(const std::wstring&) override
    {
        if (std::exchange(mArmed, false))
            tAllocationsBeforeRefusal = 1;
    }
    void Arm() { mArmed = true; }

private:
    bool mArmed = false;
};

void LogARefusedLine()
{
    auto* output = new RefusesWhatFollows;
    base::MainLog::Instance()->AddHtmlOutput(output);
    output->Arm();
    HV_LOG(L"A frame: %d\n") % kFramesBeforeOutOfMemory;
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
        if (OutOfMemoryAt("destructor") && ++mFrames > kFramesBeforeOutOfMemory)
            LogARefusedLine();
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

// The program's own operator new, which refuses one allocation when asked.
void* operator new(std::size_t size)
{
    if (tAllocationsBeforeRefusal >= 0 && tAllocationsBeforeRefusal-- == 0)
        RefuseAsOperatorNew();
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace app
{
Application* CreateApplication()
{
    return new ProgramApplication;
}
} // namespace app
