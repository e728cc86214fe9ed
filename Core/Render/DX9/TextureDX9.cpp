/*
 * Keeps one Direct3D 9 texture of one of three kinds: a managed-pool texture filled from decoded
 * ImageData, or a default-pool render target or dynamic texture. OnLostDevice releases the
 * default-pool kinds and OnResetDevice rebuilds them empty, while managed ones are left to the
 * runtime. Decoding an image also fills a per-texel hit mask that GetMaskBit reads. Memory
 * refusals from the device become std::bad_alloc; any other failure is HV_FAIL.
 */
#include "Core/Render/DX9/TextureDX9.h"

#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/ImageData.h"

#include <new>

namespace render
{
namespace
{
// The device or the driver had no memory for the texture: no verdict on the
// picture, told as any refused allocation.
void ThrowWhenMemoryRefused(HRESULT result)
{
    // Only these two codes throw; every other failing HRESULT falls through so the caller returns
    // HV_FAIL.
    if (result == E_OUTOFMEMORY || result == D3DERR_OUTOFVIDEOMEMORY)
        throw std::bad_alloc();
}
} // namespace

TextureDX9::TextureDX9(RenderDX9* render) : Texture(render), mRenderDX9(render) {}

TextureDX9::~TextureDX9()
{
    ReleaseDevice();
    mHitMask.Resize(0);
}

// The surface is level 0 of the texture, taken by GetSurface, so it is released first; both
// pointers are nulled so a second call does nothing.
void TextureDX9::ReleaseDevice()
{
    if (mSurface)
        mSurface->Release();
    mSurface = nullptr;
    if (mTexture)
        mTexture->Release();
    mTexture = nullptr;
}

HVResultEnum TextureDX9::CreateFromImage(ImageData* image)
{
    mWidth = image->GetWidth();
    mHeight = image->GetHeight();
    mRenderTarget = 0;
    mDynamic = 0;
    D3DFORMAT format;
    switch (image->GetType())
    {
    // Types 1 to 3 are ImageDataDDS's DXT1, DXT3 and DXT5; any other type, including the 0 the
    // other decoders set, becomes A8R8G8B8.
    case 1: format = D3DFMT_DXT1; break;
    case 2: format = D3DFMT_DXT3; break;
    case 3: format = D3DFMT_DXT5; break;
    default: format = D3DFMT_A8R8G8B8; break;
    }
    // Drops any earlier texture before creating, so calling this twice does not keep the old one.
    ReleaseDevice();
    // One level: only level 0 is ever written, and sampling unwritten
    // levels under the mip filter would read undefined texels.
    const HRESULT created = mRenderDX9->mDevice->CreateTexture(UINT(mWidth), UINT(mHeight), 1, 0, format,
                                                               D3DPOOL_MANAGED, &mTexture, nullptr);
    if (FAILED(created))
    {
        mTexture = nullptr;
        ThrowWhenMemoryRefused(created);
        return HV_FAIL;
    }
    D3DLOCKED_RECT locked{};
    if (const HRESULT locking = mTexture->LockRect(0, &locked, nullptr, 0); FAILED(locking))
    {
        ThrowWhenMemoryRefused(locking);
        return HV_FAIL;
    }
    // One bit per texel, sized before Decode writes into it.
    mHitMask.Resize(uint32_t(mWidth) * uint32_t(mHeight));
    // A failed decode still unlocks, and its result is returned only once the unlock has
    // succeeded.
    const HVResultEnum result = image->Decode(uint32_t(locked.Pitch), locked.pBits, &mHitMask);
    if (const HRESULT unlocking = mTexture->UnlockRect(0); FAILED(unlocking))
    {
        ThrowWhenMemoryRefused(unlocking);
        return HV_FAIL;
    }
    return result;
}

HVResultEnum TextureDX9::CreateDefaultPool()
{
    // Render-target usage wins when mRenderTarget is set; otherwise the texture is dynamic so Lock
    // can discard it.
    const DWORD usage = mRenderTarget ? D3DUSAGE_RENDERTARGET : D3DUSAGE_DYNAMIC;
    if (FAILED(mRenderDX9->mDevice->CreateTexture(UINT(mWidth), UINT(mHeight), 1, usage, D3DFMT_A8R8G8B8,
                                                  D3DPOOL_DEFAULT, &mTexture, nullptr)))
    {
        mTexture = nullptr;
        return HV_FAIL;
    }
    return HV_OK;
}

HVResultEnum TextureDX9::CreateRenderTarget(int32_t width, int32_t height)
{
    ReleaseDevice();
    mWidth = width;
    mHeight = height;
    mRenderTarget = 1;
    return CreateDefaultPool();
}

HVResultEnum TextureDX9::CreateDynamic(int32_t width, int32_t height)
{
    ReleaseDevice();
    mWidth = width;
    mHeight = height;
    mDynamic = 1;
    return CreateDefaultPool();
}

bool TextureDX9::GetMaskBit(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || mHitMask.GetBitCount() == 0)
        return false;
    // Row-major: in a 64-wide texture, (3, 2) is bit 3 + 2 * 64 = 131.
    return mHitMask.Get(uint32_t(x) + uint32_t(y) * uint32_t(mWidth));
}

HVResultEnum TextureDX9::OnLostDevice()
{
    // Managed-pool textures are restored by the runtime; only default-pool ones are released
    // before a reset.
    if (mRenderTarget || mDynamic)
        ReleaseDevice();
    return HV_OK;
}

HVResultEnum TextureDX9::OnResetDevice()
{
    // Nothing to do for managed textures or when the texture still exists; a rebuilt texture's
    // contents are not restored.
    if (!(mRenderTarget || mDynamic) || mTexture)
        return HV_OK;
    return CreateDefaultPool();
}

IDirect3DSurface9* TextureDX9::GetSurface()
{
    // Level 0's surface is fetched once and cached until ReleaseDevice.
    if (!mSurface && mTexture && FAILED(mTexture->GetSurfaceLevel(0, &mSurface)))
        mSurface = nullptr;
    return mSurface;
}

// Only dynamic textures with a live texture lock. sizeInPixels counts padded rows: pitch 512 and
// height 100 give 512 * 100 / 4 = 12800 four-byte pixels.
HVResultEnum TextureDX9::Lock(uint32_t* sizeInPixels, uint32_t* pitch, void** address)
{
    if (!mDynamic || !mTexture)
        return HV_FAIL;
    D3DLOCKED_RECT locked{};
    // D3DLOCK_DISCARD hands back fresh memory, so the caller must write every texel it needs.
    if (FAILED(mTexture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD)))
        return HV_FAIL;
    *pitch = uint32_t(locked.Pitch);
    *sizeInPixels = uint32_t(locked.Pitch) * uint32_t(mHeight) / 4;
    *address = locked.pBits;
    return HV_OK;
}

HVResultEnum TextureDX9::Unlock()
{
    if (!mDynamic || !mTexture)
        return HV_FAIL;
    return FAILED(mTexture->UnlockRect(0)) ? HV_FAIL : HV_OK;
}
} // namespace render
