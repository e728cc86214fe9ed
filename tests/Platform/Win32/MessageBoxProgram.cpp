// Shows one message box and ends, for the box tests:
//   message_box_program <file> [before-video | hang-up-before]
// Each process that runs the program's exit handlers adds its id to the file.
// The box is shown with the video started and its handlers of the end
// requests in place, as the program's own window leaves them; with
// "before-video", as a start that has not come that far shows it; with
// "hang-up-before", a hang-up arrives a moment before the box is shown.
#include "Platform/Win32/HangUp.h"
#include "Platform/Win32/MessageBox.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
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
    MessageBoxW(nullptr, L"A box for the tests", L"Box", MB_OK);
    SDL_Quit();
    return 0;
}
