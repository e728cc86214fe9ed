// Runs one test program and fails it when the program ended before its tests
// did: a timer or a library that calls exit(0) in the middle of a test must not
// pass for a test that passed.
//
// The program reports its end through the test framework's premature-exit
// file: the launcher makes the file before the program starts, and the
// framework removes it only once the run it was asked for is over. A file
// still there when the program has ended means the run was cut short, whatever
// the exit code said.
//   hv_test_launcher command [args...]
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The framework reads the path of its file from this variable.
constexpr const char* kMarkVariable = "TEST_PREMATURE_EXIT_FILE";
// The exit code of a run cut short, and of a launch that failed (as a shell's).
constexpr int kCutShort = 1;
constexpr int kNotStarted = 127;

std::string MarkTemplate()
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = (folder != nullptr && *folder == '/') ? folder : "/tmp";
    return path + "/hv-test-unfinished.XXXXXX";
}

// Ends the launcher as the program ended: by the same signal, so the runner
// reports a crash as a crash.
[[noreturn]] void EndAs(int status)
{
    if (WIFSIGNALED(status))
    {
        const int signal = WTERMSIG(status);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : kCutShort);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s command [args...]\n", argv[0]);
        return kNotStarted;
    }
    std::string mark = MarkTemplate();
    const int markFd = mkstemp(mark.data());
    if (markFd < 0)
    {
        std::fprintf(stderr, "hv_test_launcher: cannot make %s: %s\n", mark.c_str(), std::strerror(errno));
        return kNotStarted;
    }
    close(markFd);
    setenv(kMarkVariable, mark.c_str(), 1);

    const pid_t launcher = getpid();
    const pid_t child = fork();
    if (child < 0)
    {
        std::fprintf(stderr, "hv_test_launcher: cannot start %s: %s\n", argv[1], std::strerror(errno));
        unlink(mark.c_str());
        return kNotStarted;
    }
    if (child == 0)
    {
        // A runner that kills the launcher on a timeout ends the program too.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != launcher)
            _exit(kNotStarted);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "hv_test_launcher: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(kNotStarted);
    }

    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
        {
            std::fprintf(stderr, "hv_test_launcher: lost %s: %s\n", argv[1], std::strerror(errno));
            unlink(mark.c_str());
            return kCutShort;
        }
    }
    const bool unfinished = access(mark.c_str(), F_OK) == 0;
    unlink(mark.c_str());
    // A failure or a crash says more than the mark would.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        EndAs(status);
    if (unfinished)
    {
        std::fprintf(stderr,
                     "hv_test_launcher: %s ended with exit code 0 before its tests did "
                     "(it never reported that its run was over)\n",
                     argv[1]);
        return kCutShort;
    }
    return 0;
}
