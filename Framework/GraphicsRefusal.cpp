#include "Framework/GraphicsRefusal.h"

namespace framework
{
std::wstring GraphicsRefusedMessage(const std::wstring& missing)
{
    // Lines a box shows whole: it breaks only where the text does.
    return L"The game cannot draw on this computer: " + missing + L".\n\nIt needs " + kNeededGraphics +
           L": update the graphics driver,\nor start the game on a computer or display that has it.";
}
} // namespace framework
