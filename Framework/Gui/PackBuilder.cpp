/*
 * Builds a pack from a folder's loose files and writes it to a temporary file beside the pack
 * path, which is moved over the pack only once the build is verified. PackWriter first measures
 * each file and lays out offsets after the directory, then writes the directory and copies the
 * files in that same order, checking each size again, and finally reopens the result to compare
 * its length and directory. The first failure stops the chain and leaves a one-line reason in
 * mFailure. BuildPack logs that reason, deletes the temporary file and hands the reason back; a
 * test hook sees each source path just before it is copied.
 */
#include "Framework/Gui/PackBuilder.h"

#include "Core/Base/FileStream.h"
#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/NormalizePath.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/File/PackDirectory.h"
#include "Platform/Win32/Files.h"

#include <cstdint>
#include <vector>

namespace gui
{
namespace
{
// A function-local static, so the hook exists on first use; it stays empty unless
// testing::SetPackCopyHook sets it.
std::function<void(const std::wstring&)>& CopyHook()
{
    static std::function<void(const std::wstring&)> hook;
    return hook;
}

// The reader's cap: a pack it would refuse is never built.
constexpr uint64_t kLargest = file::kMaxPackBytes;

// Joins the two 32-bit halves: a high part of 1 and a low part of 16 give 4294967312.
uint64_t FileSize(file::FileHandleWin32& file)
{
    DWORD high = 0;
    const DWORD low = GetFileSize(file.GetHandle(), &high);
    return (uint64_t(high) << 32) | low;
}

// The build itself; every handle is closed when it returns.
class PackWriter
{
public:
    PackWriter(const std::wstring& folder, const std::wstring& packPath, const std::wstring& tempPath)
        : mFolder(folder), mPackPath(packPath), mTempPath(tempPath)
    {
    }

    // Each step runs only after the one before succeeds: Write needs Measure's offsets, and Verify
    // needs mLength.
    HVResultEnum Build()
    {
        HVResultEnum result = Measure();
        if (result == HV_OK)
            result = Write();
        if (result == HV_OK)
            result = Verify();
        return result;
    }

    std::wstring mFailure;

private:
    // Keeps only the latest reason and returns HV_FAIL, so a step can return this call directly.
    HVResultEnum Fail(const std::wstring& path, const std::wstring& reason)
    {
        mFailure = path + L": " + reason;
        return HV_FAIL;
    }

    // The loose files through the disk's own listing: with the pack present
    // its mount would answer for the prefix instead.
    HVResultEnum Measure()
    {
        file::FileManager* files = file::FileManager::Instance();
        std::vector<std::wstring> names;
        files->DoListFiles(mFolder, mFolder, L"", true, names, true);
        for (const std::wstring& name : names)
        {
            const std::wstring path = mFolder + name;
            // The pack and its temporary file may lie inside the folder; skipping them keeps an
            // old or half-written pack out of the new one.
            if (path == mPackPath || path == mTempPath)
                continue;
            file::FileHandleWin32 source;
            if (source.Open(path, 0, 2) != HV_OK)
                return Fail(path, L"cannot be opened");
            const uint64_t size = FileSize(source);
            if (size > kLargest)
                return Fail(path, L"is larger than a pack may be (" + std::to_wstring(kLargest) + L" bytes)");
            mDirectory.entries[name].size = uint32_t(size);
        }
        // Offsets start after the directory, which is sized only once every entry exists; a
        // 100-byte directory with files of 10 and 20 bytes gives offsets 100 and 110 and a length
        // of 130.
        uint64_t offset = mDirectory.GetSize();
        for (auto& [name, entry] : mDirectory.entries)
        {
            // The cap is checked before the sum is taken, so neither an offset nor mLength ever
            // passes kLargest.
            if (offset + entry.size > kLargest)
                return Fail(mFolder + name, L"ends past the largest pack (" + std::to_wstring(kLargest) + L" bytes)");
            entry.offset = uint32_t(offset);
            offset += entry.size;
        }
        mLength = offset;
        return HV_OK;
    }

    HVResultEnum Write()
    {
        base::FileStream pack;
        if (pack.GetFile().Open(mTempPath, 1, 0) != HV_OK)
            return Fail(mTempPath, L"cannot be created");
        // The directory goes first and the files follow in the order the offsets were laid out, so
        // each file lands at its own offset.
        if (mDirectory.Write(pack) != HV_OK)
            return Fail(mTempPath, L"its directory could not be written");
        for (const auto& [name, entry] : mDirectory.entries)
        {
            const std::wstring path = mFolder + name;
            if (CopyHook())
                CopyHook()(path);
            base::FileStream source;
            if (source.GetFile().Open(path, 0, 2) != HV_OK)
                return Fail(path, L"cannot be opened");
            // A file that grew or shrank since Measure would shift every later offset.
            if (FileSize(source.GetFile()) != entry.size)
                return Fail(path, L"changed size while the pack was built");
            if (pack.CopyFrom(source, base::Stream::kAll) != entry.size)
                return Fail(path, L"could not be copied whole");
        }
        // The data is flushed to the disk before the move that makes it the pack.
        if (!FlushFileBuffers(pack.GetFile().GetHandle()) || pack.GetFile().Close() != HV_OK)
            return Fail(mTempPath, L"could not be written to the disk");
        return HV_OK;
    }

    HVResultEnum Verify()
    {
        base::FileStream pack;
        if (pack.GetFile().Open(mTempPath, 0, 2) != HV_OK)
            return Fail(mTempPath, L"cannot be opened again");
        if (FileSize(pack.GetFile()) != mLength)
            return Fail(mTempPath, L"has the wrong length");
        file::PackDirectory read;
        // The counts are compared first, so the pairwise walk below never steps past the end of
        // the written entries.
        if (read.Read(pack) != HV_OK || read.entries.size() != mDirectory.entries.size())
            return Fail(mTempPath, L"its directory does not read back");
        auto written = mDirectory.entries.begin();
        for (const auto& [name, entry] : read.entries)
        {
            if (name != written->first || entry.size != written->second.size ||
                entry.offset != written->second.offset)
                return Fail(mTempPath, L"its directory does not read back");
            ++written;
        }
        return HV_OK;
    }

    std::wstring mFolder;
    std::wstring mPackPath;
    std::wstring mTempPath;
    file::PackDirectory mDirectory;
    uint64_t mLength = 0;
};
} // namespace

HVResultEnum BuildPack(const std::wstring& prefix, const std::wstring& packPath, std::wstring* failure)
{
    file::FileManager* files = file::FileManager::Instance();
    // Building beside the pack leaves any old pack in place until the move.
    const std::wstring tempPath = packPath + L".tmp";
    PackWriter writer(base::NormalizePath(prefix), packPath, tempPath);
    HVResultEnum result = writer.Build();
    if (result == HV_OK && files->MoveFile(tempPath, packPath) != HV_OK)
    {
        writer.mFailure = packPath + L": could not be replaced";
        result = HV_FAIL;
    }
    if (result == HV_OK)
    {
        HV_LOG(L"Pack %s built from %s\n") % packPath % prefix;
        return HV_OK;
    }
    // Measure can fail before the temporary file exists, hence the check before the delete.
    if (files->DoFileExists(tempPath, nullptr, 0, nullptr))
        files->DeleteFile(tempPath);
    HV_LOG(L"Pack %s not built: %s\n") % packPath % writer.mFailure;
    if (failure)
        *failure = writer.mFailure;
    return result;
}

namespace testing
{
void SetPackCopyHook(std::function<void(const std::wstring& sourcePath)> hook)
{
    // An empty function turns the hook off again.
    CopyHook() = std::move(hook);
}
} // namespace testing
} // namespace gui
