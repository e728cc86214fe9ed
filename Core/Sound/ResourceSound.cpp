#include "Core/Sound/ResourceSound.h"

#include "Core/Base/Stream.h"
#include "Core/File/DataFile.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/SoundFileEnd.h"

#include <memory>
#include <vector>

namespace resource
{
namespace
{
const wchar_t* const kSoundExtensions[] = {L"", L".ogg", L".wav"};
const wchar_t* const kNotPlayable = L"not a sound the game can play";
const wchar_t* const kCutShort = L"cut short: only what it holds is played";
}

HVResultEnum ResourceSound::Release()
{
    return ResourceManager::Instance()->Remove<ResourceSound>(this);
}

HVResultEnum ResourceSound::DoLoad()
{
    int found = 0;
    const std::unique_ptr<base::Stream> stream =
        file::OpenNamedDataFile(GetName(), file::DataKind::Sound, kSoundExtensions, 3, &found);
    // A missing or refused file (said in the log) leaves the sample 0: the
    // sound plays nothing.
    std::string block;
    const std::wstring file = GetName() + kSoundExtensions[found];
    if (!stream || !file::ReadDataStream(*stream, file, block))
        return HV_OK;
    m_sample = BASS_SampleLoad(TRUE, block.data(), 0, static_cast<DWORD>(block.size()), 65535, 0);
    // Without a sound device nothing was decoded: the file is not to blame.
    if (!m_sample && BASS_ErrorGetCode() == BASS_ERROR_FILEFORM)
        file::LogDamagedDataFile(file, kNotPlayable);
    else if (m_sample && IsSoundCutShort(*stream))
        file::LogDamagedDataFile(file, kCutShort);
    return HV_OK;
}

HVResultEnum ResourceSound::DoUnLoad()
{
    BASS_SampleFree(m_sample);
    m_sample = 0;
    return HV_OK;
}
} // namespace resource
