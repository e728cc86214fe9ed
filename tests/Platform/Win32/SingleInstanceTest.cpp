#include "Platform/Win32/SingleInstance.h"
#include "support/ChildProcess.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testwin;

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The child's exit codes (SingleInstanceChild.cpp).
constexpr int kRuns = 0;
constexpr int kAnswered = 2;
constexpr int kNotAnswered = 3;
// A second copy gives the first five seconds; this is far past them.
constexpr std::chrono::seconds kSecondCopyEndsWithin{10};

int RunChild(const std::string& folder, const char* cls, const char* caption)
{
    return hvtest::RunProgram(SINGLE_INSTANCE_CHILD, {folder, cls, caption});
}

// The child run to its end while this process, the first copy, pumps its messages.
int RunChildPumping(const std::vector<std::string>& arguments)
{
    const pid_t child = hvtest::Spawn(SINGLE_INSTANCE_CHILD, arguments);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        PumpAll(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/hv-instance-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        win32::SetSingleInstanceFolder(std::wstring(folder.begin(), folder.end()));
    }
    void TearDown() override
    {
        win32::SetSingleInstanceFolder(L"");
        CurrentRecorder() = nullptr;
        std::filesystem::remove_all(folder);
    }
    std::string folder;
};

TEST_F(SingleInstanceTest, SecondCopyFindsTheFirstAndAsksItToRestore)
{
    EXPECT_EQ(FindWindowW(L"TestWindow", L"First copy"), nullptr) << "takes the lock";
    Recorder rec;
    HWND hwnd = MakeWindow(rec, kWindowed, {100, 100, 740, 610}, L"First copy");
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(FindWindowW(L"TestWindow", L"First copy"), hwnd) << "a process finds its own window";
    PumpAll(nullptr);

    const unsigned before = win32::GetRestoreRequestCount();
    EXPECT_EQ(RunChildPumping({folder, "TestWindow", "First copy"}), kAnswered);
    EXPECT_EQ(RunChild(folder, "TestWindow", "Another caption"), kRuns);
    PumpAll(nullptr);
    EXPECT_EQ(win32::GetRestoreRequestCount(), before + 1);

    DestroyWindow(hwnd);
    EXPECT_EQ(RunChild(folder, "TestWindow", "First copy"), kRuns) << "the lock went with the window";
}

// A first copy that takes no request (stuck, or not pumping) is no first copy
// that came forward: the second says so, within its wait, never counting the
// request as delivered.
TEST_F(SingleInstanceTest, AFirstCopyThatNeverAnswersIsToldAsNotAnswering)
{
    EXPECT_EQ(FindWindowW(L"TestWindow", L"First copy"), nullptr);
    Recorder rec;
    HWND hwnd = MakeWindow(rec, kWindowed, {100, 100, 740, 610}, L"First copy");
    ASSERT_NE(hwnd, nullptr);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(RunChild(folder, "TestWindow", "First copy"), kNotAnswered);
    EXPECT_LT(Clock::now() - start, kSecondCopyEndsWithin);
    DestroyWindow(hwnd);
}

// A first copy that ends while a second starts (its window closing, its
// socket gone, its lock still held by its teardown) is waited for, and the
// second runs once it is gone: never sent to a window about to close.
TEST_F(SingleInstanceTest, ASecondCopyWaitsForAnEndingFirstAndThenRuns)
{
    struct Case
    {
        const char* how;
        std::function<void(HWND)> end;
    };
    const std::vector<Case> cases = {
        {"its window destroyed at once", [](HWND hwnd) { DestroyWindow(hwnd); }},
        {"asked to end, its window destroyed a second later",
         [](HWND hwnd) {
             win32::EndSingleInstanceAnswers();
             for (int i = 0; i < 100; ++i)
             {
                 PumpAll(nullptr);
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
             }
             DestroyWindow(hwnd);
         }},
        {"a termination request while it pumps, its answers ended as the window closes",
         [](HWND hwnd) {
             CurrentRecorder()->hook = [](HWND, UINT message, WPARAM, LPARAM) {
                 if (message == WM_CLOSE)
                     win32::EndSingleInstanceAnswers();
                 return LRESULT(0);
             };
             SDL_Event quit{};
             quit.type = SDL_QUIT;
             SDL_PushEvent(&quit);
             for (int i = 0; i < 50; ++i)
             {
                 PumpAll(nullptr);
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
             }
             DestroyWindow(hwnd);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        ASSERT_EQ(FindWindowW(L"TestWindow", L"First copy"), nullptr);
        Recorder rec;
        HWND hwnd = MakeWindow(rec, kWindowed, {100, 100, 740, 610}, L"First copy");
        ASSERT_NE(hwnd, nullptr);
        const pid_t second = hvtest::Spawn(SINGLE_INSTANCE_CHILD, {folder, "TestWindow", "First copy"});
        ASSERT_GT(second, 0);
        // Long enough for the second copy to be waiting on this one.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        c.end(hwnd);
        EXPECT_EQ(hvtest::Wait(second), kRuns);
    }
}

// A child forked by a first copy (a library's message box is shown from one)
// keeps neither its lock nor its socket: it may outlive the first copy.
TEST_F(SingleInstanceTest, AForkedChildHoldsNeitherTheLockNorTheSocket)
{
    ASSERT_EQ(FindWindowW(L"TestWindow", L"First copy"), nullptr);
    Recorder rec;
    HWND hwnd = MakeWindow(rec, kWindowed, {100, 100, 740, 610}, L"First copy");
    ASSERT_NE(hwnd, nullptr);
    // The child says when fork has returned in it: its fork handlers have run.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        close(ready[0]);
        const char up = 1;
        (void)!write(ready[1], &up, 1);
        close(ready[1]);
        pause();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    close(ready[1]);
    char up = 0;
    ASSERT_EQ(read(ready[0], &up, 1), 1);
    close(ready[0]);
    std::map<std::string, int> locks; // lock file -> descriptors of the child on it
    std::error_code error;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", error))
    {
        const std::string target = fs::read_symlink(fd.path(), error).string();
        if (target.rfind(folder, 0) == 0)
            ++locks[target];
    }
    EXPECT_FALSE(hvtest::ListensForSecondCopies(child));
    EXPECT_TRUE(locks.empty()) << locks.begin()->first;
    EXPECT_TRUE(hvtest::ListensForSecondCopies(getpid())) << "the first copy keeps them";
    kill(child, SIGKILL);
    hvtest::Wait(child);
    DestroyWindow(hwnd);
}

// Copies of a program on one folder, each a child: the first holds the
// folder's lock and pumps its window's messages, a second looks for it.
class SingleInstanceProgramTest : public SingleInstanceTest
{
protected:
    // The first copy, once its window takes requests; -1 when it never does.
    pid_t StartFirst(std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments = {folder, "first"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const pid_t first = hvtest::Spawn(SINGLE_INSTANCE_CHILD, arguments);
        if (first > 0 && hvtest::Eventually([&] { return hvtest::ListensForSecondCopies(first); }))
            return first;
        kill(first, SIGKILL);
        hvtest::Wait(first);
        return -1;
    }
    int RunSecond() { return hvtest::RunProgram(SINGLE_INSTANCE_CHILD, {folder, "second"}); }
    std::string LockPath() const { return folder + "/instance.lock"; }
};

// The first copy killed while a child of its own lives on (SDL shows a message
// box from one): the folder is free at once, and the next copy runs.
TEST_F(SingleInstanceProgramTest, AFirstCopyKilledWhileItsChildLivesLeavesTheFolderFree)
{
    hvtest::TempFolder pidFolder;
    const std::string pidFile = pidFolder.File("child.pid");
    const pid_t first = StartFirst({"forks", pidFile});
    ASSERT_GT(first, 0);
    ASSERT_TRUE(hvtest::Eventually([&] { return pidFolder.Has("child.pid") && !pidFolder.Read("child.pid").empty(); }));
    const pid_t left = std::atoi(pidFolder.Read("child.pid").c_str());
    kill(first, SIGKILL);
    hvtest::Wait(first);
    for (int start = 0; start < 3; ++start)
        EXPECT_EQ(RunSecond(), kRuns) << "start " << start;
    kill(left, SIGKILL);
}

// Asked to end, the first copy closes its window and tears down for a moment
// with its lock held: a copy started then waits, and runs once it is gone.
TEST_F(SingleInstanceProgramTest, ACopyStartedAsTheFirstEndsRunsOnceItIsGone)
{
    for (const int delayMs : {0, 100, 300})
    {
        SCOPED_TRACE("started " + std::to_string(delayMs) + " ms after the end was asked");
        const pid_t first = StartFirst();
        ASSERT_GT(first, 0);
        kill(first, SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        EXPECT_EQ(RunSecond(), kRuns);
        EXPECT_EQ(hvtest::Wait(first), 0);
    }
}

// Whatever stands in the lock's place, the lock never leads out of the folder
// (nothing elsewhere is written or made), and a second copy finds the first,
// which answers it: never two copies side by side. The copy turned away
// changes nothing in the folder.
TEST_F(SingleInstanceProgramTest, WhateverStandsInTheLocksPlaceTheSecondCopyFindsTheFirst)
{
    hvtest::TempFolder elsewhere;
    const std::string outside = elsewhere.File("notes.txt");
    const bool root = geteuid() == 0; // no permission holds root back
    struct Case
    {
        const char* what;
        std::function<void(const std::string& lock)> make;
        bool permissions; // shows only without root's rights
    };
    const std::vector<Case> cases = {
        {"a link to a file elsewhere", [&](const std::string& lock) { fs::create_symlink(outside, lock); }, false},
        {"a link to nothing elsewhere",
         [&](const std::string& lock) {
             fs::remove(outside);
             fs::create_symlink(outside, lock);
         },
         false},
        {"a hard link to a file elsewhere", [&](const std::string& lock) { fs::create_hard_link(outside, lock); },
         false},
        {"a folder", [](const std::string& lock) { fs::create_directory(lock); }, false},
        {"a FIFO", [](const std::string& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }, false},
        {"an unreadable file",
         [](const std::string& lock) {
             std::ofstream(lock) << "";
             chmod(lock.c_str(), 0);
         },
         true},
        {"nothing, in a read-only folder", [&](const std::string&) { chmod(folder.c_str(), 0500); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.permissions && root)
            continue;
        const std::string kept = "the player's own notes";
        std::ofstream(outside) << kept;
        c.make(LockPath());
        const bool madeOutside = fs::exists(outside);

        const pid_t first = StartFirst();
        ASSERT_GT(first, 0);
        const auto snapshot = [&] {
            std::map<std::string, std::string> entries;
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            {
                // What each entry is and holds: the first copy itself may
                // write its own lock again (the same pid) while it answers.
                struct stat info = {};
                lstat(entry.path().c_str(), &info);
                std::string held;
                if (S_ISREG(info.st_mode) && (info.st_mode & S_IRUSR))
                {
                    std::ifstream in(entry.path(), std::ios::binary);
                    held.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                }
                entries[entry.path().string()] = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) +
                                                 " " + std::to_string(info.st_ino) + " " + held;
            }
            return entries;
        };
        // The first copy answers before it has made its window, whose lock it
        // writes then: the folder is looked at once every lock it can read
        // names the first copy (a lock left by the case before names another).
        const std::string firstPid = std::to_string(first);
        const auto locksNameTheFirst = [&] {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            {
                struct stat info = {};
                if (entry.path().extension() != ".lock" || lstat(entry.path().c_str(), &info) != 0 ||
                    !S_ISREG(info.st_mode) || !(info.st_mode & S_IRUSR))
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                const std::string held{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
                if (held != firstPid)
                    return false;
            }
            return true;
        };
        if (access(folder.c_str(), W_OK) == 0)
        {
            EXPECT_TRUE(hvtest::Eventually(locksNameTheFirst)) << "the first copy never wrote its locks";
        }
        const auto before = snapshot();
        EXPECT_EQ(RunSecond(), kAnswered) << "never beside the first";
        EXPECT_EQ(snapshot(), before) << "the copy turned away touched the folder";
        kill(first, SIGTERM);
        EXPECT_EQ(hvtest::Wait(first), 0);

        EXPECT_EQ(fs::exists(outside), madeOutside) << "made through the link";
        if (madeOutside)
        {
            std::ifstream in(outside);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
        }
        chmod(folder.c_str(), 0700);
        fs::remove_all(LockPath());
        fs::remove(outside);
    }
}

TEST_F(SingleInstanceTest, NothingIsFoundWithoutAFolder)
{
    win32::SetSingleInstanceFolder(L"");
    EXPECT_EQ(FindWindowW(L"TestWindow", L"No folder"), nullptr);
    EXPECT_EQ(FindWindowW(L"TestWindow", L"No folder"), nullptr);
}
} // namespace
