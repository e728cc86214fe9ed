// Pictures loaded by name through the renderer, drawn on the offscreen
// stand-in and read back.
#include "DX9/RenderFixture.h"
#include "PictureFixtures.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Image.h"
#include "Core/Render/RenderTarget.h"
#include "Core/Render/Shaders/ShaderTextured.h"
#include "Core/Render/Vertices.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "Platform/D3D9/TestSupport.h"
#include "support/TempFolder.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace rendertest
{
namespace
{
using fixtures::Bytes;

// Opaque black is both the clear colour and a mask. Each read-back pixel is OR'd with it, so its
// alpha byte becomes 0xFF and only the colour bytes are compared.
constexpr uint32_t kBlack = 0xFF000000;
// These are ARGB values in row-major order for 2 x 2 pictures: red and green on the top row, blue
// and white on the bottom.
const std::vector<uint32_t> kFour = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

// The fixture bytes are copied one for one, including zero bytes, because folder.Write takes a
// std::string.
std::string Str(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every image handed out by the renderer goes through Release before delete. The tests show that
// this release is what drops the image's hold on its texture resource, which the count checks
// depend on.
struct ImageDeleter
{
    void operator()(render::Image* image) const
    {
        image->Release();
        delete image;
    }
};
using ImagePtr = std::unique_ptr<render::Image, ImageDeleter>;

// This is the size of the manager's texture-resource map. The tests use it to prove that loads
// share resources and that failed or released loads leave no entry behind.
size_t TextureResourceCount() { return resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>().size(); }

class TextureTest : public RenderDX9Test
{
protected:
    void SetUp() override
    {
        // The renderer fixture is set up first. The working directory then moves into the temp
        // folder, so bare names such as L"p" resolve against the files each test writes there.
        RenderDX9Test::SetUp();
        cwd = std::make_unique<hvtest::CurrentDirectory>(folder.Folder());
    }
    void TearDown() override
    {
        // The test body's ImagePtrs are already destroyed when this check runs, so any resource
        // still counted was never freed. The check runs before the directory and renderer are torn
        // down.
        EXPECT_EQ(TextureResourceCount(), 0u) << "a texture resource outlived its images";
        cwd.reset();
        RenderDX9Test::TearDown();
    }

    // This wraps LoadTexture and checks that HV_OK comes back exactly when an image does. On
    // failure it returns an empty ImagePtr, so tests can write EXPECT_FALSE(Load(...)). With no
    // container, names resolve against loose files in the working directory.
    ImagePtr Load(const std::wstring& name, file::ImageContainer* container = nullptr,
                  base::ImageInfo* info = nullptr)
    {
        render::Image* image = nullptr;
        const HVResultEnum result = render->LoadTexture(name, container, &image, info);
        EXPECT_EQ(result == HV_OK, image != nullptr) << "a result and an image that disagree";
        return ImagePtr(image);
    }

    // Draws each image at its own size at (x, y) in one frame and reads the back buffer.
    std::vector<uint32_t> DrawAt(const std::vector<std::pair<const render::Image*, std::pair<int, int>>>& draws)
    {
        render::ShaderTextured* mult = render->GetTexturedMultShaderObject();
        // An ASSERT inside the lambda returns only from the lambda, which skips the remaining
        // draws. The frame's own result is still checked.
        EXPECT_EQ(Frame([&] {
                      // The frame is cleared to black so that any pixel no quad covers reads
                      // black. The edge checks rely on this.
                      ClearTo(kBlack);
                      for (const auto& [image, at] : draws)
                      {
                          // The quad is exactly the image's width and height in pixels, starting
                          // at (x, y). Texel (i, j) therefore lands on pixel (x + i, y + j), which
                          // is what makes the texel-for-texel comparisons possible.
                          const float x = float(at.first), y = float(at.second);
                          ASSERT_EQ(DrawQuad(*render, state, mult, nullptr,
                                             {x, y, x + float(image->GetWidth()), y + float(image->GetHeight())},
                                             nullptr, image),
                                    HV_OK);
                      }
                  }),
                  HV_OK);
        return BackBuffer();
    }

    hvtest::TempFolder folder;
    std::unique_ptr<hvtest::CurrentDirectory> cwd;
};

TEST_F(TextureTest, FixturePicturesDrawTexelForTexel)
{
    ASSERT_EQ(Start(), HV_OK);
    // DXT1, four-colour mode: red and blue end points, top two rows index 0.
    const Bytes dxt1 = fixtures::MakeDds({4, 4, 0, "DXT1"}, {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x55, 0x55});
    // The 16 expected pixels are in row-major order: the top two rows of four are red, the bottom
    // two blue.
    const uint32_t r = 0xFFFF0000, b = 0xFF0000FF;
    const std::vector<uint32_t> dxtPixels = {r, r, r, r, r, r, r, r, b, b, b, b, b, b, b, b};
    // JPEG is lossy, so its flat grey is compared with a tolerance of 4 instead of exactly.
    const std::vector<uint32_t> grey(16, 0xFF808080);
    struct Row
    {
        const char* file;
        Bytes bytes;
        int width, height;
        std::vector<uint32_t> pixels;
        // This is passed to Near. Zero demands an exact match for the lossless formats.
        int tolerance;
    };
    // Every lossless row expects the same top-down kFour. The loader must therefore flip the
    // bottom-up TGA and BMP data to draw them upright.
    const Row rows[] = {
        {"png.png", fixtures::MakePng(2, 2, kFour), 2, 2, kFour, 0},
        {"tga.tga", fixtures::MakeTga(2, 2, kFour), 2, 2, kFour, 0}, // stored bottom-up
        {"bmp.bmp", fixtures::MakeBmp(2, 2, kFour), 2, 2, kFour, 0}, // stored bottom-up
        {"dds.dds", fixtures::MakeDds({2, 2}, fixtures::Argb32(kFour)), 2, 2, kFour, 0},
        {"dxt.dds", dxt1, 4, 4, dxtPixels, 0},
        {"jpg.jpg", fixtures::MakeJpeg(4, 4, grey), 4, 4, grey, 4},
    };
    for (const Row& row : rows)
    {
        folder.Write(row.file, Str(row.bytes));
        // The name carries its extension, so each file is picked by its own name.
        ImagePtr image = Load(base::ToWide(row.file, 1));
        ASSERT_TRUE(image) << row.file;
        EXPECT_EQ(image->GetWidth(), row.width);
        EXPECT_EQ(image->GetHeight(), row.height);
        // The picture is drawn at (3, 5) so that there is black border on its left and right for
        // the edge checks below.
        const auto pixels = DrawAt({{image.get(), {3, 5}}});
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.width; ++x)
                EXPECT_TRUE(Near(At(pixels, 3 + x, 5 + y) | kBlack, row.pixels[size_t(y * row.width + x)],
                                 row.tolerance))
                    << row.file << " " << x << "," << y << ": " << std::hex << At(pixels, 3 + x, 5 + y);
        // Column 2 lies just left of the picture and column 3 + width just past its right edge.
        // Both being black shows the quad covers the picture and no more.
        EXPECT_EQ(At(pixels, 2, 5) | kBlack, kBlack) << row.file;
        EXPECT_EQ(At(pixels, 3 + row.width, 5) | kBlack, kBlack) << row.file;
    }
}

TEST_F(TextureTest, GifTransparentIndexClearsItsMaskBitAndDrawsTheOthers)
{
    ASSERT_EQ(Start(), HV_OK);
    // These are RGB entries with no alpha. Index 0 is black, so its pixel colour is not checked
    // below; only its hit test is.
    const uint32_t palette[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // This is row-major: the top row holds indices 0 to 3, and rows 1 to 3 are all 1, all 2 and
    // all 3.
    const std::vector<uint8_t> indices = {0, 1, 2, 3, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    folder.Write("g.gif", Str(fixtures::MakeGif(4, 4, palette, indices)));
    // The bare name finds g.gif.
    ImagePtr image = Load(L"g");
    ASSERT_TRUE(image);
    // Texel (0, 0) holds index 0 and must not hit. Texel (1, 0) holds index 1 and must hit.
    EXPECT_FALSE(image->HitTest(0, 0));
    EXPECT_TRUE(image->HitTest(1, 0));
    const auto pixels = DrawAt({{image.get(), {0, 0}}});
    // (1, 0) is index 1, red. (0, 2) lies in the row of 2s, green. (3, 3) lies in the row of 3s,
    // blue.
    EXPECT_EQ(At(pixels, 1, 0) | kBlack, 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 0, 2) | kBlack, 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 3, 3) | kBlack, 0xFF0000FFu);
}

TEST_F(TextureTest, ExtensionTableDecidesWhichFileLoadsAndHowItDecodes)
{
    ASSERT_EQ(Start(), HV_OK);
    // Both x.dds (red) and x.png (green) exist, so the colour drawn for L"x" shows which extension
    // the bare name resolved to.
    folder.Write("x.dds", Str(fixtures::MakeDds({1, 1}, fixtures::Argb32({0xFFFF0000}))));
    folder.Write("x.png", Str(fixtures::MakePng(1, 1, {0xFF00FF00})));
    folder.Write("y.png", Str(fixtures::MakePng(1, 1, {0xFF0000FF})));
    // A BMP is found only when named with its extension.
    folder.Write("z.bmp", Str(fixtures::MakeBmp(1, 1, {0xFFFFFFFF})));

    ImagePtr x = Load(L"x");
    ASSERT_TRUE(x);
    ImagePtr y = Load(L"y.png");
    ASSERT_TRUE(y);
    ImagePtr zBmp = Load(L"z.bmp");
    ASSERT_TRUE(zBmp);
    // Three 1 x 1 pictures are drawn side by side at x = 0, 1 and 2.
    const auto pixels = DrawAt({{x.get(), {0, 0}}, {y.get(), {1, 0}}, {zBmp.get(), {2, 0}}});
    EXPECT_EQ(At(pixels, 0, 0) | kBlack, 0xFFFF0000u) << "the DDS comes before the PNG";
    EXPECT_EQ(At(pixels, 1, 0) | kBlack, 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 2, 0) | kBlack, 0xFFFFFFFFu);

    // Only z.bmp exists at this point, and a bare name does not reach BMP, so the load fails.
    EXPECT_FALSE(Load(L"z"));
    EXPECT_EQ(resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>().count(L"z"), 0u)
        << "a failed load leaves the manager";
    // z.tga now exists. A successful load shows that the earlier failure was not remembered
    // against the name.
    folder.Write("z.tga", Str(fixtures::MakeTga(1, 1, {0xFF00FF00})));
    ImagePtr z = Load(L"z");
    ASSERT_TRUE(z) << "a later request tries again";
    EXPECT_EQ(At(DrawAt({{z.get(), {0, 0}}}), 0, 0) | kBlack, 0xFF00FF00u);
}

TEST_F(TextureTest, TwoLoadsShareOneResourceUntilBothAreReleased)
{
    ASSERT_EQ(Start(), HV_OK);
    folder.Write("p.png", Str(fixtures::MakePng(2, 2, kFour)));
    // This records the textures the renderer already holds after Start, so only this test's
    // texture is counted.
    const size_t before = render->GetTextures().size();
    ImagePtr a = Load(L"p");
    ImagePtr b = Load(L"p");
    ASSERT_TRUE(a && b);
    // The second load of the same name returns the same resource and the same device texture.
    EXPECT_EQ(a->GetResource(), b->GetResource());
    EXPECT_EQ(a->GetTexture(), b->GetTexture());
    EXPECT_EQ(render->GetTextures().size(), before + 1) << "loaded once";
    // The handle's count is one per live image.
    EXPECT_EQ(a->GetHandle().UseCount(), 2);
    // Dropping one image leaves the resource present and still loaded for the other.
    a.reset();
    EXPECT_EQ(TextureResourceCount(), 1u);
    EXPECT_TRUE(b->GetResource()->IsLoaded());
    // The last release removes both the resource and its device texture.
    b.reset();
    EXPECT_EQ(TextureResourceCount(), 0u);
    EXPECT_EQ(render->GetTextures().size(), before) << "unloaded with the last image";
}

TEST_F(TextureTest, LoadCopiesThePictureDescription)
{
    ASSERT_EQ(Start(), HV_OK);
    // All pixels are zero because only the 3 x 2 size matters here.
    folder.Write("p.png", Str(fixtures::MakePng(3, 2, {0, 0, 0, 0, 0, 0})));
    base::ImageInfo info;
    ImagePtr image = Load(L"p", nullptr, &info);
    ASSERT_TRUE(image);
    EXPECT_EQ(info.w, 3.0f);
    EXPECT_EQ(info.h, 2.0f);
    EXPECT_FALSE(info.fromAtlas);
}

// A layered-image folder: a 1024 x 4 atlas whose only hit texels are
// columns 522 and 562, and a 4 x 4 atlas of coloured quadrants.
class AtlasTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        // All texels start as white with zero alpha. Columns 522 and 562 are then made opaque in
        // all four rows.
        std::vector<uint32_t> wide(1024 * 4, 0x00FFFFFF);
        for (int y = 0; y < 4; ++y)
            wide[size_t(y * 1024 + 522)] = wide[size_t(y * 1024 + 562)] = 0xFFFFFFFF;
        folder.Write("ui/atlas.png", Str(fixtures::MakePng(1024, 4, wide)));
        const uint32_t r = 0xFFFF0000, g = 0xFF00FF00, b = 0xFF0000FF, w = 0xFFFFFFFF;
        // The 4 x 4 picture has red top-left, green top-right, blue bottom-left and white
        // bottom-right, each 2 x 2.
        folder.Write("ui/quads.png", Str(fixtures::MakePng(4, 4, {r, r, g, g, r, r, g, g, b, b, w, w, b, b, w, w})));
        // "part" spans u 0.5 to 0.75 of the 1024-texel atlas, which is texels 512 to 768, i.e. 256
        // texels for a 256-pixel layer. "wide" maps the same span onto 512 pixels. "lost" names an
        // atlas that is never written. "own" has no atlas and is read from ui/own.png.
        folder.Write("ui/layers.xml",
                     "<Layers>"
                     "<Layer name=\"part\" x=\"0\" y=\"0\" width=\"256\" height=\"4\" atlas=\"atlas.png\""
                     " tu1=\"0.5\" tv1=\"0\" tu2=\"0.75\" tv2=\"1\"/>"
                     "<Layer name=\"wide\" x=\"0\" y=\"0\" width=\"512\" height=\"8\" atlas=\"atlas.png\""
                     " tu1=\"0.5\" tv1=\"0\" tu2=\"0.75\" tv2=\"1\"/>"
                     "<Layer name=\"corner\" x=\"5\" y=\"6\" width=\"2\" height=\"2\" atlas=\"quads.png\""
                     " tu1=\"0.5\" tv1=\"0\" tu2=\"1\" tv2=\"0.5\"/>"
                     "<Layer name=\"lost\" x=\"0\" y=\"0\" width=\"2\" height=\"2\" atlas=\"missing.png\""
                     " tu1=\"0\" tv1=\"0\" tu2=\"1\" tv2=\"1\"/>"
                     "<Layer name=\"own\" x=\"0\" y=\"0\" width=\"2\" height=\"2\"/>"
                     "</Layers>");
        folder.Write("ui/own.png", Str(fixtures::MakePng(2, 2, kFour)));
        // "ui" is resolved relative to the temp folder that SetUp made current.
        container.reset(file::FileManager::Instance()->OpenImageContainer(L"ui"));
        ASSERT_TRUE(container);
    }
    void TearDown() override
    {
        // The container is released before TextureTest::TearDown runs its resource-count check and
        // restores the directory.
        container.reset();
        TextureTest::TearDown();
    }
    std::unique_ptr<file::ImageContainer> container;
};

TEST_F(AtlasTest, PartHitTestsThroughTheAtlasMask)
{
    ASSERT_EQ(Start(), HV_OK);
    base::ImageInfo info;
    ImagePtr part = Load(L"part", container.get(), &info);
    ASSERT_TRUE(part);
    EXPECT_TRUE(info.fromAtlas);
    // The width comes from the layer's declared size, not from the atlas's 1024.
    EXPECT_EQ(info.w, 256.0f);
    EXPECT_EQ(part->GetWidth(), 256);
    resource::ResourceTexture* atlas = part->GetResource()->GetAtlasParent().Get();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(part->GetTexture(), atlas->GetTexture()) << "a part draws from the atlas texture";
    // The part has no texture of its own; its pixels are drawn from the atlas texture it points
    // to.
    EXPECT_EQ(part->GetResource()->GetTexture(), nullptr) << "a part decodes no pixels";
    // 512 is tu1 0.5 times the atlas width of 1024.
    EXPECT_EQ(part->GetHitOffsetX(), 512);

    struct Probe
    {
        int x, y;
        bool hit;
    };
    // 10 -> texel truncate(10 x 1 + 512 + 0.5) = 522.
    for (const Probe& p : {Probe{10, 0, true}, Probe{10, 3, true}, Probe{9, 0, false}, Probe{11, 0, false},
                           Probe{50, 1, true}, Probe{-1, 0, false}, Probe{256, 0, false}, Probe{10, 4, false},
                           Probe{10, -1, false}})
        EXPECT_EQ(part->HitTest(p.x, p.y), p.hit) << p.x << "," << p.y;

    // Twice the region's size: scale 0.5 texels per picture pixel, 100 -> 512 + 50.
    ImagePtr wide = Load(L"wide", container.get());
    ASSERT_TRUE(wide);
    EXPECT_FLOAT_EQ(wide->GetHitScaleX(), 0.5f);
    EXPECT_TRUE(wide->HitTest(100, 0));
    EXPECT_TRUE(wide->HitTest(99, 0)) << "49.5 + 512 rounds up to 562";
    // 101 gives truncate(50.5 + 512 + 0.5) = 563, and 98 gives truncate(561.5) = 561, so both
    // miss.
    EXPECT_FALSE(wide->HitTest(101, 0));
    EXPECT_FALSE(wide->HitTest(98, 0));
    // 512 is already past the wide picture's width of 512.
    EXPECT_FALSE(wide->HitTest(512, 0));
    EXPECT_EQ(wide->GetResource()->GetAtlasParent().Get(), atlas) << "parts of one atlas share it";
}

TEST_F(AtlasTest, PartDrawsItsSubRectangleAndHoldsItsAtlas)
{
    ASSERT_EQ(Start(), HV_OK);
    ImagePtr corner = Load(L"corner", container.get());
    ImagePtr own = Load(L"own", container.get());
    ASSERT_TRUE(corner && own);
    // The three resources are the two layers plus the quads atlas they share one of.
    EXPECT_EQ(TextureResourceCount(), 3u) << "two layers and the atlas";
    // The 2 x 2 corner is drawn at (0, 0) and own at (4, 0), which leaves columns 2 and 3
    // uncovered.
    const auto pixels = DrawAt({{corner.get(), {0, 0}}, {own.get(), {4, 0}}});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            EXPECT_EQ(At(pixels, x, y) | kBlack, 0xFFFFFFFFu) << "bottom-right quadrant at " << x << "," << y;
            EXPECT_EQ(At(pixels, 4 + x, y) | kBlack, kFour[size_t(y * 2 + x)]) << x << "," << y;
        }
    // Column 2 is black, so the corner's quad stops at its own 2 pixels.
    EXPECT_EQ(At(pixels, 2, 0) | kBlack, kBlack);
    corner.reset();
    // Only own's resource remains after this.
    EXPECT_EQ(TextureResourceCount(), 1u) << "the atlas goes with its last part";
}

TEST_F(AtlasTest, MissingLayerOrAtlasLoadsNothing)
{
    ASSERT_EQ(Start(), HV_OK);
    // "nothing" has no layer entry, and "lost" has an entry whose atlas file is missing. Neither
    // load leaves a resource behind.
    EXPECT_FALSE(Load(L"nothing", container.get()));
    EXPECT_FALSE(Load(L"lost", container.get()));
    EXPECT_EQ(TextureResourceCount(), 0u);
}

TEST_F(AtlasTest, MapUVMovesCoordinatesIntoTheAtlasRegionOnly)
{
    ASSERT_EQ(Start(), HV_OK);
    ImagePtr corner = Load(L"corner", container.get());
    ImagePtr own = Load(L"own", container.get());
    ASSERT_TRUE(corner && own);
    // This is a hand-built format: stride 8 and a single texture-coordinate set described as {1,
    // 0}. The row labelled one-component expects MapUV to refuse it.
    render::VertexFormat oneComponent;
    oneComponent.mStride = 8;
    oneComponent.mTexCoordSets = {{1, 0}};
    struct Row
    {
        const char* what;
        const render::Image* image;
        int32_t set;
        const render::VertexFormat* format;
        HVResultEnum result;
        float u0, v0, u1, v1; // the coordinates (0, 0) and (1, 1) become
    };
    // The corner row maps (0, 0) to (0.5, 0.5) and (1, 1) to (1, 1). A picture with no atlas
    // returns HV_OK and leaves coordinates untouched, for any set index. Every failing row must
    // also leave them untouched.
    const Row rows[] = {
        {"atlas part", corner.get(), 0, &render::SVertex2D::Format, HV_OK, 0.5f, 0.5f, 1.0f, 1.0f},
        {"own picture", own.get(), 0, &render::SVertex2D::Format, HV_OK, 0, 0, 1, 1},
        {"own picture, any set", own.get(), 5, &render::SVertex2D::Format, HV_OK, 0, 0, 1, 1},
        {"no such set", corner.get(), 1, &render::SVertex2D::Format, HV_FAIL, 0, 0, 1, 1},
        {"negative set", corner.get(), -1, &render::SVertex2D::Format, HV_FAIL, 0, 0, 1, 1},
        {"format without sets", corner.get(), 0, &render::SVertexGeom::Format, HV_FAIL, 0, 0, 1, 1},
        {"one-component set", corner.get(), 0, &oneComponent, HV_FAIL, 0, 0, 1, 1},
    };
    for (const Row& row : rows)
    {
        render::SVertex2D v[2] = {};
        v[1].u = v[1].v = 1.0f;
        // x is set to 7 so the check below can show that MapUV writes only texture coordinates,
        // never positions.
        v[1].x = 7.0f;
        EXPECT_EQ(row.image->MapUV(v, 2, row.set, row.format), row.result) << row.what;
        EXPECT_FLOAT_EQ(v[0].u, row.u0) << row.what;
        EXPECT_FLOAT_EQ(v[0].v, row.v0) << row.what;
        EXPECT_FLOAT_EQ(v[1].u, row.u1) << row.what;
        EXPECT_FLOAT_EQ(v[1].v, row.v1) << row.what;
        EXPECT_EQ(v[1].x, 7.0f) << row.what;
    }
}

TEST_F(TextureTest, RenderTargetDrawnIntoAndOntoTheBackBufferIsUpright)
{
    ASSERT_EQ(Start(), HV_OK);
    folder.Write("p.png", Str(fixtures::MakePng(2, 2, kFour)));
    ImagePtr picture = Load(L"p");
    ASSERT_TRUE(picture);
    render::RenderTarget* rawTarget = nullptr;
    // The ImagePtr below can own the target because the language lets a RenderTarget* convert to
    // render::Image*.
    ASSERT_EQ(render->CreateRenderTarget(4, 4, &rawTarget, true), HV_OK);
    ImagePtr target(rawTarget);
    EXPECT_EQ(target->GetWidth(), 4);
    math::Matrix4 expected;
    render->MakeOrthoProjection(4, 4, 0, &expected);
    // The target's projection must be byte for byte the orthographic projection for its 4 x 4
    // size.
    EXPECT_EQ(std::memcmp(&rawTarget->GetProjection(), &expected, sizeof expected), 0);

    // The target's mapping is copied field by field: its order is not the state block's.
    render::RenderState onTarget;
    onTarget.mTarget = rawTarget->GetTexture();
    onTarget.mOffsetX = rawTarget->GetMapOffsetX();
    onTarget.mOffsetY = rawTarget->GetMapOffsetY();
    onTarget.mScaleX = rawTarget->GetMapScaleX();
    onTarget.mScaleY = rawTarget->GetMapScaleY();
    render::ShaderTextured* mult = render->GetTexturedMultShaderObject();
    ASSERT_EQ(Frame([&] {
                  render->SetTarget(&onTarget);
                  const float clear[4] = {0, 0, 0, 1};
                  // The target is cleared to opaque black before the picture is drawn at (1, 1) to
                  // (3, 3) inside it.
                  render->Clear(1, clear, 1.0f, 0);
                  ASSERT_EQ(DrawQuad(*render, onTarget, mult, nullptr, {1, 1, 3, 3}, &rawTarget->GetProjection(),
                                     picture.get()),
                            HV_OK);
                  ClearTo(kBlack);
                  // The 4 x 4 target is drawn at (10, 10), so its texels (1, 1) to (2, 2), which
                  // hold the picture, land on pixels (11, 11) to (12, 12). The loop below expects
                  // kFour there in upright order. Pixel (10, 10) shows the target's black border.
                  ASSERT_EQ(DrawQuad(*render, state, mult, nullptr, {10, 10, 14, 14}, nullptr, target.get()),
                            HV_OK);
              }),
              HV_OK);
    const auto pixels = BackBuffer();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(At(pixels, 11 + i % 2, 11 + i / 2) | kBlack, kFour[size_t(i)]) << i;
    EXPECT_EQ(At(pixels, 10, 10) | kBlack, kBlack);
    EXPECT_FALSE(target->HitTest(1, 1)) << "a render target has no mask";
}

TEST_F(TextureTest, DynamicTextureShowsWhatWasWrittenThroughTheLock)
{
    ASSERT_EQ(Start(), HV_OK);
    render::Image* raw = nullptr;
    ASSERT_EQ(render->CreateDynamicTexture(3, 2, &raw), HV_OK);
    ImagePtr image(raw);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    ASSERT_TRUE(image->CanLock());
    uint32_t size = 0, pitch = 0;
    void* bits = nullptr;
    ASSERT_EQ(image->Lock(&size, &pitch, &bits), HV_OK);
    // Each row needs at least 3 pixels of 4 bytes, and the driver may pad beyond that.
    EXPECT_GE(pitch, 3u * 4);
    // The size is counted in 4-byte pixels over the padded rows. For example, a pitch of 12 gives
    // 12 * 2 / 4 = 6.
    EXPECT_EQ(size, pitch * 2 / 4);
    const uint32_t written[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<unsigned char*>(bits) + size_t(y) * pitch, written + y * 3, 12);
    ASSERT_EQ(image->Unlock(), HV_OK);
    EXPECT_EQ(image->Upload(written), HV_FAIL) << "lockable textures take no upload";
    // Drawn at (2, 2), the 3-wide picture puts written[i] at (2 + i % 3, 2 + i / 3).
    const auto pixels = DrawAt({{image.get(), {2, 2}}});
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(At(pixels, 2 + i % 3, 2 + i / 3) | kBlack, written[i]) << i;

    folder.Write("p.png", Str(fixtures::MakePng(1, 1, {0xFFFFFFFF})));
    ImagePtr picture = Load(L"p");
    ASSERT_TRUE(picture);
    // Picture textures refuse Lock, Unlock and Upload alike.
    EXPECT_EQ(picture->Lock(&size, &pitch, &bits), HV_FAIL) << "a picture texture cannot be locked";
    EXPECT_EQ(picture->Unlock(), HV_FAIL);
    EXPECT_EQ(picture->Upload(written), HV_FAIL);
}

TEST_F(TextureTest, FailedDeviceTextureLeavesNothingBehind)
{
    ASSERT_EQ(Start(), HV_OK);
    const size_t before = render->GetTextures().size();
    render::RenderTarget* target = nullptr;
    render::Image* dynamic = nullptr;
    // Two failures are queued: one for the render target's CreateTexture and one for the dynamic
    // texture's. Both creators must report HV_FAIL, null their output and keep no texture.
    d3d9test::FailNextCalls("CreateTexture", 2, E_FAIL);
    EXPECT_EQ(render->CreateRenderTarget(4, 4, &target, false), HV_FAIL);
    EXPECT_EQ(render->CreateDynamicTexture(4, 4, &dynamic), HV_FAIL);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(dynamic, nullptr);
    EXPECT_EQ(render->GetTextures().size(), before) << "the texture is deleted on failure";

    folder.Write("p.png", Str(fixtures::MakePng(1, 1, {0xFFFFFFFF})));
    // One failure each in creating and in locking a picture's texture must fail the load without
    // leaving a device texture or a resource.
    for (const char* call : {"CreateTexture", "LockRect"})
    {
        d3d9test::FailNextCalls(call, 1, E_FAIL);
        EXPECT_FALSE(Load(L"p")) << call;
        EXPECT_EQ(render->GetTextures().size(), before) << call;
        EXPECT_EQ(TextureResourceCount(), 0u) << call;
    }
    // The queued failures are used up by now, so the same picture loads.
    EXPECT_TRUE(Load(L"p")) << "the next request loads";
}

// A device or driver with no memory for a picture's texture passes no verdict
// on the picture: the load throws the refusal as an allocation does, keeps
// nothing of it and remembers nothing against it, and the next request loads.
TEST_F(TextureTest, ATextureRefusedMemoryIsNoVerdictOnItsPicture)
{
    ASSERT_EQ(Start(), HV_OK);
    const size_t before = render->GetTextures().size();
    folder.Write("p.png", Str(fixtures::MakePng(1, 1, {0xFFFFFFFF})));
    // These are out-of-memory codes at each device step of a picture load.
    const std::pair<const char*, HRESULT> refusals[] = {
        {"CreateTexture", D3DERR_OUTOFVIDEOMEMORY},
        {"CreateTexture", E_OUTOFMEMORY},
        {"LockRect", E_OUTOFMEMORY},
        {"UnlockRect", E_OUTOFMEMORY},
    };
    for (const auto& [call, refusal] : refusals)
    {
        SCOPED_TRACE(call);
        d3d9test::FailNextCalls(call, 1, refusal);
        render::Image* image = nullptr;
        // The refusal escapes as std::bad_alloc instead of a result code, and the output image
        // stays null.
        EXPECT_THROW(render->LoadTexture(L"p", nullptr, &image, nullptr), std::bad_alloc);
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(render->GetTextures().size(), before);
        EXPECT_EQ(TextureResourceCount(), 0u);
        // The picture is not recorded among undrawable pictures.
        EXPECT_EQ(render->GetUndrawablePictures().Find(L"p.png"), nullptr);
        // The temporary ImagePtr is released at the end of this statement, so each later iteration
        // starts again with no texture resource.
        EXPECT_TRUE(Load(L"p")) << "the next request loads";
    }
}
} // namespace
} // namespace rendertest
