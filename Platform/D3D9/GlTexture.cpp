/*
 * Implements a D3D9 2D texture on one GL texture object, with a TextureSurface per level that
 * shares the texture's reference count and reads its sizes from it. Create checks the pool, usage
 * and format combination, then allocates the GL name. Each lock hands out a CPU buffer for one
 * level, filled from GL when the level already holds pixels, and the matching unlock uploads it.
 * Levels are defined lazily: managed ones at their first unlock, the rest zero-filled at
 * allocation. Each GL step makes the device's context current and rebinds the device's 2D texture
 * afterwards, so the device's own binding is left as it was.
 */
#include "Platform/D3D9/GlTexture.h"

#include "Platform/D3D9/FailureInjection.h"
#include "Platform/D3D9/GlDevice.h"
#include "Platform/D3D9/GlErrors.h"

#include <algorithm>

namespace d3d9 {

// A surface has no count of its own: holding a surface keeps its texture alive.
ULONG TextureSurface::AddRef() { return texture_->AddRef(); }
ULONG TextureSurface::Release() { return texture_->Release(); }
GlDevice* TextureSurface::OwnerDevice() const { return texture_->Device(); }
// Only level 0 can be rendered to; any other level reports no framebuffer.
GLuint TextureSurface::Framebuffer() { return level_ == 0 ? texture_->Framebuffer() : 0; }
UINT TextureSurface::Width() const { return texture_->LevelWidth(level_); }
UINT TextureSurface::Height() const { return texture_->LevelHeight(level_); }
void TextureSurface::Grab() { texture_->Grab(); }
void TextureSurface::Drop() { texture_->Drop(); }

namespace {

// Counts levels down to 1x1, each axis halving but never below 1. For example, 8x2 goes 8x2, 4x1,
// 2x1, 1x1, which is 4 levels.
UINT FullChain(UINT width, UINT height)
{
    UINT levels = 1;
    while (width > 1 || height > 1)
    {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
    }
    return levels;
}

// The only formats accepted: 32-bit BGRA and the three DXT block formats.
bool KnownFormat(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_DXT1 || format == D3DFMT_DXT3 ||
           format == D3DFMT_DXT5;
}

} // namespace

GlTexture* GlTexture::Create(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                             D3DFORMAT format, D3DPOOL pool, HRESULT& result)
{
    // Set first so every early return below reports an invalid call.
    result = D3DERR_INVALIDCALL;
    const UINT maxSize = device->MaxTextureSize();
    if (width == 0 || height == 0 || width > maxSize || height > maxSize || !KnownFormat(format))
        return nullptr;
    // Three combinations are accepted: managed with no usage flags, a default-pool A8R8G8B8 render
    // target, and a default-pool dynamic texture of any known format.
    const bool managed = pool == D3DPOOL_MANAGED && usage == 0;
    const bool target = pool == D3DPOOL_DEFAULT && usage == D3DUSAGE_RENDERTARGET &&
                        format == D3DFMT_A8R8G8B8;
    const bool dynamic = pool == D3DPOOL_DEFAULT && usage == D3DUSAGE_DYNAMIC;
    if (!managed && !target && !dynamic)
        return nullptr;
    // DXT formats need the driver's S3TC support.
    if (format != D3DFMT_A8R8G8B8 && !device->HasS3tc())
        return nullptr;
    const UINT chain = FullChain(width, height);
    // Zero or too many levels means the full chain; for example, 256x256 with 0 gives 9 levels.
    if (levels == 0 || levels > chain)
        levels = chain;
    // Render targets are always one level.
    if (target)
        levels = 1;
    auto* texture = new GlTexture(device, width, height, levels, usage, format, pool);
    // The failed texture is given up through Release, and the caller gets null and an
    // out-of-video-memory result.
    if (!texture->Allocate())
    {
        texture->Release();
        result = D3DERR_OUTOFVIDEOMEMORY;
        return nullptr;
    }
    result = D3D_OK;
    return texture;
}

// The per-level vectors (lock copies, lock flags, defined flags) are all sized to the level count
// and indexed by level.
GlTexture::GlTexture(GlDevice* device, UINT width, UINT height, UINT levels, DWORD usage,
                     D3DFORMAT format, D3DPOOL pool)
    : DeviceChild(device, pool == D3DPOOL_DEFAULT), width_(width), height_(height),
      levels_(levels), usage_(usage), format_(format), pool_(pool), lockCopies_(levels),
      locked_(levels, false), defined_(levels, false)
{
    for (UINT i = 0; i < levels; ++i)
        surfaces_.push_back(std::make_unique<TextureSurface>(this, i));
}

GlTexture::~GlTexture()
{
    // GL deletes act on the current context, so the device's context is made current first.
    Device()->MakeCurrent();
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
    if (texture_)
    {
        glDeleteTextures(1, &texture_);
        // The device is told the name is gone.
        Device()->ForgetTexture(texture_);
    }
}

// Called only for compressed textures; KnownFormat leaves DXT5 as the only other case.
GLenum GlTexture::CompressedFormat() const
{
    switch (format_)
    {
    case D3DFMT_DXT1:
        return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case D3DFMT_DXT3:
        return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default:
        return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

// For example, width 100 at level 3 is 100>>3 = 12, and at level 7 it shifts to 0 and is held at
// 1.
UINT GlTexture::LevelWidth(UINT level) const { return std::max(1u, width_ >> level); }
UINT GlTexture::LevelHeight(UINT level) const { return std::max(1u, height_ >> level); }

// Uncompressed rows are 4 bytes per pixel. Compressed rows are rows of 4x4 blocks, 8 bytes per
// block for DXT1 and 16 for DXT3 and DXT5. For example, a DXT1 level 10 wide has (10+3)/4 = 3
// blocks, so 24 bytes.
UINT GlTexture::Pitch(UINT level) const
{
    if (!Compressed())
        return LevelWidth(level) * 4;
    const UINT blocks = (LevelWidth(level) + 3) / 4;
    return blocks * (format_ == D3DFMT_DXT1 ? 8 : 16);
}

// Compressed levels count block rows: a height of 6 gives (6+3)/4 = 2, so a 10x6 DXT1 level takes
// 48 bytes.
UINT GlTexture::Rows(UINT level) const
{
    return Compressed() ? (LevelHeight(level) + 3) / 4 : LevelHeight(level);
}

bool GlTexture::Allocate()
{
    Device()->MakeCurrent();
    // Earlier unread errors are dropped so the check at the end sees only this allocation's.
    DrainGlErrors();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // A one-level texture stays complete under a mip filter only with this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Sampling is capped at the levels this texture has, so a shorter chain is still complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels_ - 1));
    Device()->Rebind2DTexture();
    // A managed texture's pixels follow at once, through a lock.
    if (pool_ != D3DPOOL_MANAGED)
        DefineMissingLevels();
    // Any GL error here makes Create report out of video memory.
    return TakeGlErrors() == GL_NO_ERROR;
}

// Works on whatever 2D texture is bound; its callers bind this one first.
void GlTexture::DefineLevel(UINT level, const uint8_t* pixels)
{
    const GLsizei w = GLsizei(LevelWidth(level)), h = GLsizei(LevelHeight(level));
    // Rows are tightly packed at Pitch bytes, so no row padding is assumed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (Compressed())
    {
        // A compressed upload must be given its full byte count, so a level with no pixels gets a
        // zero-filled buffer of Pitch times Rows bytes.
        std::vector<uint8_t> zeros;
        if (!pixels)
        {
            zeros.assign(size_t(Pitch(level)) * Rows(level), 0);
            pixels = zeros.data();
        }
        glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), CompressedFormat(), w, h, 0,
                               GLsizei(size_t(Pitch(level)) * Rows(level)), pixels);
    }
    else
    {
        glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     pixels);
    }
    defined_[level] = true;
}

// Returns before any context switch when every level is already defined.
void GlTexture::DefineMissingLevels()
{
    if (std::find(defined_.begin(), defined_.end(), false) == defined_.end())
        return;
    Device()->MakeCurrent();
    glBindTexture(GL_TEXTURE_2D, texture_);
    for (UINT level = 0; level < levels_; ++level)
        if (!defined_[level])
            DefineLevel(level, nullptr);
    Device()->Rebind2DTexture();
}

// Made on first call and kept; only render targets have one.
GLuint GlTexture::Framebuffer()
{
    if (!IsRenderTarget())
        return 0;
    if (!framebuffer_)
    {
        Device()->MakeCurrent();
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        // The device's depth-stencil serves every target no larger than it.
        const BackBuffer* back = Device()->BackBufferSurface();
        // A target larger than the back buffer on either axis gets a color attachment only, with
        // no depth or stencil.
        if (back && back->Width() >= width_ && back->Height() >= height_)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      back->DepthStencil());
    }
    return framebuffer_;
}

bool GlTexture::IsLocked() const
{
    // True when any level is locked.
    return std::find(locked_.begin(), locked_.end(), true) != locked_.end();
}

HRESULT GlTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    HV_INJECT("GetSurfaceLevel");
    if (!surface || level >= levels_)
        return D3DERR_INVALIDCALL;
    *surface = surfaces_[level].get();
    // The caller now holds a reference on the texture, which it gives up through the surface's
    // Release.
    AddRef();
    return D3D_OK;
}

HRESULT GlTexture::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    HV_INJECT("LockRect");
    // Only whole-level locks are taken (rect must be null), and a level cannot be locked twice.
    if (!lockedRect || rect || level >= levels_ || locked_[level])
        return D3DERR_INVALIDCALL;
    const bool discard = (flags & D3DLOCK_DISCARD) != 0;
    const bool dynamic = usage_ == D3DUSAGE_DYNAMIC;
    // A default-pool texture that is not dynamic is a render target here.
    if (pool_ == D3DPOOL_DEFAULT && !dynamic)
        return D3DERR_INVALIDCALL; // render targets cannot be locked
    // A dynamic texture takes DISCARD or no flags at all. A managed one takes any flags but
    // DISCARD. For example, dynamic with D3DLOCK_READONLY alone is refused.
    if (discard != dynamic && (discard || flags != 0))
        return D3DERR_INVALIDCALL; // DISCARD on dynamic textures only
    auto& copy = lockCopies_[level];
    // A new buffer for each lock, Pitch times Rows bytes; its contents are left unset unless the
    // read-back below fills them.
    copy.reset(new uint8_t[size_t(Pitch(level)) * Rows(level)]);
    // A level never written holds nothing to keep.
    if (!discard && defined_[level])
    {
        // Keeps what was written before, as a managed texture's lock does.
        Device()->MakeCurrent();
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Read back tightly packed, to match the pitch handed to the caller.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (Compressed())
            glGetCompressedTexImage(GL_TEXTURE_2D, GLint(level), copy.get());
        else
            glGetTexImage(GL_TEXTURE_2D, GLint(level), GL_BGRA, GL_UNSIGNED_BYTE, copy.get());
        Device()->Rebind2DTexture();
        // Counts the bytes read back.
        Device()->CountReadBack(size_t(Pitch(level)) * Rows(level));
    }
    locked_[level] = true;
    // The caller must write rows at exactly this tight pitch, since the upload assumes it.
    lockedRect->Pitch = INT(Pitch(level));
    lockedRect->pBits = copy.get();
    return D3D_OK;
}

// Uploads the whole level from the lock copy. A level never defined is defined from the copy; a
// defined one is replaced through a sub-image upload.
HRESULT GlTexture::UnlockRect(UINT level)
{
    HV_INJECT("UnlockRect");
    if (level >= levels_ || !locked_[level])
        return D3DERR_INVALIDCALL;
    locked_[level] = false;
    auto& copy = lockCopies_[level];
    const size_t bytes = size_t(Pitch(level)) * Rows(level);
    Device()->MakeCurrent();
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLsizei w = GLsizei(LevelWidth(level)), h = GLsizei(LevelHeight(level));
    // Only the upload's own error is taken below.
    DrainGlErrors();
    if (!defined_[level])
        DefineLevel(level, copy.get());
    else if (Compressed())
        glCompressedTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, w, h, CompressedFormat(),
                                  GLsizei(bytes), copy.get());
    else
        glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE,
                        copy.get());
    // The level's storage is made here: the driver may have no memory for it.
    const bool memoryRefused = TakeGlErrors() == GL_OUT_OF_MEMORY;
    Device()->Rebind2DTexture();
    Device()->CountUpload(bytes);
    // The copy is freed; the next lock of this level allocates a new one.
    copy.reset();
    // Only GL's out-of-memory error changes the result.
    return memoryRefused ? E_OUTOFMEMORY : D3D_OK;
}

} // namespace d3d9
