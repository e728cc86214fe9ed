#pragma once

// What the player is told when this computer cannot give the game the
// graphics it draws with: nothing of the game is damaged, the computer lacks
// something, named as the driver or the window system said it.
#include <string>

namespace framework
{
// The OpenGL version the game needs, as the player reads it.
constexpr const wchar_t* kNeededGraphics = L"OpenGL 3.3";

// `missing`: what the window system or the driver lacked ("no window: GLX is
// not supported", "OpenGL 3.0 Mesa 22.3.6 found, 3.3 needed").
std::wstring GraphicsRefusedMessage(const std::wstring& missing);
} // namespace framework
