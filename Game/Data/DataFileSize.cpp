/*
 * Opens the file through the file manager only to read its stream's size; failing to open either
 * the file or the stream answers 0.
 */
#include "Game/Data/DataFileSize.h"

#include "Core/Base/Stream.h"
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
