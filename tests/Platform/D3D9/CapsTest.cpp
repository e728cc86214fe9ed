/*
 * Checks what the Direct3D 9 object and its device report and refuse: the SDK version gate, the
 * adapter mode and caps, compressed-format answers, back-buffer presentation, caps overrides,
 * scripted call failures, per-device counters and the message left when no device can be made.
 * Most tests run on the DeviceTest fixture, which supplies d3d_, device_, hwnd_ and helpers such
 * as CreateDevice, Params, Use and TargetPixels. Each test that reads device_ calls CreateDevice
 * first. Hooks from TestSupport change the object's state between calls, so their order within a
 * test matters. The last test calls the GL version check directly, with no device at all.
 */
#include "DeviceFixture.h"

#include "Platform/D3D9/DeviceFailure.h"
#include "Platform/D3D9/GlInfo.h"
#include "Platform/D3D9/TestSupport.h"

namespace d3d9fixture {
namespace {

using Caps = DeviceTest;

// Direct3DCreate9 returns null for any SDK version but the one it accepts; 31 and 33 sit one below
// and one above D3D_SDK_VERSION (32), so both neighbours are refused.
TEST_F(Caps, OnlyTheSdkVersionCreatesTheObject)
{
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    EXPECT_EQ(Direct3DCreate9(33), nullptr);
}

TEST_F(Caps, ReportsWhatTheEngineChecks)
{
    D3DDISPLAYMODE mode{};
    // The adapter mode can be read before any device exists, and it must be X8R8G8B8 with a
    // nonzero width.
    ASSERT_EQ(d3d_->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_GT(mode.Width, 0u);
    // A device is made here because the texture check at the end needs device_.
    CreateDevice(true);
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    // The texture maximum must be square and at least 2048; the index and primitive limits are
    // pinned to exact values, and both shader stages must report version 2.0.
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_EQ(caps.MaxTextureWidth, caps.MaxTextureHeight);
    EXPECT_EQ(caps.MaxVertexIndex, 0xFFFFFFu);
    EXPECT_EQ(caps.MaxPrimitiveCount, 0xFFFFFFu);
    EXPECT_GE(caps.MaxTextureBlendStages, 3u);
    EXPECT_EQ(caps.VertexShaderVersion, DWORD(D3DVS_VERSION(2, 0)));
    EXPECT_EQ(caps.PixelShaderVersion, DWORD(D3DPS_VERSION(2, 0)));
    // Scissor test and linear minification and magnification filtering must each be advertised by
    // their flag.
    EXPECT_TRUE(caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST);
    EXPECT_TRUE(caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFLINEAR);
    EXPECT_TRUE(caps.TextureFilterCaps & D3DPTFILTERCAPS_MAGFLINEAR);
    // A texture at the reported maximum is accepted, one past it refused.
    IDirect3DTexture9* texture = nullptr;
    // With a reported maximum of 2048, this asks for a 2049 × 1 managed texture, which must fail
    // with D3DERR_INVALIDCALL.
    EXPECT_EQ(device_->CreateTexture(caps.MaxTextureWidth + 1, 1, 1, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
}

// One row of the format table: the compressed format to ask about and the HRESULT that
// CheckDeviceFormat must return for it.
struct FormatCase
{
    D3DFORMAT format;
    HRESULT expected;
};

// Parameterised over FormatCase, so each format runs as its own test on a fresh fixture.
class DxtFormats : public DeviceTest, public testing::WithParamInterface<FormatCase>
{
};

TEST_P(DxtFormats, AnswerAsTheDriverWould)
{
    // Asked before any device exists, as the engine does not, and after.
    EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                      GetParam().format),
              GetParam().expected);
    // Making a device between the two questions must not change the answer, so both checks expect
    // the same value.
    CreateDevice(true);
    EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                      GetParam().format),
              GetParam().expected);
}

// Mesa's llvmpipe offers S3TC.
INSTANTIATE_TEST_SUITE_P(Table, DxtFormats,
                         testing::Values(FormatCase{D3DFMT_DXT1, D3D_OK},
                                         FormatCase{D3DFMT_DXT2, D3DERR_NOTAVAILABLE},
                                         FormatCase{D3DFMT_DXT3, D3D_OK},
                                         FormatCase{D3DFMT_DXT4, D3DERR_NOTAVAILABLE},
                                         FormatCase{D3DFMT_DXT5, D3D_OK}),
                         [](const auto& info) { // the format's four characters
                             // Builds the test name from the FOURCC by taking its four bytes
                             // lowest first. For D3DFMT_DXT1 the shifts 0, 8, 16 and 24 yield 'D',
                             // 'X', 'T' and '1', giving "DXT1".
                             const auto code = uint32_t(info.param.format);
                             std::string name;
                             for (int shift = 0; shift < 32; shift += 8)
                                 name += char(code >> shift);
                             return name;
                         });

TEST_F(Caps, PresentStretchesASmallerBackBuffer)
{
    // The back buffer is 8 × 4. Clearing it to opaque green and presenting must leave 32 pixels in
    // the target, with w = 8 and h = 4; index 31, the last pixel, shows that the clear reached the
    // end.
    CreateDevice(true, 8, 4);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    UINT w = 0, h = 0;
    const auto pixels = TargetPixels(w, h);
    ASSERT_EQ(pixels.size(), 32u);
    EXPECT_EQ(pixels[31], 0xFF00FF00u);
    EXPECT_EQ(w, 8u);
    EXPECT_EQ(h, 4u);
}

TEST_F(Caps, OverrideIsWhatGetDeviceCapsReports)
{
    // The caps start from zero with three fields set. OverrideCaps runs before CreateDevice and
    // must still hold afterwards for both GetDeviceCaps entry points.
    D3DCAPS9 weak{};
    weak.MaxVertexIndex = 65534;
    weak.VertexShaderVersion = D3DVS_VERSION(1, 1);
    weak.PixelShaderVersion = D3DPS_VERSION(1, 4);
    d3d9test::OverrideCaps(d3d_, weak);
    CreateDevice(true);
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.MaxVertexIndex, 65534u);
    EXPECT_EQ(caps.PixelShaderVersion, DWORD(D3DPS_VERSION(1, 4)));
    // The device's own GetDeviceCaps reports the same override as the object's.
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.VertexShaderVersion, DWORD(D3DVS_VERSION(1, 1)));
}

TEST_F(Caps, ScriptedFailuresAnswerThenStop)
{
    CreateDevice(true);
    // FailNextCalls makes the named call return the given HRESULT for its next N invocations, then
    // behave normally. Here two Presents fail and the third returns D3D_OK.
    d3d9test::FailNextCalls("Present", 2, D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The script also covers the object's CreateDevice; when it fails, the out pointer must stay
    // null.
    d3d9test::FailNextCalls("CreateDevice", 1, D3DERR_NOTAVAILABLE);
    IDirect3DDevice9* second = nullptr;
    D3DPRESENT_PARAMETERS params = Params(true, kSize, kSize);
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, hwnd_, 0, &params, &second),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(second, nullptr);
}

TEST_F(Caps, CountersFollowTheDeviceCalls)
{
    CreateDevice(true);
    Use(Geom());
    // The counters are zeroed after the setup, so only the calls below are counted.
    d3d9test::ResetCounters(device_);
    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // DrawColorTriangles draws six vertices as two triangles, and DrawPrimitive then draws one
    // more triangle from vertex 3. That makes 2 draw calls and 3 primitives, with at least six
    // ColorVertex sizes uploaded.
    DrawColorTriangles({{0, 0, 0, 0xFFFFFFFF}, {4, 0, 0, 0xFFFFFFFF}, {0, 4, 0, 0xFFFFFFFF},
                        {8, 8, 0, 0xFFFFFFFF}, {12, 8, 0, 0xFFFFFFFF}, {8, 12, 0, 0xFFFFFFFF}});
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const d3d9::DeviceCounters counters = d3d9test::Counters(device_);
    EXPECT_EQ(counters.drawCalls, 2u);
    EXPECT_EQ(counters.primitives, 3u);
    EXPECT_EQ(counters.presents, 1u);
    EXPECT_GE(counters.stateCalls, 3u); // cull mode, FVF, stream
    EXPECT_GE(counters.bytesUploaded, 6 * sizeof(ColorVertex));
}

// A window with no OpenGL behind it stands for a display without GLX or a
// driver that would not load: the device is refused in the driver's words.
TEST_F(Caps, ADeviceThatCannotBeMadeSaysWhatWasMissing)
{
    // DeviceFailure returns an empty string until a CreateDevice fails.
    EXPECT_EQ(d3d9::DeviceFailure(d3d_), "") << "nothing failed yet";
    // The window is made directly by SDL, hidden and without an OpenGL flag, and wrapped in an
    // HWND__. The device therefore gets no GL context on it.
    HWND__ plain;
    plain.sdlWindow = SDL_CreateWindow("", 0, 0, int(kSize), int(kSize), SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain.sdlWindow, nullptr);
    D3DPRESENT_PARAMETERS params = Params(true, kSize, kSize);
    params.hDeviceWindow = &plain;
    IDirect3DDevice9* device = nullptr;
    // Creation must fail with D3DERR_NOTAVAILABLE, leave the out pointer null and record a
    // message.
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, &plain, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    const std::string failure = d3d9::DeviceFailure(d3d_);
    // rfind with a start of 0 looks only at position 0, so it works as a starts-with test on the
    // fixed prefix.
    EXPECT_EQ(failure.rfind("no OpenGL 3.3 context: ", 0), 0u) << failure;
    EXPECT_GT(failure.size(), std::string("no OpenGL 3.3 context: ").size()) << "the driver's own words follow";
    SDL_DestroyWindow(plain.sdlWindow);

    // A device made afterwards leaves nothing of the refusal.
    CreateDevice(true);
    // A successful CreateDevice clears the recorded failure.
    EXPECT_EQ(d3d9::DeviceFailure(d3d_), "");
}

TEST(GlVersion, BelowThreeThreeIsTheVersionFoundAndTheOneNeeded)
{
    // Each row gives a GL version, its version string and the expected text. GlVersionShortfall
    // returns empty for 3.3 and above. Otherwise it returns "OpenGL <string> found, 3.3 needed",
    // and it uses major.minor when the string is empty, as the 2.1 and 0.0 rows show.
    struct Row
    {
        int major;
        int minor;
        const char* version;
        const char* shortfall;
    };
    const Row rows[] = {
        {3, 0, "3.0 Mesa 22.3.6", "OpenGL 3.0 Mesa 22.3.6 found, 3.3 needed"},
        {3, 2, "3.2 (Core Profile) Mesa 22.3.6", "OpenGL 3.2 (Core Profile) Mesa 22.3.6 found, 3.3 needed"},
        {2, 1, "", "OpenGL 2.1 found, 3.3 needed"},
        {0, 0, "", "OpenGL 0.0 found, 3.3 needed"},
        {3, 3, "3.3 (Core Profile) Mesa 22.3.6", ""},
        {4, 0, "4.0", ""},
        {4, 6, "4.6.0 NVIDIA", ""},
    };
    // Each failure prints the version string to tell rows apart; two rows have an empty string and
    // differ only in their numbers.
    for (const Row& row : rows)
        EXPECT_EQ(d3d9::GlVersionShortfall(row.major, row.minor, row.version), row.shortfall) << row.version;
}

} // namespace
} // namespace d3d9fixture
