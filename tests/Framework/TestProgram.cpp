// The test application as a whole program, for the process-level tests.
#include "TestApplication.h"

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

bool OutOfMemoryAt(const char* where)
{
    const char* value = std::getenv(kOutOfMemorySwitch);
    return value && std::strcmp(value, where) == 0;
}

class ProgramApplication : public frameworktest::TestApplication
{
public:
    HVResultEnum InitGame() override
    {
        if (OutOfMemoryAt("start"))
            throw std::bad_alloc();
        return TestApplication::InitGame();
    }

    HVResultEnum UpdateGame(float dt) override
    {
        if (OutOfMemoryAt("frame") && ++mFrames > kFramesBeforeOutOfMemory)
            throw std::bad_alloc();
        if (OutOfMemoryAt("thread") && ++mFrames == kFramesBeforeOutOfMemory)
            std::thread([] { throw std::bad_alloc(); }).detach();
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
