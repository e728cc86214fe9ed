#include "Framework/Lightwave/ReadFile.h"

#include "Core/Base/Stream.h"
#include "Core/File/DataFile.h"

#include <memory>

namespace lightwave
{
namespace
{
const wchar_t* const kUnreadable = L"cut short or not of its format: left out";
}

HVResultEnum ReadFile(const std::wstring& path, const std::function<HVResultEnum(base::Stream&)>& reader)
{
    // The game plays on without an animation or a mesh library, but says so.
    const std::unique_ptr<base::Stream> stream = file::OpenNamedDataFile(path, file::DataKind::Animation);
    if (!stream)
        return HV_FAIL;
    const HVResultEnum result = reader(*stream);
    if (result != HV_OK)
        file::LogDamagedDataFile(path, kUnreadable);
    return result;
}
} // namespace lightwave
