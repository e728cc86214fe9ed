/*
 * Checks the text and folder helpers against a temporary data root. Files written into it, and a
 * pack mounted at "nq/", are read with and without the UTF-8 byte order mark. Folders are made
 * from paths relative to the root, from paths with backslashes or a trailing separator, and from a
 * full path.
 */
#include "Core/Base/FileFunctions.h"
#include "FileTestSupport.h"
#include "support/PackBuilder.h"

#include <filesystem>

namespace
{
using namespace std::string_literals;

class FileFunctionsTest : public hvtest::DataRootTest
{
};

TEST_F(FileFunctionsTest, ReadTextFileDropsTheByteOrderMark)
{
    dir.Write("bom.txt", "\xEF\xBB\xBFhello");
    dir.Write("two.txt", "hi");
    dir.Write("half_mark.txt", "\xEF\xBB");
    dir.Write("zero.txt", "ab\0cd"s);
    dir.Write("empty.txt", "");
    dir.Write("plain.txt", "plain text\r\n");
    hvtest::WritePack(dir.Folder() / "data.dat", {{L"packed.txt", "\xEF\xBB\xBFpacked"}});
    // The mount makes nq/packed.txt resolve inside data.dat, so the last case checks that the mark
    // is also dropped from a packed file.
    Files()->mountTable[L"nq/"] = L"data.dat";

    struct Case
    {
        std::wstring path;
        std::string text;
        bool mark;
    };
    const std::vector<Case> cases = {
        {L"bom.txt", "hello", true},
        {L"two.txt", "hi", false},
        {L"half_mark.txt", "\xEF\xBB", false},
        // A zero byte is text like any other: the lines after it are read.
        {L"zero.txt", "ab\0cd"s, false},
        {L"empty.txt", "", false},
        {L"plain.txt", "plain text\r\n", false},
        {L"missing.txt", "", false},
        {L"nq/packed.txt", "packed", true},
    };
    for (const Case& c : cases)
    {
        // The flag starts as the opposite of the expected value, so each case proves ReadTextFile
        // sets it, including for the missing file.
        bool mark = !c.mark;
        EXPECT_EQ(base::ReadTextFile(c.path, file::DataKind::Description, &mark), c.text) << std::string(c.path.begin(), c.path.end());
        EXPECT_EQ(mark, c.mark) << std::string(c.path.begin(), c.path.end());
    }
    EXPECT_EQ(base::ReadTextFile(L"bom.txt", file::DataKind::Description), "hello");

    // ReadWholeFile gives the bytes as stored, with the mark kept.
    EXPECT_EQ(base::ReadWholeFile(L"bom.txt", file::DataKind::Description), "\xEF\xBB\xBFhello");
    EXPECT_EQ(base::ReadWholeFile(L"zero.txt", file::DataKind::Description), "ab");
    EXPECT_EQ(base::ReadWholeFile(L"nq/packed.txt", file::DataKind::Description), "\xEF\xBB\xBFpacked");
    EXPECT_EQ(base::ReadWholeFile(L"missing.txt", file::DataKind::Description), "");
}

TEST_F(FileFunctionsTest, CreateDirectoriesMakesEveryMissingParent)
{
    EXPECT_EQ(base::CreateDirectories(L"a/b/c"), HV_OK);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Folder() / "a/b/c"));
    EXPECT_EQ(base::CreateDirectories(L"a\\b\\d\\"), HV_OK);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Folder() / "a/b/d"));
    EXPECT_EQ(base::CreateDirectories(L"a/b/c/"), HV_OK); // exists

    // Wide is joined straight to "x/y/", and the check finds the folder under other.Folder(), so a
    // full path outside the data root is made as given.
    hvtest::TempFolder other;
    EXPECT_EQ(base::CreateDirectories(other.Wide() + L"x/y/"), HV_OK);
    EXPECT_TRUE(std::filesystem::is_directory(other.Folder() / "x/y"));

    // A regular file where a folder is needed makes both calls fail, and so does an empty path.
    dir.Write("file", "x");
    EXPECT_EQ(base::CreateDirectories(L"file/below"), HV_FAIL);
    EXPECT_EQ(base::CreateDirectoryTree(L"file"), HV_FAIL);
    EXPECT_EQ(base::CreateDirectories(L""), HV_FAIL);
}
}
