/*
 * Exercises the Win32 file calls that Files.h provides, driven through their Win32 names against a
 * temporary folder on a POSIX file system. Each test opens through the fixture's Open, works the
 * handle, and checks both the returned values and GetLastError. TempDir's host-side helpers then
 * read back what actually reached disk. Cases cover positioning and short reads, dispositions and
 * their errors, path separators and UTF-8 names, access checks and invalid handles, and the types
 * of FIFOs, plain files and devices.
 */
#include "Platform/Win32/Files.h"
#include "Platform/Win32/LastError.h"
#include "support/TempDir.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

namespace
{
class FilesTest : public ::testing::Test
{
protected:
    // Joins the name to the temporary folder as a wide path and shares both read and write, with
    // no security attributes or flags.
    HANDLE Open(const std::string& name, DWORD access, DWORD disposition)
    {
        return CreateFileW(dir.WFile(name).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           disposition, 0, nullptr);
    }

    hvtest::TempDir dir;
};

TEST_F(FilesTest, WritesReadsSeeksAndSizes)
{
    HANDLE h = Open("a.bin", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &done, nullptr));
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);
    // Ten bytes written: -4 from the end gives 6, +1 from there gives 7, so a 16-byte read from 7
    // returns the 3 bytes "789".
    EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
    EXPECT_EQ(SetFilePointer(h, 1, nullptr, FILE_CURRENT), 7u);
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 3u); // short at the end of the file, still a success
    EXPECT_EQ(std::string(buffer, 3), "789");
    // At the end of the file a read still succeeds and reports 0 bytes.
    ASSERT_TRUE(ReadFile(h, buffer, 4, &done, nullptr));
    EXPECT_EQ(done, 0u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(hvtest::TempDir::ReadFile(dir.File("a.bin")), "0123456789");
}

TEST_F(FilesTest, NegativeSeekFailsAndKeepsThePosition)
{
    HANDLE h = Open("a.bin", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteFile(h, "abcdef", 6, nullptr, nullptr));
    ASSERT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    // Clearing the last error first means the check sees this call's error, not one left over from
    // an earlier call.
    SetLastError(ERROR_SUCCESS);
    // From position 2, -3 would give -1, so the seek fails; -7 from the 6-byte end fails the same
    // way, and neither moves the position.
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 2u);
    EXPECT_EQ(SetFilePointer(h, -7, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 2u);
    CloseHandle(h);
}

TEST_F(FilesTest, DispositionsAndFailuresSetTheLastError)
{
    hvtest::TempDir::WriteFile(dir.File("old.txt"), "keep");
    struct Case
    {
        std::string name;
        DWORD access;
        DWORD disposition;
        DWORD error; // ERROR_SUCCESS: the open succeeds
    };
    const Case cases[] = {
        {"missing.txt", GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"old.txt", GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS},
        {"new.txt", GENERIC_WRITE, CREATE_NEW, ERROR_SUCCESS},
        {"old.txt", GENERIC_READ, OPEN_EXISTING, ERROR_SUCCESS},
        {"", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED}, // the folder itself
        {"", GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"no/such/folder.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_FILE_NOT_FOUND},
        {"old.txt", GENERIC_READ, 77, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name + " " + std::to_string(c.disposition));
        SetLastError(ERROR_SUCCESS);
        HANDLE h = Open(c.name, c.access, c.disposition);
        EXPECT_EQ(GetLastError(), c.error);
        // A valid handle must come back exactly when no error is expected.
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.error == ERROR_SUCCESS);
        if (h != INVALID_HANDLE_VALUE)
        {
            EXPECT_TRUE(CloseHandle(h));
        }
    }
    // No case, including the refused CREATE_NEW, may have touched the existing file.
    EXPECT_EQ(hvtest::TempDir::ReadFile(dir.File("old.txt")), "keep");
}

TEST_F(FilesTest, CreateAlwaysTruncatesAndBackslashesSeparate)
{
    std::filesystem::create_directory(dir.File("sub"));
    hvtest::TempDir::WriteFile(dir.File("sub/f.txt"), "long old text");
    // The backslash must act as a folder separator, and CREATE_ALWAYS must cut the 13-byte old
    // text down to the 3 bytes written.
    HANDLE h = Open("sub\\f.txt", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteFile(h, "new", 3, nullptr, nullptr));
    CloseHandle(h);
    EXPECT_EQ(hvtest::TempDir::ReadFile(dir.File("sub/f.txt")), "new");
}

TEST_F(FilesTest, NonAsciiPathIsUtf8)
{
    const std::wstring path = dir.WFile("") + L"\u0444\u0430\u0439\u043B.txt";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // The file must appear on disk under the UTF-8 bytes of the same four characters.
    EXPECT_TRUE(hvtest::TempDir::Exists(dir.File("\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt")));
}

TEST_F(FilesTest, AccessIsEnforcedAndBadHandlesFail)
{
    hvtest::TempDir::WriteFile(dir.File("r.txt"), "data");
    HANDLE h = Open("r.txt", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // done starts at 99 so the check shows that a failed write resets it to 0.
    DWORD done = 99;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WriteFile(h, "x", 1, &done, nullptr));
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(h);
    EXPECT_EQ(hvtest::TempDir::ReadFile(dir.File("r.txt")), "data");

    char buffer[4];
    // Each call given an invalid handle must fail with its own failure value rather than act on
    // some file.
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, 4, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetFilePointer(INVALID_HANDLE_VALUE, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));
}


// A FIFO nobody writes to must not hold the open: a hostile file in a folder
// the game reads would freeze it for good.
TEST_F(FilesTest, OpeningAFifoReturnsAtOnceAndTypesTellFilesFromDevices)
{
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::promise<HANDLE> opened;
    std::future<HANDLE> result = opened.get_future();
    // The open runs on its own thread so that a blocking open shows up as a timeout rather than
    // hanging the whole test.
    std::thread reader([&] { opened.set_value(Open("fifo", GENERIC_READ, OPEN_EXISTING)); });
    const bool returned = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!returned)
    {
        // Lets the blocked open go so the test can end.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        reader.join();
        ::close(writer);
    }
    else
        reader.join();
    // The thread is joined on both paths before this assert, because destroying a still-joinable
    // std::thread ends the program.
    ASSERT_TRUE(returned) << "the open of a FIFO without writer blocked";
    HANDLE h = result.get();
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(h), FILE_TYPE_PIPE);
    char byte = 0;
    DWORD done = 1;
    EXPECT_TRUE(ReadFile(h, &byte, 1, &done, nullptr)); // no writer: the end at once
    EXPECT_EQ(done, 0u);
    CloseHandle(h);

    hvtest::TempDir::WriteFile(dir.File("plain"), "x");
    HANDLE plain = Open("plain", GENERIC_READ, OPEN_EXISTING);
    EXPECT_EQ(GetFileType(plain), FILE_TYPE_DISK);
    CloseHandle(plain);
    // /dev/zero must open and report as a character device.
    HANDLE device = CreateFileW(L"/dev/zero", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(device), FILE_TYPE_CHAR);
    CloseHandle(device);
    EXPECT_EQ(GetFileType(INVALID_HANDLE_VALUE), FILE_TYPE_UNKNOWN);
}
} // namespace
