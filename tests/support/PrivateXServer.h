#pragma once

// An X server of the test's own (Xvfb on a free display), to be stopped
// under the programs that use it.
#include <string>
#include <sys/types.h>

namespace hvtest
{
class PrivateXServer
{
public:
    PrivateXServer();
    ~PrivateXServer() { Stop(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N"; empty when the server did not start.
    const std::string& Name() const { return mDisplay; }
    // Kills the server, as a crash or a logout would end it.
    void Stop();

private:
    pid_t mPid = -1;
    std::string mDisplay;
};
} // namespace hvtest
