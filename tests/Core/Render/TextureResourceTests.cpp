// Named texture resources on a recording renderer: every failure path
// gives back the entry, stream and picture it opened (LeakSanitizer) and
// leaves neither texture nor resource behind.
#include "PictureFixtures.h"
#include "RecordingRender.h"

#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/Image.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/PictureDecodePool.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "support/FileOpenCounter.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace
{
using fixtures::Bytes;

// Decodes into memory; the creation or the decode can be made to fail.
class MemoryTexture : public rendertest::FakeTexture
{
public:
    MemoryTexture(render::Render* render, bool fail) : FakeTexture(render), mFail(fail) {}
    HVResultEnum CreateFromImage(render::ImageData* image) override
    {
        mWidth = image->GetWidth();
        mHeight = image->GetHeight();
        std::vector<uint32_t> pixels(size_t(mWidth) * size_t(mHeight));
        mMask.Resize(uint32_t(pixels.size()));
        const HVResultEnum result = image->Decode(uint32_t(mWidth) * 4, pixels.data(), &mMask);
        return mFail ? HV_FAIL : result;
    }
    bool GetMaskBit(int32_t x, int32_t y) const override
    {
        return x >= 0 && y >= 0 && x < mWidth && y < mHeight && mMask.GetBitCount() &&
               mMask.Get(uint32_t(x + y * mWidth));
    }

private:
    bool mFail;
    render::HitMask mMask;
};

class TextureRender : public rendertest::RecordingRender
{
public:
    HVResultEnum CreateTexture(render::Texture** out) override
    {
        if (failCreate)
            return HV_FAIL;
        *out = new MemoryTexture(this, failDecode);
        return HV_OK;
    }
    bool failCreate = false;
    bool failDecode = false;
};

size_t ResourceCount() { return resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>().size(); }

std::string Str(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(TextureResource, EveryFailedLoadReleasesWhatItOpened)
{
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory cwd(folder.Folder());
    const Bytes png = fixtures::MakePng(2, 2, {0xFFFFFFFF, 0, 0, 0xFFFFFFFF});
    folder.Write("good.png", Str(png));
    folder.Write("cut.png", Str(Bytes(png.begin(), png.begin() + long(png.size() / 2))));
    folder.Write("bad.dds", "DDS nonsense");
    folder.Write("ui/layers.xml", "<Layers>"
                                  "<Layer name=\"lost\" x=\"0\" y=\"0\" width=\"2\" height=\"2\" atlas=\"none.png\""
                                  " tu1=\"0\" tv1=\"0\" tu2=\"1\" tv2=\"1\"/>"
                                  "<Layer name=\"cut\" x=\"0\" y=\"0\" width=\"2\" height=\"2\"/>"
                                  "<Layer name=\"good\" x=\"0\" y=\"0\" width=\"2\" height=\"2\"/>"
                                  "</Layers>");
    folder.Write("ui/cut.png", Str(Bytes(png.begin(), png.begin() + 20)));
    folder.Write("ui/good.png", Str(png));
    std::unique_ptr<file::ImageContainer> ui(file::FileManager::Instance()->OpenImageContainer(L"ui"));
    ASSERT_TRUE(ui);

    struct Row
    {
        const wchar_t* name;
        file::ImageContainer* container;
        bool failCreate, failDecode;
    };
    const Row rows[] = {
        {L"absent", nullptr, false, false},   {L"cut", nullptr, false, false},  {L"bad", nullptr, false, false},
        {L"good", nullptr, true, false},      {L"good", nullptr, false, true},  {L"lost", ui.get(), false, false},
        {L"cut", ui.get(), false, false},     {L"good", ui.get(), true, false}, {L"missing", ui.get(), false, false},
    };
    TextureRender render;
    for (const Row& row : rows)
    {
        const std::string what = std::string(row.container ? "layer " : "file ") + std::string(row.name, row.name + wcslen(row.name));
        render.failCreate = row.failCreate;
        render.failDecode = row.failDecode;
        render::Image* image = nullptr;
        EXPECT_EQ(render.LoadTexture(row.name, row.container, &image, nullptr), HV_FAIL) << what;
        EXPECT_EQ(image, nullptr) << what;
        EXPECT_TRUE(render.GetTextures().empty()) << what << ": the texture is deleted";
        EXPECT_EQ(ResourceCount(), 0u) << what << ": the resource leaves the manager";
    }

    render.failCreate = render.failDecode = false;
    for (file::ImageContainer* container : {static_cast<file::ImageContainer*>(nullptr), ui.get()})
    {
        render::Image* image = nullptr;
        ASSERT_EQ(render.LoadTexture(L"good", container, &image, nullptr), HV_OK);
        EXPECT_EQ(image->GetWidth(), 2);
        EXPECT_TRUE(image->HitTest(0, 0));
        EXPECT_FALSE(image->HitTest(1, 0));
        image->Release();
        delete image;
    }
    EXPECT_EQ(ResourceCount(), 0u);
    EXPECT_TRUE(render.GetTextures().empty());
}

// A layer whose atlas chain comes back to it. The other layers of the chain
// are held (named and in the container, not loaded) before the first load,
// as a screen holding them would. Without the guard the load recursed until
// the stack was gone.
TEST(TextureResource, AnAtlasChainThatComesBackFailsWithALogLine)
{
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory cwd(folder.Folder());
    const std::string white = Str(fixtures::MakePng(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF)));
    struct Row
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> layers; // name, atlas
        std::vector<const wchar_t*> held;
        bool cycle;
    };
    const Row rows[] = {
        {"self", {{"a", "a"}}, {}, true},
        {"two steps", {{"a", "b"}, {"b", "a"}}, {L"b"}, true},
        {"three steps", {{"a", "b"}, {"b", "c"}, {"c", "a"}}, {L"b", L"c"}, true},
        {"missing atlas", {{"a", "none"}}, {}, false},
    };
    hvtest::CaptureLog();
    TextureRender render;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::string xml = "<Layers>";
        for (const auto& [name, atlas] : row.layers)
        {
            xml += "<Layer name=\"" + name + "\" x=\"0\" y=\"0\" width=\"2\" height=\"2\" atlas=\"" + atlas +
                   "\" tu1=\"0\" tv1=\"0\" tu2=\"1\" tv2=\"1\"/>";
            // The picture of the layer's own name exists: a chain never ends on a missing file.
            folder.Write("ui/" + name + ".png", white);
        }
        folder.Write("ui/layers.xml", xml + "</Layers>");
        std::unique_ptr<file::ImageContainer> ui(file::FileManager::Instance()->OpenImageContainer(L"ui"));
        ASSERT_TRUE(ui);
        std::vector<resource::ResourceHandle<resource::ResourceTexture>> held;
        for (const wchar_t* name : row.held)
        {
            held.push_back(resource::ResourceManager::Instance()->Get<resource::ResourceTexture>(ui->GetRootPath() + name));
            held.back()->SetRender(&render);
            held.back()->SetContainer(ui.get(), name);
        }
        hvtest::LogLines().clear();

        render::Image* image = nullptr;
        EXPECT_EQ(render.LoadTexture(L"a", ui.get(), &image, nullptr), HV_FAIL);
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"is needed by its own load (a cycle): not loaded."), row.cycle ? 1 : 0);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"Texture '" + ui->GetRootPath() + L"a' not loaded: its atlas '"), 1);
        for (const auto& handle : held)
            EXPECT_FALSE(handle->IsLoaded());
        held.clear();
        EXPECT_EQ(ResourceCount(), 0u);
        EXPECT_TRUE(render.GetTextures().empty());
        for (const auto& layer : row.layers)
            std::filesystem::remove(folder.Folder() / "ui" / (layer.first + ".png"));
    }
}

// A picture the game refuses or cannot decode leaves one log line naming the
// file as it lies in the data, whether it was decoded ahead or on the load;
// the size caps are measured from the header, so the huge ones cost nothing.
TEST(TextureResource, APictureThatDoesNotLoadIsNamedInTheLog)
{
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory cwd(folder.Folder());
    const Bytes good = fixtures::MakePng(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    folder.Write("logo/title.png", Str(fixtures::PngClaiming(16384, 16384)));
    folder.Write("logo/studio.jpg", Str(fixtures::JpegClaiming(16384, 16384)));
    folder.Write("fonts/main_0.png", Str(Bytes(good.begin(), good.begin() + 30)));
    folder.Write("fonts/main_1.gif", "GIF89a");
    folder.Write("good.png", Str(good));
    // A DDS file beside a picture is found first; this one is far larger than
    // any picture file (sparse, so it costs no disk).
    folder.Write("menu/back.png", Str(good));
    fixtures::DdsHeader dds;
    dds.width = dds.height = 64;
    folder.Write("menu/back.dds", Str(fixtures::MakeDds(dds, {})));
    std::filesystem::resize_file(folder.Folder() / "menu/back.dds", uint64_t(1) << 30);
    folder.Write("ui/layers.xml", "<Layers><Layer name=\"huge\" x=\"0\" y=\"0\" width=\"2\" height=\"2\"/>"
                                  "<Layer name=\"good\" x=\"0\" y=\"0\" width=\"2\" height=\"2\"/></Layers>");
    folder.Write("ui/huge.png", Str(fixtures::PngClaiming(8192, 8192)));
    folder.Write("ui/good.png", Str(good));
    std::unique_ptr<file::ImageContainer> ui(file::FileManager::Instance()->OpenImageContainer(L"ui"));
    ASSERT_TRUE(ui);

    struct Row
    {
        const wchar_t* name;
        file::ImageContainer* container;
        const wchar_t* file; // named in the log; null for a picture that loads
    };
    const Row rows[] = {
        {L"logo/title", nullptr, L"'logo/title.png'"},    {L"logo/studio", nullptr, L"'logo/studio.jpg'"},
        {L"fonts/main_0.png", nullptr, L"'fonts/main_0.png'"}, {L"fonts/main_1", nullptr, L"'fonts/main_1.gif'"},
        {L"menu/back", nullptr, L"'menu/back.dds'"},     {L"huge", ui.get(), L"ui/huge.png'"},
        {L"good", nullptr, nullptr},                     {L"good", ui.get(), nullptr},
    };
    hvtest::CaptureLog();
    for (const bool ahead : {false, true})
    {
        TextureRender render;
        render::PictureDecodePool pool(2);
        if (ahead)
        {
            for (const Row& row : rows)
                resource::ResourceTexture::QueuePicture(row.name, row.container, pool);
            render.SetDecodePool(&pool);
        }
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(ahead ? "decoded ahead: " : "") + base::WideToUtf8(row.name));
            hvtest::LogLines().clear();
            render::Image* image = nullptr;
            const HVResultEnum result = render.LoadTexture(row.name, row.container, &image, nullptr);
            EXPECT_EQ(result == HV_OK, row.file == nullptr);
            if (row.file)
            {
                EXPECT_EQ(hvtest::LogLines().size(), 1u);
                EXPECT_EQ(hvtest::CountLogLinesWith(L"Picture "), 1);
                EXPECT_EQ(hvtest::CountLogLinesWith(row.file), 1);
            }
            else
            {
                EXPECT_TRUE(hvtest::LogLines().empty());
            }
            if (image)
            {
                image->Release();
                delete image;
            }
        }
    }
    // A good picture whose texture cannot be made is named too.
    TextureRender render;
    render.failDecode = true;
    hvtest::LogLines().clear();
    render::Image* image = nullptr;
    EXPECT_EQ(render.LoadTexture(L"good", nullptr, &image, nullptr), HV_FAIL);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"Picture 'good.png' not loaded: no texture of 2 x 2 pixels"), 1);
    EXPECT_EQ(ResourceCount(), 0u);
}

// A picture file goes through the data-file guard before any decoder sees
// it, whether it is loaded at once or decoded ahead: what is not a regular
// file, or is larger than any picture, is refused with the guard's reason.
TEST(TextureResource, APictureFileIsCheckedAsItsKindBeforeItIsDecoded)
{
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory cwd(folder.Folder());
    ASSERT_EQ(::mkfifo((folder.Folder() / "fifo.png").c_str(), 0600), 0);
    // A link out of the root is refused before the guard (DataRootLinksTests).
    std::filesystem::create_symlink("fifo.png", folder.Folder() / "linked.png");
    folder.Write("sparse.png", "");
    std::filesystem::resize_file(folder.Folder() / "sparse.png", uint64_t(1) << 30);
    folder.Write("empty.png", "");
    struct Row
    {
        const wchar_t* name;
        const wchar_t* logged;
    };
    const Row rows[] = {
        {L"fifo", L"Picture 'fifo.png' not loaded: not a regular file."},
        {L"linked", L"Picture 'linked.png' not loaded: not a regular file."},
        {L"sparse", L"Picture 'sparse.png' not loaded: 1073741824 bytes, above the limit 33554432."},
        {L"empty", L"Picture 'empty.png' not loaded: empty."},
    };
    hvtest::CaptureLog();
    for (const bool ahead : {false, true})
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(ahead ? "decoded ahead: " : "") + base::WideToUtf8(row.name));
            TextureRender render;
            render::PictureDecodePool pool(2);
            if (ahead)
            {
                resource::ResourceTexture::QueuePicture(row.name, nullptr, pool);
                render.SetDecodePool(&pool);
            }
            hvtest::LogLines().clear();
            render::Image* image = nullptr;
            EXPECT_EQ(render.LoadTexture(row.name, nullptr, &image, nullptr), HV_FAIL);
            EXPECT_EQ(hvtest::LogLines().size(), 1u);
            EXPECT_EQ(hvtest::CountLogLinesWith(row.logged), 1);
            if (image)
            {
                image->Release();
                delete image;
            }
        }
    EXPECT_EQ(ResourceCount(), 0u);
}

// A load's budget is charged with a picture's pixels (as its header gives
// them) and its file's bytes before the picture is decoded: one the budget
// refuses costs its reading, never its decoding, whether it was read ahead
// or is read as it loads. One the budget takes is decoded and loaded.
TEST(TextureResource, APictureIsChargedToTheLoadBeforeItIsDecoded)
{
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory cwd(folder.Folder());
    const Bytes png = fixtures::MakePng(8, 4, std::vector<uint32_t>(32, 0xFF204080u));
    folder.Write("shown.png", Str(png));
    struct Charge
    {
        std::wstring file;
        uint64_t pixels, bytes;
    };
    struct Row
    {
        const char* what;
        bool ahead;   // queued before the load, as the start's pictures are
        bool refused; // by the budget
    };
    const Row rows[] = {
        {"read as it loads, refused", false, true},
        {"read ahead, refused", true, true},
        {"read as it loads, taken", false, false},
        {"read ahead, taken", true, false},
    };
    hvtest::CaptureLog();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::atomic<int> decoded{0};
        // Stopped: what is queued is decoded by the load itself, never ahead of its charge.
        render::PictureDecodePool pool(1, [&decoded](render::PictureDecodePool::Bytes& bytes,
                                                     const std::wstring& extension, const base::ImageInfo& info) {
            ++decoded;
            return render::PictureDecodePool::DecodeBytes(bytes, extension, info);
        });
        pool.StopThreads();
        TextureRender render;
        render.SetDecodePool(&pool);
        // A load that keeps its window answering decodes on the pool.
        render.SetLoadTick([] {});
        std::vector<Charge> charges;
        render.SetLoadMeter([&](const std::wstring& file, uint64_t pixels, uint64_t bytes) {
            charges.push_back({file, pixels, bytes});
            return !row.refused;
        });
        if (row.ahead)
            resource::ResourceTexture::QueuePicture(L"shown", nullptr, pool);
        hvtest::LogLines().clear();
        render::Image* image = nullptr;
        EXPECT_EQ(render.LoadTexture(L"shown", nullptr, &image, nullptr) == HV_OK, !row.refused);
        ASSERT_EQ(charges.size(), 1u);
        EXPECT_EQ(charges[0].file, L"shown.png");
        EXPECT_EQ(charges[0].pixels, 32u);
        EXPECT_EQ(charges[0].bytes, png.size());
        EXPECT_EQ(decoded, row.refused ? 0 : 1);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"Picture 'shown.png' not loaded: it costs more than the load may still spend."),
                  row.refused ? 1 : 0);
        // What the budget refused is not held for a later load.
        EXPECT_FALSE(pool.Contains(L"shown"));
        if (image)
        {
            EXPECT_EQ(image->GetWidth(), 8);
            image->Release();
            delete image;
        }
    }
    EXPECT_EQ(ResourceCount(), 0u);
}

// A picture's name that stands in the data but leads to no file (links in a
// loop, a chain past what is followed, a dangling link, a folder) is logged
// as damaged, as any data file's is; a missing picture is not.
TEST(TextureResource, APictureLeadingToNoFileIsNamedAsDamaged)
{
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory cwd(folder.Folder());
    std::filesystem::create_symlink("loop.png", folder.Folder() / "loop.png");
    // chain.png -> c1 -> ... -> c41 (41 links, one past what is followed), naming a missing file.
    constexpr int kChain = 41;
    std::filesystem::create_symlink("c1", folder.Folder() / "chain.png");
    for (int i = 1; i < kChain; ++i)
        std::filesystem::create_symlink("c" + std::to_string(i + 1), folder.Folder() / ("c" + std::to_string(i)));
    std::filesystem::create_symlink("nowhere.png", folder.Folder() / "dangling.png");
    std::filesystem::create_directories(folder.Folder() / "folder.png");
    struct Row
    {
        const wchar_t* name;
        const wchar_t* logged; // null: nothing said of damage
    };
    const Row rows[] = {
        {L"loop", L"loop.png is damaged: a link that leads to no file"},
        {L"chain", L"chain.png is damaged: a link that leads to no file"},
        {L"dangling", L"dangling.png is damaged: a link that leads to no file"},
        {L"folder", L"folder.png is damaged: a folder, not a file"},
        {L"missing", nullptr},
    };
    hvtest::CaptureLog();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(base::WideToUtf8(row.name));
        TextureRender render;
        hvtest::LogLines().clear();
        render::Image* image = nullptr;
        EXPECT_EQ(render.LoadTexture(row.name, nullptr, &image, nullptr), HV_FAIL);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"is damaged"), row.logged ? 1 : 0);
        if (row.logged)
        {
            EXPECT_EQ(hvtest::CountLogLinesWith(row.logged), 1);
        }
    }
    EXPECT_EQ(ResourceCount(), 0u);
}

// An atlas that cannot be drawn is named by every frame cut from it: it is
// read once for the run, and every later frame, or the atlas asked for by
// its own name, is refused at once with the first reason.
TEST(TextureResource, AnUndrawableAtlasIsReadOnceForEveryFrameCutFromIt)
{
    const Bytes png = fixtures::MakePng(8, 8, std::vector<uint32_t>(64, 0xFFFF00FFu));
    struct Row
    {
        const char* what;
        std::function<void(const hvtest::TempFolder&)> write;
        const wchar_t* why; // the first verdict, logged with every refusal
    };
    const Row rows[] = {
        {"cut short", [&png](const hvtest::TempFolder& f) { f.Write("ui/atlas0.png", Str(Bytes(png.begin(), png.begin() + long(png.size() / 2)))); },
         L"it is damaged"},
        {"garbage", [](const hvtest::TempFolder& f) { f.Write("ui/atlas0.png", "\x89PNG garbage"); }, L"it is damaged"},
        {"past the pixel cap", [](const hvtest::TempFolder& f) { f.Write("ui/atlas0.png", Str(fixtures::PngClaiming(16384, 16384))); },
         L"it is damaged"},
        {"past the byte cap",
         [](const hvtest::TempFolder& f) {
             f.Write("ui/atlas0.png", "");
             std::filesystem::resize_file(f.Folder() / "ui/atlas0.png", uint64_t(1) << 30);
         },
         L"1073741824 bytes, above the limit"},
    };
    constexpr int kFrames = 12;
    std::string xml = "<Layers>";
    for (int i = 0; i < kFrames; ++i)
        xml += "<Layer name=\"walk/" + std::to_string(i) +
               "\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" atlas=\"atlas0.png\" tu1=\"0\" tv1=\"0\" tu2=\"0.5\" tv2=\"0.5\"/>";
    xml += "</Layers>";
    hvtest::CaptureLog();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        hvtest::TempFolder folder;
        hvtest::CurrentDirectory cwd(folder.Folder());
        folder.Write("ui/layers.xml", xml);
        row.write(folder);
        std::unique_ptr<file::ImageContainer> ui(file::FileManager::Instance()->OpenImageContainer(L"ui"));
        ASSERT_TRUE(ui);
        hvtest::FileOpenCounter opens(folder.Folder() / "ui", "atlas0.png");
        hvtest::LogLines().clear();
        TextureRender render;
        render::Image* image = nullptr;
        ASSERT_EQ(render.LoadTexture(L"walk/0", ui.get(), &image, nullptr), HV_FAIL);
        const int firstOpens = opens.Opens();
        EXPECT_GE(firstOpens, 1);
        for (int i = 1; i < kFrames; ++i)
            EXPECT_EQ(render.LoadTexture(L"walk/" + std::to_wstring(i), ui.get(), &image, nullptr), HV_FAIL);
        // The same file by its own name, with and without its extension.
        for (const wchar_t* name : {L"ui/atlas0.png", L"ui/atlas0"})
            EXPECT_EQ(render.LoadTexture(name, nullptr, &image, nullptr), HV_FAIL);
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(opens.Opens(), firstOpens) << "read again";
        EXPECT_EQ(hvtest::CountLogLinesWith(L"Picture 'ui/atlas0.png' not loaded: " + std::wstring(row.why)), kFrames + 2);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"(found before)."), kFrames + 1);
        EXPECT_EQ(ResourceCount(), 0u);
        EXPECT_TRUE(render.GetTextures().empty());

        // Another run (its own renderer) judges the file afresh.
        TextureRender next;
        EXPECT_EQ(next.LoadTexture(L"walk/0", ui.get(), &image, nullptr), HV_FAIL);
        EXPECT_GT(opens.Opens(), firstOpens);
    }
}

// Only damage is remembered. A picture that loaded is read afresh once it was
// let go, so a file damaged since is still found; a load that failed for what
// is not the picture's fault (no texture could be made) is tried again.
TEST(TextureResource, APictureThatLoadedIsJudgedAfreshWhenAskedAgain)
{
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory cwd(folder.Folder());
    const Bytes png = fixtures::MakePng(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    folder.Write("back.png", Str(png));
    hvtest::CaptureLog();
    TextureRender render;
    render::Image* image = nullptr;
    render.failCreate = true;
    EXPECT_EQ(render.LoadTexture(L"back", nullptr, &image, nullptr), HV_FAIL);
    render.failCreate = false;
    ASSERT_EQ(render.LoadTexture(L"back", nullptr, &image, nullptr), HV_OK);
    image->Release();
    delete image;
    image = nullptr;
    // Cut while the game runs (a pack cut under it).
    folder.Write("back.png", Str(Bytes(png.begin(), png.begin() + long(png.size() / 2))));
    hvtest::LogLines().clear();
    EXPECT_EQ(render.LoadTexture(L"back", nullptr, &image, nullptr), HV_FAIL);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"Picture 'back.png' not loaded: it is damaged"), 1);
    EXPECT_EQ(ResourceCount(), 0u);
}

TEST(TextureResource, OddLayerDescriptionsGiveEmptyOrClampedMappings)
{
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory cwd(folder.Folder());
    folder.Write("ui/atlas.png", Str(fixtures::MakePng(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF))));
    // Converting NaN or out-of-range floats to integers is undefined: the
    // sanitizer pass checks they are clamped first.
    folder.Write("ui/layers.xml", "<Layers>"
                                  "<Layer name=\"negative\" x=\"0\" y=\"0\" width=\"-4\" height=\"2\" atlas=\"atlas.png\""
                                  " tu1=\"0\" tv1=\"0\" tu2=\"1\" tv2=\"1\"/>"
                                  "<Layer name=\"nan\" x=\"0\" y=\"0\" width=\"2\" height=\"2\" atlas=\"atlas.png\""
                                  " tu1=\"nan\" tv1=\"0\" tu2=\"1e30\" tv2=\"1e30\"/>"
                                  "</Layers>");
    std::unique_ptr<file::ImageContainer> ui(file::FileManager::Instance()->OpenImageContainer(L"ui"));
    TextureRender render;
    struct Row
    {
        const wchar_t* name;
        int width, height;
    };
    for (const Row& row : {Row{L"negative", 0, 2}, Row{L"nan", 2, 2}})
    {
        render::Image* image = nullptr;
        ASSERT_EQ(render.LoadTexture(row.name, ui.get(), &image, nullptr), HV_OK);
        EXPECT_EQ(image->GetWidth(), row.width);
        EXPECT_EQ(image->GetHeight(), row.height);
        EXPECT_FALSE(image->HitTest(0, 0)) << "nothing inside, or mapped outside the atlas";
        EXPECT_FALSE(image->HitTest(1, 1));
        image->Release();
        delete image;
    }
    EXPECT_EQ(ResourceCount(), 0u);
}

TEST(TextureResource, ExtensionTableIsFixed)
{
    const wchar_t* const* table = resource::ResourceTexture::GetExtensions();
    ASSERT_EQ(resource::ResourceTexture::GetExtensionCount(), 6);
    const std::wstring expected[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(table[i], expected[i]) << i;
}

TEST(TextureResource, ImageOverAnOwnTextureDeletesItOnRelease)
{
    TextureRender render;
    render::Image image(new MemoryTexture(&render, false));
    ASSERT_EQ(render.GetTextures().size(), 1u);
    EXPECT_FALSE(image.HitTest(0, 0)) << "no mask";
    image.Release();
    EXPECT_TRUE(render.GetTextures().empty());
    EXPECT_EQ(image.GetTexture(), nullptr);
    image.Release(); // twice is harmless
}
} // namespace
