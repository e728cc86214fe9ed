#include "Core/Render/ImageDataDevil.h"

#include "Core/Base/Stream.h"
#include "Core/Render/GifForLibrary.h"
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
#include <vector>

namespace render
{
namespace
{
// Drains the whole error stack so a later picture starts clean. A step that
// failed for want of memory is no verdict on the picture: it throws as a
// refused allocation does. The library's own readers take their blocks from
// it, and it names a refused one itself. The codecs it reads through
// allocate on their own and name only their own error: then errno, cleared
// right before the step, says why. It is read for theirs only: an allocation
// that succeeded may leave it saying ENOMEM (the heap could not grow, and
// the block was mapped elsewhere).
bool HasError()
{
    bool error = false;
    bool memoryRefused = false;
    bool codecFailed = false;
    for (ILenum code = ilGetError(); code != IL_NO_ERROR; code = ilGetError())
    {
        error = true;
        memoryRefused = memoryRefused || code == IL_OUT_OF_MEMORY;
        codecFailed = codecFailed || code == IL_LIB_JPEG_ERROR || code == IL_LIB_PNG_ERROR;
    }
    if (memoryRefused || (codecFailed && errno == ENOMEM))
        throw std::bad_alloc();
    return error;
}

// Runs one of the library's steps and says whether it failed. errno is
// cleared right before it: what a call before it left there says nothing of
// this step.
template <typename Step>
bool StepFails(Step&& step)
{
    errno = 0;
    step();
    return HasError();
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
    // The game shows a GIF's first frame, handed over as the library reads it right.
    if (kind == PictureKind::Gif && !CutGifForLibrary(block))
        return HV_FAIL;

    std::lock_guard<win32::WorkerSharedMutex> held(DevilLock());
    StartDevil();
    if (StepFails([&] {
            ilGenImages(1, &mImage);
            ilBindImage(mImage);
            ilLoadL(type, block.data(), ILuint(block.size()));
        }))
        return HV_FAIL;
    std::vector<unsigned char>().swap(block); // the library has its own picture now
    // An index past its palette would be looked up in memory that is not the picture's.
    bool withinPalettes = false;
    if (StepFails([&] { withinPalettes = IndicesWithinPalettes(mImage); }) || !withinPalettes)
        return HV_FAIL;
    // Replaces the library's picture; the old one goes at once.
    if (StepFails([] { ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE); }))
        return HV_FAIL;
    if (StepFails([&] {
            mWidth = ilGetInteger(IL_IMAGE_WIDTH);
            mHeight = ilGetInteger(IL_IMAGE_HEIGHT);
            mBytesPerPixel = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
            mLowerLeft = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
            mPixels = ilGetData();
        }))
        return HV_FAIL;
    // The picture the library made must be one the limits allow.
    if (!mPixels || mBytesPerPixel < 3 || mWidth <= 0 || mHeight <= 0 ||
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
