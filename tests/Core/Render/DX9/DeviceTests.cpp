/*
 * Checks how the DX9 renderer starts up and loads shaders, running against a Direct3D test layer
 * that can override caps, count calls and count live objects. The fixture's Start() must succeed
 * before any test reads device state through Device(). ShaderLoadTest writes HLSL sources into a
 * temporary folder that is also the current directory. It then fetches a ShaderTextured handle
 * through the ResourceManager singleton, binds the fixture's renderer and loads it. The shader
 * tests record and replay draws inside Frame and read back pixels from the back buffer or a render
 * target.
 */
#include "RenderFixture.h"

#include "Core/App/Application.h"
#include "Core/Render/Shaders/DX9/ShaderImplDX9.h"
#include "Core/Render/Shaders/ShaderTextured.h"
#include "Core/Resource/ResourceManager.h"
#include "Platform/D3D9/TestSupport.h"
#include "support/HlslSamples.h"
#include "support/TempDir.h"
#include "support/TempFolder.h"

namespace rendertest
{
namespace
{
using DeviceTest = RenderDX9Test;

TEST_F(DeviceTest, CapabilityGateRefusesWeakDevices)
{
    // Each row weakens one capability of the real device and states how the refusal must be
    // reported.
    struct Row
    {
        const char* name;
        void (*change)(D3DCAPS9&);
        // Whether the refusal also raises the application's render-init-failed and stop-requested
        // flags: true for the two shader-version rows, false for the vertex-index and scissor
        // rows.
        bool failureFlag;
        // What the player is told was missing.
        const wchar_t* missing;
    };
    // 65534 as MaxVertexIndex is one below 65535, the highest index a draw of 65,536 vertices
    // needs, so that row must be refused although shaders and scissor are intact.
    const Row rows[] = {
        {"vs 1.1 with ps 1.4",
         [](D3DCAPS9& c) {
             c.VertexShaderVersion = D3DVS_VERSION(1, 1);
             c.PixelShaderVersion = D3DPS_VERSION(1, 4);
         },
         true, L"vertex shaders 1.1 and pixel shaders 2.0"},
        {"vs 1.0", [](D3DCAPS9& c) { c.VertexShaderVersion = D3DVS_VERSION(1, 0); }, true,
         L"vertex shaders 1.1 and pixel shaders 2.0"},
        {"max vertex index 65534", [](D3DCAPS9& c) { c.MaxVertexIndex = 65534; }, false, L"draws of 65,536 vertices"},
        {"no scissor", [](D3DCAPS9& c) { c.RasterCaps &= ~D3DPRASTERCAPS_SCISSORTEST; }, false, L"the scissor test"},
    };
    app::Application* application = app::Application::Instance();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The application is a singleton shared by every row, so its flags are cleared first; a
        // true left by an earlier row would otherwise hide a row that expects false.
        application->mRenderInitFailed = false;
        application->mStopRequested = false;
        // A fresh renderer per row, since the previous one was torn down after a start that
        // stopped part-way.
        render = std::make_unique<render::RenderDX9>();
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DCAPS9 caps{};
        // Starting from adapter 0's real HAL caps means the row's change is the only thing
        // separating this device from one that passes.
        ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
        row.change(caps);
        d3d9test::OverrideCaps(d3d, caps);
        // The test expects no live objects after the reset below, so the renderer must release
        // this Direct3D object as well as everything it created.
        render->UseDirect3D(d3d);
        EXPECT_EQ(Start(), HV_FAIL);
        EXPECT_EQ(application->mRenderInitFailed, row.failureFlag);
        EXPECT_EQ(application->mStopRequested, row.failureFlag);
        EXPECT_EQ(render->mDeviceFailure, row.missing);
        // Destroying a renderer whose start-up stopped half-way.
        render.reset();
        EXPECT_EQ(d3d9test::LiveObjectCount(), 0);
    }
    // Restores the singleton flags and a new, unstarted renderer so the fixture teardown and later
    // tests begin from a normal state.
    application->mRenderInitFailed = false;
    application->mStopRequested = false;
    render = std::make_unique<render::RenderDX9>();
}

TEST_F(DeviceTest, NormalStartLogsTextureLimitsAndSetsTheFixedState)
{
    ASSERT_EQ(Start(), HV_OK);
    EXPECT_EQ(CountLog(L"Max texture Width: " + std::to_wstring(render->mMaxTextureWidth) + L"\n"), 1);
    EXPECT_EQ(CountLog(L"Max texture Height: " + std::to_wstring(render->mMaxTextureHeight) + L"\n"), 1);
    EXPECT_TRUE(render->mScissorTest);
    EXPECT_TRUE(render->mPixelShader20);
    struct Sampler
    {
        D3DSAMPLERSTATETYPE type;
        DWORD value;
    };
    // Anisotropic filtering is expected only where the renderer recorded support for it; otherwise
    // the filter must be linear.
    const DWORD minFilter = render->mAnisotropicMin ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR;
    const DWORD magFilter = render->mAnisotropicMag ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR;
    for (const Sampler& s : {Sampler{D3DSAMP_MINFILTER, minFilter}, Sampler{D3DSAMP_MAGFILTER, magFilter},
                             Sampler{D3DSAMP_MIPFILTER, D3DTEXF_LINEAR}, Sampler{D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
                             Sampler{D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP}})
    {
        DWORD value = 0;
        EXPECT_EQ(Device()->GetSamplerState(0, s.type, &value), D3D_OK);
        EXPECT_EQ(value, s.value) << s.type;
    }
    struct State
    {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    for (const State& s : {State{D3DRS_LIGHTING, 0}, State{D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1},
                           State{D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2}, State{D3DRS_CULLMODE, D3DCULL_CCW},
                           State{D3DRS_SEPARATEALPHABLENDENABLE, 1}, State{D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
                           State{D3DRS_DESTBLENDALPHA, D3DBLEND_ONE}, State{D3DRS_ZENABLE, 0}})
    {
        // Preset to 99 rather than 0 so a Get that leaves the value untouched cannot pass the rows
        // expecting 0 (lighting and z-enable).
        DWORD value = 99;
        EXPECT_EQ(Device()->GetRenderState(s.state, &value), D3D_OK);
        EXPECT_EQ(value, s.value) << s.state;
    }
}

TEST_F(DeviceTest, BlendModesSetExactlyTheirStates)
{
    ASSERT_EQ(Start(), HV_OK);
    struct Row
    {
        int mode;
        DWORD enable, src, dest;
        DWORD colorOp, alphaOp;
    };
    // Row order matters: mode 0 follows mode 2 and expects SRCALPHA/ONE still set, so mode 0 only
    // turns blending off and selects the texture, leaving the blend factors as mode 2 left them.
    for (const Row& row : {Row{1, 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE, D3DTOP_MODULATE},
                           Row{2, 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DTOP_MODULATE, D3DTOP_MODULATE},
                           Row{0, 0, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1}})
    {
        ASSERT_EQ(render->DoSetBlendMode(row.mode), HV_OK);
        DWORD v = 0;
        Device()->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
        EXPECT_EQ(v, row.enable) << row.mode;
        Device()->GetRenderState(D3DRS_SRCBLEND, &v);
        EXPECT_EQ(v, row.src) << row.mode;
        Device()->GetRenderState(D3DRS_DESTBLEND, &v);
        EXPECT_EQ(v, row.dest) << row.mode;
        Device()->GetTextureStageState(0, D3DTSS_COLOROP, &v);
        EXPECT_EQ(v, row.colorOp) << row.mode;
        Device()->GetTextureStageState(0, D3DTSS_ALPHAOP, &v);
        EXPECT_EQ(v, row.alphaOp) << row.mode;
        Device()->GetTextureStageState(0, D3DTSS_COLORARG1, &v);
        // In every mode, colour argument 1 stays the texture.
        EXPECT_EQ(v, D3DTA_TEXTURE);
    }
    // Mode 1 first, so blending is enabled before the unknown mode 7 is tried.
    ASSERT_EQ(render->DoSetBlendMode(1), HV_OK);
    d3d9test::ResetCounters(Device());
    EXPECT_EQ(render->DoSetBlendMode(7), HV_OK);
    // Mode 7 still returns HV_OK but must make no state call at all, and blending stays as mode 1
    // set it.
    EXPECT_EQ(d3d9test::Counters(Device()).stateCalls, 0u);
    DWORD v = 0;
    Device()->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, 1u);
}

// Gives each test a temporary data root whose shaders/ folder holds the VS.hlsl and PS.hlsl pair
// that ShaderTextured loads. dir is declared before root, so it exists before the current
// directory is switched to it and outlives the switch when the members are destroyed in reverse
// order.
class ShaderLoadTest : public RenderDX9Test
{
protected:
    void Write(const std::string& name, const std::string& text)
    {
        // Creating the folder on every write is harmless when it already exists.
        std::filesystem::create_directories(dir.Path() / "shaders");
        hvtest::TempDir::WriteFile(dir / ("shaders/" + name), text);
    }
    HVResultEnum Load(resource::ResourceHandle<render::ShaderTextured>& handle)
    {
        // Data names are relative to the data root, which the folder is.
        handle = resource::ResourceManager::Instance()->Get<render::ShaderTextured>(L"shaders/");
        // A null handle fails at once, without SetRender or Load.
        if (!handle)
            return HV_FAIL;
        // The renderer is bound before Load, so loading can build the device shaders.
        EXPECT_EQ(handle->SetRender(render.get()), HV_OK);
        return handle->Load();
    }
    hvtest::TempDir dir;
    hvtest::CurrentDirectory root{dir.Path()};
};

TEST_F(ShaderLoadTest, MissingOrBrokenSourcesFailToLoad)
{
    ASSERT_EQ(Start(), HV_OK);
    struct Row
    {
        const char* name;
        const char* vs;
        const char* ps;
        const wchar_t* logged; // besides the file names, which the log always gives
    };
    const Row rows[] = {
        {"no PS.hlsl", hlsl::kTexturedVs, nullptr, L""},
        {"no VS.hlsl", nullptr, hlsl::kTexturedMultPs, L""},
        {"syntax error", hlsl::kTexturedVs, "float4 pixel_shader( : COLOR0 {", L"'pixel_shader' does not compile"},
        {"cut vertex shader", "float4 vertex_shader() : POSITION { return f--", hlsl::kTexturedMultPs,
         L"'vertex_shader' does not compile"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Both sources are removed each row so files written by an earlier row cannot satisfy this
        // one.
        std::filesystem::remove(dir / "shaders/VS.hlsl");
        std::filesystem::remove(dir / "shaders/PS.hlsl");
        if (row.vs)
            Write("VS.hlsl", row.vs);
        if (row.ps)
            Write("PS.hlsl", row.ps);
        resource::ResourceHandle<render::ShaderTextured> handle;
        // Cleared so the counts below only see lines from this load.
        LogLines().clear();
        EXPECT_EQ(Load(handle), HV_FAIL);
        EXPECT_FALSE(handle->IsLoaded());
        EXPECT_GE(hvtest::CountLogLinesWith(L"shaders/VS.hlsl"), 1);
        EXPECT_GE(hvtest::CountLogLinesWith(L"shaders/PS.hlsl"), 1);
        EXPECT_GE(hvtest::CountLogLinesWith(row.logged), 1);
    }
}

TEST_F(ShaderLoadTest, AWarningIsLoggedOnceAndAMissingConstantStillDraws)
{
    ASSERT_EQ(Start(), HV_OK);
    Write("VS.hlsl", hlsl::kTexturedVs);
    // The extra directive line yields one compiler warning, which is the single log line expected
    // after a successful load.
    Write("PS.hlsl", std::string("#extension GL_FOO : warn\n") + hlsl::kTexturedMultPs);
    resource::ResourceHandle<render::ShaderTextured> handle;
    LogLines().clear();
    // Also records the HTML log, whose entries are checked once the missing constant has been
    // requested.
    hvtest::CaptureHtmlLog();
    ASSERT_EQ(Load(handle), HV_OK);
    EXPECT_EQ(LogLines().size(), 1u);

    // The enemy shader binds a colour this pair lacks.
    render::ShaderImpl* impl = handle->GetImpl();
    LogLines().clear();
    // Requesting a constant the pixel shader lacks still returns a variable object and logs
    // exactly one line.
    render::ShaderScalarVariableImpl* device = impl->CreateScalarVariable("color2", 1);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(LogLines().size(), 1u);
    // Both are warnings about a resource: block entries in the log file.
    ASSERT_EQ(hvtest::HtmlLogLines().size(), 2u);
    EXPECT_EQ(hvtest::HtmlLogLines()[0].rfind(L"<div class=\"block\">", 0), 0u);
    EXPECT_EQ(hvtest::HtmlLogLines()[1], L"<div class=\"block\">Shader constant 'color2' not found\n</div>");
    auto* colour = new render::ShaderScalarVariable<math::Point4, 1>(impl, device);
    impl->AddVariable(colour);
    // Red is set on a constant the shader does not have; the draw must still succeed.
    colour->Set(math::Point4(1, 0, 0, 1));
    render::TextureDX9* texture = MakeTexture(1, 1, {0xFF00FF00});
    d3d9test::ResetCounters(Device());
    ASSERT_EQ(Frame([&] { ASSERT_EQ(DrawQuad(*render, state, handle.Get(), texture, {2, 2, 4, 4}), HV_OK); }),
              HV_OK);
    EXPECT_EQ(d3d9test::Counters(Device()).presents, 1u);
    // The pixel at (2, 2) lies inside the quad {2, 2, 4, 4}, and with the alpha byte forced to
    // 0xFF it must be the texture's green unchanged, so the red set above had no effect.
    EXPECT_EQ(At(BackBuffer(), 2, 2) | 0xFF000000, 0xFF00FF00u);
}

TEST_F(ShaderLoadTest, ShortVectorsArePaddedWithZeroAndOne)
{
    ASSERT_EQ(Start(), HV_OK);
    Write("VS.hlsl", hlsl::kTexturedVs);
    Write("PS.hlsl", hlsl::kEnemyPs);
    resource::ResourceHandle<render::ShaderTextured> handle;
    ASSERT_EQ(Load(handle), HV_OK);
    // Owned here through the unique_ptr, since it is never handed to the shader with AddVariable.
    std::unique_ptr<render::ShaderScalarVariableImpl> colour(handle->GetImpl()->CreateScalarVariable("color2", 1));
    // A white texel, so the pixel reaching the target follows the constant.
    render::TextureDX9* texture = MakeTexture(1, 1, {0xFFFFFFFF});
    // A 4x4 target with a 4x4 orthographic projection, so the quad {0, 0, 4, 4} covers the whole
    // target.
    render::TextureDX9* target = MakeTarget(4, 4);
    math::Matrix4 projection;
    render->MakeOrthoProjection(4, 4, 0, &projection);
    render::RenderState onTarget;
    onTarget.mTarget = target;
    struct Row
    {
        std::function<HVResultEnum()> set;
        uint32_t expected;
    };
    // A Vector3 is padded with alpha 1: (1, 0.5, 0.25) becomes FF, 0x80, 0x40 with alpha FF. A
    // Point2 (0.25, 1) is padded with blue 0 and alpha 1, giving 0xFF40FF00.
    const Row rows[] = {
        {[&] { return colour->SetVector(math::Vector3(1.0f, 0.5f, 0.25f)); }, 0xFFFF8040},
        {[&] { return colour->SetVector(render::Point2{0.25f, 1.0f}); }, 0xFF40FF00},
    };
    for (const Row& row : rows)
    {
        ASSERT_EQ(Frame([&] {
                      ASSERT_EQ(DrawQuad(*render, onTarget, handle.Get(), texture, {0, 0, 4, 4}, &projection),
                                HV_OK);
                      // The constant is set on the device before the replay draws.
                      ASSERT_EQ(Device()->SetPixelShader(
                                    static_cast<render::ShaderImplDX9*>(handle->GetImpl())->GetPixelShader()),
                                D3D_OK);
                      ASSERT_EQ(row.set(), HV_OK);
                  }),
                  HV_OK);
        // Pixel (1, 1) of the 4-wide target; a tolerance of 1 per channel absorbs rounding, since
        // 0.5 * 255 = 127.5 may land on 0x7F or 0x80.
        EXPECT_TRUE(Near(At(TargetPixels(target), 1, 1, 4), row.expected, 1))
            << std::hex << At(TargetPixels(target), 1, 1, 4);
    }
}
} // namespace
} // namespace rendertest
