/*
 * Checks how PsdFile turns a layered document into named layers, and when it gives none. Documents
 * come in two ways: as hand-made psdr_image records passed straight to the PsdFile constructor, or
 * as bytes built with psdtest::Document. The bytes are written under the data root by WriteFile
 * and opened through Files()->OpenImageContainer, which must return a PsdFile. Layer names,
 * rectangles, opacity, indexes and streamed pixels are compared with what the builders put in, and
 * PixelBytes gives the expected stream. Cut, oversized, non-regular and packed documents must
 * still open as a PsdFile, but they list no layers.
 */
#include "Core/Base/ImageInfo.h"
#include "Core/Base/Stream.h"
#include "Core/File/DataFile.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/PsdFile.h"
#include "FileTestSupport.h"
#include "Psd/PsdTypes.h"
#include "PsdWriter.h"
#include "support/LogCapture.h"
#include "support/PackBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace
{
// One hand-made layer record. In the first test, read from the top down, type 0 records are
// pictures, type 2 records open a group and type 1 records close one.
struct Record
{
    int type;
    const char* name;
    // Top-left corner and size in pixels; Document turns them into exclusive right and bottom
    // edges.
    int left, top, width, height;
    // Stored as uint8_t, so only values 0 to 255 come through unchanged.
    int opacity;
};

// A decoded document made by hand, released by the container like a loaded one.
psdr_image* Document(const std::vector<Record>& records)
{
    // calloc zeroes every field the loop below leaves unset, including the byte after each copied
    // name.
    auto* image = static_cast<psdr_image*>(std::calloc(1, sizeof(psdr_image)));
    image->layers = static_cast<psdr_layer*>(std::calloc(records.size(), sizeof(psdr_layer)));
    // Layers keep the vector's order, so the first record is the document's bottom layer.
    image->layer_count = static_cast<int16_t>(records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        psdr_layer& l = image->layers[i];
        const Record& r = records[i];
        l.type = r.type;
        // At most sizeof(name) - 1 bytes are copied, so a long name is cut short and the zeroed
        // last byte keeps it terminated.
        std::strncpy(l.name, r.name, sizeof(l.name) - 1);
        l.left = r.left;
        l.top = r.top;
        // Edges are exclusive: the record at 1, 2 of size 3 by 4 gets right 4 and bottom 6.
        l.right = r.left + r.width;
        l.bottom = r.top + r.height;
        l.width = r.width;
        l.height = r.height;
        l.opacity = static_cast<uint8_t>(r.opacity);
    }
    return image;
}

// Collects names by index from 0 up to the count, in the container's reading order; every index
// below the count must give a layer.
std::vector<std::wstring> Names(file::ImageContainer& image)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < image.GetLayerCount(); ++i)
        names.push_back(image.GetLayer(i)->name);
    return names;
}

void WriteFile(const std::filesystem::path& path, const psdtest::Bytes& bytes)
{
    // Creates missing parent folders so that nested targets such as ui/dlg.psd can be written.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

// Pixels as the stream hands them out: host-order ARGB values.
std::string PixelBytes(const psdtest::Layer& layer)
{
    std::string out;
    // One value for each pixel of the layer's rectangle. Picture puts the alpha plane (id -1)
    // first, then the three colour planes.
    const size_t n = static_cast<size_t>(layer.right - layer.left) * static_cast<size_t>(layer.bottom - layer.top);
    for (size_t i = 0; i < n; ++i)
    {
        // Alpha goes to the top byte: plane bytes 0x10, 0x20, 0x30 and 0x40 give 0x10203040, which
        // is appended as its four bytes in memory order.
        uint32_t v = uint32_t(layer.channels[0].plane[i]) << 24 | uint32_t(layer.channels[1].plane[i]) << 16 |
                     uint32_t(layer.channels[2].plane[i]) << 8 | layer.channels[3].plane[i];
        out.append(reinterpret_cast<const char*>(&v), 4);
    }
    return out;
}

// Arguments run top, left, width, height: Picture(1, 2, 3, 2, ...) covers x 2 to 5 and y 1 to 3.
psdtest::Layer Picture(int top, int left, int w, int h, const std::string& name, unsigned seed)
{
    psdtest::Layer l;
    l.top = top;
    l.left = left;
    l.bottom = top + h;
    l.right = left + w;
    l.name = name;
    // Each plane gets its own ramp seed (seed for alpha, seed + 1 to seed + 3 for the colours), so
    // swapped channels would show up in the pixel comparison.
    const size_t n = static_cast<size_t>(w * h);
    l.channels.push_back({-1, psdtest::Ramp(n, seed)});
    for (int c = 0; c < 3; ++c)
        l.channels.push_back({static_cast<int16_t>(c), psdtest::Ramp(n, seed + unsigned(c) + 1)});
    return l;
}

// A layer with no pixels whose only extra block, "lsct", holds one 32-bit setting. The second test
// puts a setting-3 layer below a group's members and a setting-1 layer above them; the setting-1
// layer names the group.
psdtest::Layer Divider(const std::string& name, uint32_t setting)
{
    psdtest::Layer l;
    l.name = name;
    psdtest::Writer w;
    w.u32(setting);
    l.blocks.push_back({"lsct", w.data});
    return l;
}

using PsdFileTest = hvtest::DataRootTest;
} // namespace

TEST_F(PsdFileTest, RecordsBecomeLayersNamedByTheirGroups)
{
    // Records are listed bottom first and read from the top. F opens a group holding A, outer and
    // inner nest around x, and the type 1 records close groups; the unbalanced closing on top and
    // the extra one near the bottom do not stop the read.
    file::PsdFile image(L"doc.psd", Files(),
                        Document({
                            {0, "bottom", 0, 0, 5, 5, 255},
                            {1, "</end>", 0, 0, 0, 0, 255},
                            {1, "</end>", 0, 0, 0, 0, 255},
                            {0, "x", 1, 2, 3, 4, 200},
                            {2, "inner", 0, 0, 0, 0, 255},
                            {2, "outer", 0, 0, 0, 0, 255},
                            {1, "</end>", 0, 0, 0, 0, 255},
                            {0, "A", 0, 0, 2, 2, 255},
                            {2, "F", 0, 0, 0, 0, 255},
                            {0, "spot|center", 10, 20, 31, 40, 255},
                            {0, "frame|box", 3, 4, 5, 6, 255},
                            {0, "dup", 7, 7, 1, 1, 255},
                            {0, "dup", 9, 9, 1, 1, 255},
                            {0, "caf\xE9 \x80", 0, 0, 1, 1, 255},
                            {1, "</unbalanced>", 0, 0, 0, 0, 255},
                        }));
    // Distinct names count; the reading order repeats "dup".
    EXPECT_EQ(image.GetLayerCount(), 6);
    // Read from the top there are seven names, with dup twice, but only the six distinct names
    // count. outer/inner/x is found by name but lies past the count. The high bytes of the last
    // name are expected as é and the euro sign.
    EXPECT_EQ(Names(image), (std::vector<std::wstring>{L"caf\u00E9 \u20AC", L"dup", L"dup", L"frame|box",
                                                        L"spot|center", L"F/A"}));
    EXPECT_TRUE(image.FindLayer(L"outer/inner/x"));
    EXPECT_EQ(image.FindLayer(L"bottom"), nullptr) << "record 0 is not a layer";
    EXPECT_EQ(image.GetLayer(6), nullptr);
    EXPECT_EQ(image.GetLayer(-1), nullptr);

    const base::ImageInfo* center = image.FindLayer(L"spot|center");
    ASSERT_TRUE(center);
    // The "|center" record becomes a point at its centre, halved in integers: 10 + 31 / 2 = 25 and
    // 20 + 40 / 2 = 40. It has no size and no picture.
    EXPECT_EQ(center->x, 25.0f);
    EXPECT_EQ(center->y, 40.0f);
    EXPECT_EQ(center->w, 0.0f);
    EXPECT_FALSE(center->hasImage);
    const base::ImageInfo* box = image.FindLayer(L"frame|box");
    ASSERT_TRUE(box);
    // The "|box" record keeps its size but also has no picture.
    EXPECT_FALSE(box->hasImage);
    EXPECT_EQ(box->w, 5.0f);
    const base::ImageInfo* x = image.FindLayer(L"outer/inner/x");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->x, 1.0f);
    EXPECT_EQ(x->h, 4.0f);
    EXPECT_EQ(x->opacity, 200);
    // index is the record's position in the list, 3 for x.
    EXPECT_EQ(x->index, 3);
    EXPECT_TRUE(x->hasImage);
    EXPECT_TRUE(x->documentLayer);
    const base::ImageInfo* dup = image.FindLayer(L"dup");
    ASSERT_TRUE(dup);
    EXPECT_EQ(dup->x, 9.0f) << "the first in reading order (from the top) is kept";
    // Both dup entries in the reading order resolve to the same kept description.
    EXPECT_EQ(image.GetLayer(1), dup);
    EXPECT_EQ(image.GetLayer(2), dup);

    const wchar_t* const list[] = {L".png", L"", L".jpg", L""};
    int found = -1;
    // With two empty extensions in the list, the packed layer reports index 3, the later one.
    std::unique_ptr<file::ImageFileInfo> child(image.OpenChild(L"F/A", list, 4, &found));
    ASSERT_TRUE(child);
    EXPECT_EQ(found, 3);
    EXPECT_EQ(child->GetName(), L"A");
    EXPECT_EQ(child->GetPath(), L"F/A");
    // Layers of a decoded document come out as packed children of this container, sized from their
    // record.
    EXPECT_TRUE(child->IsPacked());
    EXPECT_EQ(child->GetContainer(), &image);
    EXPECT_EQ(child->w, 2.0f);
    const wchar_t* const none[] = {L".png"};
    found = -1;
    child.reset(image.OpenChild(L"F/A", none, 1, &found));
    // Only .png is offered, so no extension matches and found stays -1.
    EXPECT_EQ(found, -1);
    EXPECT_EQ(image.OpenChild(L"F", list, 4, &found), nullptr);
    EXPECT_EQ(image.OpenStream(L"nothing"), nullptr);
    EXPECT_EQ(image.OpenStreamCreator(L"F/A"), nullptr);
    // A group name opens no child, and the file queries below find nothing, while both listings
    // report HV_OK with an empty result.
    std::vector<std::wstring> out;
    EXPECT_EQ(image.ListLayers(L"", true, out, false), HV_OK);
    EXPECT_EQ(image.ListGroups(L"", out, false), HV_OK);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(image.HasLayer(L"F/A"));
    EXPECT_FALSE(image.HasGroup(L"F"));
    EXPECT_FALSE(image.LayerFileExists(L"F/A"));
}

TEST_F(PsdFileTest, LooseDocumentThroughTheFileManager)
{
    psdtest::Document doc;
    doc.width = doc.height = 16;
    const psdtest::Layer a = Picture(1, 2, 3, 2, "a", 1);
    const psdtest::Layer b = Picture(4, 5, 2, 3, "b", 7);
    // Layers are written bottom first: the skipped bottom layer, a closing divider, a and b, the
    // group divider "grp", and a full-size top layer.
    doc.layers = {Picture(0, 0, 1, 1, "bottom", 9), Divider("</Layer group>", 3), a, b, Divider("grp", 1),
                  Picture(0, 0, 16, 16, "top", 5)};
    WriteFile(dir.Folder() / "ui" / "dlg.psd", doc.Bytes_());

    // The path has no extension; the manager must find ui/dlg.psd and hand back a PsdFile.
    std::unique_ptr<file::ImageContainer> image(Files()->OpenImageContainer(L"ui/dlg"));
    ASSERT_TRUE(dynamic_cast<file::PsdFile*>(image.get()));
    EXPECT_EQ(Names(*image), (std::vector<std::wstring>{L"top", L"grp/b", L"grp/a"}));
    const base::ImageInfo* la = image->FindLayer(L"grp/a");
    ASSERT_TRUE(la);
    EXPECT_EQ(la->x, 2.0f);
    EXPECT_EQ(la->y, 1.0f);
    EXPECT_EQ(la->w, 3.0f);
    EXPECT_EQ(la->h, 2.0f);
    // Each stream must give the layer's planes exactly as PixelBytes packs them. b's different
    // size and seeds keep the two layers apart.
    EXPECT_EQ(hvtest::Drain(image->OpenStream(L"grp/a")), PixelBytes(a));
    EXPECT_EQ(hvtest::Drain(image->OpenStream(L"grp/b")), PixelBytes(b));
}

// The preview picture of a document is never shown: the game does not decode
// it, whatever it costs (a JPEG of thousands of scans) or holds (a JPEG that
// does not decode, which would cost the document its layers).
TEST_F(PsdFileTest, ThePreviewPictureIsNeverDecoded)
{
    // The back half of a valid JPEG is overwritten with 0xFF so that it no longer decodes.
    psdtest::Bytes broken = psdtest::MakeJpeg(64, 48, 3, false, false, 3);
    std::fill(broken.begin() + long(broken.size() / 2), broken.end(), uint8_t(0xFF));
    const struct
    {
        const char* what;
        psdtest::Bytes jpeg;
    } cases[] = {
        {"a preview of 20,000 scans", psdtest::MakeJpegOfScans(160, 120, 20000)},
        {"a preview that does not decode", broken},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        psdtest::Document doc;
        doc.width = doc.height = 4;
        // The preview's declared size and length match the JPEG it carries; only the JPEG's
        // content differs between the cases.
        doc.resources.push_back({1036, psdtest::ThumbnailResource(c.jpeg, 160, 120, uint32_t(c.jpeg.size()))});
        doc.layers = {Picture(0, 0, 1, 1, "bottom", 1), Picture(0, 0, 2, 2, "a", 2)};
        WriteFile(dir.Folder() / "preview.psd", doc.Bytes_());
        std::unique_ptr<file::ImageContainer> image(Files()->OpenImageContainer(L"preview"));
        ASSERT_TRUE(dynamic_cast<file::PsdFile*>(image.get()));
        // Layer "a" must come out in both cases.
        EXPECT_EQ(Names(*image), (std::vector<std::wstring>{L"a"}));
    }
}

TEST_F(PsdFileTest, DamagedDocumentHasNoLayers)
{
    psdtest::Document doc;
    doc.width = doc.height = 4;
    doc.layers = {Picture(0, 0, 1, 1, "bottom", 1), Picture(0, 0, 2, 2, "a", 2)};
    psdtest::Bytes bytes = doc.Bytes_();
    // Keeping only the first half cuts the document mid-way; opening still returns a PsdFile, just
    // with no layers.
    bytes.resize(bytes.size() / 2);
    WriteFile(dir.Folder() / "cut.psd", bytes);
    std::unique_ptr<file::ImageContainer> image(Files()->OpenImageContainer(L"cut"));
    ASSERT_TRUE(dynamic_cast<file::PsdFile*>(image.get()));
    EXPECT_EQ(image->GetLayerCount(), 0);
    EXPECT_EQ(image->FindLayer(L"a"), nullptr);
}

// A document that is no regular file, or above the cap of its kind, is never
// handed to the decoder, which would wait on a FIFO for good and read a
// sparse gigabyte whole; the log says why.
TEST_F(PsdFileTest, DocumentThatIsNoRegularFileOrTooLargeIsNeverDecoded)
{
    // The log is captured so that the two refusal lines can be counted.
    hvtest::CaptureLog();
    // A link to a device leads out of the data root: refused before (DataRootLinksTests).
    ASSERT_EQ(::mkfifo((dir.Folder() / "fifo.psd").c_str(), 0600), 0);
    WriteFile(dir.Folder() / "huge.psd", psdtest::Bytes());
    // One byte over the cap; the file is sized without writing any data.
    std::filesystem::resize_file(dir.Folder() / "huge.psd", file::kMaxLayeredImageBytes + 1);
    for (const wchar_t* name : {L"fifo", L"huge"})
    {
        std::unique_ptr<file::ImageContainer> image(Files()->OpenImageContainer(name));
        ASSERT_TRUE(dynamic_cast<file::PsdFile*>(image.get()));
        EXPECT_EQ(image->GetLayerCount(), 0);
    }
    // Each refusal is logged once, naming the file and then the reason or the size.
    EXPECT_EQ(hvtest::CountLogLinesWith(L"fifo.psd is damaged: not a regular file"), 1);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"huge.psd is damaged: " + std::to_wstring(file::kMaxLayeredImageBytes + 1)), 1);
}

// A packed document is never decoded: its pack-relative path would name the loose
// "doc.psd" below, whose layer must not appear.
TEST_F(PsdFileTest, DocumentInsideAPackHasNoLayers)
{
    psdtest::Document doc;
    doc.width = doc.height = 4;
    doc.layers = {Picture(0, 0, 1, 1, "bottom", 1), Picture(0, 0, 2, 2, "loose", 2)};
    const psdtest::Bytes bytes = doc.Bytes_();
    // The same bytes are stored loose at doc.psd and nq/doc.psd and also inside the pack mounted
    // at nq/, so a layer read from any of them would show up as "loose".
    WriteFile(dir.Folder() / "doc.psd", bytes);
    WriteFile(dir.Folder() / "nq" / "doc.psd", bytes);
    Files()->mountTable[L"nq/"] = L"data.dat";
    hvtest::WritePack((dir.Folder() / "data.dat").string(),
                      {{L"doc.psd", std::string(bytes.begin(), bytes.end())}});
    std::unique_ptr<file::ImageContainer> image(Files()->OpenImageContainer(L"nq/doc"));
    ASSERT_TRUE(dynamic_cast<file::PsdFile*>(image.get()));
    EXPECT_EQ(image->GetLayerCount(), 0);
}
