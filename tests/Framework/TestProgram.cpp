// The test application as a whole program, for the process-level tests.
#include "TestApplication.h"
#include "Core/File/Profiles.h"
#include "Platform/Bass/Mixer.h"
#include "Platform/Bass/Output.h"
#include "Platform/Bass/StandIn.h"
#include "Platform/Win32/WorkerSharedMutex.h"
#include "Platform/Win32/WorkerThread.h"
#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "tests/support/ThreadsRefused.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Where memory runs out: "start" in InitGame, "frame" in a frame once the
// program has run a few, "destructor" in a destructor of such a frame; then, on a thread other than the main one:
// "thread" a bare std::thread's body, "worker" a worker thread's body,
// "mixer" the mixing of sound on SDL's audio thread, under the mixer's lock;
// "parked-join" a worker that cannot let go (the refusal passes a call that
// may not throw), joined by the main thread; "parked-lock" the same worker
// holding a lock the main thread then takes.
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

[[noreturn]] void RefuseMemory()
{
    throw std::bad_alloc();
}

// The refusal cannot unwind past this: the thread ends in the terminate handler.
void RefuseMemoryWhereNothingMayThrow() noexcept
{
    RefuseMemory();
}

// A mixer that mixes one playing sound, refused the memory to mix it through.
std::unique_ptr<bass::Mixer> MixerRefusedMemory()
{
    auto mixer = std::make_unique<bass::Mixer>([](std::vector<float>&, size_t) { RefuseMemory(); });
    auto voice = std::make_unique<bass::Voice>();
    voice->pcm = std::make_shared<const std::vector<float>>(size_t(bass::kRate) * 2, 0.5f);
    voice->playing = true;
    mixer->voices[mixer->NewHandle()] = std::move(voice);
    return mixer;
}

class ProgramApplication : public frameworktest::TestApplication
{
public:
    HVResultEnum InitGame() override
    {
        // Profiles to save at the stop.
        if (std::getenv(kOutOfMemorySwitch))
            file::Profiles::Instance()->Load();
        if (OutOfMemoryAt("start"))
            throw std::bad_alloc();
        if (ThreadRefusedAt("start"))
            MakeARefusedThread();
        return TestApplication::InitGame();
    }

    HVResultEnum UpdateGame(float dt) override
    {
        ++mFrames;
        if (OutOfMemoryAt("frame") && mFrames > kFramesBeforeOutOfMemory)
            throw std::bad_alloc();
        if (OutOfMemoryAt("destructor") && mFrames > kFramesBeforeOutOfMemory)
            LogARefusedLine();
        if (mFrames == kFramesBeforeOutOfMemory)
            RefuseMemoryOffTheMainThread();
        if (ThreadRefusedAt("thread") && mFrames == kFramesBeforeOutOfMemory)
            std::thread(&MakeARefusedThread).detach();
        return TestApplication::UpdateGame(dt);
    }

private:
    void RefuseMemoryOffTheMainThread()
    {
        if (OutOfMemoryAt("thread"))
            std::thread(&RefuseMemory).detach();
        if (OutOfMemoryAt("worker"))
            mWorker = win32::WorkerThread(&RefuseMemory);
        if (OutOfMemoryAt("mixer"))
        {
            mMixer = MixerRefusedMemory();
            if (bass::OpenOutput(*mMixer) == 0)
                std::abort(); // no sound device: the case cannot be made
        }
        if (OutOfMemoryAt("parked-join"))
        {
            mWorker = win32::WorkerThread(&RefuseMemoryWhereNothingMayThrow);
            mWorker.Join();
        }
        if (OutOfMemoryAt("parked-lock"))
        {
            std::atomic<bool> holding{false};
            mWorker = win32::WorkerThread([this, &holding] {
                mShared.lock();
                holding = true;
                RefuseMemoryWhereNothingMayThrow();
            });
            while (!holding)
                std::this_thread::yield();
            const std::lock_guard<win32::WorkerSharedMutex> held(mShared);
        }
    }

    int mFrames = 0;
    win32::WorkerSharedMutex mShared;
    std::unique_ptr<bass::Mixer> mMixer;
    win32::WorkerThread mWorker;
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
