/*
 * Loads the pictures of a layered image's layers through the running application. When one fails,
 * it works out which file the player is missing or has damaged and reports it.
 * FindLayerPictureFile decides the file and the reason, and LoadLayerPicture loads the picture and
 * hands any failure to ReportLayerPictureNotLoaded. The remaining helpers look layers up by name,
 * fill image layers and frame entries from them, or detach a layer.
 */
#include "Game/Data/ContainerImages.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/LogMessage.h"
#include "Core/File/DataFile.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Render.h"
#include "Framework/GameApplication.h"
#include "Framework/Layer/ImageLayer.h"
#include "Game/Data/NQFrameEntry.h"

render::Image* LoadGamePicture(const std::wstring& name, file::ImageContainer* container)
{
    // Without a renderer no picture loads; names and rectangles are still read.
    framework::GameApplication* application = framework::GameApplication::Current();
    // With no application or no renderer, the result is null before any file is touched.
    if (!application || !application->mRender)
        return nullptr;
    return application->LoadImage(name, container);
}

namespace
{
std::wstring MarkerDrawnReason(const std::wstring& layer)
{
    return L"layer " + layer + L" is a marker, with no picture, where one is drawn";
}
} // namespace

// The cases are tried in order: marker, atlas, document layer, the layer's own file. Past them,
// the picture is missing under the path the caller would have used. A marker that is not drawn
// returns both fields empty.
LayerPictureFile FindLayerPictureFile(file::ImageContainer& container, const base::ImageInfo& layer, bool drawn)
{
    // The mark is what is wrong: the list is named.
    if (!layer.hasImage)
        return drawn ? LayerPictureFile{container.ListFileName(), MarkerDrawnReason(layer.name)} : LayerPictureFile{};
    if (layer.fromAtlas)
        return {file::PlayerFileName(layer.atlasName), {}};
    if (layer.documentLayer)
        return {container.ListFileName(), {}};
    if (std::wstring name = container.LayerFileName(layer.name); !name.empty())
        return {std::move(name), {}};
    return {container.CallerLayerPath(layer.name), file::kMissingFile};
}

render::Image* LoadLayerPicture(const std::wstring& layer, file::ImageContainer* container)
{
    const base::ImageInfo* info = container ? container->LookUpLayer(layer) : nullptr;
    // A marker's picture is looked for nowhere: it has none.
    render::Image* picture = info && !info->hasImage ? nullptr : LoadGamePicture(layer, container);
    // A marker's null is reported too; the report names its layer list rather than a picture file.
    if (!picture)
        ReportLayerPictureNotLoaded(layer, container);
    return picture;
}

void ReportLayerPictureNotLoaded(const std::wstring& layer, file::ImageContainer* container)
{
    if (!container)
        return;
    // No renderer: nothing was asked of the file. A load given up (the
    // game is closing) asked nothing of it either.
    framework::GameApplication* application = framework::GameApplication::Current();
    // These checks come first, so a closing game or a run without a renderer logs nothing.
    if (!application || !application->mRender || application->mRender->IsLoadAbandoned())
        return;
    // Refused by a spent budget, the picture was never looked for: no damage
    // of its own, and the game says what spent the budget.
    if (application->mRender->IsLoadBudgetSpent())
    {
        // The root path and the layer name are joined as they are, and no log line is written for
        // this case.
        application->ReportDamagedData(container->GetRootPath() + layer);
        return;
    }
    const base::ImageInfo* info = container->LookUpLayer(layer);
    if (!info)
        return; // no layer of the name: the caller's to say
    const LayerPictureFile found = FindLayerPictureFile(*container, *info, true);
    // A missing file or a drawn marker logs its reason. A file that is there but yields no picture
    // logs the plain line instead.
    if (!found.missing.empty())
        file::LogDamagedDataFile(found.file, found.missing);
    else
        HV_LOG(L"Picture %s gives no picture\n") % found.file;
    application->ReportDamagedData(found.file);
}

void ReportMarkerDrawn(const std::wstring& listFile, const std::wstring& layer)
{
    framework::GameApplication* application = framework::GameApplication::Current();
    if (!application || !application->mRender || application->mRender->IsLoadAbandoned())
        return;
    file::LogDamagedDataFile(listFile, MarkerDrawnReason(layer));
    application->ReportDamagedData(listFile);
}

render::Image* LoadListedLayerPicture(const std::wstring& layer, file::ImageContainer* container, ListedLayerUse use)
{
    // A place that is a marker returns null here, before LoadLayerPicture could report it as
    // damage.
    if (use == ListedLayerUse::Place)
        if (const base::ImageInfo* info = container ? container->LookUpLayer(layer) : nullptr; info && !info->hasImage)
            return nullptr;
    return LoadLayerPicture(layer, container);
}

base::ImageInfo* FindContainerImage(file::ImageContainer* container, const std::wstring& name)
{
    return container ? container->FindLayer(name) : nullptr;
}

render::Image* LoadContainerImage(file::ImageContainer* container, const std::wstring& name)
{
    const base::ImageInfo* info = FindContainerImage(container, name);
    if (!info)
        return nullptr;
    // The picture is loaded under the record's name, not under the name requested.
    return LoadLayerPicture(info->name, container);
}

void InitImageLayerFromContainer(layer::ImageLayer* imageLayer, file::ImageContainer* container,
                                 const std::wstring& name, float originX, float originY)
{
    if (!imageLayer)
        return;
    const base::ImageInfo* info = FindContainerImage(container, name);
    if (!info)
        return;
    imageLayer->SetImage(LoadContainerImage(container, name), true);
    // The picture may be null while the record exists, and the position is still set. Example: a
    // layer at 120, 40 with origin 100, 30 lands at 20, 10.
    imageLayer->SetPosition(info->x - originX, info->y - originY, 0.0f);
}

NQFrameEntry* CreateFrameEntryFromContainer(file::ImageContainer* container, const std::wstring& name)
{
    auto* entry = new NQFrameEntry;
    // Shown and owning are set before the lookup, so a missing layer's entry has them too.
    entry->mShown = 1;
    entry->mOwnsPicture = 1;
    const base::ImageInfo* info = FindContainerImage(container, name);
    if (!info)
    {
        // Callers do not test for null: they get an empty entry of that name.
        entry->mName = name;
        HV_LOG(L"Missing layer %s in %s\n") % name % (container ? container->GetPath() : std::wstring());
        return entry;
    }
    entry->mPicture = LoadLayerPicture(info->name, container);
    entry->mRect[0] = info->x;
    entry->mRect[1] = info->y;
    entry->mRect[2] = info->w;
    entry->mRect[3] = info->h;
    entry->mName = info->name;
    entry->mLayerIndex = info->index;
    return entry;
}

void DetachLayerFromParent(layer::Layer* child)
{
    if (!child)
        return;
    layer::Layer* parent = child->GetParent();
    // A parent with no children is not asked to remove anything.
    if (!parent || parent->GetChildren().empty())
        return;
    parent->RemoveChild(child);
}
