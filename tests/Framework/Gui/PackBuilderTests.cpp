/*
 * Tests gui::BuildPack, which gathers the loose files below a folder prefix into one pack file,
 * and gui::PackScreen, which builds a pack for each mount. The fixture works on a temporary data
 * root and reads each built pack back through file::Archiver, checking its layout as well as its
 * contents. The success cases check what ends up in the pack and that no temporary file is left. A
 * parameterised table of failures checks three things: the old pack survives, no temporary
 * remains, and the failure text names the offending path. Copy hooks that failure rows install are
 * cleared in TearDown.
 */
#include "Core/File/Archiver.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileInfo.h"
#include "Framework/Gui/PackBuilder.h"
#include "Framework/Gui/PackScreen.h"
#include "support/PackBuilder.h"
#include "tests/Core/File/FileTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
class PackBuilderTest : public hvtest::DataRootTest
{
protected:
    void TearDown() override
    {
        // Failure rows install a copy hook that captures the test's folder. Clearing it before the
        // base teardown keeps it from firing in a later test.
        gui::testing::SetPackCopyHook(nullptr);
        DataRootTest::TearDown();
    }

    // The pack read back through the file system: name -> bytes, with the
    // directory's own records checked against the file.
    std::map<std::wstring, std::string> ReadBack(const std::wstring& packPath = L"data.dat")
    {
        file::Archiver pack(L"nq/", packPath, Files());
        const file::PackDirectory& directory = pack.GetDirectory();
        std::map<std::wstring, std::string> out;
        // The directory sits at the start of the file, so the first entry begins right after it.
        // Each later entry starts where the previous one, in the map's name order, ended.
        uint32_t expectedOffset = directory.GetSize();
        for (const auto& [name, entry] : directory.entries)
        {
            EXPECT_EQ(entry.offset, expectedOffset) << "offsets follow the name order";
            expectedOffset += entry.size;
            const std::string bytes = hvtest::Drain(pack.OpenStream(name));
            EXPECT_EQ(bytes.size(), entry.size);
            out[name] = bytes;
        }
        // The last entry's end must equal the file's length, so no bytes trail the data.
        EXPECT_EQ(std::filesystem::file_size(dir.Path() / "data.dat"), expectedOffset);
        return out;
    }
};

TEST_F(PackBuilderTest, RoundTripOverNestedFoldersEmptyFilesAndWideNames)
{
    dir.Write("nq/b.txt", "bee");
    // The explicit length keeps the embedded zero bytes, which checks that contents are copied as
    // bytes rather than as C strings.
    dir.Write("nq/a/deep/z.bin", std::string("\0\1\2\3", 4));
    dir.Write("nq/a/empty.txt", "");
    // The folder and file names are UTF-8 bytes on disk, and the expected map holds them as wide
    // characters, so names are decoded when stored.
    dir.Write("nq/\xc3\xa9t\xc3\xa9/caf\xc3\xa9.txt", "accent");
    // Lies outside the nq/ prefix, so it must not appear in the pack.
    dir.Write("other/ignored.txt", "not below the prefix");
    ASSERT_EQ(gui::BuildPack(L"nq/", L"data.dat"), HV_OK);
    const std::map<std::wstring, std::string> expected = {{L"a/deep/z.bin", std::string("\0\1\2\3", 4)},
                                                          {L"a/empty.txt", ""},
                                                          {L"b.txt", "bee"},
                                                          {L"\u00e9t\u00e9/caf\u00e9.txt", "accent"}};
    EXPECT_EQ(ReadBack(), expected);
    // The pack is written to this temporary and moved into place, so none may remain after a
    // successful build.
    EXPECT_FALSE(dir.Has("data.dat.tmp"));
}

TEST_F(PackBuilderTest, ExistingPackIsReplacedAndAnEmptyPrefixGivesAnEmptyDirectory)
{
    // The old file is longer than the new pack, so a leftover tail would show up in the content
    // and length checks.
    dir.Write("data.dat", std::string(5000, 'x'));
    std::filesystem::create_directories(dir.Path() / "nq");
    ASSERT_EQ(gui::BuildPack(L"nq/", L"data.dat"), HV_OK);
    // uint32 6, "hvpack", uint32 0.
    EXPECT_EQ(dir.Read("data.dat"), std::string("\6\0\0\0hvpack\0\0\0\0", 14));
    // A missing prefix folder is an empty one.
    ASSERT_EQ(gui::BuildPack(L"missing/", L"data.dat"), HV_OK);
    EXPECT_EQ(dir.Read("data.dat").size(), 14u);
}

TEST_F(PackBuilderTest, MountedOldPackDoesNotHideTheLooseFiles)
{
    dir.Write("nq/new.txt", "loose");
    // An older pack holding only old.txt is mounted on nq/, so opens and listings under the prefix
    // go through it rather than through the folder.
    hvtest::WritePack(dir.File("data.dat"), {{L"old.txt", "packed"}});
    Files()->mountTable[L"nq/"] = L"data.dat";
    std::unique_ptr<file::FileInfo> read(Files()->Open(L"nq/old.txt"));
    ASSERT_NE(read, nullptr);
    std::vector<std::wstring> listed;
    Files()->ListFiles(L"nq/", true, listed, true);
    ASSERT_EQ(listed, std::vector<std::wstring>{L"old.txt"}) << "the mount answers for the prefix";

    // The build still gathers from the loose folder: the result holds new.txt and not the mounted
    // pack's old.txt.
    ASSERT_EQ(gui::BuildPack(L"nq/", L"data.dat"), HV_OK);
    EXPECT_EQ(ReadBack(), (std::map<std::wstring, std::string>{{L"new.txt", "loose"}}));
}

TEST_F(PackBuilderTest, PackInsideThePrefixIsLeftOut)
{
    dir.Write("nq/a.txt", "a");
    dir.Write("nq/data.dat", "old");
    dir.Write("nq/data.dat.tmp", "leftover of an interrupted build");
    // The pack path lies inside the prefix, so the old pack and the interrupted build's temporary
    // sit among the files being gathered.
    ASSERT_EQ(gui::BuildPack(L"nq/", L"nq/data.dat"), HV_OK);
    file::Archiver pack(L"nq/", L"nq/data.dat", Files());
    ASSERT_EQ(pack.GetDirectory().entries.size(), 1u);
    EXPECT_EQ(pack.GetDirectory().entries.begin()->first, L"a.txt");
    // No temporary remains, neither the stale one nor the build's own.
    EXPECT_FALSE(dir.Has("nq/data.dat.tmp"));
}

// A file of the size that holds no blocks.
void WriteSparse(hvtest::TempFolder& d, const std::string& relative, uint64_t size)
{
    // Lets the size checks run on files of gigabytes without writing their data.
    d.Write(relative, "");
    std::filesystem::resize_file(d.File(relative), size);
}

// One failing case. The name becomes the test's name, and arrange damages the folder after the
// good file and the old pack exist. packPath is where the pack is built.
struct FailureRow
{
    const char* name;
    std::function<void(hvtest::TempFolder&)> arrange;
    std::wstring packPath;
    std::string failingPath; // named in the failure text
};

class PackBuilderFailure : public PackBuilderTest, public testing::WithParamInterface<FailureRow>
{
};

TEST_P(PackBuilderFailure, KeepsTheOldPackAndLeavesNoTemporaryFile)
{
    const FailureRow& row = GetParam();
    const std::string old = "old pack bytes";
    dir.Write("nq/good.txt", "good");
    dir.Write("data.dat", old);
    row.arrange(dir);
    std::wstring failure;
    // Failure must come back as a status and a text, not as a crash or a partial pack.
    EXPECT_NE(gui::BuildPack(L"nq/", row.packPath, &failure), HV_OK);
    EXPECT_EQ(dir.Read("data.dat"), old);
    EXPECT_FALSE(dir.Has("data.dat.tmp"));
    // The last row's pack folder does not exist, so no temporary may appear there either.
    EXPECT_FALSE(dir.Has("nowhere/data.dat.tmp"));
    // The expected path is widened byte by byte, which matches only ASCII text such as these
    // paths.
    EXPECT_NE(failure.find(std::wstring(row.failingPath.begin(), row.failingPath.end())), std::wstring::npos)
        << std::string(failure.begin(), failure.end());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PackBuilderFailure,
    testing::Values(
        FailureRow{"NameNotUtf8", [](hvtest::TempFolder& d) { d.Write("nq/bad\xff.txt", "x"); }, L"data.dat",
                   "nq/bad"},
        FailureRow{"SparseFileOf4GiBAndOneByte",
                   [](hvtest::TempFolder& d) {
                       const std::string path = d.File("nq/huge.bin");
                       const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
                       ASSERT_GE(fd, 0);
                       // 2^32 + 1 bytes is one more than a 32-bit size can hold, and ftruncate
                       // makes it without writing any data.
                       ASSERT_EQ(ftruncate(fd, (off_t(1) << 32) + 1), 0);
                       close(fd);
                   },
                   L"data.dat", "nq/huge.bin"},
        // The reader takes packs of at most 2 GiB - 1 bytes: none larger is built.
        // (Were it built, the hook takes the files away before they are copied.)
        FailureRow{"SparseFileAboveTheReadersCap",
                   [](hvtest::TempFolder& d) {
                       // One byte over the cap must fail on the size alone, with the path and the
                       // reason in the text.
                       WriteSparse(d, "nq/huge.bin", file::kMaxPackBytes + 1);
                       gui::testing::SetPackCopyHook([&d](const std::wstring&) { std::remove(d.File("nq/huge.bin").c_str()); });
                   },
                   L"data.dat", "nq/huge.bin: is larger than a pack may be"},
        FailureRow{"FilesEndingPastTheReadersCap",
                   [](hvtest::TempFolder& d) {
                       // Each file alone is under the cap, but a sorts first and ends at three
                       // quarters of it. b then ends at five quarters plus the directory, so b is
                       // the file named.
                       WriteSparse(d, "nq/a.bin", file::kMaxPackBytes / 4 * 3);
                       WriteSparse(d, "nq/b.bin", file::kMaxPackBytes / 2);
                       gui::testing::SetPackCopyHook([&d](const std::wstring&) {
                           std::remove(d.File("nq/a.bin").c_str());
                           std::remove(d.File("nq/b.bin").c_str());
                       });
                   },
                   L"data.dat", "nq/b.bin: ends past the largest pack"},
        FailureRow{"FileChangesSizeBeforeItsCopy",
                   [](hvtest::TempFolder& d) {
                       // The hook rewrites the five-byte file as three bytes just before its copy,
                       // so the size measured earlier no longer matches.
                       d.Write("nq/moving.txt", "12345");
                       const std::string path = d.File("nq/moving.txt");
                       gui::testing::SetPackCopyHook([path](const std::wstring& source) {
                           if (source == L"nq/moving.txt")
                               hvtest::TempDir::WriteFile(path, "123");
                       });
                   },
                   L"data.dat", "nq/moving.txt"},
        FailureRow{"FileGrowsBeforeItsCopy",
                   [](hvtest::TempFolder& d) {
                       // Growing to seven bytes must fail as well, rather than being cut to the
                       // five bytes planned.
                       d.Write("nq/moving.txt", "12345");
                       const std::string path = d.File("nq/moving.txt");
                       gui::testing::SetPackCopyHook([path](const std::wstring& source) {
                           if (source == L"nq/moving.txt")
                               hvtest::TempDir::WriteFile(path, "1234567");
                       });
                   },
                   L"data.dat", "nq/moving.txt"},
        FailureRow{"SourceRemovedBeforeItsCopy",
                   [](hvtest::TempFolder& d) {
                       const std::string path = d.File("nq/good.txt");
                       // The hook runs for any source, and removing good.txt before its copy makes
                       // that copy fail.
                       gui::testing::SetPackCopyHook([path](const std::wstring&) { std::remove(path.c_str()); });
                   },
                   L"data.dat", "nq/good.txt"},
        FailureRow{"PackFolderMissing", [](hvtest::TempFolder&) {}, L"nowhere/data.dat", "nowhere/data.dat.tmp"}),
    [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });
} // namespace

namespace
{
TEST_F(PackBuilderTest, PackScreenBuildsEveryMountInKeyOrderAndStopsAtTheFirstFailure)
{
    // The mounts are inserted out of key order, and the assertions below show that building
    // follows the table's key order a, b, c.
    Files()->mountTable[L"c/"] = L"c.dat";
    Files()->mountTable[L"a/"] = L"a.dat";
    Files()->mountTable[L"b/"] = L"b.dat";
    dir.Write("a/one.txt", "1");
    // b's name is not UTF-8, so the second build fails: a.dat is kept, b.dat is never written and
    // c is not reached.
    dir.Write("b/bad\xff.txt", "2");
    dir.Write("c/three.txt", "3");
    gui::PackScreen screen(L"the folder is not used");
    EXPECT_NE(screen.Load(), HV_OK);
    EXPECT_TRUE(dir.Has("a.dat")) << "built before the failure, kept";
    EXPECT_FALSE(dir.Has("b.dat"));
    EXPECT_FALSE(dir.Has("c.dat")) << "not reached";
    EXPECT_NE(screen.mFailure.find(L"b/bad"), std::wstring::npos);

    // With the bad file gone, a new screen builds the remaining mounts; the folder text it is
    // given does not change which mounts are built.
    std::filesystem::remove(dir.Path() / "b" / "bad\xff.txt");
    gui::PackScreen other(L"another folder");
    EXPECT_EQ(other.Load(), HV_OK);
    EXPECT_TRUE(dir.Has("b.dat"));
    EXPECT_TRUE(dir.Has("c.dat"));
    EXPECT_EQ(other.mFolder, L"another folder");
}
} // namespace
