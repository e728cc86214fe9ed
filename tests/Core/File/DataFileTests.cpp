#include "Core/File/DataFile.h"

#include "Core/Base/FileFunctions.h"
#include "Core/Base/FileStream.h"
#include "Core/Base/TextEncoding.h"
#include "FileTestSupport.h"
#include "support/LogCapture.h"
#include "support/PackBuilder.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using file::DataKind;

constexpr DataKind kEveryKind[] = {
    DataKind::Level,     DataKind::Sheet,         DataKind::Strings, DataKind::Description,  DataKind::Font,
    DataKind::ParticleLibrary, DataKind::Shader,  DataKind::PathCache, DataKind::Animation, DataKind::Sound,
    DataKind::Music,     DataKind::Video,         DataKind::LogoList, DataKind::Picture,    DataKind::LayeredImage,
    DataKind::Pack,      DataKind::Profiles,
};

class DataFileTest : public hvtest::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        hvtest::CaptureLog();
    }

    // A file of the given size that holds no blocks: as cheap as a small one.
    void WriteSparse(const std::string& name, uint64_t size)
    {
        dir.Write(name, "");
        fs::resize_file(dir.Folder() / name, size);
    }
};

// Each kind of damage a data file can take on a player's disk, tried for every
// kind of file: refused with one log line that says why, nothing read. On a
// FIFO a read would wait for a writer, through a link as well; the sparse
// file would be read whole, a gigabyte for a few bytes on the disk. (A link
// to a device leads out of the data root: DataRootLinksTests.)
TEST_F(DataFileTest, WhatIsNoRegularFileOrTooLargeIsRefusedWithItsReason)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::wstring why;
    };
    const std::vector<Case> cases = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, L"a folder, not a file"},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, L"not a regular file"},
        {"link to a FIFO", [](const fs::path& p) {
             const fs::path fifo = p.string() + ".fifo";
             fs::remove(fifo);
             ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             fs::create_symlink(fifo.filename(), p);
         }, L"not a regular file"},
        {"link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, L"a link that leads to no file"},
        {"empty", [](const fs::path& p) { std::ofstream(p).flush(); }, L""},
        {"1 GiB sparse", [](const fs::path& p) {
             std::ofstream(p).flush();
             fs::resize_file(p, uint64_t(1) << 30);
         }, L"1073741824 bytes, above the limit "},
    };
    for (const Case& c : cases)
        for (const DataKind kind : {DataKind::Description, DataKind::Shader, DataKind::Font, DataKind::LogoList})
        {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(int(kind));
            const fs::path path = dir.Folder() / "damaged";
            fs::remove_all(path);
            c.make(path);
            hvtest::LogLines().clear();
            EXPECT_EQ(base::ReadTextFile(L"damaged", kind), "");
            EXPECT_EQ(file::OpenDataFile(L"damaged", kind), nullptr);
            EXPECT_EQ(hvtest::CountLogLinesWith(c.why.empty() ? L"damaged is empty" : L"damaged is damaged: " + c.why), 2);
            fs::remove_all(path);
        }
}

// A name looked up with extensions is named in the log as it stands on the
// disk, with the extension that found the folder or the dead link.
TEST_F(DataFileTest, WhatStandsInAFileNamesPlaceIsNamedWithItsExtension)
{
    static const wchar_t* const kExtensions[] = {L"", L".ogg", L".wav"};
    struct Case
    {
        const char* name;
        std::string file;
        std::function<void(const fs::path&)> make;
        std::wstring line;
    };
    const std::vector<Case> cases = {
        {"folder", "build.ogg", [](const fs::path& p) { fs::create_directories(p / "inside"); },
         L"build.ogg is damaged: a folder, not a file"},
        {"link loop", "click.wav", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         L"click.wav is damaged: a link that leads to no file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.Folder() / c.file;
        c.make(path);
        hvtest::LogLines().clear();
        const std::wstring base = base::Utf8ToWide(fs::path(c.file).stem().string());
        EXPECT_EQ(file::OpenDataFile(base, DataKind::Sound, kExtensions, 3), nullptr);
        EXPECT_EQ(hvtest::CountLogLinesWith(c.line), 1);
        fs::remove_all(path);
    }
}

// Every kind has its cap: a file of exactly the cap opens, one byte more is
// refused before anything is read.
TEST_F(DataFileTest, EachKindOpensUpToItsCapAndNoFurther)
{
    for (const DataKind kind : kEveryKind)
    {
        SCOPED_TRACE(int(kind));
        const uint64_t cap = file::DataCap(kind);
        ASSERT_GT(cap, 0u);
        WriteSparse("at_cap", cap);
        WriteSparse("above_cap", cap + 1);
        EXPECT_NE(file::OpenDataFile(L"at_cap", kind), nullptr);
        hvtest::LogLines().clear();
        EXPECT_EQ(file::OpenDataFile(L"above_cap", kind), nullptr);
        EXPECT_EQ(hvtest::CountLogLinesWith(L"above_cap is damaged: " + std::to_wstring(cap + 1) +
                                            L" bytes, above the limit " + std::to_wstring(cap)),
                  1);
    }
}

// A load's budget is told of every data file read whole, each kind alike,
// before a byte of it is read: once it refuses, the file is left unread,
// said once, and nothing calls it damaged. A file streamed as it plays (or
// the pack, whose entries are read one by one) costs nothing at its opening.
TEST_F(DataFileTest, AFileIsChargedToTheLoadBeforeItIsRead)
{
    constexpr uint64_t kSize = 4096;
    for (const DataKind kind : kEveryKind)
    {
        SCOPED_TRACE(int(kind));
        const bool streamed = kind == DataKind::Music || kind == DataKind::Video || kind == DataKind::Pack;
        WriteSparse("file", kSize);
        for (const bool refused : {false, true})
        {
            SCOPED_TRACE(refused ? "refused" : "taken");
            std::vector<std::pair<std::wstring, uint64_t>> charges;
            Files()->SetReadMeter([&](const std::wstring& name, uint64_t bytes) {
                charges.emplace_back(name, bytes);
                return !refused;
            });
            hvtest::LogLines().clear();
            const file::DataFileRead read = file::ReadDataFile(L"file", kind);

            using Charges = std::vector<std::pair<std::wstring, uint64_t>>;
            const Charges expected = streamed ? Charges() : Charges{{L"file", kSize}};
            EXPECT_EQ(charges, expected);
            const bool left = refused && !streamed;
            EXPECT_EQ(read.read, !left);
            EXPECT_EQ(read.bytes.size(), left ? 0u : kSize);
            EXPECT_EQ(hvtest::CountLogLinesWith(L"file not read: the files read before it cost all the load may spend"),
                      left ? 1 : 0);
            EXPECT_EQ(hvtest::CountLogLinesWith(L"damaged"), 0);
            // A reader that finds nothing in it (a list of no layers) does not call it damage either.
            hvtest::LogLines().clear();
            file::LogDamagedDataFile(L"file", L"it lists nothing");
            EXPECT_EQ(hvtest::CountLogLinesWith(L"file is damaged: it lists nothing"), left ? 0 : 1);
            Files()->SetReadMeter(nullptr);
        }
    }
}

// A missing file says nothing here (the lookup reports it); a good file, loose
// or packed, reads whole; the extensions are tried in order.
TEST_F(DataFileTest, GoodFilesReadWholeLooseAndPacked)
{
    dir.Write("loose.xml", "<a/>");
    dir.Write("sound.wav", "RIFF");
    hvtest::WritePack(dir.Folder() / "data.dat", {{L"packed.xml", "<b/>"}, {L"empty.xml", ""}});
    Files()->mountTable[L"nq/"] = L"data.dat";
    file::DataFileRead read = file::ReadDataFile(L"loose.xml", DataKind::Description);
    EXPECT_TRUE(read.read);
    EXPECT_EQ(read.bytes, "<a/>");
    read = file::ReadDataFile(L"nq/packed.xml", DataKind::Description);
    EXPECT_TRUE(read.read);
    EXPECT_EQ(read.bytes, "<b/>");
    static const wchar_t* const kExtensions[] = {L".ogg", L".wav"};
    int found = -1;
    EXPECT_NE(file::OpenDataFile(L"sound", DataKind::Sound, kExtensions, 2, &found), nullptr);
    EXPECT_EQ(found, 1);

    hvtest::LogLines().clear();
    read = file::ReadDataFile(L"missing.xml", DataKind::Description);
    EXPECT_FALSE(read.read);
    EXPECT_EQ(read.refusal, L"");
    EXPECT_EQ(hvtest::CountLogLinesWith(L"is damaged"), 0);
    // A packed file is named as the player has it: the pack, then the entry.
    // An empty file is read as empty, and said to be: its reader decides.
    read = file::ReadDataFile(L"nq/empty.xml", DataKind::Description);
    EXPECT_TRUE(read.read);
    EXPECT_EQ(read.bytes, "");
    EXPECT_EQ(hvtest::CountLogLinesWith(L"data.dat (nq/empty.xml) is empty"), 1);
}

// A pack cut after it was mounted: its entries still promise their sizes, the
// reads fall short. Nothing of such a file is taken, and the log says so.
TEST_F(DataFileTest, AReadThatFallsShortIsLoggedAndGivesNothing)
{
    const std::string whole(1000, 'x');
    const std::string pack = hvtest::BuildPack({{L"packed.xml", whole}});
    const uint64_t entryStart = pack.size() - whole.size();
    struct Case
    {
        uint64_t cutTo;
        std::wstring logged;
    };
    const std::vector<Case> cases = {
        {entryStart + 100, L"data.dat (nq/packed.xml) is damaged: cut short: 100 of 1000 bytes read"},
        {entryStart, L"data.dat (nq/packed.xml) is damaged: cut short: 0 of 1000 bytes read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cutTo);
        base::testing::TeardownSingletonsNow();
        hvtest::CaptureLog();
        hvtest::WritePack(dir.Folder() / "data.dat", {{L"packed.xml", whole}});
        Files()->mountTable[L"nq/"] = L"data.dat";
        std::unique_ptr<base::Stream> stream = file::OpenDataFile(L"nq/packed.xml", DataKind::Description);
        ASSERT_NE(stream, nullptr);
        fs::resize_file(dir.Folder() / "data.dat", c.cutTo);
        hvtest::LogLines().clear();
        std::string bytes = "stale";
        EXPECT_FALSE(file::ReadDataStream(*stream, L"nq/packed.xml", bytes));
        EXPECT_EQ(bytes, "");
        EXPECT_EQ(hvtest::CountLogLinesWith(c.logged), 1);

        // Read whole in one call, the same shows in its result.
        hvtest::LogLines().clear();
        const file::DataFileRead read = file::ReadDataFile(L"nq/packed.xml", DataKind::Description);
        EXPECT_FALSE(read.read);
        EXPECT_EQ(read.bytes, "");
        EXPECT_EQ(read.refusal, L"cut short");
        EXPECT_EQ(hvtest::CountLogLinesWith(c.logged), 1);
    }
}

// A pack that is a FIFO or a device is never read: its files are missing and
// the log names the pack.
TEST_F(DataFileTest, APackThatIsNoRegularFileIsRefused)
{
    const std::pair<const char*, std::wstring> cases[] = {
        {"fifo", L"data.dat is damaged: not a regular file"},
        {"/dev/zero", L"data.dat is refused: a link to /dev/zero leads outside the data"},
    };
    for (const auto& [target, line] : cases)
    {
        SCOPED_TRACE(target);
        base::testing::TeardownSingletonsNow();
        hvtest::CaptureLog();
        fs::remove(dir.Folder() / "data.dat");
        if (std::string(target) == "fifo")
            ASSERT_EQ(::mkfifo((dir.Folder() / "data.dat").c_str(), 0600), 0);
        else
            fs::create_symlink(target, dir.Folder() / "data.dat");
        Files()->mountTable[L"nq/"] = L"data.dat";
        EXPECT_EQ(base::ReadTextFile(L"nq/strings_en.csv", DataKind::Strings), "");
        EXPECT_EQ(hvtest::CountLogLinesWith(line), 1);
    }
}

TEST_F(DataFileTest, PlayerFileNameNamesThePackOfAMountedPath)
{
    EXPECT_EQ(file::PlayerFileName(L"nq/strings_en.csv"), L"nq/strings_en.csv");
    Files()->mountTable[L"nq/"] = L"data.dat";
    // No pack on the disk: the loose file is what the player has.
    EXPECT_EQ(file::PlayerFileName(L"nq/strings_en.csv"), L"nq/strings_en.csv");
    hvtest::WritePack(dir.Folder() / "data.dat", {{L"strings_en.csv", "a;b\n"}});
    EXPECT_EQ(file::PlayerFileName(L"nq/strings_en.csv"), L"data.dat (nq/strings_en.csv)");
    EXPECT_EQ(file::PlayerFileName(L"data/game.xml"), L"data/game.xml");
}

// The size is 32-bit: a file of 4 GiB or more must not pass for its low bits
// (5 GiB would read as 1 GiB, and 4 GiB + 10 bytes as 10).
TEST_F(DataFileTest, AFileOfFourGibibytesOrMoreIsNeverTakenForItsLowBits)
{
    WriteSparse("huge", (uint64_t(4) << 30) + 10);
    base::FileStream stream;
    ASSERT_EQ(stream.GetFile().Open(L"huge", 0, 2), HV_OK);
    EXPECT_EQ(stream.Size(), 0xFFFFFFFFu);
    EXPECT_EQ(file::OpenDataFile(L"huge", DataKind::Sheet), nullptr);
}
} // namespace
