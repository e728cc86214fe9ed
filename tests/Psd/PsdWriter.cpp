/*
 * Serializes test documents into the big-endian layered-image layout the decoder reads, and builds
 * the channel encodings, descriptor pieces, JPEGs and thumbnail data they contain. Writer appends
 * to its data, and every count or length it writes through count16, count32 or begin32 is recorded
 * in fields by offset, so a sweep can damage each one later; append shifts another writer's fields
 * by the current size. Document::Build writes the header, colour data, resources, the layer and
 * mask section through LayerInfo, then the merged image. Every begin32 must be closed by end32 on
 * the offset it returned, after the bytes it measures are written.
 */
#include "PsdWriter.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include <jpeglib.h>
#include <zlib.h>

#include "Psd/PsdInternal.h"

namespace psdtest {

// The high byte goes first; u8 keeps only the low 8 bits through its uint8_t cast.
void Writer::u16(unsigned v) {
    u8(v >> 8);
    u8(v);
}

void Writer::u32(uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
}

// The double's IEEE bits are written as two big-endian halves, high half first.
void Writer::f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    u32(uint32_t(bits >> 32));
    u32(uint32_t(bits));
}

void Writer::count16(unsigned v) {
    fields.push_back({data.size(), 2});
    u16(v);
}

void Writer::count32(uint32_t v) {
    fields.push_back({data.size(), 4});
    u32(v);
}

// Writes a zero placeholder and returns its offset for end32 to patch.
size_t Writer::begin32() {
    fields.push_back({data.size(), 4});
    size_t at = data.size();
    u32(0);
    return at;
}

// The length excludes the 4-byte field itself. For example, with at 10 and 21 bytes written,
// length is 7; with align 2, padded is 8 and one zero byte is added; the field holds 8 when
// pad_counted, else 7.
void Writer::end32(size_t at, int align, bool pad_counted) {
    size_t length = data.size() - at - 4;
    size_t padded = (length + size_t(align) - 1) / size_t(align) * size_t(align);
    zeros(padded - length);
    uint32_t v = uint32_t(pad_counted ? padded : length);
    data[at] = uint8_t(v >> 24);
    data[at + 1] = uint8_t(v >> 16);
    data[at + 2] = uint8_t(v >> 8);
    data[at + 3] = uint8_t(v);
}

void Writer::append(const Writer& other) {
    size_t base = data.size();
    raw(other.data);
    // The other writer's offsets count from its own start, so they move by base.
    for (Field f : other.fields) fields.push_back({f.offset + base, f.size});
}

// The count is in characters, and each character takes a high byte of zero.
void Writer::unicode(const std::string& ascii) {
    count32(uint32_t(ascii.size()));
    for (char c : ascii) u16(uint8_t(c));
}

// A four-character key gets a zero length before it; that zero is not recorded as a field, unlike
// the length of longer keys.
void Writer::desc_key(const std::string& k) {
    if (k.size() == 4) {
        u32(0);
        key(k.c_str());
    } else {
        count32(uint32_t(k.size()));
        raw(reinterpret_cast<const uint8_t*>(k.data()), k.size());
    }
}

// A run of 3 to 128 equal bytes becomes header 257-run and the byte; a run of 5 gives 252. Any
// other bytes become a literal: header lit-1 and up to 128 bytes. A literal stops before three
// equal bytes so they can start a run, while a pair stays inside the literal.
Bytes PackBitsRow(const uint8_t* row, size_t n) {
    Bytes out;
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 3) {
            out.push_back(uint8_t(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t lit = 0;
        while (i + lit < n && lit < 128) {
            if (i + lit + 2 < n && row[i + lit] == row[i + lit + 1] && row[i + lit] == row[i + lit + 2])
                break;
            ++lit;
        }
        out.push_back(uint8_t(lit - 1));
        out.insert(out.end(), row + i, row + i + lit);
        i += lit;
    }
    return out;
}

// Each row is packed on its own, and its packed size goes into a table of 16-bit big-endian counts
// placed before all the rows.
Bytes RleEncode(const Bytes& plane, size_t rows, size_t row_bytes) {
    Bytes table, body;
    for (size_t r = 0; r < rows; ++r) {
        Bytes packed = PackBitsRow(plane.data() + r * row_bytes, row_bytes);
        table.push_back(uint8_t(packed.size() >> 8));
        table.push_back(uint8_t(packed.size()));
        body.insert(body.end(), packed.begin(), packed.end());
    }
    table.insert(table.end(), body.begin(), body.end());
    return table;
}

Bytes ZipEncode(const Bytes& plane) {
    // The buffer starts at zlib's worst-case bound and is cut to the size compress2 reports, at
    // level 6.
    uLongf size = compressBound(uLong(plane.size()));
    Bytes out(size);
    compress2(out.data(), &size, plane.data(), uLong(plane.size()), 6);
    out.resize(size);
    return out;
}

// Each row after its first sample holds its difference from the previous sample, taken from the
// untouched plane. At 8 bits, 10,12,11 becomes 10,2,255; at 16 bits, the differences are modulo
// 65536, so 0x0100,0x0105 becomes 0x0100,0x0005. Only whole rows are changed.
Bytes ZipPredictEncode(const Bytes& plane, size_t row_samples, int depth) {
    Bytes delta = plane;
    size_t row_bytes = depth == 16 ? row_samples * 2 : row_samples;
    for (size_t row = 0; row + row_bytes <= delta.size(); row += row_bytes) {
        if (depth == 16) {
            for (size_t i = row_bytes; i >= 4; i -= 2) {
                size_t at = row + i - 2;
                unsigned cur = unsigned(plane[at]) << 8 | plane[at + 1];
                unsigned prev = unsigned(plane[at - 2]) << 8 | plane[at - 1];
                unsigned v = (cur - prev) & 0xFFFF;
                delta[at] = uint8_t(v >> 8);
                delta[at + 1] = uint8_t(v);
            }
        } else {
            for (size_t i = row_bytes - 1; i >= 1; --i)
                delta[row + i] = uint8_t(plane[row + i] - plane[row + i - 1]);
        }
    }
    return ZipEncode(delta);
}

// The result is the 2-byte compression code, then the payload. At depth 1 a row takes
// (samples+7)/8 bytes, so 10 samples take 2, and prediction runs over those packed bytes as 8-bit
// samples. Codes other than 1 to 3 write the plane unchanged.
Bytes EncodeChannel(const Bytes& plane, int compression, size_t rows, size_t row_samples, int depth) {
    Writer w;
    w.u16(unsigned(compression));
    size_t row_bytes = depth == 16 ? row_samples * 2 : depth == 1 ? (row_samples + 7) / 8 : row_samples;
    switch (compression) {
    case 1: w.raw(RleEncode(plane, rows, row_bytes)); break;
    case 2: w.raw(ZipEncode(plane)); break;
    case 3: w.raw(ZipPredictEncode(plane, depth == 1 ? row_bytes : row_samples, depth == 1 ? 8 : depth)); break;
    default: w.raw(plane); break;
    }
    return w.data;
}

namespace {

// When rows or row_samples is 0, the layer's bounds give the size.
Bytes channel_bytes(const Channel& c, const Layer& l, int depth) {
    if (c.use_raw) return c.encoded;
    size_t rows = c.rows ? c.rows : size_t(l.bottom - l.top);
    size_t samples = c.row_samples ? c.row_samples : size_t(l.right - l.left);
    return EncodeChannel(c.plane, c.compression, rows, samples, depth);
}

// Each channel's recorded length is its encoded size, code included, so the data LayerInfo writes
// later must keep this order of channels.
void write_record(Writer& w, const Layer& l, const std::vector<Bytes>& encoded) {
    w.u32(uint32_t(l.top));
    w.u32(uint32_t(l.left));
    w.u32(uint32_t(l.bottom));
    w.u32(uint32_t(l.right));
    w.count16(unsigned(l.channels.size()));
    for (size_t i = 0; i < l.channels.size(); ++i) {
        w.u16(uint16_t(l.channels[i].id));
        w.count32(uint32_t(encoded[i].size()));
    }
    w.key(l.signature.c_str());
    w.key(l.blend.c_str());
    w.u8(l.opacity);
    w.u8(l.clipping);
    w.u8(l.flags);
    w.u8(0);
    size_t extra = w.begin32();
    w.count32(uint32_t(l.mask.size()));
    w.raw(l.mask);
    if (l.blending_default) {
        w.count32(0);
    } else {
        w.count32(uint32_t(l.blending.size()));
        w.raw(l.blending);
    }
    size_t n = l.name.size();
    w.u8(unsigned(n));
    w.raw(reinterpret_cast<const uint8_t*>(l.name.data()), n);
    // The length byte, name and filler together reach a multiple of 4: a 5-character name gets 2
    // filler bytes (8 in all), and a 3-character name gets none.
    size_t filler = ((n + 4) & ~size_t(3)) - 1 - n;
    if (!l.name_filler.empty()) w.raw(l.name_filler);
    else w.zeros(filler);
    for (const Block& b : l.blocks) {
        w.key(b.signature.c_str());
        w.key(b.key.c_str());
        // In both cases the data is padded to an even size; this branch declares the odd length,
        // and end32 with pad_counted false declares the unpadded one too, but through a recorded
        // placeholder.
        if (b.odd_length_as_is) {
            w.count32(uint32_t(b.data.size()));
            w.raw(b.data);
            if (b.data.size() % 2) w.u8(0);
        } else {
            size_t at = w.begin32();
            w.raw(b.data);
            w.end32(at, 2, false);
        }
    }
    w.raw(l.extra_tail);
    // With align 1 no padding is added to the extra data.
    w.end32(extra, 1);
}

// The planes are joined channel after channel, so run-length encoding treats them as height times
// channels rows of one row width, and prediction runs across all of them.
Bytes merged_payload(const Document& d, const std::vector<Bytes>& planes) {
    size_t row_bytes = d.depth == 16 ? d.width * 2 : d.depth == 1 ? (d.width + 7) / 8 : d.width;
    Bytes all;
    for (const Bytes& p : planes) all.insert(all.end(), p.begin(), p.end());
    switch (d.merged_compression) {
    case 1: return RleEncode(all, size_t(d.height) * planes.size(), row_bytes);
    case 2: return ZipEncode(all);
    case 3: return ZipPredictEncode(all, d.depth == 1 ? row_bytes : d.width, d.depth == 1 ? 8 : d.depth);
    default: return all;
    }
}

}  // namespace

// A layer_count of -1 means "use the number of layers". Any other override is written as a signed
// 16-bit count, so -2 is stored as 0xFFFE. All records come first, then all channel data in the
// same order, and the length is padded to even with the padding counted.
Writer LayerInfo(const std::vector<Layer>& layers, int depth, int count_override) {
    Writer w;
    size_t at = w.begin32();
    int count = count_override != -1 ? count_override : int(layers.size());
    w.count16(uint16_t(int16_t(count)));
    std::vector<std::vector<Bytes>> encoded;
    for (const Layer& l : layers) {
        std::vector<Bytes> e;
        for (const Channel& c : l.channels) e.push_back(channel_bytes(c, l, depth));
        write_record(w, l, e);
        encoded.push_back(e);
    }
    for (const auto& e : encoded)
        for (const Bytes& b : e) w.raw(b);
    w.end32(at, 2);
    return w;
}

Writer Document::Build() const {
    Writer w;
    // The header holds the signature, version, 6 zero bytes, channels, height, width, depth and
    // mode.
    w.key(signature.c_str());
    w.u16(version);
    w.zeros(6);
    w.count16(channels);
    w.count32(height);
    w.count32(width);
    w.u16(depth);
    w.u16(mode);
    w.count32(uint32_t(colour_data.size()));
    w.raw(colour_data);

    size_t res = w.begin32();
    for (const Resource& r : resources) {
        w.key(r.signature.c_str());
        w.u16(r.id);
        w.u8(unsigned(r.name.size()));
        w.raw(reinterpret_cast<const uint8_t*>(r.name.data()), r.name.size());
        // The length byte and the name are padded to an even total, so a name of even length gets
        // a zero byte. Data of odd size is also padded, but its count stays unpadded.
        if (r.name.size() % 2 == 0) w.u8(0);
        w.count32(uint32_t(r.data.size()));
        w.raw(r.data);
        if (r.data.size() % 2) w.u8(0);
    }
    w.end32(res);

    // Without layers, only a zero section length is written; layer_info_empty likewise writes a
    // zero info length.
    if (!write_layers) {
        w.u32(0);
    } else {
        size_t section = w.begin32();
        if (layer_info_empty) w.u32(0);
        else w.append(LayerInfo(layers, depth, layer_count));
        if (write_global_mask) {
            w.count32(uint32_t(global_mask.size()));
            w.raw(global_mask);
        }
        for (const GlobalBlock& b : global_blocks) {
            w.key("8BIM");
            w.key(b.key.c_str());
            // "Lr16" data already carries its own length, so it is written bare. Other blocks get
            // a length padded to 4, with the padding counted.
            if (b.key == "Lr16") {
                w.raw(b.data);
            } else {
                size_t at = w.begin32();
                w.raw(b.data);
                w.end32(at, 4);
            }
        }
        w.end32(section, 2);
    }

    if (write_merged) {
        w.u16(unsigned(merged_compression));
        if (!merged_raw.empty()) {
            w.raw(merged_raw);
        } else {
            std::vector<Bytes> planes = merged;
            size_t plane = psdr_plane_size(width, height, depth);
            // Planes beyond the channel count are dropped, and missing or empty ones become zeros
            // of the size psdr_plane_size gives.
            planes.resize(channels);
            for (Bytes& p : planes)
                if (p.empty()) p.assign(plane, 0);
            w.raw(merged_payload(*this, planes));
        }
    }
    return w;
}

psdr_status Load(const Bytes& bytes, psdr_image** out, psdr_load_tag tag, size_t budget) {
    // The stream reads the caller's bytes in place, so bytes must live through the load.
    FILE* f = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "r");
    return psdr_load_file(f, out, tag, budget);
}

Bytes Fill(size_t n, uint8_t v) { return Bytes(n, v); }

// A linear congruential step gives the same bytes for the same seed. The seed is first multiplied
// by a large odd constant so that neighbouring seeds start far apart, and each byte takes bits 16
// to 23 of the state.
Bytes Ramp(size_t n, unsigned seed) {
    Bytes b(n);
    uint32_t s = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < n; ++i) {
        s = s * 1103515245u + 12345u;
        b[i] = uint8_t((s >> 16) & 0xFF);
    }
    return b;
}

void DescColour(Writer& w, double r, double g, double b) {
    // Class name, class id, item count, then "Rd  ", "Grn ", "Bl  " doubles.
    w.unicode("");
    // The class id is "RGBC" with a zero length, followed by an item count of 3; each item is a
    // zero-length key, the type "doub" and a double.
    w.u32(0);
    w.key("RGBC");
    w.u32(3);
    w.u32(0);
    w.key("Rd  ");
    w.key("doub");
    w.f64(r);
    w.u32(0);
    w.key("Grn ");
    w.key("doub");
    w.f64(g);
    w.u32(0);
    w.key("Bl  ");
    w.key("doub");
    w.f64(b);
}

void DescUnitDouble(Writer& w, const std::string& key, const char* unit, double v) {
    // The item is the key, the type "UntF", the four-character unit, then the value.
    w.desc_key(key);
    w.key("UntF");
    w.key(unit);
    w.f64(v);
}

void DescBool(Writer& w, const std::string& key, bool v) {
    w.desc_key(key);
    // The value is one byte, 1 or 0.
    w.key("bool");
    w.u8(v ? 1 : 0);
}

void DescEnum(Writer& w, const std::string& key, const std::string& type, const std::string& value) {
    w.desc_key(key);
    // The item holds the enum's type key and value key after the tag.
    w.key("enum");
    w.desc_key(type);
    w.desc_key(value);
}

namespace {
// libjpeg's compressor over the pixels, `components` bytes each; `configure`
// changes its defaults before it starts.
template <class Configure>
Bytes Compress(int width, int height, int components, Bytes pixels, Configure configure) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // configure runs after jpeg_set_defaults so its settings stand. Rows are read row-major at
    // components bytes per pixel. The memory destination's buffer is copied out, then released
    // with free.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    configure(c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = pixels.data() + size_t(c.next_scanline) * size_t(width) * size_t(components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}
}  // namespace

Bytes MakeJpeg(int width, int height, int components, bool progressive, bool adobe_marker,
               unsigned seed) {
    Bytes pixels = Ramp(size_t(width) * size_t(height) * size_t(components), seed);
    return Compress(width, height, components, std::move(pixels), [&](jpeg_compress_struct& c) {
        // Sampling factors of 1 keep every component at full resolution. The Adobe marker is set
        // only for four components, and only there does adobe_marker matter.
        jpeg_set_quality(&c, 90, TRUE);
        for (int i = 0; i < c.num_components; ++i) {
            c.comp_info[i].h_samp_factor = 1;
            c.comp_info[i].v_samp_factor = 1;
        }
        if (components == 4) c.write_Adobe_marker = adobe_marker ? TRUE : FALSE;
        if (progressive) jpeg_simple_progression(&c);
    });
}

Bytes MakeJpegOfScans(int width, int height, int scans) {
    // Component, spectral start and end, successive approximation high and low.
    static const jpeg_scan_info kScript[2] = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
    const Bytes written =
        Compress(width, height, 1, Bytes(size_t(width) * size_t(height), 128), [](jpeg_compress_struct& c) {
            c.scan_info = kScript;
            c.num_scans = 2;
        });
    // Entropy-coded data never holds FF DA: the second one starts the AC scan,
    // which runs to the end-of-image marker.
    size_t ac = 0;
    // The search stops at the second start-of-scan marker, the AC scan.
    for (size_t i = 0, seen = 0; i + 1 < written.size() && !ac; ++i)
        if (written[i] == 0xFF && written[i + 1] == 0xDA && ++seen == 2) ac = i;
    // The AC scan runs up to the end-of-image marker but leaves it out. It is copied scans-1 times
    // after the header and DC scan, then one end marker closes the file; scans 2 gives a single AC
    // scan.
    const Bytes scan(written.begin() + long(ac), written.end() - 2);
    Bytes out(written.begin(), written.begin() + long(ac));
    for (int i = 1; i < scans; ++i) out.insert(out.end(), scan.begin(), scan.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

Bytes ThumbnailResource(const Bytes& jpeg, int width, int height, uint32_t declared_size) {
    Writer w;
    // The fields are format 1, width, height, row bytes width*3, total width*height*3, the
    // declared size as given rather than the JPEG's size, 24 bits per pixel and 1 plane, then the
    // JPEG. For 4 x 2, the row and total sizes are 12 and 24.
    w.u32(1);
    w.u32(uint32_t(width));
    w.u32(uint32_t(height));
    w.u32(uint32_t(width * 3));
    w.u32(uint32_t(width * height * 3));
    w.u32(declared_size);
    w.u16(24);
    w.u16(1);
    w.raw(jpeg);
    return w.data;
}

}  // namespace psdtest
