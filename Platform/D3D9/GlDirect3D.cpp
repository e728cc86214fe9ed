/*
 * Implements the Direct3D 9 entry object on SDL and OpenGL: it answers adapter queries (display
 * mode, texture formats, caps) and passes device creation to GlDevice::Create. Format checks and
 * caps rest on GL facts held in info_, which Info fills from a short-lived hidden-window context
 * when nothing is held yet. CreateDevice clears the recorded failure before each attempt, and
 * DeviceFailure reads it back.
 */
#include "Platform/D3D9/GlDirect3D.h"

#include "Platform/D3D9/DeviceFailure.h"
#include "Platform/D3D9/FailureInjection.h"
#include "Platform/D3D9/GlDevice.h"

#include <SDL.h>

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    // Any SDK version other than the one built against gets null rather than an object.
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new d3d9::GlDirect3D();
}

namespace d3d9 {

// The object deletes itself when the count reaches zero; the returned count is the one left.
ULONG GlDirect3D::Release()
{
    if (--refs_ > 0)
        return refs_;
    delete this;
    return 0;
}

HRESULT GlDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    HV_INJECT("GetAdapterDisplayMode");
    SDL_DisplayMode desktop;
    if (adapter != 0 || !mode)
        return D3DERR_INVALIDCALL;
    // Display 0 is always asked, whichever window a device later uses; a failure records SDL's
    // reason through Refuse.
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
    {
        Refuse(std::string("no display mode: ") + SDL_GetError());
        return D3DERR_INVALIDCALL;
    }
    mode->Width = UINT(desktop.w);
    mode->Height = UINT(desktop.h);
    mode->RefreshRate = UINT(desktop.refresh_rate);
    mode->Format = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

const GlInfo* GlDirect3D::Info()
{
    // Once held, the GL facts are never queried again.
    if (info_)
        return &*info_;
    // No device yet: ask a hidden window's context.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    // Creating a context makes it current, so the caller's context is saved here and made current
    // again afterwards, keeping a live device's context in place.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SetContextAttributes();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // A failed window or context caches nothing, so the next call tries again.
    if (!window)
        return nullptr;
    if (SDL_GLContext context = SDL_GL_CreateContext(window))
    {
        info_ = QueryGlInfo();
        // The context is released from the window before it is deleted.
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    if (previous)
        SDL_GL_MakeCurrent(previousWindow, previous);
    return info_ ? &*info_ : nullptr;
}

HRESULT GlDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    HV_INJECT("CheckDeviceFormat");
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    const GlInfo* info = Info();
    if (!info)
        return D3DERR_NOTAVAILABLE;
    // Only textures are answered: A8R8G8B8 always passes, and DXT formats pass only with S3TC
    // support and a usage of 0.
    if (resourceType != D3DRTYPE_TEXTURE)
        return D3DERR_NOTAVAILABLE;
    switch (checkFormat)
    {
    case D3DFMT_A8R8G8B8:
        return D3D_OK;
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return info->s3tc && usage == 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
    default:
        return D3DERR_NOTAVAILABLE;
    }
}

HRESULT GlDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    HV_INJECT("GetDeviceCaps");
    if (adapter != 0 || !caps)
        return D3DERR_INVALIDCALL;
    // A set override replaces the computed caps entirely, and no GL query is made.
    if (override_)
    {
        *caps = *override_;
        return D3D_OK;
    }
    const GlInfo* info = Info();
    if (!info)
        return D3DERR_NOTAVAILABLE;
    *caps = D3DCAPS9{};
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    caps->RasterCaps = D3DPRASTERCAPS_SCISSORTEST;
    caps->TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                              D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR |
                              D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR;
    if (info->anisotropic)
        caps->TextureFilterCaps |= D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    caps->MaxTextureWidth = DWORD(info->maxTextureSize);
    caps->MaxTextureHeight = DWORD(info->maxTextureSize);
    caps->MaxAnisotropy = DWORD(info->maxAnisotropy);
    caps->MaxTextureBlendStages = 8;
    caps->MaxSimultaneousTextures = 8;
    caps->MaxPrimitiveCount = 0xFFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = 1;
    caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps->MaxVertexShaderConst = 256;
    caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
    return D3D_OK;
}

HRESULT GlDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE, HWND focusWindow, DWORD,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
    HV_INJECT("CreateDevice");
    if (adapter != 0 || !params || !device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    // The device window takes precedence over the focus window.
    HWND hwnd = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    if (!hwnd || !hwnd->sdlWindow)
        return D3DERR_INVALIDCALL;
    failure_.clear();
    return GlDevice::Create(this, hwnd, *params, device);
}

std::string DeviceFailure(IDirect3D9* d3d)
{
    // Other IDirect3D9 implementations give an empty string.
    const auto* ours = dynamic_cast<GlDirect3D*>(d3d);
    return ours ? ours->Failure() : std::string();
}

} // namespace d3d9
