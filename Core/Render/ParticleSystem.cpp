/*
 * Reads a particle library file into memory and hands it to the particle library. It walks the
 * library's folders recursively, registering each emitter under its base name, then loads each
 * static atlas picture as a texture. CreateEmitter hands the caller a new copy of a registered
 * emitter. The system keeps the originals and deletes them in its destructor. ReleaseTextures
 * releases and deletes the atlas images.
 */
#include "Core/Render/ParticleSystem.h"

#include "Core/Base/LogMessage.h"
#include "Core/Base/LookupMiss.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/DataFile.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Platform/Magic/Magic.h"

#include <memory>

namespace render
{
ParticleSystem::~ParticleSystem()
{
    // Only the registered originals are deleted here; copies returned by CreateEmitter are the
    // caller's.
    for (auto& entry : mEmitters)
        delete entry.second;
}

void ParticleSystem::Load(const std::string& file, Render* render)
{
    static const wchar_t* const kExtensions[] = {L"", L".ptc"};
    const std::wstring path = base::Utf8ToWide(mFolder + file);
    // The name is tried as given, then with ".ptc" appended; 2 is the number of entries in
    // kExtensions.
    file::DataFileRead read = file::ReadDataFile(path, file::DataKind::ParticleLibrary, kExtensions, 2);
    if (!read.read || read.bytes.empty())
    {
        HV_LOG(L"Particle file '%s' could not be read\n") % file::PlayerFileName(path);
        return;
    }
    // The library reads zero-terminated text: the appended zero keeps every
    // read inside the buffer.
    std::string bytes = std::move(read.bytes);
    bytes.push_back('\0');

    const int handle = Magic_OpenFileInMemory(bytes.data());
    if (handle <= 0)
    {
        HV_LOG(L"Particle file '%s' was refused by the particle library\n") % file::PlayerFileName(path);
        return;
    }
    // Starts at the root; each LoadFolder level steps back to ".." when done, so nested calls
    // return to their parent folder.
    LoadFolder(handle, "");

    const int atlasCount = Magic_GetStaticAtlasCount(handle);
    for (int i = 0; i < atlasCount; ++i)
    {
        // A picture that does not load keeps its slot, so indices stay aligned.
        Image* image = nullptr;
        MagicAtlasRecord atlas{};
        if (render && Magic_GetStaticAtlas(handle, i, &atlas) && atlas.file &&
            render->LoadTexture(base::BytesToWide(mFolder + atlas.file), nullptr, &image, nullptr) != HV_OK)
            image = nullptr;
        mAtlases.push_back(image);
    }
}

void ParticleSystem::LoadFolder(int file, const std::string& path)
{
    Magic_SetCurrentFolder(file, path.c_str());
    MagicFindRecord find{};
    for (const char* name = Magic_FindFirst(file, &find, 3); name; name = Magic_FindNext(file, &find))
    {
        const std::string item = name;
        if (!find.is_emitter)
        {
            // Entries that are not emitters are entered as folders, named relative to the current
            // one.
            LoadFolder(file, item);
            continue;
        }
        const int emitter = Magic_LoadEmitter(file, item.c_str());
        if (!emitter)
            continue;
        const size_t slash = item.rfind('/');
        // Keyed by the text after the last slash, so "a/smoke" and "b/smoke" share one slot.
        ParticleEmitter*& slot = mEmitters[slash == std::string::npos ? item : item.substr(slash + 1)];
        // A later effect of the same name replaces the earlier one, which
        // would otherwise keep its library emitter to the end.
        delete slot;
        slot = new ParticleEmitter(emitter);
        // 0 leaves the library's interpolation setting untouched; 1 turns it on, and any other
        // value turns it off.
        if (mInterpolationMode != 0)
            Magic_SetInterpolationMode(emitter, mInterpolationMode == 1);
        Magic_SetLoopMode(emitter, mLoopMode);
    }
    Magic_SetCurrentFolder(file, "..");
}

ParticleEmitter* ParticleSystem::CreateEmitter(const std::string& name)
{
    const auto it = mEmitters.find(name);
    if (it == mEmitters.end())
    {
        // An unknown name is reported as a lookup miss and yields null.
        base::ReportLookupMiss(base::LookupMissKind::Emitter, std::wstring(name.begin(), name.end()));
        return nullptr;
    }
    return new ParticleEmitter(*it->second);
}

void ParticleSystem::ReleaseTextures()
{
    for (Image* image : mAtlases)
        if (image)
        {
            image->Release();
            delete image;
        }
    // Emptied so a second call does not touch the deleted images.
    mAtlases.clear();
}
} // namespace render
