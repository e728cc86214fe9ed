// Links in the data root: followed while they stay inside it, never out of
// it, whatever reads through the data root (a file, a folder's listing, a
// layered folder's layer list, the pack).
#include "Core/Base/TextEncoding.h"
#include "Core/File/DataFile.h"
#include "Core/File/ImageContainer.h"
#include "FileTestSupport.h"
#include "support/LogCapture.h"
#include "support/PackBuilder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using file::DataKind;

class DataRootLinksTest : public hvtest::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        hvtest::CaptureLog();
        outside.Write("nq/layers.xml", kLayers);
        outside.Write("nq/strings_en.csv", "outside;1\n");
        hvtest::WritePack(outside.Folder() / "data.dat", {{L"strings_en.csv", "packed outside;1\n"}});
    }

    std::wstring Outside(const std::string& relative) const { return base::Utf8ToWide((outside.Folder() / relative).string()); }

    static std::string Read(const std::wstring& path)
    {
        const file::DataFileRead read = file::ReadDataFile(path, DataKind::Description);
        return read.read ? read.bytes : "<not read>";
    }

    static constexpr const char* kLayers =
        "<?xml version=\"1.0\"?><Layers><Layer name=\"back\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/></Layers>";
    hvtest::TempFolder outside;
};

// A file or a folder on the way that is a link leading out of the root reads
// as missing, with one line naming the file and the link, however often it is
// asked for; the file outside is never read.
TEST_F(DataRootLinksTest, ALinkLeadingOutOfTheRootIsNeverFollowed)
{
    struct Case
    {
        const char* name;
        std::string link;   // below the root
        std::string target; // where it leads
        std::wstring asked;
        std::wstring line;
    };
    const fs::path away = outside.Folder();
    const std::string up = fs::relative(away, dir.Folder()).string();
    const std::vector<Case> cases = {
        {"file linked out", "nq/strings_en.csv", (away / "nq/strings_en.csv").string(), L"nq/strings_en.csv",
         L"nq/strings_en.csv is refused: a link to " + Outside("nq/strings_en.csv") + L" leads outside the data"},
        {"folder linked out", "nq", (away / "nq").string(), L"nq/strings_en.csv",
         L"nq/strings_en.csv is refused: nq, a link to " + Outside("nq") + L", leads outside the data"},
        {"link climbing out", "nq/strings_en.csv", "../" + up + "/nq/strings_en.csv", L"nq/strings_en.csv",
         L"nq/strings_en.csv is refused: a link to ../" + base::Utf8ToWide(up) + L"/nq/strings_en.csv leads outside the data"},
        {"link to a device", "nq/strings_en.csv", "/dev/zero", L"nq/strings_en.csv",
         L"nq/strings_en.csv is refused: a link to /dev/zero leads outside the data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.Folder() / "nq");
        fs::create_directories((dir.Folder() / c.link).parent_path());
        fs::create_symlink(c.target, dir.Folder() / c.link);
        hvtest::LogLines().clear();
        EXPECT_EQ(Read(c.asked), "<not read>");
        EXPECT_EQ(file::OpenDataFile(c.asked, DataKind::Strings), nullptr);
        EXPECT_FALSE(Files()->FileExists(c.asked));
        EXPECT_EQ(hvtest::CountLogLinesWith(c.line), 1);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"is damaged"), 0);
    }
}

// Listings and layered folders go no further: a folder linked out lists
// nothing and is no folder; a link out lists as a file, as a dead link does,
// and is refused when opened.
TEST_F(DataRootLinksTest, NoListingOrLayeredFolderLeadsOut)
{
    dir.Write("nq/own.xml", "<own/>");
    fs::create_symlink(outside.Folder() / "nq", dir.Folder() / "nq/main_menu");
    fs::create_symlink(outside.Folder() / "nq/layers.xml", dir.Folder() / "nq/linked.xml");

    std::vector<std::wstring> files;
    Files()->ListFiles(L"nq", true, files, true);
    EXPECT_EQ(files, (std::vector<std::wstring>{L"linked.xml", L"main_menu", L"own.xml"}));
    files.clear();
    Files()->ListFiles(L"nq/main_menu", true, files, true);
    EXPECT_TRUE(files.empty());
    std::vector<std::wstring> folders;
    Files()->ListDirectories(L"nq", folders, true);
    EXPECT_TRUE(folders.empty());
    EXPECT_FALSE(Files()->DirectoryExists(L"nq/main_menu"));

    const std::unique_ptr<file::ImageContainer> layout(Files()->OpenImageContainer(L"nq/main_menu"));
    EXPECT_TRUE(!layout || layout->GetLayerCount() == 0);
    EXPECT_EQ(Read(L"nq/linked.xml"), "<not read>");
    EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/linked.xml is refused: a link to "), 1);
    // Listed, looked up and opened: the folder is named once, as itself.
    EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/main_menu is refused: a link to "), 1);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"refused"), 2);
}

// A pack that is a link out is no pack: its files are missing, and the line
// names the pack.
TEST_F(DataRootLinksTest, APackLinkedOutIsNotRead)
{
    fs::create_symlink(outside.Folder() / "data.dat", dir.Folder() / "data.dat");
    Files()->mountTable[L"nq/"] = L"data.dat";
    EXPECT_EQ(Read(L"nq/strings_en.csv"), "<not read>");
    EXPECT_EQ(hvtest::CountLogLinesWith(L"data.dat is refused: a link to " + Outside("data.dat")), 1);
}

// Links that stay inside the root are followed, whatever they pass through:
// a data root may share one file between two names.
TEST_F(DataRootLinksTest, LinksThatStayInsideTheRootAreFollowed)
{
    dir.Write("shared/strings.csv", "inside;1\n");
    dir.Write("shared/main_menu/layers.xml", kLayers);
    fs::create_directories(dir.Folder() / "nq");
    fs::create_symlink("../shared/strings.csv", dir.Folder() / "nq/strings_en.csv");
    fs::create_symlink("../shared/main_menu", dir.Folder() / "nq/main_menu");
    // ".." after a link goes up from where the link led.
    fs::create_symlink("main_menu/../strings.csv", dir.Folder() / "nq/again.csv");
    hvtest::WritePack(dir.Folder() / "shared/data.dat", {{L"strings_en.csv", "packed inside;1\n"}});
    fs::create_symlink("shared/data.dat", dir.Folder() / "data.dat");

    EXPECT_EQ(Read(L"nq/strings_en.csv"), "inside;1\n");
    EXPECT_EQ(Read(L"nq/again.csv"), "inside;1\n");
    const std::unique_ptr<file::ImageContainer> layout(Files()->OpenImageContainer(L"nq/main_menu"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetLayerCount(), 1);
    std::vector<std::wstring> files;
    Files()->ListFiles(L"nq/main_menu", false, files, true);
    EXPECT_EQ(files, std::vector<std::wstring>{L"layers.xml"});

    Files()->mountTable[L"nq/"] = L"data.dat";
    EXPECT_EQ(Read(L"nq/strings_en.csv"), "packed inside;1\n");
    EXPECT_EQ(hvtest::CountLogLinesWith(L"refused"), 0);
}
} // namespace
