// A copy of a program, for the single-instance tests.
//   <folder> <class> <caption>: looks for the first copy by folder, class and
//     caption and asks it to restore its window.
//   <folder> second: looks for the first copy of the folder and asks it forward.
//   Exit code 0: no first copy (this one would run); 2: a first copy was found
//   and answered; 3: one was found and did not answer.
//   <folder> first [deaf | forks <pid file>]: takes the folder's lock, opens a
//   window and pumps its messages until it is closed (SIGTERM), then lingers a
//   moment as a program's teardown does. "deaf" never pumps; "forks" leaves a
//   child behind that sleeps, as a library's message box does, its id written
//   to the file. Exit code 0, or 1 when a first copy was already there.
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/SingleInstance.h"
#include "Platform/Win32/Window.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
// Longer than any test waits: a sleeping child is killed by its test.
constexpr unsigned kChildSleepSeconds = 60;
constexpr std::chrono::milliseconds kTeardown{1500};
constexpr std::chrono::milliseconds kPumpInterval{5};

std::wstring Widen(const char* s)
{
    return std::wstring(s, s + std::char_traits<char>::length(s)); // ASCII arguments
}

int Asked(HWND found)
{
    if (!found)
        return 0;
    return ShowWindow(found, SW_RESTORE) ? 2 : 3;
}

LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
    {
        DestroyWindow(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int RunFirst(int argc, char** argv)
{
    // As a program's window does: the folder's lock, then the window's own.
    if (win32::FindFirstCopyOfFolder() || FindWindowW(L"FirstCopy", L"First copy"))
        return 1;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = L"FirstCopy";
    RegisterClassExW(&wc);
    HWND hwnd = CreateWindowExW(0, L"FirstCopy", L"First copy", 0x82CA0000, 0, 0, 320, 240, nullptr, nullptr,
                                nullptr, nullptr);
    if (!hwnd)
        return 1;
    ShowWindow(hwnd, SW_SHOW);
    const std::string mode = argc > 3 ? argv[3] : "";
    if (mode == "forks" && argc > 4)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            sleep(kChildSleepSeconds);
            _exit(0);
        }
        std::ofstream(argv[4]) << child;
    }
    MSG msg;
    while (IsWindow(hwnd))
    {
        if (mode != "deaf" && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        else
            std::this_thread::sleep_for(kPumpInterval);
    }
    std::this_thread::sleep_for(kTeardown);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 1;
    win32::SetSingleInstanceFolder(Widen(argv[1]));
    if (argc == 4 && std::strcmp(argv[2], "first") != 0)
        return Asked(FindWindowW(Widen(argv[2]).c_str(), Widen(argv[3]).c_str()));
    if (std::strcmp(argv[2], "second") == 0)
        return Asked(win32::FindFirstCopyOfFolder());
    if (std::strcmp(argv[2], "first") == 0)
        return RunFirst(argc, argv);
    return 1;
}
