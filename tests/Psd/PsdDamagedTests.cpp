// Damaged and unusual documents: lengths and counts the file cannot back, a
// pad byte past its section, the live memory budget, one-plane merged images.

#include <gtest/gtest.h>

#include "PsdTestSupport.h"

using namespace psdtest;

namespace {

constexpr size_t kSmallBudget = size_t(1) << 20;

// A 1 x 1 RGB document with one layer of raw channels 0, 1, 2 and no global
// mask: its layer information's length is odd, written rounded up to even,
// and the section length around it counts no pad byte.
Bytes PadBytePastTheSection(uint8_t r, uint8_t g, uint8_t b) {
    Writer body;
    body.u16(1);
    body.u32(0);
    body.u32(0);
    body.u32(1);
    body.u32(1);
    body.u16(3);
    for (uint16_t id = 0; id < 3; ++id) {
        body.u16(id);
        body.u32(3);
    }
    body.key("8BIM");
    body.key("norm");
    body.u8(255);
    body.zeros(3);
    body.u32(12);  // mask length, blending length, empty name
    body.zeros(12);
    for (uint8_t v : {r, g, b}) {
        body.u16(0);
        body.u8(v);
    }
    EXPECT_EQ(body.data.size() % 2, 1u) << "the fixture needs an odd layer information";

    Writer w;
    w.key("8BPS");
    w.u16(1);
    w.zeros(6);
    w.u16(3);
    w.u32(1);
    w.u32(1);
    w.u16(8);
    w.u16(3);
    w.u32(0);
    w.u32(0);
    w.u32(uint32_t(4 + body.data.size()));
    w.u32(uint32_t(body.data.size() + 1));
    w.raw(body.data);
    w.u16(0);
    for (uint8_t v : {r, g, b}) w.u8(v);
    return w.data;
}

}  // namespace

// Every length and count is held against the bytes the file has before
// anything is sized or counted from it: a tiny budget shows nothing large
// was asked for, and the load ends at once instead of looping or filling.
TEST(PsdDamaged, LengthsAndCountsPastTheFileAreRefused) {
    EmptyLayerDocument blending;
    blending.section_length = 0x7FFFFFF0;
    blending.info_length = 0x7FFFFF00;
    blending.extra_length = 0x7FFF0000;
    blending.blending_length = 0x7FFE0000;
    EmptyLayerDocument layers;  // every length fits: the count alone is damaged
    layers.layer_count = 32767;
    layers.tail = Bytes(120, 0);
    EmptyLayerDocument descriptor;
    descriptor.section_length = 0x7FFFFFF0;
    descriptor.info_length = 0x7FFFFF00;
    descriptor.extra_length = 0x7FFF0020;
    Writer lfx2;
    lfx2.u32(0);
    lfx2.u32(16);
    lfx2.zeros(4 + 4 + 4);  // class name, class id
    lfx2.u32(0x7FFFFFF0);    // items of the descriptor
    descriptor.blocks.push_back({"lfx2", 0x7FFF0000, lfx2.data});

    Document channels = RgbDocument(1000, 1000, {RgbLayer(0, 0, 1000, 1000, "big", 1)});
    Bytes channel_bytes = channels.Bytes_();
    channel_bytes.resize(4096);  // the channel data declares 4 MB; the file stops here

    Document groups;
    groups.width = groups.height = 1;
    groups.write_layers = false;
    groups.resources.push_back({1026, Bytes(8, 0)});
    Bytes group_bytes = groups.Bytes_();
    // Resource section length, then the 1026 block's data size.
    group_bytes[30] = 0x7F;
    group_bytes[30 + 4 + 4 + 2 + 2] = 0x7F;

    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"blend restrictions of length 0x7FFF0000 (108 bytes)", HugeRestrictionsDocument()},
        {"blending ranges of length 0x7FFE0000", blending.Build()},
        {"32767 layer records in 166 bytes", layers.Build()},
        {"an effects descriptor of 0x7FFFFFF0 items", descriptor.Build()},
        {"channel data cut at 4 KiB", channel_bytes},
        {"layer group ids of length 0x7F000008", group_bytes},
    };
    for (const Case& c : cases) {
        Image img;
        EXPECT_EQ(Load(c.bytes, &img.p, 0, kSmallBudget), PSDR_READ_ERROR) << c.what;
        EXPECT_EQ(img.p, nullptr) << c.what;
    }
    EXPECT_EQ(HugeRestrictionsDocument().size(), 108u);
}

// A writer rounded the layer information up to even with no room for the
// pad byte in its section: the section's end holds, and the layer and the
// merged image read as written.
TEST(PsdDamaged, PadBytePastTheSectionIsLetThrough) {
    const Bytes bytes = PadBytePastTheSection(0x12, 0x34, 0x56);
    for (psdr_load_tag tag : {0, 2}) {
        Image img;
        ASSERT_EQ(Load(bytes, &img.p, tag), PSDR_OK) << tag;
        ASSERT_EQ(img->layer_count, 1);
        EXPECT_EQ(PixelsOf(img->layers[0]), std::vector<uint32_t>{0xFF123456u}) << tag;
        if (tag == 0) {
            ASSERT_NE(img->merged_image, nullptr);
            EXPECT_EQ(img->merged_image[0], 0xFF123456u) << "the image data starts at the section's end";
        }
    }
}

// Blocks freed during the load give their bytes back: a flat document needs
// its planes, its merged image and then the layer's copy of it, but never all
// three at once. The budget is the live peak plus a little.
TEST(PsdDamaged, BudgetCountsLiveMemory) {
    constexpr uint32_t kSide = 100;
    constexpr size_t kPixels = size_t(kSide) * kSide;
    Document flat;
    flat.width = flat.height = kSide;
    flat.write_layers = false;
    for (unsigned c = 0; c < 3; ++c) flat.merged.push_back(Ramp(kPixels, c + 1));
    const size_t planes = 3 * kPixels, image = 4 * kPixels;
    const size_t live_peak = image + image;
    const size_t budget = live_peak + kPixels / 2;
    ASSERT_LT(budget, planes + image + image) << "every allocation together must not fit";
    Image img;
    ASSERT_EQ(Load(flat.Bytes_(), &img.p, 0, budget), PSDR_OK);
    ASSERT_EQ(img->layer_count, 1);
    EXPECT_EQ(img->layers[0].pixels[kPixels - 1],
              0xFF000000u | uint32_t(flat.merged[0][kPixels - 1]) << 16 |
                  uint32_t(flat.merged[1][kPixels - 1]) << 8 | flat.merged[2][kPixels - 1]);
    Image tight;
    EXPECT_EQ(Load(flat.Bytes_(), &tight.p, 0, live_peak - kPixels), PSDR_NO_MEMORY)
        << "the live peak itself still counts";
}

// Bitmap and indexed merged images have no alpha form: plane 0 is their
// colour and they are opaque, also when an alpha resource names that plane.
TEST(PsdDamaged, OnePlaneMergedImagesReadPlaneZeroOpaque) {
    Bytes table(768);
    for (size_t i = 0; i < 256; ++i) {
        table[i] = uint8_t(i);
        table[256 + i] = uint8_t(255 - i);
        table[512 + i] = 0x40;
    }
    struct Case {
        const char* what;
        uint16_t mode, depth;
        bool alpha_name;
        Bytes plane;
        std::vector<uint32_t> want;
    } cases[] = {
        {"bitmap", 0, 1, false, Bytes{0xA0}, {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}},
        {"bitmap whose plane an alpha resource names", 0, 1, true, Bytes{0xA0},
         {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}},
        {"indexed", 2, 8, false, Bytes{3, 1, 200, 255}, {0xFF03FC40u, 0xFF01FE40u, 0xFFC83740u, 0xFFFF0040u}},
        {"indexed whose plane an alpha resource names", 2, 8, true, Bytes{3, 1, 200, 255},
         {0xFF03FC40u, 0xFF01FE40u, 0xFFC83740u, 0xFFFF0040u}},
    };
    for (const Case& c : cases) {
        Document d;
        d.width = 4;
        d.height = 1;
        d.channels = 1;
        d.mode = c.mode;
        d.depth = c.depth;
        d.write_layers = false;
        d.merged = {c.plane};
        if (c.mode == 2) {
            d.colour_data = table;
            d.resources.push_back({1046, Bytes{1, 0}});
        }
        if (c.alpha_name) d.resources.push_back({1006, Bytes{5, 'A', 'l', 'p', 'h', 'a'}});
        Image img;
        ASSERT_EQ(Load(d.Bytes_(), &img.p), PSDR_OK) << c.what;
        EXPECT_EQ(std::vector<uint32_t>(img->merged_image, img->merged_image + 4), c.want) << c.what;
        ASSERT_EQ(img->layer_count, 1) << c.what;
        EXPECT_EQ(PixelsOf(img->layers[0]), c.want) << c.what;
    }
}
