// Shows one message box and ends, for the box tests:
//   message_box_program <file> [before-video]
// Each process that runs the program's exit handlers adds its id to the file.
// The box is shown with the video started and its handlers of the end
// requests in place, as the program's own window leaves them; with
// "before-video", as a start that has not come that far shows it.
#include "Platform/Win32/HangUp.h"
#include "Platform/Win32/MessageBox.h"

#include <SDL.h>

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
    const bool beforeVideo = argc == 3 && std::string(argv[2]) == "before-video";
    if (!beforeVideo)
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return 3;
        win32::CatchHangUp();
    }
    MessageBoxW(nullptr, L"A box for the tests", L"Box", MB_OK);
    SDL_Quit();
    return 0;
}
