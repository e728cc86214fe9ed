/*
 * Tests TheoraVideo, which opens an Ogg Theora file and decodes the frames due as Update advances
 * its clock. Only the last due frame is converted, into a target that is either locked or
 * uploaded, and a listener is told once when the stream runs out. Each video is written by the
 * videowriter tool into a data-root folder. The pattern video carries its frame index as luma read
 * at (8, 8), a red-to-blue band, and darker bands below. FakeTarget counts locks and uploads and
 * keeps a guard that shows writes past its picture. Later tests feed empty, random, cut, damaged,
 * endless and PNG-built files, and check that failures come back as return codes and that every
 * video still ends.
 */
#include "Core/Video/TheoraVideo.h"

#include "Core/Base/Stream.h"
#include "Core/Video/TheoraDecoder.h"

#include "../File/FileTestSupport.h"
#include "FakeTarget.h"
#include "support/LogCapture.h"
#include "tools/make_video/VideoWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace
{
using hvtest::Blue;
using hvtest::FakeTarget;
using hvtest::Green;
using hvtest::Red;
using video::TheoraVideo;
using videowriter::OggFile;
using videowriter::Options;

// Side of the default pattern video and of the default target.
constexpr uint32_t kSize = 64;

// Counts end reports and keeps the last player named, so tests can check the end is reported once
// and by the right video.
struct CountingListener : video::TheoraVideoListener
{
    void OnVideoFinished(TheoraVideo* video) override
    {
        ++finished;
        last = video;
    }
    int finished = 0;
    TheoraVideo* last = nullptr;
};

// Every test has the 8-frame 64 x 64 pattern video at 25 fps as "v.ogv".
class TheoraVideoTest : public hvtest::DataRootTest
{
protected:
    // Writes the default video before each test; tests needing a variant overwrite v.ogv or use
    // another name.
    void SetUp() override
    {
        DataRootTest::SetUp();
        Write("v.ogv");
    }

    // A writer error is recorded as a test failure, but the bytes are still written. The OggFile
    // is returned so callers can use pageEnds and dataStart.
    OggFile Write(const std::string& name, const Options& options = Options())
    {
        OggFile file;
        std::string error;
        EXPECT_TRUE(videowriter::WriteVideo(options, &file, &error)) << error;
        dir.Write(name, file.bytes);
        return file;
    }

    // The frame index shown by the index band.
    static uint32_t ShownIndex(const FakeTarget& target) { return videowriter::IndexFromLuma(Green(target.At(8, 8))); }

    // Plays to the end in frame-long steps; every step returns 0 or 1.
    static void PlayToEnd(TheoraVideo& video, CountingListener& listener, FakeTarget* target)
    {
        // 400 steps of 0.04 s is 16 s of video. That bound makes a player that never ends fail the
        // test instead of hanging it.
        for (int i = 0; i < 400 && listener.finished == 0; ++i)
        {
            const int result = video.Update(0.04f, target);
            ASSERT_TRUE(result == 0 || result == 1) << result;
        }
        EXPECT_EQ(listener.finished, 1);
    }

    // Declared in this order so listener outlives video, which holds its address. true makes a
    // lockable target, as the later tests contrast it with upload-only targets.
    CountingListener listener;
    TheoraVideo video{&listener};
    FakeTarget target{kSize, kSize, true};
};

// Frames due = floor(elapsed × 25). At 0.1 s that is floor(2.5) = 2, so frames 0 and 1 are
// decoded, but the target is locked once, for frame 1 only.
TEST_F(TheoraVideoTest, DecodesDueFramesAndConvertsOnlyTheLast)
{
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    EXPECT_EQ(video.GetWidth(), kSize);
    EXPECT_EQ(video.GetHeight(), kSize);

    EXPECT_EQ(video.Update(0.1f, &target), 0); // due 2: frames 0 and 1
    EXPECT_EQ(target.locks, 1);
    EXPECT_EQ(target.unlocks, 1);
    EXPECT_EQ(ShownIndex(target), 1u);

    EXPECT_EQ(video.Update(0.04f, &target), 0);
    EXPECT_EQ(target.locks, 2);
    EXPECT_EQ(ShownIndex(target), 2u);

    // The total is now 0.15 s, or 3.75 frames, still 3 due, so nothing is decoded and the target
    // is not locked again.
    EXPECT_EQ(video.Update(0.01f, &target), 0); // not due yet
    EXPECT_EQ(target.locks, 2);
    EXPECT_TRUE(target.GuardIntact());
    EXPECT_EQ(listener.finished, 0);
}

TEST_F(TheoraVideoTest, LongUpdateConvertsOnlyTheLastDueFrame)
{
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    // 0.25 s × 25 = 6.25, so 6 frames are due, indices 0 to 5. Five are decoded and dropped, and a
    // single conversion shows frame 5.
    EXPECT_EQ(video.Update(0.25f, &target), 0); // due 6
    EXPECT_EQ(target.locks, 1);
    EXPECT_EQ(ShownIndex(target), 5u);
}

// Both 4:2:0 and 4:4:4 chroma must come out upright with colours within 3 of the writer's: the
// index band at the top, red left, blue right, darker bands lower down.
TEST_F(TheoraVideoTest, PictureIsUprightWithItsColours)
{
    for (const videowriter::Chroma chroma : {videowriter::Chroma::k420, videowriter::Chroma::k444})
    {
        Options options;
        options.chroma = chroma;
        Write("v.ogv", options);
        // A fresh player and target for each chroma case, shadowing the fixture's.
        TheoraVideo video(&listener);
        ASSERT_EQ(video.Open(L"v.ogv"), 0);
        FakeTarget target(kSize, kSize, true);
        ASSERT_EQ(video.Update(0.04f, &target), 0);
        const int index = static_cast<int>(videowriter::IndexLuma(0));
        EXPECT_NEAR(Green(target.At(8, 8)), index, 3);
        // Red on the left, blue on the right: (254, 0, 0) and (0, 1, 251).
        const uint32_t left = target.At(8, 24), right = target.At(kSize - 8, 24);
        EXPECT_NEAR(Red(left), 254, 3);
        EXPECT_NEAR(Green(left), 0, 3);
        EXPECT_NEAR(Blue(left), 0, 3);
        EXPECT_NEAR(Red(right), 0, 3);
        EXPECT_NEAR(Green(right), 1, 3);
        EXPECT_NEAR(Blue(right), 251, 3);
        EXPECT_NEAR(Green(target.At(8, kSize / 2 + 4)), videowriter::kMiddleLuma, 3);
        EXPECT_NEAR(Green(target.At(8, kSize - 8)), videowriter::kDarkLuma, 3);
        // The top byte of each pixel is alpha, written fully opaque.
        EXPECT_EQ(target.At(8, 8) >> 24, 0xFFu);
    }
}

// A target that cannot be locked gets each frame through one Upload and no lock, and its guard
// stays intact.
TEST_F(TheoraVideoTest, UnlockableTargetGetsWholePicturesThroughUpload)
{
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    FakeTarget small(32, 32, false);
    ASSERT_EQ(video.Update(0.04f, &small), 0);
    EXPECT_EQ(small.uploads, 1);
    EXPECT_EQ(small.locks, 0);
    EXPECT_EQ(ShownIndex(small), 0u);
    EXPECT_TRUE(small.GuardIntact());
    // A bigger picture next: the buffer grows (Upload reads all of it).
    FakeTarget big(kSize * 2, kSize * 2, false);
    ASSERT_EQ(video.Update(0.04f, &big), 0);
    EXPECT_EQ(big.uploads, 1);
    EXPECT_EQ(ShownIndex(big), 1u);
    EXPECT_NEAR(Green(big.At(8, kSize - 8)), videowriter::kDarkLuma, 3);
    EXPECT_TRUE(big.GuardIntact());
}

// A 16 × 24 target is smaller than the 64 × 64 picture. Conversion must clip to it, and (8, 20)
// still lies in the red band.
TEST_F(TheoraVideoTest, SmallerLockedTargetIsNotOverrun)
{
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    FakeTarget target(16, 24, true);
    ASSERT_EQ(video.Update(0.04f, &target), 0);
    EXPECT_TRUE(target.GuardIntact());
    EXPECT_NEAR(Red(target.At(8, 20)), 254, 3);
}

// A failed Lock or a failed Upload makes Update return 1.
TEST_F(TheoraVideoTest, TargetFailuresAreReturned)
{
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    FakeTarget locked(kSize, kSize, true);
    locked.lockResult = HV_FAIL;
    EXPECT_EQ(video.Update(0.04f, &locked), 1);
    FakeTarget uploaded(kSize, kSize, false);
    uploaded.uploadResult = HV_FAIL;
    EXPECT_EQ(video.Update(0.04f, &uploaded), 1);
}

// Before Open, Update returns 0 whatever the time given, never touches the target, never reports
// an end, and the width reads 0.
TEST_F(TheoraVideoTest, UpdateBeforeOpenDoesNothing)
{
    EXPECT_EQ(video.Update(10.0f, &target), 0);
    EXPECT_EQ(target.locks, 0);
    EXPECT_EQ(listener.finished, 0);
    EXPECT_EQ(video.GetWidth(), 0u);
}

// 0.3 s gives floor(7.5) = 7 frames, 0 to 6. At 0.34 s frame 7, the last, is shown. The end is
// found only at the next Update, when no frame is left, and later updates neither report it again
// nor lock the target.
TEST_F(TheoraVideoTest, ListenerIsToldOnceAtTheEnd)
{
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    EXPECT_EQ(video.Update(0.3f, &target), 0); // frames 0..6
    EXPECT_EQ(ShownIndex(target), 6u);
    EXPECT_EQ(video.Update(0.04f, &target), 0); // frame 7, the last
    EXPECT_EQ(ShownIndex(target), 7u);
    EXPECT_EQ(listener.finished, 0);
    EXPECT_EQ(video.Update(0.04f, &target), 0);
    EXPECT_EQ(listener.finished, 1);
    EXPECT_EQ(listener.last, &video);
    const int locks = target.locks;
    EXPECT_EQ(video.Update(1.0f, &target), 0);
    EXPECT_EQ(listener.finished, 1);
    EXPECT_EQ(target.locks, locks);
}

// The listener deletes the player inside the end callback. The test only passes if Update returns
// cleanly without using the player afterwards.
TEST_F(TheoraVideoTest, ListenerMayDeleteThePlayer)
{
    struct Deleter : video::TheoraVideoListener
    {
        void OnVideoFinished(TheoraVideo* video) override
        {
            EXPECT_EQ(video, owned);
            delete owned;
            owned = nullptr;
        }
        TheoraVideo* owned = nullptr;
    } deleter;
    Write("v.ogv");
    deleter.owned = new TheoraVideo(&deleter);
    ASSERT_EQ(deleter.owned->Open(L"v.ogv"), 0);
    EXPECT_EQ(deleter.owned->Update(100.0f, &target), 0);
    EXPECT_EQ(deleter.owned, nullptr);
}

// A null listener is allowed: the video reaches its end without a callback, and Update past the
// end still returns 0.
TEST_F(TheoraVideoTest, PlaysToTheEndWithoutListener)
{
    Write("v.ogv");
    TheoraVideo video(nullptr);
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    FakeTarget target(kSize, kSize, true);
    EXPECT_EQ(video.Update(100.0f, &target), 0);
    EXPECT_EQ(video.Update(100.0f, &target), 0);
}

// After Close, repeated or not, Update does nothing: no further upload and no end report.
TEST_F(TheoraVideoTest, CloseIsIdempotent)
{
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    FakeTarget target(kSize, kSize, false);
    ASSERT_EQ(video.Update(0.04f, &target), 0);
    video.Close();
    video.Close();
    EXPECT_EQ(video.Update(1.0f, &target), 0);
    EXPECT_EQ(target.uploads, 1);
    EXPECT_EQ(listener.finished, 0);
    // The destructor closes once more.
}

// Open restarts the clock at zero, both mid-play after frame 4 and after the end. At 0.04 s it
// shows frame 0, and at 0.1 s frame 1.
TEST_F(TheoraVideoTest, SecondOpenRestartsTheTiming)
{
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    ASSERT_EQ(video.Update(0.2f, &target), 0);
    EXPECT_EQ(ShownIndex(target), 4u);
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    ASSERT_EQ(video.Update(0.04f, &target), 0);
    EXPECT_EQ(ShownIndex(target), 0u);
    // And again after the end.
    ASSERT_EQ(video.Update(100.0f, &target), 0);
    EXPECT_EQ(listener.finished, 1);
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    ASSERT_EQ(video.Update(0.1f, &target), 0);
    EXPECT_EQ(ShownIndex(target), 1u);
}

// A failed Open drops the video that was playing, and the next Update reports the end exactly
// once.
TEST_F(TheoraVideoTest, FailedOpenWhilePlayingEndsAtTheNextUpdate)
{
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    ASSERT_EQ(video.Update(0.04f, &target), 0);
    EXPECT_EQ(video.Open(L"missing.ogv"), 1);
    EXPECT_EQ(listener.finished, 0);
    EXPECT_EQ(video.Update(0.04f, &target), 0);
    EXPECT_EQ(listener.finished, 1);
    EXPECT_EQ(video.Update(0.04f, &target), 0);
    EXPECT_EQ(listener.finished, 1);
}

// NaN, infinities and negative steps must return 0 without making any frame due.
TEST_F(TheoraVideoTest, BadFrameTimesAreHarmless)
{
    ASSERT_EQ(video.Open(L"v.ogv"), 0);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), -1.0f};
    for (const float seconds : bad)
        EXPECT_EQ(video.Update(seconds, &target), 0);
    EXPECT_EQ(target.locks, 0);
    // The clock was not poisoned: back from -1 s to 0, then one frame.
    EXPECT_EQ(video.Update(1.0f, &target), 0);
    EXPECT_EQ(target.locks, 0);
    EXPECT_EQ(video.Update(0.04f, &target), 0);
    EXPECT_EQ(target.locks, 1);
    // Beyond 32 bits of frames: the count is clamped and the video just ends.
    EXPECT_EQ(video.Update(1e30f, &target), 0);
    EXPECT_EQ(listener.finished, 1);
}

// A linear congruential generator; each byte is the top 8 bits of the next state, so a seed always
// yields the same bytes.
std::string RandomBytes(size_t count, uint32_t seed)
{
    std::string bytes(count, '\0');
    for (char& b : bytes)
    {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Same as the fixture's Write but keeps the bytes in memory rather than a file.
OggFile MakeVideo(const Options& options = Options())
{
    OggFile file;
    std::string error;
    EXPECT_TRUE(videowriter::WriteVideo(options, &file, &error)) << error;
    return file;
}

// Each case should make Open return 1. Update then returns 0 without locking, and the listener
// stays silent.
TEST_F(TheoraVideoTest, OpenFailures)
{
    const OggFile good = MakeVideo();
    // The cut cases need at least three pages and headers that run past the first page.
    ASSERT_GE(good.pageEnds.size(), 3u);
    ASSERT_GT(good.dataStart, good.pageEnds[0]);
    Options zeroNumerator, zeroDenominator, hugeFrame;
    zeroNumerator.zeroFpsNumerator = true;
    zeroDenominator.zeroFpsDenominator = true;
    // A few kilobytes claiming 8192 x 8192 frames: the decoder's frames alone
    // would take hundreds of megabytes.
    hugeFrame.claimedFrameSide = 8192;
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"random", RandomBytes(20000, 7)},
        {"not theora", videowriter::WriteNonTheora().bytes},
        {"first page only", good.bytes.substr(0, good.pageEnds[0])},
        {"second page only", good.bytes.substr(0, good.pageEnds[1])},
        {"headers cut short", good.bytes.substr(0, good.dataStart - 1)},
        {"zero numerator", MakeVideo(zeroNumerator).bytes},
        {"zero denominator", MakeVideo(zeroDenominator).bytes},
        {"frame above the limit", MakeVideo(hugeFrame).bytes},
    };
    for (const Case& c : cases)
    {
        // The second page may still hold all three headers: then it opens.
        const bool headersComplete = std::string(c.name) == "second page only" && good.pageEnds[1] == good.dataStart;
        dir.Write("bad.ogv", c.bytes);
        CountingListener told;
        TheoraVideo video(&told);
        EXPECT_EQ(video.Open(L"bad.ogv"), headersComplete ? 0 : 1) << c.name;
        FakeTarget target(kSize, kSize, true);
        EXPECT_EQ(video.Update(1.0f, &target), 0) << c.name;
        EXPECT_EQ(target.locks, 0) << c.name;
        // When the second page already holds the headers, Open succeeds but no frame follows, so
        // the first Update reports the end.
        EXPECT_EQ(told.finished, headersComplete ? 1 : 0) << c.name;
    }
    // The fixture's player also refuses a missing file, and Update with a null target is harmless
    // after that.
    EXPECT_EQ(video.Open(L"missing.ogv"), 1);
    EXPECT_EQ(video.Update(1.0f, nullptr), 0);
    EXPECT_EQ(listener.finished, 0);
}

// A second logical stream in the file is skipped: frame timing and the end match the single-stream
// video.
TEST_F(TheoraVideoTest, SecondLogicalStreamIsSkipped)
{
    Options options;
    options.secondStream = true;
    Write("two.ogv", options);
    TheoraVideo video(&listener);
    ASSERT_EQ(video.Open(L"two.ogv"), 0);
    FakeTarget target(kSize, kSize, true);
    ASSERT_EQ(video.Update(0.3f, &target), 0);
    EXPECT_EQ(ShownIndex(target), 6u);
    PlayToEnd(video, listener, &target);
}

// Pages after the headers with bytes flipped (checksums mended so the damage
// reaches the decoder), and files cut anywhere in the data.
TEST_F(TheoraVideoTest, DamagedDataNeverCrashesAndStillEnds)
{
    Options options;
    // 12 frames give more data pages to cut and damage.
    options.frames = 12;
    const OggFile good = MakeVideo(options);
    const size_t dataBytes = good.bytes.size() - good.dataStart;
    ASSERT_GT(dataBytes, 100u);
    std::vector<std::string> damaged;
    for (int i = 1; i <= 10; ++i)
        damaged.push_back(good.bytes.substr(0, good.dataStart + dataBytes * size_t(i) / 11 + size_t(i)));
    size_t pageStart = 0;
    int flipped = 0;
    // Page p starts where page p − 1 ended, and the first page starts at 0. Header pages are
    // skipped, and at most ten pages are damaged.
    for (size_t p = 0; p < good.pageEnds.size() && flipped < 10; pageStart = good.pageEnds[p++])
    {
        if (pageStart < good.dataStart)
            continue;
        std::string bytes = good.bytes;
        unsigned char* page = reinterpret_cast<unsigned char*>(&bytes[pageStart]);
        // An Ogg page header is 27 bytes plus one lacing byte per segment; byte 26 holds the
        // segment count.
        const size_t headerLength = 27 + size_t(page[26]);
        const size_t bodyLength = good.pageEnds[p] - pageStart - headerLength;
        if (bodyLength == 0)
            continue;
        for (size_t k = 0; k < 4; ++k)
            page[headerLength + (k * 7919 + size_t(flipped) * 31) % bodyLength] ^= 0x5A;
        ogg_page view{page, long(headerLength), page + headerLength, long(bodyLength)};
        // The CRC is recomputed over the edited page so libogg accepts it and the damage reaches
        // the Theora decoder.
        ogg_page_checksum_set(&view);
        damaged.push_back(bytes);
        ++flipped;
    }
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        dir.Write("damaged.ogv", damaged[i]);
        CountingListener told;
        TheoraVideo video(&told);
        ASSERT_EQ(video.Open(L"damaged.ogv"), 0) << i;
        // Even cases take the lock path and odd cases the upload path.
        FakeTarget target(kSize, kSize, i % 2 == 0);
        PlayToEnd(video, told, &target);
        EXPECT_TRUE(target.GuardIntact()) << i;
    }
}

// A video cut short plays what it holds and ends, as the player sees it, but
// the file is named once as cut short; a whole one, its sound track beside it
// or not, is not.
TEST_F(TheoraVideoTest, AVideoCutShortIsNamedAtItsEnd)
{
    hvtest::CaptureLog();
    Options options;
    options.frames = 12;
    const OggFile good = MakeVideo(options);
    Options twoStreams = options;
    twoStreams.secondStream = true;
    const struct
    {
        const char* what;
        std::string bytes;
        int logged;
    } cases[] = {
        {"whole", good.bytes, 0},
        {"whole, beside a sound track", MakeVideo(twoStreams).bytes, 0},
        {"cut before its last page", good.bytes.substr(0, good.pageEnds[good.pageEnds.size() - 2]), 1},
        {"cut in its last page", good.bytes.substr(0, good.bytes.size() - 10), 1},
        {"cut in its data", good.bytes.substr(0, good.dataStart + (good.bytes.size() - good.dataStart) / 2), 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        dir.Write("intro.ogv", c.bytes);
        hvtest::LogLines().clear();
        CountingListener told;
        TheoraVideo video(&told);
        ASSERT_EQ(video.Open(L"intro.ogv"), 0);
        PlayToEnd(video, told, &target);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"intro.ogv is damaged: cut short"), c.logged);
        EXPECT_EQ(hvtest::LogLines().size(), size_t(c.logged));
    }
}

// Writes a flat-colour RGB PNG through libpng's simplified API, which needs the struct zeroed and
// its version set. A row stride of 0 lets libpng derive the stride from the width.
void WritePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t rgb[3])
{
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = rgb[i % 3];
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
}

// Three single-colour PNGs become a 3-frame 48 × 32 video. Each 0.04 s Update shows the next
// frame, and its colour must survive encoding within 3.
TEST_F(TheoraVideoTest, VideoFromPngFramesKeepsFlatColours)
{
    const uint8_t colours[][3] = {{200, 60, 40}, {30, 140, 220}, {90, 200, 90}};
    std::filesystem::create_directories(dir.Folder() / "frames");
    for (int k = 0; k < 3; ++k)
        WritePng(dir.File("frames/f" + std::to_string(k) + ".png"), 48, 32, colours[k]);
    Options options;
    options.pngFolder = dir.File("frames");
    Write("png.ogv", options);
    TheoraVideo video(&listener);
    ASSERT_EQ(video.Open(L"png.ogv"), 0);
    EXPECT_EQ(video.GetWidth(), 48u);
    EXPECT_EQ(video.GetHeight(), 32u);
    FakeTarget target(48, 32, true);
    for (int k = 0; k < 3; ++k)
    {
        ASSERT_EQ(video.Update(0.04f, &target), 0);
        const uint32_t pixel = target.At(20, 12);
        EXPECT_NEAR(Red(pixel), colours[k][0], 3) << k;
        EXPECT_NEAR(Green(pixel), colours[k][1], 3) << k;
        EXPECT_NEAR(Blue(pixel), colours[k][2], 3) << k;
    }
    PlayToEnd(video, listener, &target);
}

// The given bytes, then zeros for good: a device in place of the video, or a
// stream that never brings its next page.
class EndlessStream : public base::Stream
{
public:
    // served belongs to the caller and counts every byte handed out, so a test can measure how far
    // a reader went.
    explicit EndlessStream(std::string prefix, uint64_t* served) : mPrefix(std::move(prefix)), mServed(served) {}
    uint32_t Size() const override { return 0; }
    // Every request is filled in full, with the prefix while it lasts and zeros after. It never
    // returns short, so a reader stops only at its own limit.
    uint32_t Read(void* buffer, uint32_t count) override
    {
        auto* out = static_cast<char*>(buffer);
        std::memset(out, 0, count);
        if (mAt < mPrefix.size())
        {
            const size_t n = std::min<size_t>(count, mPrefix.size() - mAt);
            std::memcpy(out, mPrefix.data() + mAt, n);
            mAt += n;
        }
        *mServed += count;
        return count;
    }
    // Writing and seeking do nothing and report 0.
    uint32_t Write(const void*, uint32_t) override { return 0; }
    uint32_t Seek(int32_t, int) override { return 0; }

private:
    std::string mPrefix;
    size_t mAt = 0;
    uint64_t* mServed;
};

// The headers, and then each packet, are read within a bound: endless bytes
// end the opening, or the video, rather than holding the game for good.
TEST_F(TheoraVideoTest, EndlessBytesEndWithinTheBounds)
{
    const OggFile good = MakeVideo();
    {
        uint64_t served = 0;
        video::TheoraDecoder decoder;
        EXPECT_EQ(decoder.Open(new EndlessStream("", &served)), 1);
        EXPECT_GE(served, video::TheoraDecoder::kMaxHeaderBytes);
        EXPECT_LT(served, 2 * uint64_t(video::TheoraDecoder::kMaxHeaderBytes));
    }
    {
        uint64_t served = 0;
        video::TheoraDecoder decoder;
        ASSERT_EQ(decoder.Open(new EndlessStream(good.bytes.substr(0, good.dataStart), &served)), 0);
        bool end = false;
        EXPECT_EQ(decoder.ReadFrame(&end), 0);
        // Endless zeros end the video through the end flag, with a return of 0 rather than an
        // error.
        EXPECT_TRUE(end);
        EXPECT_LT(served, 2 * uint64_t(video::TheoraDecoder::kMaxPacketBytes));
    }
}
} // namespace
