#include "support/PrivateXServer.h"

#include "support/ChildProcess.h"

#include <csignal>
#include <cstring>
#include <spawn.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace hvtest
{
PrivateXServer::PrivateXServer()
{
    int ready[2];
    if (pipe(ready) != 0)
        return;
    // Xvfb picks the free display itself and writes its number when it is ready.
    const std::string fd = std::to_string(ready[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1366x768x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&mPid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0)
        mPid = -1;
    close(ready[1]);
    char number[16] = {};
    const ssize_t got = mPid > 0 ? read(ready[0], number, sizeof(number) - 1) : -1;
    close(ready[0]);
    if (got > 0)
        mDisplay = ":" + std::string(number, number + std::strcspn(number, "\n"));
}

void PrivateXServer::Stop()
{
    if (mPid <= 0)
        return;
    kill(mPid, SIGKILL);
    Wait(mPid);
    mPid = -1;
}
} // namespace hvtest
