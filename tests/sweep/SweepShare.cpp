/*
 * Runs each refusal of the share as a child process of this same executable, up to `jobs` at a
 * time, polling every kPollPause. A child past its time limit is killed with its whole process
 * group, then its status and log are judged. A failing child keeps its folder and is printed with
 * its log's tail and a command that repeats it with --trace; any other child's folder is removed.
 * A summary counts runs played on, memory stops, failures and runs that never reached their
 * refusal.
 */
#include "SweepShare.h"

#include "ChildEnding.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sweep
{
namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Lines of a failing child's output shown with its failure.
constexpr size_t kTailLines = 40;
constexpr auto kPollPause = std::chrono::milliseconds(20);

// Digits of a child's folder name.
constexpr int kNameDigits = 12;

struct Running
{
    pid_t pid = 0;
    Refusal refusal;
    // When the child was spawned; its time limit counts from here.
    Clock::time_point start;
};

std::string ChildFolder(const ShareConfig& config, const Refusal& refusal)
{
    return (fs::path(config.work) / ChildFolderName(refusal)).string();
}

std::vector<std::string> ChildArguments(const ShareConfig& config, const Refusal& refusal)
{
    // The mode flag chooses whether the number counts all allocations or only those answering
    // null.
    return {config.program,    refusal.nullAnswered ? "--child-null" : "--child", std::to_string(refusal.number),
            "--source",        config.sourceRoot, "--layouts", config.layoutRoot, "--run-root",
            ChildFolder(config, refusal)};
}

std::string Describe(const Refusal& refusal)
{
    return (refusal.nullAnswered ? "allocation answering null " : "allocation ") + std::to_string(refusal.number);
}

std::string Repeat(const ShareConfig& config, const Refusal& refusal)
{
    std::string command;
    for (const std::string& argument : ChildArguments(config, refusal))
        command += argument + " ";
    // The same command as the child's, with --trace added so its refusal prints its call stack.
    return command + "--trace";
}

pid_t Spawn(const ShareConfig& config, const Refusal& refusal)
{
    const std::string folder = ChildFolder(config, refusal);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    const std::string log = folder + "/log.txt";
    std::vector<std::string> arguments = ChildArguments(config, refusal);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Buffered output is flushed before the fork, so the child does not write it a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    // In the parent this is the child's pid, or a negative value when fork failed, which RunShare
    // checks.
    if (pid != 0)
        return pid;
    // Its own group, so that a hang is ended with whatever it started.
    setpgid(0, 0);
    // Only this descriptor is closed at exec; the copies made by dup2 as standard output and error
    // stay open.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
}

std::string Tail(const std::string& text, size_t lines)
{
    size_t start = text.size();
    // Walks back until lines + 1 newlines are seen, so a trailing newline counts as one:
    // "a\nb\nc\n" with 1 line gives "\nc\n".
    for (size_t seen = 0; start > 0 && seen <= lines;)
        if (text[--start] == '\n')
            ++seen;
    return text.substr(start);
}

std::string ReadLog(const std::string& folder)
{
    std::ifstream in(folder + "/log.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

std::string ChildFolderName(const Refusal& refusal)
{
    // A letter, kNameDigits zero-padded digits and the terminator: {false, 42} gives
    // "a000000000042".
    char name[kNameDigits + 2];
    std::snprintf(name, sizeof(name), "%c%0*llu", refusal.nullAnswered ? 'n' : 'a', kNameDigits,
                  static_cast<unsigned long long>(refusal.number));
    return name;
}

bool RunShare(const ShareConfig& config)
{
    const Clock::time_point start = Clock::now();
    size_t next = 0, playedOn = 0, stopped = 0, notReached = 0;
    std::vector<Refusal> failed;
    std::vector<Running> running;
    auto finish = [&](const Running& child, int status, bool timedOut) {
        const std::string folder = ChildFolder(config, child.refusal);
        const std::string log = ReadLog(folder);
        const Verdict verdict = JudgeEnding(status, timedOut, log);
        // Matches the text SweepChild's summary adds when its refusal never came.
        if (log.find("none refused") != std::string::npos)
            ++notReached;
        if (verdict.ending == Ending::Failed)
        {
            failed.push_back(child.refusal);
            std::fprintf(stderr, "alloc_sweep: %s refused: FAILED, %s\n  repeat: %s\n%s\n",
                         Describe(child.refusal).c_str(), verdict.why.c_str(), Repeat(config, child.refusal).c_str(),
                         Tail(log, kTailLines).c_str());
            // Returns before the removal below, so a failing child's folder stays.
            return;
        }
        // Adds to whichever of the two accepted endings this was.
        ++(verdict.ending == Ending::PlayedOn ? playedOn : stopped);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    };
    while (next < config.refusals.size() || !running.empty())
    {
        // Fills the free slots from the plan in order.
        while (next < config.refusals.size() && int(running.size()) < config.jobs)
        {
            const Refusal refusal = config.refusals[next++];
            const pid_t pid = Spawn(config, refusal);
            if (pid < 0)
                return std::perror("alloc_sweep: fork"), false;
            running.push_back({pid, refusal, Clock::now()});
        }
        std::this_thread::sleep_for(kPollPause);
        for (auto child = running.begin(); child != running.end();)
        {
            int status = 0;
            // With WNOHANG, 0 means the child is still running.
            const pid_t ended = waitpid(child->pid, &status, WNOHANG);
            const bool late = Clock::now() - child->start > std::chrono::seconds(config.childSeconds);
            if (ended == 0 && !late)
            {
                ++child;
                continue;
            }
            if (ended == 0)
            {
                // The negative pid reaches the whole group set up in Spawn. The blocking wait then
                // collects the child, and finish is told it timed out.
                kill(-child->pid, SIGKILL);
                waitpid(child->pid, &status, 0);
            }
            finish(*child, status, ended == 0);
            // erase answers the next child, so the loop goes on without skipping any.
            child = running.erase(child);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::fprintf(stderr,
                 "alloc_sweep: %zu allocations refused one per run in %.0f s: %zu played on, %zu memory stops, %zu "
                 "failed%s\n",
                 config.refusals.size(), seconds, playedOn, stopped, failed.size(),
                 notReached ? (", " + std::to_string(notReached) + " runs ended before their refusal").c_str() : "");
    if (!failed.empty())
    {
        std::fprintf(stderr, "alloc_sweep: failing:");
        for (const Refusal& refusal : failed)
            std::fprintf(stderr, " %s%llu", refusal.nullAnswered ? "null " : "",
                         static_cast<unsigned long long>(refusal.number));
        std::fputc('\n', stderr);
    }
    // True only when no child failed; runs that never reached their refusal do not fail the share.
    return failed.empty();
}
} // namespace sweep
