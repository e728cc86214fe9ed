/*
 * Runs a Direct3D 9 device for the shared Render layer. InitRender creates the Direct3D object and
 * the device, checks the device's capabilities, draws the back buffer once and sets fixed states,
 * and only then hands over to Render::InitRender. Each frame, IsDeviceReady decides whether
 * drawing may go on and uses mDeviceLost to track a lost device. LostDevice has every registered
 * buffer, texture and shader implementation drop its device objects; ResetDevice resets the device
 * with fresh present parameters, lets those objects rebuild, and restores the back buffer and
 * states through InitDeviceState. The Do* methods turn the engine's clear, blend, filter, scissor,
 * depth and draw calls into device calls and reduce each HRESULT to HV_OK or HV_FAIL.
 */
#include "Core/Render/DX9/RenderDX9.h"

#include "Core/App/Application.h"
#include "Core/App/Window.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Render/DX9/IndexBufferImplDX9.h"
#include "Core/Render/DX9/TextureDX9.h"
#include "Core/Render/DX9/VertexBufferImplDX9.h"
#include "Core/Render/Shaders/DX9/BuiltinShaders.h"
#include "Core/Render/Shaders/DX9/ShaderImplDX9.h"
#include "Core/Render/VertexFormat.h"
#include "Platform/D3D9/DeviceFailure.h"
#include "Platform/D3DX9/CompilerProcess.h"
#include "Platform/Win32/Messages.h"
#include "Platform/Win32/Sleep.h"

namespace render
{
namespace
{
// How long a turn with nothing to draw (a minimised or switched-away window)
// sleeps: a few turns a second keep the thread near idle.
constexpr DWORD kHiddenWaitMs = 100;
// The 16-bit index buffers address every vertex of a buffer this long.
constexpr DWORD kNeededVertexIndex = 0xFFFF;

// Any success code, not just S_OK, maps to HV_OK, and the exact failure code is dropped, so
// callers that need it must test the HRESULT themselves, as DoPresent and ResetDevice do.
HVResultEnum Check(HRESULT hr) { return SUCCEEDED(hr) ? HV_OK : HV_FAIL; }

// Any type not listed, the triangle-list constant among them, falls through to a triangle list.
D3DPRIMITIVETYPE MapPrimitive(int32_t type)
{
    switch (type)
    {
    case kPrimitivePoints: return D3DPT_POINTLIST;
    case kPrimitiveLines: return D3DPT_LINELIST;
    case kPrimitiveLineStrip: return D3DPT_LINESTRIP;
    case kPrimitiveTriangleStrip: return D3DPT_TRIANGLESTRIP;
    case kPrimitiveTriangleFan: return D3DPT_TRIANGLEFAN;
    default: return D3DPT_TRIANGLELIST;
    }
}

D3DCOLOR PackColour(const float c[4])
{
    // Scales to 0..255 and truncates toward zero, so 0.5 gives 127; a value outside 0..1 goes
    // through the int-to-uint8 cast modulo 256, so 1.5 gives 382, which becomes 126.
    auto channel = [](float v) { return DWORD(uint8_t(int(v * 255.0f))); };
    // Gives D3DCOLOR's ARGB order from an RGBA array: alpha c[3] in the top byte, then red, green
    // and blue, so {1, 0, 0, 1} packs to 0xFFFF0000.
    return (channel(c[3]) << 24) | (channel(c[0]) << 16) | (channel(c[1]) << 8) | channel(c[2]);
}
} // namespace

RenderDX9::RenderDX9() { mScissorFollowsTarget = 1; }

// Releases in the reverse of the order InitRender acquires things: resources first, then the
// back-buffer reference, then the device, and mD3D last, since the device is made from it.
RenderDX9::~RenderDX9()
{
    ReleaseResources();
    if (mBackBuffer)
        mBackBuffer->Release();
    if (mDevice)
        mDevice->Release();
    if (mD3D)
        mD3D->Release();
}

// Rebuilds mPresentParams from the current width, height, window handle, windowed flag and
// interval. InitRender calls it before CreateDevice, and SwitchScreenMode and ResetDevice call it
// before Reset. The only failure is being unable to read adapter 0's display mode.
HVResultEnum RenderDX9::FillPresentParameters()
{
    D3DDISPLAYMODE mode{};
    if (FAILED(mD3D->GetAdapterDisplayMode(0, &mode)))
        return HV_FAIL;
    // Zeroing first clears fields such as the refresh rate that an earlier full-screen mode may
    // have left.
    mPresentParams = D3DPRESENT_PARAMETERS{};
    mPresentParams.BackBufferWidth = mWidth;
    mPresentParams.BackBufferHeight = mHeight;
    mPresentParams.BackBufferCount = 1;
    mPresentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
    mPresentParams.hDeviceWindow = mHwnd;
    mPresentParams.Windowed = mWindowed;
    mPresentParams.EnableAutoDepthStencil = 1;
    mPresentParams.AutoDepthStencilFormat = D3DFMT_D24S8;
    mPresentParams.Flags = 0;
    mPresentParams.PresentationInterval = mPresentInterval;
    // A windowed back buffer takes the desktop's current format; full screen uses a fixed 32-bit
    // format with a flip chain and refresh rate 0, which leaves the rate to the adapter's default.
    if (mWindowed)
    {
        mPresentParams.BackBufferFormat = mode.Format;
        mPresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    }
    else
    {
        mPresentParams.BackBufferFormat = D3DFMT_X8R8G8B8;
        mPresentParams.SwapEffect = D3DSWAPEFFECT_FLIP;
        mPresentParams.FullScreen_RefreshRateInHz = 0;
    }
    return HV_OK;
}

HVResultEnum RenderDX9::InitRender(app::Window* window, const RenderInitParam& param)
{
    mWindow = window;
    mHwnd = window ? window->GetHandle() : nullptr;
    mWindowed = param.mWindowed;
    mWidth = param.mWidth;
    mHeight = param.mHeight;
    mMultithreaded = 1;

    // What the player is told the graphics lack: the stand-in's own words
    // where it has some.
    const auto refused = [this](const std::wstring& missing) {
        // The message the player sees prefers what d3d9::DeviceFailure reports for mD3D, converted
        // from UTF-8; the caller's description is used only when that text is empty. Every failure
        // in InitRender records its message here.
        const std::string words = mD3D ? d3d9::DeviceFailure(mD3D) : std::string();
        mDeviceFailure = words.empty() ? missing : base::Utf8ToWide(words);
        return HV_FAIL;
    };
    // An existing mD3D is kept, so calling InitRender again reuses the Direct3D object rather than
    // making a second one.
    if (!mD3D)
        mD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!mD3D)
        return refused(L"no Direct3D 9");
    if (FillPresentParameters() != HV_OK)
        return refused(L"no display mode");
    const DWORD threading = mMultithreaded ? D3DCREATE_MULTITHREADED : 0;
    // Hardware vertex processing is tried first, then software vertex processing on the same HAL
    // device; both requests carry the multithreaded flag because mMultithreaded was just forced to
    // 1.
    if (FAILED(mD3D->CreateDevice(0, D3DDEVTYPE_HAL, mHwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING | threading,
                                  &mPresentParams, &mDevice)) &&
        FAILED(mD3D->CreateDevice(0, D3DDEVTYPE_HAL, mHwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING | threading,
                                  &mPresentParams, &mDevice)))
    {
        // Nulling the pointer after both attempts fail keeps the destructor from releasing
        // whatever CreateDevice left there.
        mDevice = nullptr;
        return refused(L"no graphics device could be made");
    }

    D3DCAPS9 caps{};
    if (FAILED(mD3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps)))
        return refused(L"the device's capabilities could not be read");
    HV_LOG(L"Max texture Width: %d\n") % uint32_t(caps.MaxTextureWidth);
    HV_LOG(L"Max texture Height: %d\n") % uint32_t(caps.MaxTextureHeight);
    mMaxPrimitiveCount = caps.MaxPrimitiveCount;
    mMaxTextureWidth = caps.MaxTextureWidth;
    mMaxTextureHeight = caps.MaxTextureHeight;
    mMaxVertexIndex = caps.MaxVertexIndex;
    // The 16-bit index buffers address vertices 0 through 0xFFFF, so a device whose MaxVertexIndex
    // is lower could not run their draws and is refused.
    if (mMaxVertexIndex < kNeededVertexIndex)
        return refused(L"draws of 65,536 vertices");

    mThreeBlendStages = caps.MaxTextureBlendStages >= 3;
    mVertexShader10 = caps.VertexShaderVersion >= D3DVS_VERSION(1, 0);
    mVertexShader20 = caps.VertexShaderVersion >= D3DVS_VERSION(2, 0);
    mPixelShader10 = caps.PixelShaderVersion >= D3DPS_VERSION(1, 0);
    mPixelShader20 = caps.PixelShaderVersion >= D3DPS_VERSION(2, 0);
    // The minimum is vertex shader 1.1 and pixel shader 2.0. This is the only refusal that also
    // marks the application's render initialisation as failed and stops it.
    if (caps.VertexShaderVersion < D3DVS_VERSION(1, 1) || caps.PixelShaderVersion < D3DPS_VERSION(2, 0))
    {
        app::Application* application = app::Application::Instance();
        application->mRenderInitFailed = true;
        application->Stop();
        return refused(L"vertex shaders 1.1 and pixel shaders 2.0");
    }

    // Each DXT format is checked as a texture format against the back-buffer format, and the
    // results go to mDXT1 through mDXT5 in the same order.
    const D3DFORMAT dxt[5] = {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5};
    uint8_t* flags[5] = {&mDXT1, &mDXT2, &mDXT3, &mDXT4, &mDXT5};
    for (int i = 0; i < 5; ++i)
        *flags[i] = SUCCEEDED(mD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mPresentParams.BackBufferFormat, 0,
                                                      D3DRTYPE_TEXTURE, dxt[i]));
    // DoSetSamplerFilter reads these flags, so they must be set before SetFixedDeviceState calls
    // it below.
    mAnisotropicMin = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC) != 0;
    mAnisotropicMag = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC) != 0;
    // The scissor test is required, and mScissorTest also gates DoEnableScissor and
    // DoSetScissorRect.
    if (!(caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST))
    {
        mScissorTest = 0;
        return refused(L"the scissor test");
    }
    mScissorTest = 1;

    // GetRenderTarget adds a reference, which mBackBuffer holds until LostDevice, InitDeviceState
    // or the destructor releases it; DoSetRenderTarget binds this surface when given no target.
    if (FAILED(mDevice->GetRenderTarget(0, &mBackBuffer)))
    {
        mBackBuffer = nullptr;
        return refused(L"no back buffer");
    }
    if (PrepareBackBuffer() != HV_OK)
        return refused(L"the back buffer could not be drawn");
    // The refusal's own HV_FAIL is discarded so that the function returns SetFixedDeviceState's
    // result.
    if (const HVResultEnum result = SetFixedDeviceState(); result != HV_OK)
    {
        refused(L"the device's fixed state could not be set");
        return result;
    }
    // The shared initialisation runs only after the device, back buffer and fixed states are
    // ready.
    return Render::InitRender(window, param);
}

// Sets a viewport over the whole back buffer with depth 0..1, clears colour and depth to opaque
// black, and presents once so the first frame shown is black.
HVResultEnum RenderDX9::PrepareBackBuffer()
{
    mViewport = D3DVIEWPORT9{0, 0, mWidth, mHeight, 0.0f, 1.0f};
    if (FAILED(mDevice->SetViewport(&mViewport)))
        return HV_FAIL;
    if (FAILED(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0)))
        return HV_FAIL;
    return Check(mDevice->Present(nullptr, nullptr, nullptr, nullptr));
}

// Sets the states no Do* call changes: clamp addressing, no lighting, counter-clockwise culling,
// separate alpha blending and depth off. A Reset returns device states to their defaults, so
// InitDeviceState runs this again after each one.
HVResultEnum RenderDX9::SetFixedDeviceState()
{
    // Linear filtering here becomes anisotropic where the capability flags read in InitRender
    // allow it.
    if (DoSetSamplerFilter(kFilterLinear) != HV_OK)
        return HV_FAIL;
    const struct
    {
        D3DSAMPLERSTATETYPE type;
        DWORD value;
    } samplers[] = {
        {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
        {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
    };
    for (const auto& s : samplers)
        if (FAILED(mDevice->SetSamplerState(0, s.type, s.value)))
            return HV_FAIL;
    const struct
    {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } states[] = {
        {D3DRS_LIGHTING, 0},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_SEPARATEALPHABLENDENABLE, 1},
        {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
        {D3DRS_DESTBLENDALPHA, D3DBLEND_ONE},
        {D3DRS_ZENABLE, 0},
    };
    for (const auto& s : states)
        if (FAILED(mDevice->SetRenderState(s.state, s.value)))
            return HV_FAIL;
    return HV_OK;
}

HVResultEnum RenderDX9::InitDeviceState()
{
    HV_LOG(L"RenderDX9::InitDeviceState()\n");
    // The old reference is released before a new one is fetched, otherwise the surface's reference
    // count would rise by one on each reset.
    if (mBackBuffer)
    {
        mBackBuffer->Release();
        mBackBuffer = nullptr;
    }
    if (FAILED(mDevice->GetRenderTarget(0, &mBackBuffer)))
    {
        mBackBuffer = nullptr;
        return HV_FAIL;
    }
    if (PrepareBackBuffer() != HV_OK)
        return HV_FAIL;
    if (SetFixedDeviceState() != HV_OK)
        return HV_FAIL;
    // InitStates runs last, once the back buffer and fixed states are in place again.
    InitStates();
    return HV_OK;
}

// A mode switch has to release device objects before Reset, just as a device loss does.
HVResultEnum RenderDX9::PrepareSwitchScreenMode() { return LostDevice(); }

// Expects PrepareSwitchScreenMode to have run first. The projection is either an orthographic one
// for the new size or the one the caller passes in. A failed Reset returns HV_FAIL and leaves the
// objects released, and the device-not-reset branch of IsDeviceReady then retries the reset.
HVResultEnum RenderDX9::SwitchScreenMode(const RenderInitParam& param)
{
    mWindowed = param.mWindowed;
    mWidth = param.mWidth;
    mHeight = param.mHeight;
    mScaleX = param.mScaleX;
    mScaleY = param.mScaleY;
    mOffsetX = param.mOffsetX;
    mOffsetY = param.mOffsetY;
    if (param.mDeriveProjection)
    {
        const HVResultEnum result = MakeOrthoProjection(float(mWidth), float(mHeight), 0.0f, &mProjection);
        if (result != HV_OK)
            return result;
    }
    else
        mProjection = param.mProjection;
    if (FillPresentParameters() != HV_OK)
        return HV_FAIL;
    return ResetDevice();
}

// Always succeeds; the caller owns the new texture.
HVResultEnum RenderDX9::CreateTexture(Texture** out)
{
    *out = new TextureDX9(this);
    return HV_OK;
}

// If Create fails, the implementation is deleted and *out is left untouched; the same pattern
// guards both buffer creators below.
HVResultEnum RenderDX9::CreateShaderImpl(const std::string& vertexSource, const std::string& pixelSource,
                                         ShaderImpl** out)
{
    auto* impl = new ShaderImplDX9(this);
    const HVResultEnum result = impl->Create(this, vertexSource, pixelSource);
    if (result != HV_OK)
    {
        delete impl;
        return result;
    }
    *out = impl;
    return HV_OK;
}

// Each of these three creators compiles a fixed built-in vertex and pixel source pair through
// CreateShaderImpl.
HVResultEnum RenderDX9::CreateGeomShaderImpl(ShaderImpl** out)
{
    return CreateShaderImpl(shaders::kGeomVertex, shaders::kGeomPixel, out);
}

HVResultEnum RenderDX9::CreateTexturedMultShaderImpl(ShaderImpl** out)
{
    return CreateShaderImpl(shaders::kTexturedVertex, shaders::kTexturedMultPixel, out);
}

HVResultEnum RenderDX9::CreateTexturedTintShaderImpl(ShaderImpl** out)
{
    return CreateShaderImpl(shaders::kTexturedTintVertex, shaders::kTexturedTintPixel, out);
}

std::wstring RenderDX9::ShaderCompilerName() const
{
    // A compiler program found beside this executable is preferred; otherwise the default program
    // name is used.
    const std::string beside = d3dx9::CompilerProgramBesideThisOne();
    return base::Utf8ToWide(beside.empty() ? d3dx9::kCompilerProgramName : beside);
}

HVResultEnum RenderDX9::CreateVertexBuffer(const VertexFormat* format, uint32_t count, bool dynamic,
                                           VertexBufferImpl** out)
{
    auto* buffer = new VertexBufferImplDX9(this);
    const HVResultEnum result = buffer->Create(format, count, dynamic);
    if (result != HV_OK)
    {
        delete buffer;
        return result;
    }
    *out = buffer;
    return HV_OK;
}

HVResultEnum RenderDX9::CreateIndexBuffer(uint32_t elementSize, uint32_t count, bool dynamic, IndexBufferImpl** out)
{
    auto* buffer = new IndexBufferImplDX9(this);
    const HVResultEnum result = buffer->Create(elementSize, count, dynamic);
    if (result != HV_OK)
    {
        delete buffer;
        return result;
    }
    *out = buffer;
    return HV_OK;
}

// Returns true only when the window can draw, TestCooperativeLevel reports D3D_OK, and no reset is
// pending. A window's own windowed flag overrides mWindowed. A windowed window can draw unless it
// is minimised, a full-screen one only while active, and with no window it can always draw.
bool RenderDX9::IsDeviceReady()
{
    const bool windowed = mWindow ? mWindow->mWindowed : mWindowed != 0;
    const bool canDraw = !mWindow || (windowed ? !mWindow->mMinimized : mWindow->mActive);
    if (canDraw)
    {
        const HRESULT hr = mDevice->TestCooperativeLevel();
        if (hr == D3DERR_DEVICELOST)
        {
            // mDeviceLost ensures LostDevice runs once per loss, however many turns the loss
            // lasts.
            if (!mDeviceLost)
            {
                LostDevice();
                mDeviceLost = 1;
            }
            Sleep(100);
            return false;
        }
        if (hr == D3DERR_DEVICENOTRESET)
        {
            // A switch away and back between two frames, or a failed mode
            // switch: the default-pool objects still live and would make
            // every Reset fail.
            if (!mDeviceLost)
            {
                LostDevice();
                mDeviceLost = 1;
            }
            // Even after a successful reset this turn returns false; drawing resumes on the next
            // call.
            if (ResetDevice() == HV_OK)
                mDeviceLost = 0;
            return false;
        }
        if (hr == D3D_OK && mDeviceLost)
        {
            // The window came back without the device being lost: the
            // released objects must still be made again.
            if (ResetDevice() == HV_OK)
                mDeviceLost = 0;
            return false;
        }
        return hr == D3D_OK;
    }
    // A minimised window draws nothing: the thread sleeps until something
    // happens (a restore wakes it at once) rather than spin through frames.
    if (windowed)
    {
        // With no handles, this waits up to kHiddenWaitMs or until any message arrives for the
        // thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kHiddenWaitMs, QS_ALLINPUT);
        return false;
    }
    // An inactive full-screen device releases its objects on the first such turn, so that when it
    // returns, the branches above reset the device before anything is drawn.
    if (!mDeviceLost)
    {
        LostDevice();
        mDeviceLost = 1;
        return false;
    }
    Sleep(kHiddenWaitMs);
    return false;
}

HVResultEnum RenderDX9::LostDevice()
{
    HV_LOG(L"RenderDX9::LostDevice()\n");
    // The lists are iterated over copies, so a notification that adds or removes entries cannot
    // invalidate the loop.
    ForgetFrame();
    for (Buffer* buffer : std::vector<Buffer*>(mBuffers))
        buffer->OnLostDevice();
    for (Texture* texture : std::vector<Texture*>(mTextures))
        texture->OnLostDevice();
    for (ShaderImpl* impl : std::vector<ShaderImpl*>(mShaderImpls))
        impl->OnLostDevice();
    // Reset fails while references to the swap chain's surfaces are still held, so the back buffer
    // goes too.
    if (mBackBuffer)
    {
        mBackBuffer->Release();
        mBackBuffer = nullptr;
    }
    return HV_OK;
}

HVResultEnum RenderDX9::ResetDevice()
{
    HV_LOG(L"RenderDX9::ResetDevice()\n");
    // Its result is ignored, so a failed mode read leaves the previous parameters in place.
    FillPresentParameters();
    const HRESULT hr = mDevice->Reset(&mPresentParams);
    // On failure the objects get no reset notice and stay released, mDeviceLost stays set, and
    // IsDeviceReady retries on a later turn.
    if (FAILED(hr))
    {
        if (hr == D3DERR_DEVICELOST)
            HV_LOG(L"\tD3DERR_DEVICELOST\n");
        else if (hr == D3DERR_DRIVERINTERNALERROR)
            HV_LOG(L"\tD3DERR_DRIVERINTERNALERROR\n");
        else if (hr == D3DERR_OUTOFVIDEOMEMORY)
            HV_LOG(L"\tD3DERR_OUTOFVIDEOMEMORY \n");
        return HV_FAIL;
    }
    HV_LOG(L"\tD3D_OK\n");
    // mResetCount counts successful resets only.
    ++mResetCount;
    for (Buffer* buffer : std::vector<Buffer*>(mBuffers))
        buffer->OnResetDevice();
    for (Texture* texture : std::vector<Texture*>(mTextures))
        texture->OnResetDevice();
    for (ShaderImpl* impl : std::vector<ShaderImpl*>(mShaderImpls))
        impl->OnResetDevice();
    // Objects rebuild before InitDeviceState, whose result is not checked here.
    InitDeviceState();
    return HV_OK;
}

HVResultEnum RenderDX9::DoClear(uint32_t flags, const float colour[4], float z, int32_t stencil)
{
    DWORD d3dFlags = 0;
    // Bit 1 clears colour, bit 2 depth and bit 4 stencil, so flags 3 clears colour and depth. The
    // colour is packed through PackColour.
    if (flags & 1)
        d3dFlags |= D3DCLEAR_TARGET;
    if (flags & 2)
        d3dFlags |= D3DCLEAR_ZBUFFER;
    if (flags & 4)
        d3dFlags |= D3DCLEAR_STENCIL;
    return Check(mDevice->Clear(0, nullptr, d3dFlags, PackColour(colour), z, DWORD(stencil)));
}

HVResultEnum RenderDX9::DoBeginScene() { return Check(mDevice->BeginScene()); }

HVResultEnum RenderDX9::DoEndScene() { return Check(mDevice->EndScene()); }

HVResultEnum RenderDX9::DoPresent()
{
    const HRESULT hr = mDevice->Present(nullptr, nullptr, nullptr, nullptr);
    if (SUCCEEDED(hr))
        return HV_OK;
    HV_LOG(L"mDevice->Present failed\n");
    if (hr == D3DERR_DEVICELOST)
        HV_LOG(L"\tD3DERR_DEVICELOST\n");
    else if (hr == D3DERR_DRIVERINTERNALERROR)
        HV_LOG(L"\tD3DERR_DRIVERINTERNALERROR\n");
    else if (hr == D3DERR_INVALIDCALL)
        HV_LOG(L"\tD3DERR_INVALIDCALL\n");
    else if (hr == D3DERR_OUTOFVIDEOMEMORY)
        HV_LOG(L"\tD3DERR_OUTOFVIDEOMEMORY\n");
    else if (hr == E_OUTOFMEMORY)
        HV_LOG(L"\tE_OUTOFMEMORY\n");
    return HV_FAIL;
}

HVResultEnum RenderDX9::DoSetRenderTarget(Texture* target)
{
    // A null target means the back buffer. Between LostDevice and a reset the back buffer is null,
    // and the call fails.
    IDirect3DSurface9* surface = target ? static_cast<TextureDX9*>(target)->GetSurface() : mBackBuffer;
    if (!surface)
        return HV_FAIL;
    return Check(mDevice->SetRenderTarget(0, surface));
}

HVResultEnum RenderDX9::DoSetShader(ShaderImpl* shader)
{
    auto* impl = static_cast<ShaderImplDX9*>(shader);
    // A null shader unbinds both stages, which returns drawing to the fixed-function pipeline.
    if (FAILED(mDevice->SetVertexShader(impl ? impl->GetVertexShader() : nullptr)))
        return HV_FAIL;
    return Check(mDevice->SetPixelShader(impl ? impl->GetPixelShader() : nullptr));
}

HVResultEnum RenderDX9::DoSetVertexFormat(int32_t id)
{
    const VertexFormat* format = GetVertexFormat(id);
    if (!format)
        return HV_FAIL;
    // Fails when the id names no registered format.
    return Check(mDevice->SetFVF(format->mFvf));
}

HVResultEnum RenderDX9::DoSetVertexBuffer(VertexBufferImpl* buffer)
{
    auto* dx9 = static_cast<VertexBufferImplDX9*>(buffer);
    // The stream starts at offset 0 with a stride equal to the buffer's element size; a null
    // buffer unbinds stream 0.
    return Check(mDevice->SetStreamSource(0, dx9 ? dx9->GetBuffer() : nullptr, 0, dx9 ? dx9->GetElementSize() : 0));
}

HVResultEnum RenderDX9::DoSetIndexBuffer(IndexBufferImpl* buffer)
{
    auto* dx9 = static_cast<IndexBufferImplDX9*>(buffer);
    return Check(mDevice->SetIndices(dx9 ? dx9->GetBuffer() : nullptr));
}

HVResultEnum RenderDX9::DoSetBlendMode(int32_t mode)
{
    struct RS
    {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    struct TS
    {
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    };
    static const RS opaqueStates[] = {{D3DRS_ALPHABLENDENABLE, 0}};
    static const RS alphaStates[] = {
        {D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}};
    static const RS additiveStates[] = {
        {D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_ONE}};
    static const TS opaqueStage[] = {{D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                                     {D3DTSS_COLORARG1, D3DTA_TEXTURE},
                                     {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                                     {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}};
    static const TS blendStage[] = {{D3DTSS_COLOROP, D3DTOP_MODULATE},  {D3DTSS_COLORARG1, D3DTA_TEXTURE},
                                    {D3DTSS_COLORARG2, D3DTA_DIFFUSE},  {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                                    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},  {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE}};
    const RS* states;
    size_t stateCount;
    const TS* stage;
    size_t stageCount;
    // Alpha and additive share stage 0's texture-times-diffuse modulation and differ only in the
    // destination blend factor, INVSRCALPHA or ONE. Opaque turns blending off and takes the
    // texture alone. An unknown mode changes nothing and returns HV_OK, and each count must match
    // its array's length.
    switch (mode)
    {
    case kBlendOpaque: states = opaqueStates, stateCount = 1, stage = opaqueStage, stageCount = 4; break;
    case kBlendAlpha: states = alphaStates, stateCount = 3, stage = blendStage, stageCount = 6; break;
    case kBlendAdditive: states = additiveStates, stateCount = 3, stage = blendStage, stageCount = 6; break;
    default: return HV_OK;
    }
    for (size_t i = 0; i < stateCount; ++i)
        if (FAILED(mDevice->SetRenderState(states[i].state, states[i].value)))
            return HV_FAIL;
    for (size_t i = 0; i < stageCount; ++i)
        if (FAILED(mDevice->SetTextureStageState(0, stage[i].type, stage[i].value)))
            return HV_FAIL;
    return HV_OK;
}

HVResultEnum RenderDX9::DoSetSamplerFilter(int32_t filter)
{
    // Point sampling leaves the mip level alone as well: a texture has one level.
    const bool point = filter == kFilterPoint;
    // Every filter other than point becomes anisotropic where the device supports it and linear
    // where it does not; only sampler 0 is set.
    const DWORD minFilter = point ? D3DTEXF_POINT : mAnisotropicMin ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR;
    const DWORD magFilter = point ? D3DTEXF_POINT : mAnisotropicMag ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR;
    const DWORD mipFilter = point ? D3DTEXF_NONE : D3DTEXF_LINEAR;
    if (FAILED(mDevice->SetSamplerState(0, D3DSAMP_MINFILTER, minFilter)) ||
        FAILED(mDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, magFilter)))
        return HV_FAIL;
    return Check(mDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, mipFilter));
}

HVResultEnum RenderDX9::DoEnableScissor(bool enable)
{
    // Without scissor support these calls succeed and do nothing.
    if (!mScissorTest)
        return HV_OK;
    return Check(mDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, enable ? 1 : 0));
}

HVResultEnum RenderDX9::DoSetScissorRect(const uint32_t rect[4])
{
    if (!mScissorTest)
        return HV_OK;
    // The rectangle is x, y, width, height, so {10, 20, 100, 50} becomes left 10, top 20, right
    // 110, bottom 70.
    const RECT r{LONG(rect[0]), LONG(rect[1]), LONG(rect[0] + rect[2]), LONG(rect[1] + rect[3])};
    return Check(mDevice->SetScissorRect(&r));
}

HVResultEnum RenderDX9::DoSetDepth(bool enable, bool write)
{
    // Turning depth off leaves the depth-write state as it was.
    if (!enable)
        return Check(mDevice->SetRenderState(D3DRS_ZENABLE, 0));
    if (FAILED(mDevice->SetRenderState(D3DRS_ZENABLE, 1)))
        return HV_FAIL;
    return Check(mDevice->SetRenderState(D3DRS_ZWRITEENABLE, write ? 1 : 0));
}

HVResultEnum RenderDX9::DoDrawPrimitive(int32_t type, uint32_t start, uint32_t count)
{
    return Check(mDevice->DrawPrimitive(MapPrimitive(type), start, count));
}

HVResultEnum RenderDX9::DoDrawIndexedPrimitive(int32_t type, uint32_t, uint32_t start, uint32_t count,
                                               uint32_t minIndex, uint32_t vertexCount)
{
    // The second parameter is ignored and the base vertex index is always 0; start and count
    // become the start index and the primitive count.
    return Check(mDevice->DrawIndexedPrimitive(MapPrimitive(type), 0, minIndex, vertexCount, start, count));
}
} // namespace render
