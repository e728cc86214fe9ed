/*
 * Builds PSD byte streams for the tests, benchmarks and fuzz seeds through the Writer and Document
 * helpers. FullFeaturedDocument assembles one small RGB document with several image resources,
 * seven layers across compressions 0 to 3, masks, effect blocks, adjustment blocks, a layer group,
 * a global mask and a pattern block. SeedDocuments wraps that document together with small
 * per-compression and per-mode documents and one damaged document. EmptyLayerDocument::Build
 * writes a 1 x 1 document with one channel-less layer, then overwrites the section lengths it
 * computed with any nonzero declared ones. This lets damaged fixtures be described by a few
 * fields.
 */
#include "PsdWriter.h"

namespace psdtest {

namespace {

// The layer rectangle comes from its top-left corner plus its size. Its alpha (-1) is seeded with
// seed and channels 0 to 2 with seed+1 to seed+3, so no two planes match. With w or h zero the
// planes are empty, and callers that want no channels clear them.
Layer Picture(int top, int left, int w, int h, const std::string& name, unsigned seed, int compression) {
    Layer l;
    l.top = top;
    l.left = left;
    l.bottom = top + h;
    l.right = left + w;
    l.name = name;
    const size_t n = size_t(w) * size_t(h);
    l.channels.push_back({-1, Ramp(n, seed), compression});
    for (int c = 0; c < 3; ++c) l.channels.push_back({int16_t(c), Ramp(n, seed + unsigned(c) + 1), compression});
    return l;
}

Block U32Block(const char* key, uint32_t v) {
    Writer w;
    w.u32(v);
    return {key, w.data};
}

// Version 0 with two effects: a common-state record of declared length 7, then an outer glow. Its
// length is bracketed by begin32 at the start of its data and end32 after its last field.
Bytes EffectsLrfx() {
    Writer w;
    w.u16(0);
    w.u16(2);
    w.key("8BIM");
    w.key("cmnS");
    w.u32(7);
    w.u32(0);
    w.u8(1);
    w.zeros(2);
    w.key("8BIM");
    w.key("oglw");
    size_t at = w.begin32();
    w.u32(2);
    w.u32(5);
    w.u32(1);
    w.u16(0);
    w.u16(0xFF00);
    w.u16(0x8000);
    w.u16(0);
    w.u16(0);
    w.key("8BIM");
    w.key("scrn");
    w.u8(1);
    w.u8(190);
    w.u16(0);
    w.zeros(8);
    w.end32(at);
    return w.data;
}

// Three points (0,255), (128,127) and (255,0) make up the curve. Only the middle one has Cnty
// true, since h == 128 is the test.
Bytes EffectsLfx2() {
    Writer w;
    w.u32(0);
    w.u32(16);
    w.unicode("");
    w.desc_key("null");
    w.count32(2);
    DescUnitDouble(w, "Scl ", "#Prc", 100);
    DescBool(w, "masterFXSwitch", true);
    w.desc_key("DrSh");
    w.key("Objc");
    w.unicode("");
    w.desc_key("DrSh");
    w.count32(5);
    DescBool(w, "enab", true);
    DescEnum(w, "Md  ", "BlnM", "Mltp");
    w.desc_key("Clr ");
    w.key("Objc");
    DescColour(w, 10, 20, 30);
    DescUnitDouble(w, "Opct", "#Prc", 75);
    w.desc_key("TrnS");
    w.key("Objc");
    w.unicode("");
    w.desc_key("ShpC");
    w.count32(2);
    w.desc_key("Nm  ");
    w.key("TEXT");
    w.unicode("Cone");
    w.desc_key("Crv ");
    w.key("VlLs");
    w.count32(3);
    for (double h : {0.0, 128.0, 255.0}) {
        w.key("Objc");
        w.unicode("");
        w.desc_key("CrPt");
        w.count32(3);
        w.desc_key("Hrzn");
        w.key("doub");
        w.f64(h);
        w.desc_key("Vrtc");
        w.key("doub");
        w.f64(255 - h);
        DescBool(w, "Cnty", h == 128.0);
    }
    return w.data;
}

// Version 2 is followed by 29 records of five u16 values, each 0, 255, 0, 255, 100. That gives 2 +
// 29 * 10 = 292 bytes.
Bytes Levels() {
    Writer w;
    w.u16(2);
    for (int i = 0; i < 29; ++i) {
        w.u16(0);
        w.u16(255);
        w.u16(0);
        w.u16(255);
        w.u16(100);
    }
    return w.data;
}

// The 0x3 bitmask enables two curves, and each lists two points: (0,0) and (255,255).
Bytes Curves() {
    Writer w;
    w.u8(0);
    w.u16(1);
    w.u32(0x3);
    for (int k = 0; k < 2; ++k) {
        w.count16(2);
        w.u16(0);
        w.u16(0);
        w.u16(255);
        w.u16(255);
    }
    return w.data;
}

// Holds two 3 x 3 patterns, and k selects both the channel compression (0 or 1) and the ramp
// seeds. Each pattern is prefixed by its byte count and padded so the next one starts on a 4-byte
// boundary.
Bytes PatternBlock() {
    Writer w;
    for (int k = 0; k < 2; ++k) {
        Writer body;
        body.u32(1);
        body.u32(3);
        body.count16(3);
        body.count16(3);
        body.unicode("p");
        body.u8(2);
        body.raw(Bytes{'i', 'd'});
        body.u32(3);
        size_t list = body.begin32();
        // The list rectangle is top 0, left 0, bottom 3, right 3, which gives 3 x 3 = 9 samples,
        // matching Ramp(9).
        for (uint32_t v : {0u, 0u, 3u, 3u}) body.u32(v);
        body.count32(3);
        for (int c = 0; c < 3; ++c) {
            Bytes enc = EncodeChannel(Ramp(9, unsigned(c + k)), k, 3, 3, 8);
            body.u32(1);
            // The first 2 bytes of EncodeChannel's output are dropped here, and the channel's own
            // compression byte u8(k) is written below instead. The declared length of 23 counts
            // the depth (4), the 18 zero bytes and that compression byte, plus the encoded data.
            body.count32(uint32_t(23 + enc.size() - 2));
            body.u32(8);
            body.zeros(18);
            body.u8(unsigned(k));
            body.raw(enc.data() + 2, enc.size() - 2);
        }
        body.end32(list);
        w.count32(uint32_t(body.data.size()));
        w.append(body);
        while (w.data.size() % 4) w.u8(0);
    }
    return w.data;
}

}  // namespace

// A 12 x 10 canvas with five merged channels, one of which is named "alpha" by the 1006 and 1045
// resources.
Document FullFeaturedDocument() {
    Document d;
    d.width = 12;
    d.height = 10;
    d.channels = 5;
    Writer res;
    // 72 << 16 is 72 in 16.16 fixed point, written once per axis.
    res.u32(72 << 16);
    res.u16(1);
    res.u16(1);
    res.u32(72 << 16);
    res.u16(1);
    res.u16(1);
    d.resources.push_back({1005, res.data});
    d.resources.push_back({1006, Bytes{5, 'a', 'l', 'p', 'h', 'a'}});
    Writer uni;
    uni.unicode("alpha");
    d.resources.push_back({1045, uni.data});
    d.resources.push_back({1008, Bytes{4, 'f', 'u', 'l', 'l'}});
    Bytes jpeg = MakeJpeg(8, 6, 3, false, false, 5);
    d.resources.push_back({1036, ThumbnailResource(jpeg, 8, 6, uint32_t(jpeg.size()))});
    Writer ver;
    ver.u32(1);
    ver.u8(1);
    ver.unicode("w");
    ver.unicode("r");
    ver.u32(1);
    d.resources.push_back({1057, ver.data});

    Layer bottom = Picture(0, 0, 12, 10, "bottom", 1, 0);
    // An lsct of 3 on this layer and an lsct of 1 on folder mark the two ends of a group. Both
    // layers carry no channels.
    Layer end = Picture(0, 0, 0, 0, "</Layer group>", 2, 0);
    end.channels.clear();
    end.blocks.push_back(U32Block("lsct", 3));
    // Uses compression 1. Its mask rectangle (1,1,3,4) is 2 rows by 3 columns, so it needs 6
    // samples, matching Ramp(6), rows 2 and row_samples 3.
    Layer masked = Picture(1, 1, 5, 4, "masked", 3, 1);
    {
        Writer m;
        for (uint32_t v : {1u, 1u, 3u, 4u}) m.u32(v);
        m.u8(0);
        m.u8(0);
        m.zeros(2);
        masked.mask = m.data;
        Channel mask(-2, Ramp(6, 9), 1);
        mask.rows = 2;
        mask.row_samples = 3;
        masked.channels.push_back(mask);
    }
    masked.blocks.push_back({"lrFX", EffectsLrfx()});
    Writer luni;
    luni.unicode("masked");
    masked.blocks.push_back({"luni", luni.data});
    Layer zipped = Picture(2, 3, 4, 3, "zipped", 4, 2);
    zipped.blocks.push_back({"lfx2", EffectsLfx2()});
    zipped.blocks.push_back(U32Block("lyid", 9));
    // Uses compression 3. The second rectangle in the mask data, (0,6,3,9), is 3 x 3, which
    // matches the 9 raw samples of channel -3.
    Layer predicted = Picture(0, 6, 6, 5, "predicted", 5, 3);
    {
        Writer m;
        for (uint32_t v : {0u, 6u, 2u, 8u}) m.u32(v);
        m.u8(255);
        m.u8(0);
        m.u8(0);
        m.u8(0);
        for (uint32_t v : {0u, 6u, 3u, 9u}) m.u32(v);
        predicted.mask = m.data;
        Channel real(-3, Ramp(9, 11), 0);
        predicted.channels.push_back(real);
    }
    // Gives explicit blending ranges of 20 u16 values (0 to 19) in place of the default ones.
    predicted.blending_default = false;
    {
        Writer b;
        for (int i = 0; i < 20; ++i) b.u16(unsigned(i));
        predicted.blending = b.data;
    }
    Layer adjust = Picture(0, 0, 0, 0, "levels", 6, 0);
    adjust.channels.clear();
    adjust.blocks.push_back({"levl", Levels()});
    adjust.blocks.push_back({"curv", Curves()});
    adjust.blocks.push_back({"nvrt", {}});
    Layer folder = Picture(0, 0, 0, 0, "group", 7, 0);
    folder.channels.clear();
    Writer div;
    div.u32(1);
    div.key("8BIM");
    div.key("pass");
    folder.blocks.push_back({"lsct", div.data});
    d.layers = {bottom, end, masked, zipped, predicted, adjust, folder};

    Writer gm;
    gm.u16(0);
    gm.zeros(8);
    gm.u16(50);
    gm.u8(0);
    gm.u8(0);
    d.global_mask = gm.data;
    d.global_blocks.push_back({"Patt", PatternBlock()});
    d.merged_compression = 1;
    // Five run-length coded merged planes of 120 bytes each, since 12 * 10 = 120.
    for (unsigned c = 0; c < 5; ++c) d.merged.push_back(Ramp(120, 20 + c));
    return d;
}

// Produces 1 + 4 + 8 + 1 = 14 seeds: the full document, one two-layer document per compression 0
// to 3, one flat document per mode, depth and channel-count triple, and the damaged restrictions
// document.
std::vector<Bytes> SeedDocuments() {
    std::vector<Bytes> seeds;
    seeds.push_back(FullFeaturedDocument().Bytes_());
    for (int compression = 0; compression < 4; ++compression) {
        Document d;
        d.width = 6;
        d.height = 4;
        d.layers = {Picture(0, 0, 6, 4, "a", 1, compression), Picture(1, 1, 3, 2, "b", 2, compression)};
        d.merged_compression = compression;
        seeds.push_back(d.Bytes_());
    }
    struct Mode {
        uint16_t mode, depth, channels;
    } modes[] = {{0, 1, 1}, {1, 8, 2}, {1, 16, 1}, {2, 8, 1}, {4, 8, 5}, {7, 8, 4}, {9, 16, 3}, {8, 8, 1}};
    for (const Mode& m : modes) {
        Document d;
        d.width = 9;
        d.height = 3;
        d.mode = m.mode;
        d.depth = m.depth;
        d.channels = m.channels;
        // Mode 2 gets a 768-byte colour table, which is 3 * 256 entries.
        if (m.mode == 2) d.colour_data = Ramp(768, 1);
        d.write_layers = false;
        d.merged_compression = 1;
        seeds.push_back(d.Bytes_());
    }
    seeds.push_back(HugeRestrictionsDocument());
    return seeds;
}

// Writes a 1 x 1 RGB 8-bit header with empty colour and resource sections. Then come three nested
// lengths: section, layer information and the layer's extra data. The layer count is written as
// given, but one record follows regardless. That record has an empty rectangle, zero channels and
// opacity 255. The extra data holds a zero mask length, blending_length with no bytes behind it, a
// 4-byte empty name, then each block with its declared length and only its own data. tail follows
// inside the layer information.
Bytes EmptyLayerDocument::Build() const {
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
    const size_t section = w.begin32();
    const size_t info = w.begin32();
    w.u16(uint16_t(layer_count));
    w.zeros(16 + 2);
    w.key("8BIM");
    w.key("norm");
    w.u8(255);
    w.zeros(3);
    const size_t extra = w.begin32();
    w.u32(0);
    w.u32(blending_length);
    w.zeros(4);
    for (const Block& b : blocks) {
        w.key("8BIM");
        w.key(b.key);
        w.u32(b.length);
        w.raw(b.data);
    }
    w.end32(extra);
    w.raw(tail);
    w.end32(info);
    w.end32(section);
    // Declared lengths replace the ones that fit what was written.
    auto patch = [&w](size_t at, uint32_t v) {
        if (!v) return;
        for (int i = 0; i < 4; ++i) w.data[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    patch(section, section_length);
    patch(info, info_length);
    patch(extra, extra_length);
    return w.data;
}

// The brst block declares 0x7FFF0000 bytes but carries 6. The enclosing lengths are each set
// larger than the length they contain.
Bytes HugeRestrictionsDocument() {
    EmptyLayerDocument d;
    d.section_length = 0x7FFFFFF0;
    d.info_length = 0x7FFFFF00;
    d.extra_length = 0x7FFF0020;
    d.blocks.push_back({"brst", 0x7FFF0000, Bytes{0, 0, 0, 1, 0, 0}});
    return d.Build();
}

}  // namespace psdtest
