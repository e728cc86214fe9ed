// Decode throughput of psdr_load on a 2048 x 2048 RGB document with alpha and
// four full-canvas layers, run-length and zip variants. The documents are left
// in the temporary folder so other decoders can be timed on the same bytes.
// Then the time and peak memory of damaged documents and of the largest flat
// one the budget lets through.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Psd/PsdInternal.h"
#include "PsdWriter.h"

namespace {

constexpr int kSide = 2048;

psdtest::Bytes Plane(int layer, int channel) {
    psdtest::Bytes p(size_t(kSide) * kSide);
    uint32_t s = uint32_t(layer * 7 + channel + 1);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t v = 0;
            switch (layer) {
            case 0: v = uint8_t((x + y * channel) >> 3); break;                       // gradients
            case 1: s = s * 1103515245u + 12345u; v = uint8_t(s >> 16); break;        // noise
            case 2: v = ((x / 64 + y / 64) % 2) ? uint8_t(40 * channel) : 200; break; // blocks
            default: v = uint8_t((x * x + y * y) >> (8 + channel)); break;            // rings
            }
            if (channel == 3) v = (layer == 1) ? 255 : uint8_t(x < kSide / 2 ? 255 : (y & 0xFF));
            p[size_t(y) * kSide + size_t(x)] = v;
        }
    return p;
}

std::string WriteDocument(int compression) {
    psdtest::Document d;
    d.width = d.height = kSide;
    d.channels = 4;
    for (int layer = 0; layer < 4; ++layer) {
        psdtest::Layer l;
        l.right = l.bottom = kSide;
        l.name = "layer" + std::to_string(layer);
        l.channels.push_back({-1, Plane(layer, 3), compression});
        for (int c = 0; c < 3; ++c) l.channels.push_back({int16_t(c), Plane(layer, c), compression});
        d.layers.push_back(l);
    }
    d.merged_compression = compression;
    d.merged = {Plane(0, 0), Plane(0, 1), Plane(0, 2), Plane(0, 3)};
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir ? dir : "/tmp") + (compression == 1 ? "/psd_bench_rle.psd" : "/psd_bench_zip.psd");
    psdtest::Bytes bytes = d.Bytes_();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

void BM_PsdLoad(benchmark::State& state) {
    static const std::string paths[2] = {WriteDocument(1), WriteDocument(2)};
    const std::string& path = paths[state.range(0)];
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    for (auto _ : state) {
        psdr_image* image = nullptr;
        if (psdr_load(&image, path.c_str()) != PSDR_OK) {
            state.SkipWithError("load failed");
            break;
        }
        psdr_free(image);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    // Four layers and the merged image.
    state.counters["Mpx/s"] = benchmark::Counter(double(state.iterations()) * 5 * kSide * kSide / 1e6,
                                                 benchmark::Counter::kIsRate);
    state.SetLabel(path);
}

}  // namespace

BENCHMARK(BM_PsdLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// A 10000 x 10000 RGB document without layers whose every row is one colour,
// run-length coded: a few megabytes that decode to 1.1 GB of allocations.
psdtest::Bytes LargeFlatDocument() {
    constexpr uint32_t kLargeSide = 10000;
    constexpr int kChannels = 3;
    constexpr unsigned kRun = 128;
    psdtest::Bytes row;
    for (unsigned left = kLargeSide; left > 0;) {
        const unsigned n = left < kRun ? left : kRun;
        row.push_back(uint8_t(257 - n));
        row.push_back(0x5A);
        left -= n;
    }
    psdtest::Document d;
    d.width = d.height = kLargeSide;
    d.channels = kChannels;
    d.write_layers = false;
    d.merged_compression = 1;
    const size_t rows = size_t(kLargeSide) * kChannels;
    for (size_t r = 0; r < rows; ++r) {
        d.merged_raw.push_back(uint8_t(row.size() >> 8));
        d.merged_raw.push_back(uint8_t(row.size()));
    }
    for (size_t r = 0; r < rows; ++r) d.merged_raw.insert(d.merged_raw.end(), row.begin(), row.end());
    return d.Bytes_();
}

psdtest::Bytes HugeBlendingDocument() {
    psdtest::EmptyLayerDocument d;
    d.section_length = 0x7FFFFFF0;
    d.info_length = 0x7FFFFF00;
    d.extra_length = 0x7FFF0000;
    d.blending_length = 0x7FFE0000;
    return d.Build();
}

psdtest::Bytes ManyLayersDocument() {
    psdtest::EmptyLayerDocument d;
    d.layer_count = 32767;
    d.tail = psdtest::Bytes(120, 0);
    return d.Build();
}

// Peak resident memory since the last reset, in bytes; 0 where unknown.
size_t PeakResident() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    size_t kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtoull(line + 6, nullptr, 10);
    std::fclose(f);
    return kib * 1024;
}

void ResetPeakResident() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

void BM_PsdDamagedPeak(benchmark::State& state) {
    struct Case {
        const char* name;
        psdtest::Bytes (*make)();
    };
    static const Case cases[] = {
        {"blend restrictions 0x7FFF0000 (108 bytes)", psdtest::HugeRestrictionsDocument},
        {"blending ranges 0x7FFE0000", HugeBlendingDocument},
        {"32767 layer records", ManyLayersDocument},
        {"10000 x 10000 RGB without layers", LargeFlatDocument},
    };
    const Case& c = cases[state.range(0)];
    const psdtest::Bytes bytes = c.make();
    size_t base = 0, peak = 0;
    psdr_status status = PSDR_OK;
    for (auto _ : state) {
        psdr_release_cache();
        ResetPeakResident();
        base = PeakResident();
        psdr_image* image = nullptr;
        status = psdtest::Load(bytes, &image, 0, PSDR_DEFAULT_BUDGET);
        if (status == PSDR_OK) psdr_free(image);
        peak = PeakResident();
    }
    psdr_release_cache();
    // The process's peak during the load, and what it held before it.
    state.counters["peak_MB"] = double(peak) / (1 << 20);
    state.counters["before_MB"] = double(base) / (1 << 20);
    state.counters["status"] = status;
    state.counters["file_bytes"] = double(bytes.size());
    state.SetLabel(c.name);
}

}  // namespace

BENCHMARK(BM_PsdDamagedPeak)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
