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
// Tells a layer that its list (listFile) marks a marker where the game draws
// it as a picture: logged naming the list, and reported to the running
// application as damage. Nothing without a renderer, where nothing is drawn.
void ReportMarkerDrawn(const std::wstring& listFile, const std::wstring& layer);
// The picture of a layer the game draws, loaded by the running application.
// A layer whose picture is missing, is there but gives none, or that its list
// marks a marker, is a damaged screen: logged and reported to the
// application. Null, unreported, without a renderer.
render::Image* LoadLayerPicture(const std::wstring& layer, file::ImageContainer* container);
// Tells a layer's picture that did not load as LoadLayerPicture does: its
// file, or its list when it is marked a marker, logged and reported to the
// application; the start's spent budget instead, when it was spent.
// Nothing without a renderer, or for a layer the container does not have.
void ReportLayerPictureNotLoaded(const std::wstring& layer, file::ImageContainer* container);
// How a screen that loads a group of layers as a list uses one of them: a
// picture it draws (a panel, a star, a lesson's pointer), or a place it puts
// something in (a text, a button's bare hit area).
enum class ListedLayerUse
{
    Drawn,
    Place,
};
// The picture of a listed layer. A layer drawn is LoadLayerPicture's: marked
// a marker, it is damage as a missing picture is. A place may be a marker:
// none, unreported; one with a picture gives it.
render::Image* LoadListedLayerPicture(const std::wstring& layer, file::ImageContainer* container, ListedLayerUse use);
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
