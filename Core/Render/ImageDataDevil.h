#pragma once

// BMP, GIF, JPEG, PNG and TGA pictures through DevIL. DevIL keeps global
// state, so every use of the library holds one process-wide lock: pictures
// may be decoded on several threads at once. The library is started once for
// the process and left running: each start registers its own exit handler,
// which frees every picture the library holds.
//
// One copy of the pixels at a time: the file's bytes go once the library has
// made its picture, the conversion to 32 bits replaces that picture, and
// Decode writes it straight to the destination and then lets it go.
#include "Core/Render/ImageData.h"

namespace render
{
class ImageDataDevil : public ImageData
{
public:
    ImageDataDevil() = default;
    ~ImageDataDevil() override;

    HVResultEnum Load(base::Stream* stream, const wchar_t* extension) override;
    // Once: the library's picture is released when it is written.
    HVResultEnum Decode(uint32_t pitch, void* destination, HitMask* mask) override;

    // Starts the library (and so registers its exit handler) now, on the
    // calling thread, when no picture started it yet.
    static void StartLibrary();

private:
    void ReleaseImage();

    bool mLowerLeft = false;
    unsigned int mImage = 0; // the library's name for the picture; 0 for none
    const unsigned char* mPixels = nullptr; // the library's, while mImage lives
};
} // namespace render
