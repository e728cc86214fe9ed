#pragma once

// Single pictures and frame entries taken from an opened layered image, for
// screens that build their own widgets.
#include <string>

namespace base
{
class ImageInfo;
}
namespace file
{
class ImageContainer;
}
namespace layer
{
class ImageLayer;
class Layer;
}
namespace render
{
class Image;
}

class NQFrameEntry;

// A picture by name, or a layer of the container, loaded by the running
// application; null without one (a level built by a test without a game).
render::Image* LoadGamePicture(const std::wstring& name, file::ImageContainer* container);
// The file a layer's picture comes from, as the player has it: its atlas, its
// document or its own file. A layer the data draw whose picture is not found
// is missing, named by where its picture was looked for. A marker has none by
// design (empty, not missing), unless the game draws the layer as a picture:
// then it is missing as its picture would be, named by its layer list.
struct LayerPictureFile
{
    std::wstring file;
    // Why it is missing (file::kMissingFile, or the layer's mark); empty when it is not.
    std::wstring missing;
};
LayerPictureFile FindLayerPictureFile(file::ImageContainer& container, const base::ImageInfo& layer, bool drawn);
// The picture of a layer the game draws, loaded by the running application.
// A layer whose picture is missing, is there but gives none, or that its list
// marks a marker, is a damaged screen: logged and reported to the
// application. Null, unreported, without a renderer.
render::Image* LoadLayerPicture(const std::wstring& layer, file::ImageContainer* container);
// The picture of a layer as its layout lists it, for screens that draw every
// layer of a group: a marker (a place for a text, a button's bare hit area)
// gives none, unreported; any other layer is LoadLayerPicture's.
render::Image* LoadListedLayerPicture(const std::wstring& layer, file::ImageContainer* container);
// A new picture owned by the caller; null when the layer is missing or no
// application runs to load it.
render::Image* LoadContainerImage(file::ImageContainer* container, const std::wstring& name);
// The layer's record, owned by the container; null when missing.
base::ImageInfo* FindContainerImage(file::ImageContainer* container, const std::wstring& name);
// Gives the layer the picture (owned) and moves it to the layer's place
// relative to the origin; a missing layer leaves the image layer as it was.
void InitImageLayerFromContainer(layer::ImageLayer* imageLayer, file::ImageContainer* container,
                                 const std::wstring& name, float originX, float originY);
// A new entry owned by the caller, never null: a missing layer gives a null
// picture, a zero rectangle and the requested name.
NQFrameEntry* CreateFrameEntryFromContainer(file::ImageContainer* container, const std::wstring& name);
// Takes the layer out of its parent without deleting it.
void DetachLayerFromParent(layer::Layer* child);
