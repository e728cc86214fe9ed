#include "Platform/D3DX9/CompilerProcess.h"

#include "Platform/D3DX9/CompileReply.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>

extern char** environ;

namespace d3dx9 {

namespace {

using Clock = std::chrono::steady_clock;

// How often the child's memory is looked at while it runs.
constexpr int kWatchMilliseconds = 10;
constexpr size_t kChunkBytes = 64 * 1024;

CompiledShader Failure(const std::string& why)
{
    CompiledShader out;
    out.messages = "error: " + why + "\n";
    return out;
}

size_t ResidentBytes(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    size_t total = 0, resident = 0;
    if (!(statm >> total >> resident))
        return 0;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

// Closes on leaving, so no early return leaks a descriptor.
struct Descriptor
{
    int fd = -1;
    ~Descriptor() { Close(); }
    void Close()
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
};

pid_t Spawn(const std::string& program, const char* entry, const char* stage, int input, int output, int& error)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    // A crash report would only repeat what the reply's status says.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Whatever the game blocks or ignores, the compiler gets the defaults:
    // the processor-time limit must be able to end it.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(entry), const_cast<char*>(stage), nullptr};
    pid_t pid = -1;
    error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? pid : -1;
}

int Reap(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return status;
}

enum class Stop
{
    None,
    Time,
    Memory,
    LongReply,
};

} // namespace

std::string CompilerProgramBesideThisOne()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // Without our own path, the search path is the one place left to look.
    if (length <= 0 || size_t(length) >= sizeof buffer)
        return kCompilerProgramName;
    std::string path(buffer, size_t(length));
    return path.substr(0, path.rfind('/') + 1) + kCompilerProgramName;
}

CompiledShader CompilerProcess::Compile(const std::string& source, const std::string& entryPoint,
                                        d3d9::ShaderStage stage) const
{
    int input[2], output[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
        return Failure(std::string("no channel to the shader compiler: ") + std::strerror(errno));
    Descriptor toChild{input[0]}, childInput{input[1]};
    if (pipe2(output, O_CLOEXEC) != 0)
        return Failure(std::string("no channel from the shader compiler: ") + std::strerror(errno));
    Descriptor fromChild{output[0]}, childOutput{output[1]};

    int error = 0;
    const pid_t pid = Spawn(program_, entryPoint.c_str(), stage == d3d9::ShaderStage::Vertex ? "vs" : "ps",
                            childInput.fd, childOutput.fd, error);
    childInput.Close();
    childOutput.Close();
    if (pid < 0)
        return Failure("the shader compiler " + program_ + " could not be started: " + std::strerror(error));
    fcntl(toChild.fd, F_SETFL, O_NONBLOCK);
    fcntl(fromChild.fd, F_SETFL, O_NONBLOCK);

    const auto deadline = Clock::now() + limits_.wallTime;
    std::string reply;
    size_t written = 0;
    Stop stop = Stop::None;
    bool ended = false;
    int status = 0;
    while (stop == Stop::None)
    {
        if (Clock::now() > deadline)
            stop = Stop::Time;
        else if (ResidentBytes(pid) > limits_.residentBytes)
            stop = Stop::Memory;
        else if (reply.size() > kMaxReplyBytes)
            stop = Stop::LongReply;
        if (stop != Stop::None)
            break;
        if (fromChild.fd < 0)
        {
            // The reply is whole; the process has still to end.
            const pid_t done = waitpid(pid, &status, WNOHANG);
            // ECHILD: the game ignores SIGCHLD, so the system reaped it.
            if (done == pid || (done < 0 && errno == ECHILD))
            {
                ended = true;
                break;
            }
            poll(nullptr, 0, 1);
            continue;
        }
        pollfd fds[2] = {{fromChild.fd, POLLIN, 0}, {toChild.fd, POLLOUT, 0}};
        if (poll(fds, toChild.fd >= 0 ? 2 : 1, kWatchMilliseconds) < 0 && errno != EINTR)
            break;
        if (toChild.fd >= 0 && fds[1].revents)
        {
            const ssize_t put = send(toChild.fd, source.data() + written,
                                     std::min(kChunkBytes, source.size() - written), MSG_NOSIGNAL);
            if (put > 0)
                written += size_t(put);
            // Written whole, or the child stopped reading: either way it has all it will get.
            if (written == source.size() || (put < 0 && errno != EAGAIN && errno != EINTR))
                toChild.Close();
        }
        if (fds[0].revents)
        {
            char buffer[kChunkBytes];
            const ssize_t got = read(fromChild.fd, buffer, sizeof buffer);
            if (got > 0)
                reply.append(buffer, size_t(got));
            else if (got == 0 || (errno != EAGAIN && errno != EINTR))
                fromChild.Close();
        }
    }
    if (!ended)
    {
        kill(pid, SIGKILL);
        status = Reap(pid);
    }

    const std::string tooMuchMemory =
        "the shader compiler needed more than " + std::to_string(limits_.residentBytes >> 20) + " MiB for this text";
    switch (stop)
    {
    case Stop::Time:
        return Failure("the shader compiler took more than " + std::to_string(limits_.wallTime.count()) +
                       " ms on this text");
    case Stop::Memory: return Failure(tooMuchMemory);
    case Stop::LongReply: return Failure("the shader compiler's reply is longer than any shader");
    case Stop::None: break;
    }
    if (WIFSIGNALED(status))
    {
        const int signal = WTERMSIG(status);
        // Its own processor-time limit ended it.
        if (signal == SIGXCPU || signal == SIGKILL)
            return Failure("the shader compiler took more than " + std::to_string(kCompilerCpuSeconds) +
                           " s of processor time on this text");
        return Failure("the shader compiler crashed on this text (signal " + std::to_string(signal) + ", " +
                       strsignal(signal) + ")");
    }
    if (!WIFEXITED(status))
        return Failure("the shader compiler did not end");
    if (WEXITSTATUS(status) == kCompilerOutOfMemoryExit)
        return Failure(tooMuchMemory);
    if (WEXITSTATUS(status) != 0)
        return Failure("the shader compiler ended with status " + std::to_string(WEXITSTATUS(status)) +
                       " on this text");
    std::optional<CompiledShader> compiled = DecodeCompileReply(reply, stage);
    if (!compiled)
        return Failure("the shader compiler's reply is damaged");
    return std::move(*compiled);
}

} // namespace d3dx9
