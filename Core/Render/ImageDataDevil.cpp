#include "Core/Render/ImageDataDevil.h"

#include "Core/Base/Stream.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/PictureCheck.h"
#include "Platform/Win32/WorkerSharedMutex.h"

#include <IL/il.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace render
{
namespace
{
// Drains the whole error stack so a later picture starts clean. A step that
// failed for want of memory is no verdict on the picture: it throws as a
// refused allocation does. The library names its own blocks refused; the
// codecs it reads through name only their own error, and leave errno saying
// why (it is cleared before the library's steps).
bool HasError()
{
    bool error = false;
    bool memoryRefused = false;
    for (ILenum code = ilGetError(); code != IL_NO_ERROR; code = ilGetError())
    {
        error = true;
        memoryRefused = memoryRefused || code == IL_OUT_OF_MEMORY;
    }
    if (error && (memoryRefused || errno == ENOMEM))
        throw std::bad_alloc();
    return error;
}
} // namespace

namespace
{
// Held by the decoders' threads as by the main thread.
win32::WorkerSharedMutex& DevilLock()
{
    static win32::WorkerSharedMutex lock;
    return lock;
}

// Every picture the library builds starts zeroed: a reader that skips pixels
// (the delta escapes of a run-length bitmap) leaves them black, never what
// the memory held before.
void* ILAPIENTRY ZeroedBlock(const ILsizei size)
{
    return std::calloc(1, size);
}

void ILAPIENTRY FreeZeroedBlock(const void* block)
{
    std::free(const_cast<void*>(block));
}

// Before the library's first allocation, so every block comes from the pair above.
void StartDevil()
{
    ilSetMemory(ZeroedBlock, FreeZeroedBlock);
    ilInit(); // nothing once started
}

bool KindOf(const wchar_t* extension, ILenum& type, PictureKind& kind)
{
    if (!PictureKindOf(extension, kind))
        return false; // no structural check exists for guessed types
    switch (kind)
    {
    case PictureKind::Bmp:
        type = IL_BMP;
        break;
    case PictureKind::Gif:
        type = IL_GIF;
        break;
    case PictureKind::Jpg:
        type = IL_JPG;
        break;
    case PictureKind::Png:
        type = IL_PNG;
        break;
    case PictureKind::Tga:
        type = IL_TGA;
        break;
    }
    return true;
}

// The bound picture's indices, when its pixels are indices, all name an entry
// of its palette. The library's conversion looks them up unchecked, and a
// file's colour table may hold fewer entries than its pixels use.
bool IndicesWithinPalette()
{
    if (ilGetInteger(IL_IMAGE_FORMAT) != IL_COLOUR_INDEX)
        return true; // nothing is looked up
    // The readers make byte indices only; anything else is refused unlooked-at.
    if (ilGetInteger(IL_IMAGE_TYPE) != IL_UNSIGNED_BYTE || ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL) != 1)
        return false;
    const ILubyte* indices = ilGetData();
    const ILint size = ilGetInteger(IL_IMAGE_SIZE_OF_DATA);
    if (!indices || size <= 0)
        return false;
    // 0 for a picture without a palette: then no index is inside one.
    const ILint entries = ilGetInteger(IL_PALETTE_NUM_COLS);
    return *std::max_element(indices, indices + size) < entries;
}

// The conversion turns the bound picture and every frame after it (an
// animated GIF's, each with its own palette) to RGBA: all are checked.
bool IndicesWithinPalettes(ILuint image)
{
    const ILint frames = ilGetInteger(IL_NUM_IMAGES);
    bool within = IndicesWithinPalette();
    for (ILint frame = 0; within && frame < frames; ++frame)
        within = ilActiveImage(1) && IndicesWithinPalette(); // steps from the frame bound
    ilBindImage(image);
    return within;
}
} // namespace

void ImageDataDevil::StartLibrary()
{
    std::lock_guard<win32::WorkerSharedMutex> held(DevilLock());
    StartDevil();
}

ImageDataDevil::~ImageDataDevil() { ReleaseImage(); }

void ImageDataDevil::ReleaseImage()
{
    if (!mImage)
        return;
    // The library itself stays started: stopping it here would make the next
    // start register one more exit handler.
    std::lock_guard<win32::WorkerSharedMutex> held(DevilLock());
    ilDeleteImages(1, &mImage);
    mImage = 0;
    mPixels = nullptr;
}

HVResultEnum ImageDataDevil::Load(base::Stream* stream, const wchar_t* extension)
{
    if (!stream || !extension || mImage)
        return HV_FAIL;
    ILenum type = IL_TYPE_UNKNOWN;
    PictureKind kind;
    if (!KindOf(extension, type, kind))
        return HV_FAIL;
    // Read whole: refused before a byte is read when it is larger than any picture file.
    const uint32_t size = stream->Size();
    if (size > kMaxPictureFileBytes)
        return HV_FAIL;
    std::vector<unsigned char> block(size);
    if (!block.empty() && stream->Read(block.data(), uint32_t(block.size())) != block.size())
        return HV_FAIL;
    // DevIL's readers follow lengths and offsets past the buffer and allocate
    // what the header claims; refuse those files first.
    if (kind != PictureKind::Gif && !CheckPictureStructure(kind, block.data(), block.size()))
        return HV_FAIL;
    // The game shows a GIF's first frame. The library is given no frame after
    // it: it misreads some that are sound (a later frame's own colour table,
    // where that frame keeps the one before), and each costs a whole picture.
    if (kind == PictureKind::Gif)
    {
        const std::optional<size_t> shown = GifFirstFrameBytes(block.data(), block.size());
        if (!shown)
            return HV_FAIL;
        block.resize(*shown);
        block.push_back(kGifTrailer);
    }

    std::lock_guard<win32::WorkerSharedMutex> held(DevilLock());
    StartDevil();
    ilGenImages(1, &mImage);
    ilBindImage(mImage);
    errno = 0;
    ilLoadL(type, block.data(), ILuint(block.size()));
    std::vector<unsigned char>().swap(block); // the library has its own picture now
    if (HasError())
        return HV_FAIL;
    // An index past its palette would be looked up in memory that is not the picture's.
    if (!IndicesWithinPalettes(mImage) || HasError())
        return HV_FAIL;
    // Replaces the library's picture; the old one goes at once.
    ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
    if (HasError())
        return HV_FAIL;
    mWidth = ilGetInteger(IL_IMAGE_WIDTH);
    mHeight = ilGetInteger(IL_IMAGE_HEIGHT);
    mBytesPerPixel = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    mLowerLeft = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
    mPixels = ilGetData();
    // The picture the library made must be the one the header was measured by.
    if (HasError() || !mPixels || mBytesPerPixel < 3 || mWidth <= 0 || mHeight <= 0 ||
        !PictureSizeAllowed(uint64_t(mWidth), uint64_t(mHeight)))
        return HV_FAIL;
    mLevelCount = 1;
    mType = 0; // uncompressed 32-bit
    return HV_OK;
}

HVResultEnum ImageDataDevil::Decode(uint32_t pitch, void* destination, HitMask* mask)
{
    if (!mPixels || !destination || pitch / 4 < uint32_t(mWidth))
        return HV_FAIL;
    if (mask)
        mask->Resize(uint32_t(mWidth) * uint32_t(mHeight));
    const size_t sourcePitch = size_t(mWidth) * size_t(mBytesPerPixel);
    for (int i = 0; i < mHeight; ++i)
    {
        const int sourceRow = mLowerLeft ? mHeight - 1 - i : i;
        const unsigned char* in = mPixels + size_t(sourceRow) * sourcePitch;
        unsigned char* out = static_cast<unsigned char*>(destination) + size_t(i) * size_t(pitch);
        for (int j = 0; j < mWidth; ++j, in += mBytesPerPixel)
        {
            const uint32_t a = mBytesPerPixel == 4 ? in[3] : 255u;
            const uint32_t value = a << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | uint32_t(in[2]);
            std::memcpy(out + size_t(j) * 4, &value, 4);
            if (mask)
                mask->Set(uint32_t(j) + uint32_t(i) * uint32_t(mWidth), a >= 50);
        }
    }
    ReleaseImage();
    return HV_OK;
}
} // namespace render
