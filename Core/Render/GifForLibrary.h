#pragma once

// What the picture library is handed of a GIF: its first frame (the one the
// game shows) and all before it, then the trailer. The library is given no
// frame after it: it misreads some that are sound (a later frame's own colour
// table, where that frame keeps the one before), and each costs a whole
// picture.
//
// Its reader also refuses a frame whose last pixel is the first code after a
// clear code, as every encoder writes a frame of one pixel: it takes the row
// that pixel ends for one past the frame. Such a frame's data is handed over
// ending in that pixel's code, at the width before the clear codes, and the
// end code: the same pixels, read as any other frame's.
#include <vector>

namespace render
{
// Cuts `gif` in place; false, and `gif` as it was, when the structural check
// refuses it.
bool CutGifForLibrary(std::vector<unsigned char>& gif);
} // namespace render
