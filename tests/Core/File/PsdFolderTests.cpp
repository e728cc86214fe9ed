/*
 * Checks PsdFolder, a folder whose layers.xml describes layers and whose pictures are files inside
 * it, looked up by layer name and extension. It also covers a PsdFile that does not decode and
 * ImageInfo's scaling constructor. Most tests write ui/layers.xml through OpenWith and open the
 * folder ui through Files()->OpenImageContainer. Picture files are often written only after
 * opening, since each picture lookup asks the disk. Reading stops at the first nameless layer, and
 * a bad number, refused markup or too many layers leaves the list unread, with no layers and
 * failing listings.
 */
#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/PsdFile.h"
#include "Core/File/PsdFolder.h"
#include "FileTestSupport.h"
#include "support/LogCapture.h"
#include "support/PackBuilder.h"
#include "support/SearchOnlyFolders.h"
#include "Xml/BoundedParse.h"

#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Extensions passed to OpenChild; found reports a position in this array, so .dds is 1, .jpg 2,
// .png 4 and .tga 5.
const wchar_t* const kPictures[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};

// Fixture list: bg appears twice with different values, "&amp;" must come out as "&", and the
// nameless layer ends the read before after_the_nameless.
const char* const kLayers = R"(<?xml version="1.0" encoding="utf-8"?>
<Layers>
  <Layer name="bg" x="1" y="2" width="30" height="40" opacity="128" ind="3"/>
  <Layer name="btn/play" x="10" y="20" width="64" height="32" opacity="255" ind="4"/>
  <Layer name="atlas_part" atlas="sheet.png" tu1="0.25" tv1="0.5" tu2="0.75" tv2="1.0"/>
  <Layer name="bare"/>
  <Layer name="bg" x="99" opacity="1"/>
  <Layer name="odd &amp; named"/>
  <Layer x="5"/>
  <Layer name="after_the_nameless"/>
</Layers>
)";

// A list of that many layers, each in a group of its own.
std::string ManyLayers(size_t count)
{
    // For a count of 2 this gives <Layers><Layer name="g0/x"/><Layer name="g1/x"/></Layers>, so
    // the numbers of layers and groups both equal the count.
    std::string xml = "<Layers>";
    for (size_t i = 0; i < count; ++i)
        xml += "<Layer name=\"g" + std::to_string(i) + "/x\"/>";
    return xml + "</Layers>";
}

class PsdFolderTest : public hvtest::DataRootTest
{
protected:
    std::unique_ptr<file::ImageContainer> OpenWith(const std::string& layersXml)
    {
        // Each call rewrites ui/layers.xml before opening, so the container reads exactly the
        // given text.
        dir.Write("ui/layers.xml", layersXml);
        return std::unique_ptr<file::ImageContainer>(Files()->OpenImageContainer(L"ui"));
    }

    static std::vector<std::wstring> Names(file::ImageContainer& image)
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < image.GetLayerCount(); ++i)
            names.push_back(image.GetLayer(i)->name);
        return names;
    }
};

TEST_F(PsdFolderTest, ReadsLayersUntilTheFirstNamelessOne)
{
    std::unique_ptr<file::ImageContainer> image = OpenWith(kLayers);
    ASSERT_TRUE(image);
    // The listing keeps the second bg where it stands and stops before the nameless layer; "odd &
    // named" comes out unescaped.
    EXPECT_EQ(Names(*image), (std::vector<std::wstring>{L"bg", L"btn/play", L"atlas_part", L"bare", L"bg",
                                                         L"odd & named"}));
    EXPECT_EQ(image->GetLayer(-1), nullptr);
    EXPECT_EQ(image->GetLayer(image->GetLayerCount()), nullptr);
    EXPECT_EQ(image->FindLayer(L"after_the_nameless"), nullptr);

    // A repeated name keeps its first description.
    const base::ImageInfo* bg = image->FindLayer(L"bg");
    ASSERT_TRUE(bg);
    // GetLayer(4), the second bg in the listing, gives the same object as FindLayer, so its x is
    // 1, not 99.
    EXPECT_EQ(image->GetLayer(4), bg);
    EXPECT_EQ(bg->x, 1.0f);
    EXPECT_EQ(bg->y, 2.0f);
    EXPECT_EQ(bg->w, 30.0f);
    EXPECT_EQ(bg->h, 40.0f);
    EXPECT_EQ(bg->opacity, 128);
    // index comes from the ind attribute; documentLayer stays false for a folder.
    EXPECT_EQ(bg->index, 3);
    EXPECT_TRUE(bg->hasImage);
    EXPECT_FALSE(bg->documentLayer);
    EXPECT_FALSE(bg->fromAtlas);

    // Absent rectangle, opacity and index.
    const base::ImageInfo* bare = image->FindLayer(L"bare");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->x, 0.0f);
    EXPECT_EQ(bare->w, 0.0f);
    EXPECT_EQ(bare->opacity, 255);
    EXPECT_EQ(bare->index, 0);
}

// Scaled coordinates beyond the int range saturate; the layer stays and one
// line names the layout.
TEST_F(PsdFolderTest, CoordinatesBeyondTheIntRangeAreClamped)
{
    hvtest::CaptureLog();
    struct Case
    {
        const char* scale;
        const char* attributes;
        float x, y, w, h;
        bool logged;
    };
    // float(INT32_MAX) rounds up to 2^31, so kMax is 2147483648.0f, which is what a saturated
    // positive coordinate must equal.
    constexpr float kMax = static_cast<float>(INT32_MAX);
    constexpr float kMin = static_cast<float>(INT32_MIN);
    // Case two: 2147483520 is 2^31 - 128, exactly a float and in range, so it passes unchanged;
    // the width of INT32_MAX saturates and the negative height -7 stays. Case three: 1e9 scaled by
    // 4 is 4e9, out of range both ways, while 8 and 9 scale to 32 and 36. Case four: halving keeps
    // everything in range, since 2147483647 * 0.5 rounds to 1073741824.0f, so nothing is logged.
    const Case cases[] = {
        // The smallest value that rounds to 2^31 as a float.
        {"1", R"(x="2147483584" y="-2147483648" width="5" height="6")", kMax, kMin, 5, 6, true},
        {"1", R"(x="2147483520" y="-2147483520" width="2147483647" height="-7")", 2147483520.0f, -2147483520.0f,
         kMax, -7, true},
        // Scaling wraps an ordinary value out of range.
        {"4", R"(x="1000000000" y="-1000000000" width="8" height="9")", kMax, kMin, 32, 36, true},
        {"0.5", R"(x="2147483647" y="-2147483648" width="10" height="12")", 1073741824.0f, -1073741824.0f, 5, 6,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.scale) + " " + c.attributes);
        hvtest::LogLines().clear();
        // Set before OpenWith so the list is read with this case's scale; each case overwrites the
        // previous one.
        Files()->imageScale = std::stof(c.scale);
        std::unique_ptr<file::ImageContainer> image =
            OpenWith(std::string("<Layers><Layer name=\"big\" ") + c.attributes +
                     "/><Layer name=\"after\" x=\"3\"/></Layers>");
        ASSERT_TRUE(image);
        // The following layer "after" must still be read, so saturating a value never ends the
        // list.
        ASSERT_EQ(image->GetLayerCount(), 2);
        const base::ImageInfo* big = image->FindLayer(L"big");
        ASSERT_TRUE(big);
        EXPECT_EQ(big->x, c.x);
        EXPECT_EQ(big->y, c.y);
        EXPECT_EQ(big->w, c.w);
        EXPECT_EQ(big->h, c.h);
        // Exactly one line per layout, even in case three where x and y both saturate.
        EXPECT_EQ(hvtest::CountLogLinesWith(L"ui/layers.xml"), c.logged ? 1 : 0);
    }
}

// A number that does not read as its kind (a whole number of the int range,
// or a corner written as a decimal number) damages the whole list: no layer,
// and one line naming the file, the layer and the attribute. Corners of nan
// or infinity lie in no atlas: the sprite sets and the textures see to them. Read leniently, nan and "" were 0,
// "1e30" was 1, 2^31 wrapped round to a negative side and "0x10" was 16.
TEST_F(PsdFolderTest, ANumberThatDoesNotReadGivesNoLayers)
{
    hvtest::CaptureLog();
    // Every attribute holds a value of its kind, and each case changes exactly one of them, so any
    // damage comes from that one value.
    const char* const kSane = R"(x="1" y="2" width="3" height="4" opacity="5" ind="6" atlas="a.png" tu1="0" tv1="0" tu2="1" tv2="1")";
    const char* const kIntegers[] = {"x", "y", "width", "height", "opacity", "ind"};
    const char* const kCorners[] = {"tu1", "tv1", "tu2", "tv2"};
    struct Case
    {
        const char* value;
        bool integerDamaged;
        bool cornerDamaged;
    };
    // Only -2147483648 and " 7 " pass as integers. As corners, only the empty, non-numeric, partly
    // numeric, hex, "1e" and "." values are refused.
    const Case cases[] = {
        {"nan", true, false},       {"-nan", true, false},      {"inf", true, false},  {"-inf", true, false},
        {"1e999", true, false},     {"", true, true},           {"x", true, true},     {"1e30", true, false},
        {"2147483648", true, false}, {"-2147483649", true, false}, {"12abc", true, true}, {"0.5", true, false},
        {"0x10", true, true},       {"-2147483648", false, false}, {" 7 ", false, false},  {"1e", true, true},
        {".", true, true},
    };
    // Tries every value on every attribute in names; damagedFor picks the column of Case that says
    // whether this kind of attribute refuses the value.
    const auto attributeCases = [&](const char* const* names, size_t count, bool Case::*damagedFor) {
        for (size_t i = 0; i < count; ++i)
            for (const Case& c : cases)
            {
                const std::string name = names[i];
                std::string attributes = kSane;
                // at is the first character of the value: for "y", " y=\"" starts at 5 in kSane,
                // and 5 + 1 + 3 = 9 is the '2'. The replace then runs up to the closing quote.
                const size_t at = attributes.find(" " + name + "=\"") + name.size() + 3;
                attributes.replace(at, attributes.find('"', at) - at, c.value);
                SCOPED_TRACE(attributes);
                hvtest::LogLines().clear();
                std::unique_ptr<file::ImageContainer> image = OpenWith(
                    "<Layers><Layer name=\"first\"/><Layer name=\"odd\" " + attributes + "/></Layers>");
                ASSERT_TRUE(image);
                const bool damaged = c.*damagedFor;
                EXPECT_EQ(image->GetLayerCount(), damaged ? 0 : 2);
                EXPECT_EQ(image->FindLayer(L"first") != nullptr, !damaged);
                // The line names the file, the layer and the attribute, followed by the quoted
                // value.
                EXPECT_EQ(hvtest::CountLogLinesWith(L"ui/layers.xml is damaged: layer odd: " +
                                                    std::wstring(name.begin(), name.end()) + L" \""),
                          damaged ? 1 : 0);
            }
    };
    attributeCases(kIntegers, std::size(kIntegers), &Case::integerDamaged);
    attributeCases(kCorners, std::size(kCorners), &Case::cornerDamaged);
}

TEST_F(PsdFolderTest, AtlasCornersBecomeTextureCoordinates)
{
    std::unique_ptr<file::ImageContainer> image = OpenWith(
        "<Layers><Layer name=\"a\" atlas=\"sheet.png\" tu1=\"0.25\" tv1=\"0.5\" tu2=\"0.75\" tv2=\"1.0\"/>"
        "<Layer name=\"whole\" atlas=\"sheet.png\"/></Layers>");
    const base::ImageInfo* a = image->FindLayer(L"a");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->fromAtlas);
    // The atlas name is taken relative to the folder and so gains the ui/ prefix.
    EXPECT_EQ(a->atlasName, L"ui/sheet.png");
    // u is tu1 and du is tu2 - tu1 = 0.5, and dv is tv2 - tv1 = 0.5; v is expected as 0.0, not
    // tv1's 0.5.
    EXPECT_FLOAT_EQ(a->u, 0.25f);
    EXPECT_FLOAT_EQ(a->v, 0.0f);
    EXPECT_FLOAT_EQ(a->du, 0.5f);
    EXPECT_FLOAT_EQ(a->dv, 0.5f);

    // Absent corners: the whole atlas.
    const base::ImageInfo* whole = image->FindLayer(L"whole");
    ASSERT_TRUE(whole);
    EXPECT_FLOAT_EQ(whole->u, 0.0f);
    EXPECT_FLOAT_EQ(whole->v, 0.0f);
    EXPECT_FLOAT_EQ(whole->du, 1.0f);
    EXPECT_FLOAT_EQ(whole->dv, 1.0f);
}

TEST_F(PsdFolderTest, UnusableDescriptionsGiveNoLayers)
{
    // The name plus kMaxAttributes more attributes puts the element one over the parser's
    // attribute limit.
    std::string crowded = "<Layers><Layer name=\"a\"";
    for (size_t i = 0; i < xml::kMaxAttributes; ++i)
        crowded += " x" + std::to_string(i) + "=\"1\"";
    crowded += "/></Layers>";
    // Empty text, an unclosed element, a wrong root, binary garbage, an empty list and the crowded
    // element each still give a container, only without layers.
    for (const std::string& xml : {std::string(), std::string("<Layers><Layer name=\"a\">"),
                                   std::string("<Other><Layer name=\"a\"/></Other>"), std::string("\x01\x02garbage"),
                                   std::string("<Layers/>"), crowded})
    {
        std::unique_ptr<file::ImageContainer> image = OpenWith(xml);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetLayerCount(), 0) << xml;
        EXPECT_EQ(image->GetLayer(0), nullptr);
    }
    // A folder with no layers.xml opens the same way, with no layers.
    std::filesystem::create_directories(dir.Folder() / "no_description");
    std::unique_ptr<file::ImageContainer> image(Files()->OpenImageContainer(L"no_description"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetLayerCount(), 0);
}

// A list missing, not well-formed, refused or holding a number that does not
// read is a list not read: the listings fail and add nothing, where an empty
// list read whole lists nothing and succeeds.
TEST_F(PsdFolderTest, AListThatCannotBeReadIsNoEmptyList)
{
    struct Case
    {
        const char* what;
        std::optional<std::string> xml; // none: the folder has no list
        bool read;
    };
    // Exactly kMaxLayers layers are read, and one more refuses the whole list. A marker must be 0
    // or 1 and may not be cut from an atlas.
    const Case cases[] = {
        {"missing", std::nullopt, false},
        {"empty", std::string(), false},
        {"cut short", std::string(kLayers).substr(0, std::string(kLayers).size() / 2), false},
        {"another root", "<Other><Layer name=\"a/b\"/></Other>", false},
        {"a number that does not read", "<Layers><Layer name=\"a/b\" x=\"nan\"/></Layers>", false},
        {"no layers", "<Layers/>", true},
        {"whole", kLayers, true},
        {"as many layers as a list may hold", ManyLayers(file::PsdFolder::kMaxLayers), true},
        {"one layer more", ManyLayers(file::PsdFolder::kMaxLayers + 1), false},
        {"a marker neither 0 nor 1", "<Layers><Layer name=\"a/b\" marker=\"yes\"/></Layers>", false},
        {"a marker cut from an atlas", "<Layers><Layer name=\"a/b\" marker=\"1\" atlas=\"atlas0.png\"/></Layers>",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case rebuilds ui from nothing, so no list is left over from the previous case.
        std::filesystem::remove_all(dir.Folder() / "ui");
        std::filesystem::create_directories(dir.Folder() / "ui");
        if (c.xml)
            dir.Write("ui/layers.xml", *c.xml);
        std::unique_ptr<file::ImageContainer> image(Files()->OpenImageContainer(L"ui"));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->IsListRead(), c.read);
        // The list file's name is reported the same way whether or not the file exists.
        EXPECT_EQ(image->ListFileName(), L"ui/layers.xml");
        // Prefilled so that a failing listing can be seen to have added nothing.
        std::vector<std::wstring> layers = {L"kept"};
        std::vector<std::wstring> groups = {L"kept"};
        EXPECT_EQ(image->ListLayers(L"", true, layers, false), c.read ? HV_OK : HV_FAIL);
        EXPECT_EQ(image->ListGroups(L"", groups, false), c.read ? HV_OK : HV_FAIL);
        if (!c.read)
        {
            EXPECT_EQ(layers, std::vector<std::wstring>{L"kept"});
            EXPECT_EQ(groups, std::vector<std::wstring>{L"kept"});
        }
    }
}

TEST_F(PsdFolderTest, OpenChildTestsThePictureUnlessFromAnAtlas)
{
    std::unique_ptr<file::ImageContainer> image = OpenWith(kLayers);
    // play.png exists; bg has no picture file under any extension.
    dir.Write("ui/btn/play.png", "png bytes");

    int found = -1;
    std::unique_ptr<file::ImageFileInfo> play(image->OpenChild(L"btn/play", kPictures, 6, &found));
    ASSERT_TRUE(play);
    // .png is at position 4 of kPictures.
    EXPECT_EQ(found, 4);
    // The child's path is relative to the folder and carries the found extension. Its name is the
    // last part without the extension, and its index and x come from the description.
    EXPECT_EQ(play->GetPath(), L"btn/play.png");
    EXPECT_EQ(play->GetName(), L"play");
    EXPECT_EQ(play->GetContainer(), image.get());
    EXPECT_EQ(play->index, 4);
    EXPECT_EQ(play->x, 10.0f);
    EXPECT_EQ(hvtest::Drain(play->OpenStream()), "png bytes");

    EXPECT_EQ(image->OpenChild(L"bg", kPictures, 6, nullptr), nullptr);   // no picture with any extension
    EXPECT_EQ(image->OpenChild(L"BTN/play", kPictures, 6, nullptr), nullptr); // names are exact

    // An atlas layer needs no file: its child comes back with the bare layer name as its path.
    std::unique_ptr<file::ImageFileInfo> atlas(image->OpenChild(L"atlas_part", kPictures, 6, nullptr));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetPath(), L"atlas_part");
    EXPECT_TRUE(atlas->fromAtlas);

    // Open gives a FileInfo even for bg, which has no picture, with the layer name as its path.
    std::unique_ptr<file::FileInfo> noList(image->Open(L"bg"));
    ASSERT_TRUE(noList);
    EXPECT_EQ(noList->GetPath(), L"bg");

    EXPECT_TRUE(image->LayerFileExists(L"btn/play"));
    EXPECT_FALSE(image->LayerFileExists(L"bg"));
}

// A layer's picture is looked for in its folder as the folder stands at the
// look: found at any depth and under any extension, by its exact name;
// missing where its folder is. A name of odd parts would leave the folder or
// name one picture twice: it names none.
TEST_F(PsdFolderTest, PicturesAreFoundWhereverTheyLie)
{
    std::unique_ptr<file::ImageContainer> image = OpenWith(
        "<Layers><Layer name=\"top\"/><Layer name=\"kind/walk/f1\"/><Layer name=\"kind/walk/f2\"/>"
        "<Layer name=\"none/f1\"/><Layer name=\"kind/../top\"/><Layer name=\"kind//walk/f1\"/>"
        "<Layer name=\"Top\"/><Layer name=\"/top\"/><Layer name=\"kind/walk/\"/><Layer name=\"./top\"/></Layers>");
    // Written after the opening, before the first look.
    dir.Write("ui/top.jpg", "jpg bytes");
    dir.Write("ui/kind/walk/f1.png", "png bytes");
    dir.Write("ui/kind/walk/f2.tga", "tga bytes");
    struct Case
    {
        std::wstring layer;
        int found; // the extension's index; -1 for none
    };
    // top.jpg is at position 2, f1.png at 4 and f2.tga at 5. Names with a parent step, a double
    // slash, a leading or trailing slash, "./" or changed case find nothing, and neither does
    // none/f1, whose folder is missing.
    const Case cases[] = {
        {L"top", 2},         {L"kind/walk/f1", 4}, {L"kind/walk/f2", 5},       {L"none/f1", -1},
        {L"kind/../top", -1}, {L"kind//walk/f1", -1}, {L"Top", -1}, {L"/top", -1}, {L"kind/walk/", -1},
        {L"./top", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.layer.begin(), c.layer.end()));
        int found = -1;
        std::unique_ptr<file::ImageFileInfo> picture(image->OpenChild(c.layer, kPictures, 6, &found));
        EXPECT_EQ(picture != nullptr, c.found >= 0);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(image->LayerFileExists(c.layer), c.found >= 0);
        // LayerFileName is empty exactly when no picture is found.
        EXPECT_EQ(image->LayerFileName(c.layer).empty(), c.found < 0);
    }
}

// Each look asks the disk: a picture written after an earlier look into its
// folder is found, one removed since is missing.
TEST_F(PsdFolderTest, APictureIsFoundAsTheDiskHasItAtEachLook)
{
    std::unique_ptr<file::ImageContainer> image =
        OpenWith("<Layers><Layer name=\"back\"/><Layer name=\"tree\"/><Layer name=\"kind/f1\"/></Layers>");
    // tree.png is written after opening and is found. Later back.jpg and kind/f1.png appear and
    // tree.png is removed, and the lookups follow each change.
    dir.Write("ui/tree.png", "png bytes");
    ASSERT_TRUE(image->LayerFileExists(L"tree"));
    ASSERT_FALSE(image->LayerFileExists(L"back"));
    ASSERT_FALSE(image->LayerFileExists(L"kind/f1"));
    dir.Write("ui/back.jpg", "jpg bytes");
    dir.Write("ui/kind/f1.png", "png bytes");
    std::filesystem::remove(dir.Folder() / "ui/tree.png");
    int found = -1;
    EXPECT_NE(std::unique_ptr<file::ImageFileInfo>(image->OpenChild(L"back", kPictures, 6, &found)), nullptr);
    EXPECT_EQ(found, 2);
    // The name includes the folder prefix ui/.
    EXPECT_EQ(image->LayerFileName(L"back"), L"ui/back.jpg");
    EXPECT_TRUE(image->LayerFileExists(L"kind/f1"));
    EXPECT_EQ(std::unique_ptr<file::ImageFileInfo>(image->OpenChild(L"tree", kPictures, 6, nullptr)), nullptr);
    EXPECT_TRUE(image->LayerFileName(L"tree").empty());
}

// A folder that may be searched but not listed (execute permission without
// read) still gives the pictures asked for by name.
TEST_F(PsdFolderTest, APictureIsFoundInAFolderThatCannotBeListed)
{
    std::unique_ptr<file::ImageContainer> image =
        OpenWith("<Layers><Layer name=\"back\"/><Layer name=\"kind/f1\"/></Layers>");
    dir.Write("ui/back.png", "png bytes");
    dir.Write("ui/kind/f1.png", "png bytes");
    // Returns true only if all three lookups succeed. WithSearchOnlyFolders runs it while the
    // root, ui and ui/kind can be searched but not listed.
    const auto lookups = [&image] {
        return image->LayerFileExists(L"back") && image->LayerFileExists(L"kind/f1") &&
               std::unique_ptr<file::ImageFileInfo>(image->OpenChild(L"back", kPictures, 6, nullptr)) != nullptr;
    };
    EXPECT_TRUE(hvtest::WithSearchOnlyFolders({dir.Folder(), dir.Folder() / "ui", dir.Folder() / "ui/kind"}, lookups));
}

// A marker has no picture by design: the data say so, and none is looked
// for; a layer not marked is drawn from its picture.
TEST_F(PsdFolderTest, AMarkerIsSaidByTheData)
{
    std::unique_ptr<file::ImageContainer> image =
        OpenWith("<Layers><Layer name=\"spot\" marker=\"1\"/><Layer name=\"back\" marker=\"0\"/>"
                 "<Layer name=\"tree\"/></Layers>");
    // spot.png exists, yet spot must stay without a picture.
    dir.Write("ui/spot.png", "png bytes");
    struct Case
    {
        const wchar_t* layer;
        bool hasImage;
    };
    // Only marker="1" clears hasImage; "0" and an absent marker keep it.
    for (const Case& c : {Case{L"spot", false}, Case{L"back", true}, Case{L"tree", true}})
    {
        SCOPED_TRACE(std::string(c.layer, c.layer + std::wcslen(c.layer)));
        const base::ImageInfo* layer = image->FindLayer(c.layer);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->hasImage, c.hasImage);
    }
    // Even a file of its name beside it is no picture of a marker.
    EXPECT_EQ(std::unique_ptr<file::ImageFileInfo>(image->OpenChild(L"spot", kPictures, 6, nullptr)), nullptr);
}

// The picture file a damaged layer is named by: the one a picture is looked
// for by first, with its extension, whatever stands there.
TEST_F(PsdFolderTest, LayerFileNameIsTheFileThePlayerHas)
{
    struct Case
    {
        const char* what;
        std::function<void()> make;
        std::wstring name;
    };
    // Each case removes ui and reopens before make runs, so only that case's files are there. With
    // play.png and play.dds both present the .dds is named, a folder called play.png is still
    // named, and with nothing the name is empty.
    const std::vector<Case> cases = {
        {"a picture", [&] { dir.Write("ui/btn/play.png", "png bytes"); }, L"ui/btn/play.png"},
        {"a picture under an earlier extension beside it",
         [&] {
             dir.Write("ui/btn/play.png", "png bytes");
             dir.Write("ui/btn/play.dds", "dds bytes");
         },
         L"ui/btn/play.dds"},
        {"a folder in the picture's place",
         [&] { std::filesystem::create_directories(dir.Folder() / "ui/btn/play.png/inside"); }, L"ui/btn/play.png"},
        {"nothing", [] {}, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.Folder() / "ui");
        std::unique_ptr<file::ImageContainer> image = OpenWith(kLayers);
        c.make();
        EXPECT_EQ(image->LayerFileName(L"btn/play"), c.name);
    }
}

TEST_F(PsdFolderTest, AFolderInsideAPackReadsLikeALooseOne)
{
    // Mounting nq/ on data.dat lets nq/ui resolve to the pack's ui entries, with no loose folder
    // at all.
    Files()->mountTable[L"nq/"] = L"data.dat";
    hvtest::WritePack(dir.Folder() / "data.dat",
                      {{L"ui/layers.xml", "<Layers><Layer name=\"btn/ok\" ind=\"2\"/></Layers>"},
                       {L"ui/btn/ok.png", "packed png"}});
    std::unique_ptr<file::ImageContainer> image(Files()->OpenImageContainer(L"nq/ui"));
    ASSERT_TRUE(dynamic_cast<file::PsdFolder*>(image.get()));
    // The root path keeps the mount prefix and ends with a slash.
    EXPECT_EQ(image->GetRootPath(), L"nq/ui/");
    std::unique_ptr<file::ImageFileInfo> ok(image->OpenChild(L"btn/ok", kPictures, 6, nullptr));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->IsPacked());
    EXPECT_EQ(hvtest::Drain(ok->OpenStream()), "packed png");
}

TEST_F(PsdFolderTest, GroupListingsLowerCaseTheQueryOnly)
{
    std::unique_ptr<file::ImageContainer> image = OpenWith(
        "<Layers><Layer name=\"dlg/ok\"/><Layer name=\"dlg/sub/x\"/><Layer name=\"menu\"/>"
        "<Layer name=\"Dlg/ok\"/><Layer name=\"dlg/sub/y\"/><Layer name=\"dlg/sub2/z\"/><Layer name=\"Big/Only\"/>"
        "</Layers>");
    struct Case
    {
        std::wstring group;
        bool recursive;
        bool strip;
        std::vector<std::wstring> layers;
    };
    // A backslash counts as a separator and is lower-cased with the rest, so "DLG\\" lists like
    // "dlg". A recursive listing includes subgroup layers, strip false keeps full names, and the
    // empty group lists only the top-level menu.
    const std::vector<Case> layerCases = {
        {L"dlg", false, true, {L"ok"}},
        {L"DLG\\", false, true, {L"ok"}},
        {L"dlg", true, true, {L"ok", L"sub/x", L"sub/y", L"sub2/z"}},
        {L"dlg/", false, false, {L"dlg/ok"}},
        {L"", false, true, {L"menu"}},
        {L"Dlg", false, true, {L"ok"}}, // lower-cased to "dlg/": the stored "Dlg/ok" is not found
    };
    for (const Case& c : layerCases)
    {
        // "kept" is erased after the call, which checks that the listing appends to out.
        std::vector<std::wstring> out = {L"kept"};
        EXPECT_EQ(image->ListLayers(c.group, c.recursive, out, c.strip), HV_OK);
        out.erase(out.begin());
        EXPECT_EQ(out, c.layers) << std::string(c.group.begin(), c.group.end()) << c.recursive << c.strip;
    }

    std::vector<std::wstring> groups;
    // At the top level each stored spelling stays separate: Big and Dlg sort before dlg in
    // character order.
    image->ListGroups(L"", groups, true);
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"Big", L"Dlg", L"dlg"})); // each group once, in name order
    groups.clear();
    image->ListGroups(L"dlg", groups, true);
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"sub", L"sub2"}));
    groups.clear();
    // With strip false the groups keep their full path.
    image->ListGroups(L"DLG", groups, false);
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"dlg/sub", L"dlg/sub2"}));

    // A group counts when some layer lies in a group below it.
    EXPECT_TRUE(image->HasGroup(L"dlg"));
    EXPECT_TRUE(image->HasGroup(L"DLG"));
    // dlg/sub holds layers but no group, so it does not count. menu is a layer, and Big fails as
    // well.
    EXPECT_FALSE(image->HasGroup(L"dlg/sub"));
    EXPECT_FALSE(image->HasGroup(L"menu"));
    EXPECT_FALSE(image->HasGroup(L"Big"));
    // HasLayer lower-cases the query, so MENU and DLG/SUB/X match their lower-case stored names.
    EXPECT_TRUE(image->HasLayer(L"MENU"));
    EXPECT_TRUE(image->HasLayer(L"DLG/SUB/X"));
    EXPECT_FALSE(image->HasLayer(L"Big/Only")); // the query is lower-cased, the stored name is not
}

// A group's layers come in reading order, a repeated name again where it
// stands, whatever their names' order.
TEST_F(PsdFolderTest, AGroupListingKeepsTheReadingOrder)
{
    std::unique_ptr<file::ImageContainer> image = OpenWith(
        "<Layers><Layer name=\"walk/f2\"/><Layer name=\"walkabout\"/><Layer name=\"walk/f10\"/>"
        "<Layer name=\"idle/f1\"/><Layer name=\"walk/f1\"/><Layer name=\"walk/deep/f0\"/><Layer name=\"walk/f2\"/>"
        "</Layers>");
    std::vector<std::wstring> out;
    // walkabout shares "walk" but not "walk/", so it is left out; walk/deep/f0 appears only in the
    // recursive listing.
    EXPECT_EQ(image->ListLayers(L"walk", false, out, true), HV_OK);
    // f10 before f1, and f2 twice, show that the listing neither sorts nor merges.
    EXPECT_EQ(out, (std::vector<std::wstring>{L"f2", L"f10", L"f1", L"f2"}));
    out.clear();
    EXPECT_EQ(image->ListLayers(L"walk", true, out, false), HV_OK);
    EXPECT_EQ(out, (std::vector<std::wstring>{L"walk/f2", L"walk/f10", L"walk/f1", L"walk/deep/f0", L"walk/f2"}));
}

TEST_F(PsdFolderTest, AnUndecodableDocumentHasNoLayers)
{
    // Text that is no document is written as doc.psd; opened as "doc", it must still come back as
    // a PsdFile.
    dir.Write("doc.psd", "not a document");
    std::unique_ptr<file::ImageContainer> image(Files()->OpenImageContainer(L"doc"));
    ASSERT_TRUE(dynamic_cast<file::PsdFile*>(image.get()));
    EXPECT_EQ(image->GetLayerCount(), 0);
    EXPECT_EQ(image->GetLayer(0), nullptr);
    EXPECT_EQ(image->FindLayer(L"x"), nullptr);
    EXPECT_EQ(image->OpenChild(L"x", kPictures, 6, nullptr), nullptr);
    EXPECT_EQ(image->OpenStream(L"x"), nullptr);
    EXPECT_EQ(image->OpenStreamCreator(L"x"), nullptr);
    // Its list was never read: no caller takes it for a document of no layers.
    EXPECT_FALSE(image->IsListRead());
    // The list file is the document itself, and the root path is its name followed by a slash.
    EXPECT_EQ(image->ListFileName(), L"doc.psd");
    std::vector<std::wstring> out = {L"kept"};
    EXPECT_EQ(image->ListLayers(L"", true, out, true), HV_FAIL);
    EXPECT_EQ(image->ListGroups(L"", out, true), HV_FAIL);
    // Both failing listings leave the single prefilled entry alone.
    EXPECT_EQ(out.size(), 1u);
    EXPECT_FALSE(image->HasLayer(L"x"));
    EXPECT_FALSE(image->HasGroup(L""));
    EXPECT_FALSE(image->LayerFileExists(L"x"));
    EXPECT_EQ(image->GetRootPath(), L"doc.psd/");
}

TEST(ImageInfoTest, TheRectangleConstructorScales)
{
    // Position and size are multiplied by the last argument: 10, -20, 30, 41 at 0.5 give 5, -10,
    // 15 and 20.5, and the scale itself is kept.
    const base::ImageInfo info(L"a/b", 10, -20, 30, 41, 200, 7, false, true, 0.5f);
    EXPECT_EQ(info.x, 5.0f);
    EXPECT_EQ(info.y, -10.0f);
    EXPECT_EQ(info.w, 15.0f);
    EXPECT_EQ(info.h, 20.5f);
    EXPECT_EQ(info.scale, 0.5f);
    EXPECT_EQ(info.opacity, 200);
    EXPECT_FALSE(info.fromAtlas);
    EXPECT_EQ(info.du, 1.0f);
    // A default description is fully opaque, has a picture and has scale 1.
    const base::ImageInfo defaults;
    EXPECT_EQ(defaults.opacity, 255);
    EXPECT_TRUE(defaults.hasImage);
    EXPECT_EQ(defaults.scale, 1.0f);
}
}
