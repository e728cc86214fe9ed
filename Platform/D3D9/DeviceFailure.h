#pragma once

// Why the stand-in could not give a device: Direct3D's result says only that
// it failed, the player needs what was missing (no OpenGL window, the OpenGL
// version found, the driver's own error).
#include "Platform/D3D9/D3D9.h"

#include <string>

namespace d3d9 {

// What the last failed call of the Direct3D object found missing, in the
// driver's words where it gave some; empty when none failed that way or the
// object is not the stand-in's.
std::string DeviceFailure(IDirect3D9* d3d);

} // namespace d3d9
