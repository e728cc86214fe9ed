// Shows one message box and ends, for the box tests:
//   message_box_program <file>
// Each process that runs the program's exit handlers adds its id to the file.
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
    if (argc != 2)
        return 2;
    gExitRecord = argv[1];
    std::atexit(&RecordExit);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 3;
    MessageBoxW(nullptr, L"A box for the tests", L"Box", MB_OK);
    SDL_Quit();
    return 0;
}
