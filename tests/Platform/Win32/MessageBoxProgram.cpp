// Shows one message box and ends, for the box tests:
//   message_box_program <file> [before-video | hang-up-before | two-boxes]
// Each process that runs the program's exit handlers adds its id to the file.
// The box is shown with the video started and its handlers of the end
// requests in place, as the program's own window leaves them; with
// "before-video", as a start that has not come that far shows it (the end
// requests' default actions in place); with "hang-up-before", a hang-up
// arrives a moment before the box is shown; with "two-boxes", a second
// thread asks for a box of its own as the main thread asks for one.
#include "Platform/Win32/HangUp.h"
#include "Platform/Win32/MessageBox.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
std::string gExitRecord;

void RecordExit()
{
    std::ofstream(gExitRecord, std::ios::app) << getpid() << "\n";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    gExitRecord = argv[1];
    std::atexit(&RecordExit);
    const std::string mode = argc == 3 ? argv[2] : "";
    if (mode != "before-video")
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return 3;
        win32::CatchHangUp();
    }
    if (mode == "hang-up-before")
        std::raise(SIGHUP);
    std::thread second;
    std::atomic<bool> asking{false};
    if (mode == "two-boxes")
    {
        second = std::thread([&asking] {
            asking = true;
            MessageBoxW(nullptr, L"A second box for the tests", L"Box", MB_OK);
        });
        while (!asking)
            std::this_thread::yield();
    }
    MessageBoxW(nullptr, L"A box for the tests", L"Box", MB_OK);
    if (second.joinable())
        second.join();
    SDL_Quit();
    return 0;
}
