/*
 * Loads an animation resource. It reads a name, a time range and a list of layers from a file
 * through lightwave::ReadFile. It then binds each layer to a mesh object found in a .lib library
 * beside the animation, fetching and loading each library once. A failure in reading or binding
 * frees all layers and libraries, so a loaded AnimData has every mesh-bearing layer bound.
 */
#include "Framework/Animation/AnimData.h"

#include "Core/Base/Paths.h"
#include "Core/Base/ReadString.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Resource/ResourceManager.h"
#include "Framework/Lightwave/ReadFile.h"
#include "Framework/Lightwave/StreamFields.h"

#include <cmath>

namespace animation
{
namespace
{
// Such layers are kept but get no mesh object.
bool NamesNoMesh(const AnimLayer& layer)
{
    return layer.mLibraryName == "null" || layer.mLibraryName == "screen_res" || layer.mObjectName == "null";
}
} // namespace

HVResultEnum AnimData::Release() { return resource::ResourceManager::Instance()->Remove(this); }

HVResultEnum AnimData::DoLoad()
{
    HVResultEnum result = lightwave::ReadFile(GetName(), [this](base::Stream& stream) { return Read(stream); });
    if (result == HV_OK)
        result = BindObjects();
    if (result != HV_OK)
        FreeAll();
    return result;
}

HVResultEnum AnimData::DoUnLoad()
{
    FreeAll();
    return HV_OK;
}

void AnimData::FreeAll()
{
    mLayers.clear();
    mLibraries.clear();
}

HVResultEnum AnimData::Read(base::Stream& stream)
{
    // Drops anything left from an earlier load.
    FreeAll();
    uint32_t count;
    // The count is checked against kMaxLayers, and through CountFits against
    // AnimLayer::kMinFileSize, before reserve allocates for it.
    if (base::ReadString(stream, mName) != HV_OK || !lightwave::ReadFloat(stream, mStartTime) ||
        !lightwave::ReadFloat(stream, mEndTime) || !lightwave::ReadUInt32(stream, count) || count > kMaxLayers ||
        !lightwave::CountFits(stream, count, AnimLayer::kMinFileSize))
        return HV_FAIL;
    // Written so that NaN fails too.
    if (!(std::fabs(mStartTime) <= kMaxTime && std::fabs(mEndTime) <= kMaxTime && mStartTime <= mEndTime &&
          mEndTime - mStartTime <= kMaxLength))
        return HV_FAIL;
    mLayers.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Pushed before it is read, so a layer that fails midway is freed with the rest by FreeAll
        // in DoLoad.
        mLayers.push_back(std::make_unique<AnimLayer>(this));
        if (mLayers.back()->Read(stream) != HV_OK)
            return HV_FAIL;
    }
    return HV_OK;
}

HVResultEnum AnimData::BindObjects()
{
    // The resource name, not the exporter's name in the file, which may be
    // an absolute path of the machine that wrote it.
    const std::wstring directory = base::GetRelativeDirectory(GetName());
    for (const std::unique_ptr<AnimLayer>& layer : mLayers)
    {
        if (NamesNoMesh(*layer))
            continue;
        // operator[] inserts an empty handle the first time a name is seen, so layers sharing a
        // library fetch it once.
        resource::ResourceHandle<lightwave::MeshLibrary>& library = mLibraries[layer->mLibraryName];
        if (!library)
        {
            library = resource::ResourceManager::Instance()->Get<lightwave::MeshLibrary>(
                directory + base::BytesToWide(layer->mLibraryName) + L".lib");
            if (!library)
                return HV_FAIL;
        }
        if (!library->IsLoaded())
        {
            // Handed the renderer before it loads.
            library->SetRender(mRender);
            const HVResultEnum result = library->Load();
            if (result != HV_OK)
                return result;
        }
        // A missing object fails the whole load, and DoLoad then frees everything.
        layer->mObject = library->FindObject(layer->mObjectName);
        if (!layer->mObject)
            return HV_FAIL;
    }
    return HV_OK;
}
} // namespace animation
