#include "Framework/Lightwave/ReadFile.h"

#include "Core/Base/Stream.h"
#include "Core/File/DataFile.h"

#include <memory>

namespace lightwave
{
HVResultEnum ReadFile(const std::wstring& path, const std::function<HVResultEnum(base::Stream&)>& reader)
{
    const std::unique_ptr<base::Stream> stream = file::OpenDataFile(path, file::DataKind::Animation);
    if (!stream)
        return HV_FAIL;
    return reader(*stream);
}
} // namespace lightwave
