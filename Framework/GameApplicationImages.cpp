// Pictures and picture layers for the game and the toolkit.
#include "Core/Base/ImageInfo.h"
#include "Core/Base/LogMessage.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Framework/GameApplication.h"
#include "Framework/Layer/ImageLayer.h"

namespace framework
{
// Writes the name to the log and nothing else, so the start goes on to return the renderer's
// failure unless a game overrides this.
void GameApplication::ReportDamagedData(const std::wstring& name)
{
    HV_LOG(L"Damaged data: %s\n") % name;
}

void GameApplication::ReportSlowStart(const std::wstring& costliest)
{
    HV_LOG(L"Slow start: %s\n") % costliest;
}

// No record is asked for; any result but HV_OK gives null, whatever the renderer may have left in
// image.
render::Image* GameApplication::LoadImage(const std::wstring& name, file::ImageContainer* container)
{
    render::Image* image = nullptr;
    if (mRender->LoadTexture(name, container, &image, nullptr) != HV_OK)
        return nullptr;
    return image;
}

void GameApplication::ReportLayerPictureRefused(const std::wstring&, file::ImageContainer*) {}

HVResultEnum GameApplication::LoadLayerImage(const std::wstring& name, file::ImageContainer* container,
                                             render::Image** out, base::ImageInfo* info)
{
    // A marker's picture is looked for nowhere: it has none.
    const base::ImageInfo* listed = container ? container->LookUpLayer(name) : nullptr;
    // A layer the container lists without a picture fails without asking the renderer, while a
    // name it does not list, or a call without a container, still goes to the renderer.
    HVResultEnum result = listed && !listed->hasImage ? HV_FAIL : mRender->LoadTexture(name, container, out, info);
    // A success that hands back no picture counts as a failure, so HV_OK always comes with a
    // non-null *out.
    if (result == HV_OK && !*out)
        result = HV_FAIL;
    // Every failure path, the marker's included, is reported before the result goes back.
    if (result != HV_OK)
        ReportLayerPictureRefused(name, container);
    return result;
}

HVResultEnum GameApplication::CreateImageLayer(const std::wstring& name, file::ImageContainer* container,
                                               layer::ImageLayer** out, base::ImageInfo* info)
{
    render::Image* image = nullptr;
    base::ImageInfo loaded;
    // The record is filled into a local copy, so the position below is known even when the caller
    // passes no info.
    if (const HVResultEnum result = LoadLayerImage(name, container, &image, &loaded); result != HV_OK)
        return result;
    auto* created = new layer::ImageLayer;
    created->SetHitRectEnabled(true);
    created->SetImage(image, true);
    // Placed at the record's x and y; the layer keeps the z it was constructed with.
    created->SetPosition(float(loaded.x), float(loaded.y), created->mPosition.z);
    if (info)
        *info = loaded;
    *out = created;
    return HV_OK;
}
} // namespace framework
