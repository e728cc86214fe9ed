/*
 * Reads a data file's size through the file manager and refuses sizes above a limit, logging the
 * file as damaged.
 */
#include "Game/Data/BoundedDataFile.h"

#include "Core/Base/Stream.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"

#include <memory>

uint64_t DataFileSize(const std::wstring& path)
{
    const std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->Open(path));
    if (!info)
        return 0;
    const std::unique_ptr<base::Stream> stream(info->OpenStream());
    return stream ? stream->Size() : 0;
}

bool DataFileWithin(const std::wstring& path, uint64_t maxBytes)
{
    const uint64_t size = DataFileSize(path);
    // A missing or unopenable file measures 0, so it passes this check.
    if (size <= maxBytes)
        return true;
    file::LogDamagedDataFile(path, std::to_wstring(size) + L" bytes, above the limit " + std::to_wstring(maxBytes));
    return false;
}
