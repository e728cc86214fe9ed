// Pictures decoded on the pool's threads come back exactly as the decoder
// writes them on the caller's thread, failures included, and a pool that
// goes with work left joins its threads.
#include "PictureFixtures.h"
#include "RecordingRender.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/LookupMiss.h"
#include "Core/Base/MemoryStream.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/Image.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/PictureDecodePool.h"
#include "Core/Resource/ResourceTexture.h"
#include "Platform/Win32/MainThreadStop.h"
#include "support/AddressSpaceLimit.h"
#include "support/TempFolder.h"
#include "support/ThreadsRefused.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using fixtures::Bytes;

constexpr unsigned kThreads = 3;

// What a decoder writes into texture memory of the given pitch.
struct Written
{
    int32_t width = 0, height = 0, type = 0, levels = 0, decodedSize = 0;
    HVResultEnum result = HV_FAIL;
    std::vector<unsigned char> rows;
    std::vector<uint8_t> mask;
    bool operator==(const Written&) const = default;
};

Written Write(render::ImageData& picture, uint32_t pitch, uint32_t rows)
{
    Written w;
    w.width = picture.GetWidth();
    w.height = picture.GetHeight();
    w.type = picture.GetType();
    w.levels = picture.GetLevelCount();
    w.decodedSize = picture.GetDecodedSize();
    w.rows.assign(size_t(pitch) * rows, 0xAB);
    render::HitMask mask;
    mask.Resize(uint32_t(w.width * w.height));
    w.result = picture.Decode(pitch, w.rows.data(), &mask);
    w.mask = mask.GetBytes();
    return w;
}

struct Picture
{
    std::string what;
    Bytes bytes;
    std::wstring extension;
    base::ImageInfo info;
    uint32_t pitch = 0, rows = 0; // the texture memory written into; wider than the picture
};

base::ImageInfo RawLayer(float w, float h)
{
    base::ImageInfo info;
    info.documentLayer = true;
    info.w = w;
    info.h = h;
    return info;
}

std::vector<uint32_t> Gradient(int w, int h, uint32_t seed)
{
    std::vector<uint32_t> argb(size_t(w) * size_t(h));
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = (uint32_t(i * 37 + seed) & 0xFFu) << 24 | uint32_t(i * 2654435761u + seed) >> 8;
    return argb;
}

// Every decoder, and pictures each refuses.
std::vector<Picture> Pictures()
{
    const uint32_t palette[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    Bytes png = fixtures::MakePng(5, 3, Gradient(5, 3, 1));
    Bytes cut(png.begin(), png.begin() + 30);
    std::vector<Picture> pictures = {
        {"png", png, L".png", {}, 5 * 4 + 8, 3},
        {"jpeg", fixtures::MakeJpeg(8, 8, Gradient(8, 8, 2)), L".jpg", {}, 8 * 4, 8},
        {"bmp", fixtures::MakeBmp(3, 2, Gradient(3, 2, 3)), L".bmp", {}, 3 * 4, 2},
        {"tga", fixtures::MakeTga(3, 2, Gradient(3, 2, 4)), L".tga", {}, 3 * 4 + 4, 2},
        {"gif", fixtures::MakeGif(4, 4, palette, std::vector<uint8_t>{0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0}),
         L".gif", {}, 4 * 4, 4},
        {"dds", fixtures::MakeDds({2, 2}, fixtures::Argb32(Gradient(2, 2, 5))), L".dds", {}, 2 * 4, 2},
        {"document layer", fixtures::Argb32(Gradient(2, 3, 6)), L"", RawLayer(2, 3), 2 * 4, 3},
        {"cut png", cut, L".png", {}, 5 * 4, 3},
        {"png named jpeg", png, L".jpg", {}, 5 * 4, 3},
        {"unknown extension", png, L".xyz", {}, 5 * 4, 3},
        {"empty", {}, L".png", {}, 4, 1},
    };
    // Enough large pictures that the threads decode side by side.
    for (uint32_t i = 0; i < 12; ++i)
        pictures.push_back({"large png " + std::to_string(i), fixtures::MakePng(64, 48, Gradient(64, 48, i)), L".png",
                            {}, 64 * 4, 48});
    return pictures;
}

// The serial way: the decoder reads the bytes and writes the texture memory on this thread.
std::optional<Written> DecodeHere(const Picture& p)
{
    base::MemoryStream stream(p.bytes.data(), p.bytes.size());
    std::unique_ptr<render::ImageData> picture(
        render::ImageLoader::Instance()->CreateImageData(&stream, p.extension.c_str(), &p.info));
    if (!picture)
        return std::nullopt;
    return Write(*picture, p.pitch, p.rows);
}

std::wstring Key(const Picture& p) { return std::wstring(p.what.begin(), p.what.end()); }

TEST(PictureDecodePool, PicturesComeBackAsTheDecoderWritesThemHere)
{
    const std::vector<Picture> pictures = Pictures();
    for (unsigned threads : {0u, 1u, kThreads})
    {
        render::PictureDecodePool pool(threads);
        for (const Picture& p : pictures)
            pool.Submit(Key(p), p.bytes, p.extension, p.info);
        // Taken in reverse: some are still queued, some decoding, some done.
        for (auto p = pictures.rbegin(); p != pictures.rend(); ++p)
        {
            const std::string what = p->what + " on " + std::to_string(threads) + " threads";
            auto taken = pool.Take(Key(*p));
            ASSERT_TRUE(taken.has_value()) << what;
            const std::optional<Written> here = DecodeHere(*p);
            ASSERT_EQ(*taken != nullptr, here.has_value()) << what << ": refused alike";
            if (!here)
                continue;
            EXPECT_EQ(Write(**taken, p->pitch, p->rows), *here) << what;
            EXPECT_EQ(here->result, HV_OK) << what;
        }
    }
}

TEST(PictureDecodePool, EachKeyIsTakenOnceAndTheFirstSubmissionHolds)
{
    render::PictureDecodePool pool(kThreads);
    const Bytes white = fixtures::MakePng(1, 1, {0xFFFFFFFFu});
    const Bytes black = fixtures::MakePng(1, 1, {0xFF000000u});
    EXPECT_FALSE(pool.Take(L"never queued").has_value());
    pool.Submit(L"dot", white, L".png", {});
    pool.Submit(L"dot", black, L".png", {});
    EXPECT_TRUE(pool.Contains(L"dot"));
    auto taken = pool.Take(L"dot");
    ASSERT_TRUE(taken.has_value() && *taken);
    EXPECT_EQ(Write(**taken, 4, 1).rows, (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(pool.Contains(L"dot"));
    EXPECT_FALSE(pool.Take(L"dot").has_value()) << "a key is handed out once";
}

TEST(PictureDecodePool, APoolGoingWithWorkLeftJoinsItsThreads)
{
    const Bytes large = fixtures::MakePng(256, 256, Gradient(256, 256, 7));
    for (int round = 0; round < 5; ++round)
    {
        render::PictureDecodePool pool(kThreads);
        for (int i = 0; i < 40; ++i)
            pool.Submit(L"picture " + std::to_wstring(i), large, L".png", {});
        if (round % 2)
        {
            ASSERT_TRUE(pool.Take(L"picture 39").value());
        }
        // Leaving the scope: queued pictures are dropped, running ones end, the threads join.
    }
    // The decoder still works on this thread afterwards.
    EXPECT_TRUE(DecodeHere({"after", large, L".png", {}, 256 * 4, 256}).has_value());
}

// Runs in a process of its own, as the game's start-up does when a second
// copy stops: the pool's owner goes at the exit teardown, which runs after
// every exit handler registered later, while a thread decodes. The picture
// library's own exit handler, registered when it started, must not free what
// the thread decodes into before the thread ends.
[[noreturn]] void ExitWhileDecoding()
{
    // Larger than the allocator's largest heap block: the library's pixels are
    // mapped apart, and a write after the library freed them faults at once.
    constexpr int kSide = 3072;
    constexpr int kPictures = 2;
    const Bytes large = fixtures::MakePng(kSide, kSide, std::vector<uint32_t>(size_t(kSide) * kSide, 0x80C08040u));
    // Declared before the pool starts: its deletion is registered first and so runs last.
    static std::unique_ptr<render::PictureDecodePool> owner;
    owner = std::make_unique<render::PictureDecodePool>(1);
    for (int i = 0; i < kPictures; ++i)
        owner->Submit(L"picture " + std::to_wstring(i), large, L".png", {});
    // The thread is inside the library by then: a picture this size takes it far longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::exit(0);
}

TEST(PictureDecodePoolDeathTest, ExitingWhileAThreadDecodesEndsCleanly)
{
    // A fresh process each time: the library must start inside it, as in the program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kRounds = 2;
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EXIT(ExitWhileDecoding(), ::testing::ExitedWithCode(0), "") << "round " << round;
}

// Keeps what the decoder wrote, for comparing textures.
class KeptTexture : public rendertest::FakeTexture
{
public:
    explicit KeptTexture(render::Render* render) : FakeTexture(render) {}
    HVResultEnum CreateFromImage(render::ImageData* image) override
    {
        written = Write(*image, uint32_t(image->GetWidth()) * 4, uint32_t(image->GetHeight()));
        return written.result;
    }
    Written written;
};

class KeepingRender : public rendertest::RecordingRender
{
public:
    HVResultEnum CreateTexture(render::Texture** out) override
    {
        *out = new KeptTexture(this);
        return HV_OK;
    }
};

std::string Str(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<std::wstring>& Misses()
{
    static std::vector<std::wstring> misses;
    return misses;
}

void RecordMiss(base::LookupMissKind kind, const std::wstring& name)
{
    Misses().push_back(std::wstring(base::LookupMissKindName(kind)) + L" " + name);
}

// A decoder that holds each picture until the test lets it go, noting the
// order and the threads of its decodes.
class GatedDecoder
{
public:
    render::PictureDecodePool::Decoder Decoder()
    {
        return [this](Bytes& bytes, const std::wstring&, const base::ImageInfo&) {
            std::unique_lock<std::mutex> held(mLock);
            mStarted.push_back(std::string(bytes.begin(), bytes.end()));
            mThreads.push_back(std::this_thread::get_id());
            mChanged.notify_all();
            mChanged.wait(held, [this] { return mOpen; });
            return std::unique_ptr<render::ImageData>();
        };
    }
    void Open()
    {
        std::lock_guard<std::mutex> held(mLock);
        mOpen = true;
        mChanged.notify_all();
    }
    void WaitForStarts(size_t count)
    {
        std::unique_lock<std::mutex> held(mLock);
        mChanged.wait(held, [&] { return mStarted.size() >= count; });
    }
    std::vector<std::string> Started()
    {
        std::lock_guard<std::mutex> held(mLock);
        return mStarted;
    }
    std::vector<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> held(mLock);
        return mThreads;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mOpen = false;
    std::vector<std::string> mStarted;
    std::vector<std::thread::id> mThreads;
};

Bytes Named(const std::string& name) { return Bytes(name.begin(), name.end()); }

TEST(PictureDecodePool, ATakerKeptFreeWaitsForAWorkerAndRunsItsWaitMeanwhile)
{
    GatedDecoder gate;
    render::PictureDecodePool pool(1, gate.Decoder());
    pool.Submit(L"first", Named("first"), L".png", {});
    gate.WaitForStarts(1); // the worker holds "first"
    pool.Submit(L"second", Named("second"), L".png", {});
    pool.Submit(L"third", Named("third"), L".png", {});
    int waits = 0;
    // "third" was queued last; the taker's wait sends it ahead of "second".
    auto third = pool.Take(L"third", [&] {
        if (++waits == 3)
            gate.Open();
    });
    EXPECT_TRUE(third.has_value());
    EXPECT_GE(waits, 3) << "the taker waited for the worker";
    auto second = pool.Take(L"second");
    EXPECT_EQ(gate.Started(), (std::vector<std::string>{"first", "third", "second"}));
    for (std::thread::id thread : gate.Threads())
        EXPECT_NE(thread, std::this_thread::get_id()) << "no decode on the taker's thread";
}

TEST(PictureDecodePool, WithoutAWorkerTheTakerDecodesItself)
{
    struct Case
    {
        const char* what;
        unsigned threads;
        bool stopped;
        // A busy machine: the system refuses the pool its threads.
        bool refused;
    } cases[] = {{"no threads", 0, false, false}, {"threads stopped", 2, true, false}, {"threads refused", 2, false, true}};
    for (const Case& c : cases)
    {
        std::vector<std::thread::id> threads;
        std::optional<hvtest::ThreadsRefused> refused;
        if (c.refused)
            refused.emplace();
        render::PictureDecodePool pool(c.threads, [&threads](Bytes&, const std::wstring&, const base::ImageInfo&) {
            threads.push_back(std::this_thread::get_id());
            return std::unique_ptr<render::ImageData>();
        });
        refused.reset();
        if (c.stopped)
            pool.StopThreads();
        int waits = 0;
        EXPECT_TRUE(pool.Decode(L"dot", Named("dot"), L".png", {}, [&waits] { ++waits; }) == nullptr) << c.what;
        ASSERT_EQ(threads.size(), 1u) << c.what;
        EXPECT_EQ(threads[0], std::this_thread::get_id()) << c.what;
        EXPECT_EQ(waits, 0) << c.what << ": nothing to wait for";
    }
}

TEST(PictureDecodePool, TexturesLoadedFromQueuedPicturesMatchTheirSerialLoad)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    hvtest::TempFolder folder;
    hvtest::CurrentDirectory cwd(folder.Folder());
    const Bytes png = fixtures::MakePng(3, 2, Gradient(3, 2, 8));
    folder.Write("logo.png", Str(png));
    folder.Write("sheet/layers.xml", "<Layers>"
                                     "<Layer name=\"walk/a\" x=\"0\" y=\"0\" width=\"2\" height=\"2\" atlas=\"atlas.png\""
                                     " tu1=\"0\" tv1=\"0\" tu2=\"0.5\" tv2=\"1\"/>"
                                     "<Layer name=\"walk/b\" x=\"0\" y=\"0\" width=\"2\" height=\"2\" atlas=\"atlas.png\""
                                     " tu1=\"0.5\" tv1=\"0\" tu2=\"1\" tv2=\"1\"/>"
                                     "<Layer name=\"cut\" x=\"0\" y=\"0\" width=\"3\" height=\"2\"/>"
                                     "<Layer name=\"good\" x=\"1\" y=\"2\" width=\"3\" height=\"2\"/>"
                                     "</Layers>");
    folder.Write("sheet/atlas.png", Str(fixtures::MakePng(4, 2, Gradient(4, 2, 9))));
    folder.Write("sheet/cut.png", Str(Bytes(png.begin(), png.begin() + 25)));
    folder.Write("sheet/good.png", Str(png));
    std::unique_ptr<file::ImageContainer> sheet(file::FileManager::Instance()->OpenImageContainer(L"sheet"));
    ASSERT_TRUE(sheet);

    struct Load
    {
        const wchar_t* name;
        bool layer;
    };
    const Load loads[] = {{L"logo.png", false}, {L"walk/a", true}, {L"walk/b", true},
                          {L"cut", true},       {L"good", true},   {L"missing", true}};
    // Loaded three times: as the pool hands them over, decoded here, and
    // decoded on the pool while the load's tick keeps this thread free: each
    // decode there holds until the waiting load has ticked.
    std::vector<std::pair<HVResultEnum, Written>> results[3];
    std::vector<std::wstring> misses[3];
    std::mutex decodeLock;
    std::condition_variable ticked;
    int ticks = 0;
    int decodesHere = 0;
    int decodesUnticked = 0;
    int decodesOnPool = 0;
    const auto decodeAfterATick = [&](Bytes& bytes, const std::wstring& extension, const base::ImageInfo& info) {
        {
            std::unique_lock<std::mutex> held(decodeLock);
            ++decodesOnPool;
            decodesHere += std::this_thread::get_id() == mainThread ? 1 : 0;
            const int before = ticks;
            if (!ticked.wait_for(held, std::chrono::seconds(5), [&] { return ticks > before; }))
                ++decodesUnticked;
        }
        return render::PictureDecodePool::DecodeBytes(bytes, extension, info);
    };
    base::SetLookupMissObserver(&RecordMiss);
    for (int pass = 0; pass < 3; ++pass)
    {
        KeepingRender render;
        render::PictureDecodePool pool(kThreads, pass == 2 ? render::PictureDecodePool::Decoder(decodeAfterATick)
                                                           : nullptr);
        if (pass == 2)
        {
            render.SetDecodePool(&pool);
            render.SetLoadTick([&] {
                std::lock_guard<std::mutex> held(decodeLock);
                ++ticks;
                ticked.notify_all();
            });
        }
        if (pass == 0)
        {
            for (const Load& load : loads)
                resource::ResourceTexture::QueuePicture(load.name, load.layer ? sheet.get() : nullptr, pool);
            EXPECT_TRUE(Misses().empty()) << "queueing reports nothing; the load does";
            Misses().clear();
            EXPECT_TRUE(pool.Contains(L"sheet/atlas.png")) << "the atlas of its parts";
            EXPECT_TRUE(pool.Contains(sheet->GetRootPath() + L"good"));
            render.SetDecodePool(&pool);
        }
        std::vector<render::Image*> images;
        for (const Load& load : loads)
        {
            render::Image* image = nullptr;
            const HVResultEnum result = render.LoadTexture(load.name, load.layer ? sheet.get() : nullptr, &image, nullptr);
            Written written;
            if (image)
            {
                images.push_back(image);
                if (auto* texture = static_cast<KeptTexture*>(image->GetTexture()))
                    written = texture->written;
            }
            results[pass].push_back({result, written});
        }
        if (pass == 0)
        {
            for (const Load& load : loads)
                EXPECT_FALSE(pool.Contains(load.layer ? sheet->GetRootPath() + load.name : load.name));
            EXPECT_FALSE(pool.Contains(L"sheet/atlas.png")) << "taken by the parts' load";
        }
        for (render::Image* image : images)
        {
            image->Release();
            delete image;
        }
        misses[pass] = Misses();
        Misses().clear();
    }
    base::SetLookupMissObserver(nullptr);
    EXPECT_EQ(misses[0], misses[1]);
    EXPECT_EQ(misses[2], misses[1]);
    EXPECT_FALSE(misses[1].empty());
    ASSERT_EQ(results[0].size(), std::size(loads));
    ASSERT_EQ(results[2].size(), std::size(loads));
    for (size_t i = 0; i < std::size(loads); ++i)
    {
        EXPECT_EQ(results[0][i].first, results[1][i].first) << i;
        EXPECT_EQ(results[0][i].second, results[1][i].second) << i;
        EXPECT_EQ(results[2][i].first, results[1][i].first) << i;
        EXPECT_EQ(results[2][i].second, results[1][i].second) << i;
    }
    // The logo, the atlas of both parts, the cut layer and the good one.
    EXPECT_EQ(decodesOnPool, 4);
    EXPECT_EQ(decodesHere, 0);
    EXPECT_EQ(decodesUnticked, 0) << "the load waited without its tick";
    EXPECT_EQ(results[1][0].first, HV_OK);
    EXPECT_EQ(results[1][3].first, HV_FAIL) << "the cut layer";
}

// A decoder refused memory passes no verdict on the picture: the taker gets
// the refusal (std::bad_alloc) wherever the picture decoded, never a refused
// picture, and the pool goes on decoding what follows.
TEST(PictureDecodePool, ADecoderRefusedMemoryThrowsOnTheTakerWhereverItDecoded)
{
    struct Case
    {
        const char* what;
        unsigned threads;
    };
    const Case cases[] = {{"on a worker", 1}, {"on the taker", 0}};
    const Bytes png = fixtures::MakePng(3, 2, Gradient(3, 2, 7));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::thread::id> threads;
        std::mutex threadsLock;
        render::PictureDecodePool pool(c.threads, [&](Bytes& bytes, const std::wstring& extension,
                                                      const base::ImageInfo& info) {
            {
                std::lock_guard<std::mutex> held(threadsLock);
                threads.push_back(std::this_thread::get_id());
            }
            if (bytes.empty())
                throw std::bad_alloc();
            return render::PictureDecodePool::DecodeBytes(bytes, extension, info);
        });
        EXPECT_THROW(pool.Decode(L"refused", {}, L".png", {}, [] {}), std::bad_alloc);
        EXPECT_TRUE(pool.Decode(L"next", png, L".png", {}, [] {})) << "the pool decodes on";
        std::lock_guard<std::mutex> held(threadsLock);
        ASSERT_EQ(threads.size(), 2u);
        EXPECT_EQ(threads[0] == std::this_thread::get_id(), c.threads == 0);
    }
}

// How a decode under a limit on the address space ended, as its exit code.
enum LimitedDecodeEnding
{
    kRefusedMemory = 10,
    kRefusedPicture = 11,
    kDecoded = 12,
};

// Decodes the bytes and ends the process saying how it went.
[[noreturn]] void DecodeAndEnd(Bytes& bytes, const std::wstring& extension)
{
    int ending = kDecoded;
    try
    {
        if (!render::PictureDecodePool::DecodeBytes(bytes, extension, {}))
            ending = kRefusedPicture;
    }
    catch (const std::bad_alloc&)
    {
        ending = kRefusedMemory;
    }
    _exit(ending);
}

// Decodes the file with room for its bytes and the decoder's small blocks,
// none for the picture's pixels, and ends the process saying how it went.
[[noreturn]] void DecodeUnderALimit(const Bytes& file, const std::wstring& extension)
{
    constexpr size_t kSmallBlocks = size_t(1) << 20;
    // The allocator's own first bound for blocks mapped on their own.
    constexpr size_t kLargeBlock = size_t(128) << 10;
    Bytes bytes = file;
    // Large blocks are mapped anew, and the heap keeps no room the test's
    // start left free.
    mallopt(M_MMAP_THRESHOLD, int(kLargeBlock));
    malloc_trim(0);
    if (!hvtest::LimitAddressSpaceTo(kSmallBlocks))
        _exit(1);
    DecodeAndEnd(bytes, extension);
}

// The real decoders under a real limit on the address space (ulimit -v): a
// picture they could not be given memory for is a refusal of memory, never a
// refused (damaged) picture. Each in a fresh process, which the limit is left
// to and whose allocator holds no room other tests left behind.
TEST(PictureDecodePoolDeathTest, ThePictureLibraryRefusedMemoryIsNoRefusedPicture)
{
    if (hvtest::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process on a refused block";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kSide = 2048;
    // One colour: small files of a picture of many pixels.
    const std::vector<uint32_t> flat(size_t(kSide) * kSide, 0xFF406080u);
    const std::pair<const char*, std::pair<Bytes, std::wstring>> cases[] = {
        {"jpeg", {fixtures::MakeJpeg(kSide, kSide, flat), L".jpg"}},
        {"png", {fixtures::MakePng(kSide, kSide, flat), L".png"}},
    };
    for (const auto& [what, picture] : cases)
        EXPECT_EXIT(DecodeUnderALimit(picture.first, picture.second), ::testing::ExitedWithCode(kRefusedMemory), "")
            << what;
    // Without the limit each decodes.
    for (const auto& [what, picture] : cases)
    {
        Bytes bytes = picture.first;
        EXPECT_TRUE(render::PictureDecodePool::DecodeBytes(bytes, picture.second, {})) << what;
    }
}

// The child could not set up a heap that cannot grow.
constexpr int kHeapNotBlocked = 13;

// Decodes the file where the heap cannot grow: the allocator maps each large
// block elsewhere, and the allocation succeeds leaving errno saying ENOMEM,
// as a probe leaves it before the decode too. Ends the process saying how it
// went.
[[noreturn]] void DecodeWithTheHeapBlocked(const Bytes& file, const std::wstring& extension)
{
    constexpr size_t kProbeBytes = size_t(4) << 20;
    Bytes bytes = file;
    // Large blocks come from the heap, never mapped on their own.
    mallopt(M_MMAP_MAX, 0);
    malloc_trim(0);
    // A page of no access right past the heap's end keeps it from growing.
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t heapEnd = (reinterpret_cast<uintptr_t>(sbrk(0)) + page - 1) & ~(page - 1);
    if (mmap(reinterpret_cast<void*>(heapEnd), page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE,
             -1, 0) == MAP_FAILED)
        _exit(kHeapNotBlocked);
    // Kept: the room mapped for it serves none of the decode's blocks.
    errno = 0;
    if (!std::malloc(kProbeBytes) || errno != ENOMEM)
        _exit(kHeapNotBlocked);
    DecodeAndEnd(bytes, extension);
}

// A run-length true-colour TGA of side x side pixels, in runs of 128 of one
// colour: `runs` of them, or all.
Bytes RunLengthTga(uint32_t side, std::optional<size_t> runs = std::nullopt)
{
    constexpr size_t kRunPixels = 128;
    Bytes b(18, 0);
    b[2] = 10; // run-length true colour
    b[12] = uint8_t(side);
    b[13] = uint8_t(side >> 8);
    b[14] = uint8_t(side);
    b[15] = uint8_t(side >> 8);
    b[16] = 32;
    b[17] = 8; // alpha bits
    for (size_t i = 0; i < runs.value_or(size_t(side) * side / kRunPixels); ++i)
        b.insert(b.end(), {uint8_t(0x80 | (kRunPixels - 1)), 0x80, 0x60, 0x40, 0xFF});
    return b;
}

// A damaged picture is refused, never taken for memory refused, whatever
// errno said before its decode or an allocation that succeeded left in it.
TEST(PictureDecodePoolDeathTest, ADamagedPictureIsRefusedWhereAnAllocationLeftENOMEM)
{
    if (hvtest::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator grows no heap";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr uint32_t kSide = 1024;
    const struct
    {
        const char* what;
        Bytes file;
        int ending;
    } cases[] = {
        {"a run-length TGA cut after its first run", RunLengthTga(kSide, 1), kRefusedPicture},
        {"the same TGA whole", RunLengthTga(kSide), kDecoded},
    };
    for (const auto& c : cases)
        EXPECT_EXIT(DecodeWithTheHeapBlocked(c.file, L".tga"), ::testing::ExitedWithCode(c.ending), "") << c.what;
}
} // namespace

namespace
{
// The stop's exit code in the cases below.
constexpr int kStoppedForTheWorker = 21;

[[noreturn]] void StopForTheWorker(win32::Refused)
{
    _exit(kStoppedForTheWorker);
}

// The main thread waits on a worker that ended its decoding parked with a
// refusal handed over (the decoder's refusal passed a call that may not
// throw): `wait` is what it does then.
[[noreturn]] void WaitOnAParkedDecoder(const std::function<void(render::PictureDecodePool&)>& wait)
{
    win32::SetMainThreadStop(&StopForTheWorker);
    std::atomic<bool> decoding{false};
    auto* pool = new render::PictureDecodePool(1, [&decoding](Bytes&, const std::wstring&, const base::ImageInfo&) {
        decoding = true;
        win32::HandOverAndPark(win32::Refused::kMemory);
        return std::unique_ptr<render::ImageData>();
    });
    pool->Submit(L"parked", Bytes(1), L".png", {});
    while (!decoding)
        std::this_thread::yield();
    wait(*pool);
    _exit(0);
}

// Neither the picture's taker nor the pool's end waits for good on a decoder
// parked with its refusal: the wait ends in the stop.
TEST(PictureDecodePoolDeathTest, AWaitOnADecoderParkedWithItsRefusalEndsInTheStop)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char* name;
        std::function<void(render::PictureDecodePool&)> wait;
    } cases[] = {
        {"taking its picture", [](render::PictureDecodePool& pool) { pool.Take(L"parked"); }},
        {"taking it, the window kept answering",
         [](render::PictureDecodePool& pool) { pool.Take(L"parked", [] {}); }},
        {"ending the pool", [](render::PictureDecodePool& pool) { delete &pool; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(WaitOnAParkedDecoder(c.wait), testing::ExitedWithCode(kStoppedForTheWorker), "");
    }
}
} // namespace
