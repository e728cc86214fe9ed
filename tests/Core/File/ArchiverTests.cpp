/*
 * Tests file::Archiver packs reached through the mount table of the shared Files() object. SetUp
 * writes two packs into the test's data root and mounts them under "nq/" and "db/". Pack()
 * resolves a prefix back to its archiver. The tests then check folder detection, listings,
 * per-entry streams and exact name lookup. They also check how a pack is refused when it is
 * replaced by a FIFO or holds a name twice, reading the captured log for the reason.
 */
#include "Core/Base/Stream.h"
#include "Core/Base/StreamCreator.h"
#include "Core/File/Archiver.h"
#include "FileTestSupport.h"
#include "support/LogCapture.h"
#include "support/PackBuilder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
class ArchiverTest : public hvtest::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // "database" sits beside the "data/" entries so that a name merely starting with "data"
        // can be told apart from the folder.
        hvtest::WritePack(dir.Folder() / "data.dat", {{L"data/x", "xxxx"},
                                                    {L"data/sub/y", "yy"},
                                                    {L"data/sub/deeper/z", "z"},
                                                    {L"data/other/w", "w"},
                                                    {L"database", "db"}});
        // db.dat holds only "database", so "data" must not be seen as a folder there.
        hvtest::WritePack(dir.Folder() / "db.dat", {{L"database", "db"}});
        Files()->mountTable[L"nq/"] = L"data.dat";
        Files()->mountTable[L"db/"] = L"db.dat";
    }

    // Resolving the bare prefix must leave an empty remainder. Failed expectations are recorded,
    // but the pointer is still returned.
    file::Archiver* Pack(const std::wstring& prefix)
    {
        std::wstring rest;
        file::Archiver* pack = Files()->ResolveMount(prefix, rest);
        EXPECT_NE(pack, nullptr);
        EXPECT_EQ(rest, L"");
        return pack;
    }
};

TEST_F(ArchiverTest, FoldersExistOnlyBelowASlash)
{
    EXPECT_TRUE(Pack(L"nq/")->DoDirectoryExists(L"data"));
    EXPECT_TRUE(Pack(L"nq/")->DoDirectoryExists(L"data/sub"));
    EXPECT_FALSE(Pack(L"nq/")->DoDirectoryExists(L"data/x"));
    EXPECT_FALSE(Pack(L"db/")->DoDirectoryExists(L"data"));
    EXPECT_FALSE(Pack(L"db/")->DoDirectoryExists(L"database"));
}

TEST_F(ArchiverTest, ListingsFollowTheDirectory)
{
    file::Archiver* pack = Pack(L"nq/");
    struct Case
    {
        bool recursive;
        bool relative;
        std::vector<std::wstring> files;
    };
    const std::vector<Case> cases = {
        {false, true, {L"x"}},
        {true, true, {L"other/w", L"sub/deeper/z", L"sub/y", L"x"}},
        {false, false, {L"full/x"}},
    };
    for (const Case& c : cases)
    {
        // The list is pre-filled, so the expected value shows that listings append after "kept"
        // rather than clearing it.
        std::vector<std::wstring> out = {L"kept"};
        // With relative false, the first argument replaces the listed folder in the result
        // ("full/x", not "full/data/x"). Recursive results come sorted, with "other/w" first.
        EXPECT_EQ(pack->DoListFiles(L"full/", L"data/", L"", c.recursive, out, c.relative), HV_OK);
        std::vector<std::wstring> expected = {L"kept"};
        expected.insert(expected.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(out, expected) << c.recursive << c.relative;
    }

    std::vector<std::wstring> folders;
    pack->DoListDirectories(L"", L"data/", L"", folders, true);
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"other", L"sub"}));
    folders.clear();
    // Only "nq/data" is listed: "database" is a file, and deeper folders are not descended into.
    pack->DoListDirectories(L"nq/", L"", L"", folders, false);
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"nq/data"}));

    // Through the mount, with the folder normalised first.
    std::vector<std::wstring> viaMount;
    // Backslashes are turned into slashes before the mount is resolved, and the result carries the
    // full mounted path.
    Files()->ListFiles(L"nq\\data\\sub", false, viaMount, false);
    EXPECT_EQ(viaMount, (std::vector<std::wstring>{L"nq/data/sub/y"}));
}

TEST_F(ArchiverTest, EntryStreamsReadOnlyTheirOwnBytes)
{
    file::Archiver* pack = Pack(L"nq/");
    std::unique_ptr<base::Stream> x(pack->OpenStream(L"data/x"));
    std::unique_ptr<base::Stream> y(pack->OpenStream(L"data/sub/y"));
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->Size(), 4u);
    EXPECT_EQ(y->Size(), 2u);
    std::string a, b;
    char c;
    // Interleaved one byte at a time, then past the end.
    for (int i = 0; i < 6; ++i)
    {
        if (x->Read(&c, 1) == 1)
            a += c;
        if (y->Read(&c, 1) == 1)
            b += c;
    }
    EXPECT_EQ(a, "xxxx");
    EXPECT_EQ(b, "yy");

    std::unique_ptr<base::StreamCreator> creator(pack->OpenStreamCreator(L"data/sub/deeper/z"));
    ASSERT_TRUE(creator);
    base::Stream* created = nullptr;
    // Create hands the stream back through the out parameter.
    ASSERT_EQ(creator->Create(&created), HV_OK);
    EXPECT_EQ(hvtest::Drain(created), "z");
}

// The pack put back, after it was mounted, as a FIFO someone writes to: an
// entry opened then reads nothing, whichever way it is opened (a FIFO's read
// may never end), and the log names the pack each time.
TEST_F(ArchiverTest, APackReplacedByAFifoIsNotReadAgain)
{
    file::Archiver* pack = Pack(L"nq/");
    const std::filesystem::path path = dir.Folder() / "data.dat";
    std::filesystem::remove(path);
    // The FIFO takes the pack's name after it was mounted, so the archiver already holds its
    // index.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Its own reader keeps what is written; more than any entry reads.
    const int writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string written(64, 'f');
    ASSERT_EQ(::write(writer, written.data(), written.size()), ssize_t(written.size()));
    hvtest::CaptureLog();
    hvtest::LogLines().clear();

    std::unique_ptr<base::Stream> x(pack->OpenStream(L"data/x"));
    char bytes[4] = {};
    // A null stream counts as zero bytes read.
    EXPECT_EQ(x ? x->Read(bytes, sizeof bytes) : 0u, 0u);
    std::unique_ptr<base::StreamCreator> creator(pack->OpenStreamCreator(L"data/x"));
    base::Stream* created = nullptr;
    if (creator && creator->Create(&created) == HV_OK)
    {
        EXPECT_EQ(hvtest::Drain(created), "");
    }
    // One line for OpenStream and one for the creator path.
    EXPECT_EQ(hvtest::CountLogLinesWith(L"data.dat is damaged: not a regular file"), 2);
    ::close(writer);
}

TEST_F(ArchiverTest, LookupsAreExact)
{
    file::Archiver* pack = Pack(L"nq/");
    // A missing name, a case change, a backslash, a folder, a leading slash and a trailing space
    // must each miss.
    for (const wchar_t* name : {L"data/missing", L"Data/x", L"data\\x", L"data", L"/data/x", L"data/x "})
    {
        EXPECT_EQ(pack->OpenStream(name), nullptr);
        EXPECT_EQ(pack->OpenStreamCreator(name), nullptr);
        EXPECT_FALSE(pack->DoFileExists(name, nullptr, 0, nullptr));
    }
    EXPECT_EQ(pack->GetRootPath(), L"nq/");
}

// The pack's bytes with one entry name written over another of its length.
std::string WithNameTwice(std::string pack, const std::wstring& name, const std::wstring& other)
{
    // Each wide character becomes two bytes, low byte first: L"ab" gives "a\0b\0". This matches
    // how the names are found in the pack's bytes.
    const auto units = [](const std::wstring& text) {
        std::string bytes;
        for (wchar_t c : text)
            bytes += {char(c & 0xFF), char(c >> 8)};
        return bytes;
    };
    // Only the first match is overwritten, with a name of equal length, so every offset in the
    // pack stays valid. "data/y" to "data/x" swaps 12 bytes.
    pack.replace(pack.find(units(other)), other.size() * 2, units(name));
    return pack;
}

// A pack holding one name twice cannot say which file is meant: nothing in it
// opens, and the log names the pack and the name. Packs without the fault open.
TEST_F(ArchiverTest, APackHoldingANameTwiceIsRefusedWhole)
{
    struct Case
    {
        const char* what;
        std::wstring name;  // written over other; empty: the pack as built
        std::wstring other;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"as built", L"", L"", true},
        {"a file twice", L"data/x", L"data/y", false},
        {"the last name twice", L"data/sub/y", L"data/sub/z", false},
    };
    hvtest::CaptureLog();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Singletons are torn down so each case gets a fresh Files() with no pack left open from
        // before. The log capture is then installed again.
        base::testing::TeardownSingletonsNow();
        hvtest::CaptureLog();
        const std::string built =
            hvtest::BuildPack({{L"data/x", "x"}, {L"data/y", "yy"}, {L"data/sub/y", "1"}, {L"data/sub/z", "22"}});
        std::ofstream(dir.Folder() / "twice.dat", std::ios::binary | std::ios::trunc)
            << (c.name.empty() ? built : WithNameTwice(built, c.name, c.other));
        Files()->mountTable[L"tw/"] = L"twice.dat";
        file::Archiver* pack = Pack(L"tw/");
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(pack->DoFileExists(L"data/x", nullptr, 0, nullptr), c.opens);
        // A null stream drains as "<null>".
        EXPECT_EQ(hvtest::Drain(pack->OpenStream(L"data/sub/y")), c.opens ? "1" : "<null>");
        // For "as built" the name is empty, and no such line may appear.
        EXPECT_EQ(hvtest::CountLogLinesWith(L"twice.dat is damaged: it holds " + c.name + L" twice"), c.opens ? 0 : 1);
    }
}
}
