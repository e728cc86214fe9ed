// A test program for the launcher's tests: each case ends its program in
// another way. Run only with a filter naming one case.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace
{
void EndAtOnce(int)
{
    _exit(0);
}
} // namespace

TEST(Sample, Passes)
{
    SUCCEED();
}

TEST(Sample, Fails)
{
    ADD_FAILURE() << "as asked";
}

TEST(Sample, ExitsWithZeroInTheMiddle)
{
    std::exit(0);
}

// As a watchdog's timer would: a signal handler ends the program while the
// test waits.
TEST(Sample, IsEndedByATimerInTheMiddle)
{
    std::signal(SIGALRM, EndAtOnce);
    const itimerval soon = {{0, 0}, {0, 10'000}};
    setitimer(ITIMER_REAL, &soon, nullptr);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    ADD_FAILURE() << "the timer never came";
}

TEST(Sample, Aborts)
{
    std::abort();
}
