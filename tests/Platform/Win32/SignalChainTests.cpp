// A handler installed over another passes each signal on to the one before:
// a handler of either kind is called, an ignored signal stays ignored, and
// the default action is the caller's to carry out.
#include "Platform/Win32/SignalChain.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
int sCalledWith = 0;

void Plain(int signal)
{
    sCalledWith = signal;
}

void WithInfo(int signal, siginfo_t*, void*)
{
    sCalledWith = signal;
}

TEST(SignalChain, EachKindOfHandlerBeforeIsPassedOnTo)
{
    struct Case
    {
        const char* name;
        void (*handler)(int);
        void (*withInfo)(int, siginfo_t*, void*);
        bool flaggedWithInfo;
        bool taken;
        bool called;
    };
    const Case cases[] = {
        {"a plain handler", &Plain, nullptr, false, true, true},
        {"a handler with the signal's information", nullptr, &WithInfo, true, true, true},
        {"ignored", SIG_IGN, nullptr, false, true, false},
        {"ignored, flagged for information", SIG_IGN, nullptr, true, true, false},
        {"the default action", SIG_DFL, nullptr, false, false, false},
        {"the default action, flagged for information", SIG_DFL, nullptr, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        struct sigaction before = {};
        if (c.withInfo)
            before.sa_sigaction = c.withInfo;
        else
            before.sa_handler = c.handler;
        before.sa_flags = c.flaggedWithInfo ? SA_SIGINFO : 0;
        sCalledWith = 0;
        EXPECT_EQ(win32::PassOnSignal(before, SIGTERM, nullptr, nullptr), c.taken);
        EXPECT_EQ(sCalledWith, c.called ? SIGTERM : 0);
    }
}
} // namespace
