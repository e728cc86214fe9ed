#include "Game/Data/SpriteAtlasCheck.h"

#include "Core/Base/ImageInfo.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/PictureCheck.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace
{
constexpr const wchar_t* kLayerListName = L"/layers.xml";

// Rounding in the part's fractions: shipped parts are exact to a millionth of a pixel.
constexpr float kPartPixelSlack = 1.0f;

// Why the atlas picture cannot be measured from its header; empty when it
// can, or when its kind has no header check (it is then left to the loader).
std::wstring MeasureAtlas(const std::wstring& atlas, std::optional<render::PictureSize>& size)
{
    size.reset();
    render::PictureKind kind;
    const size_t dot = atlas.rfind(L'.');
    if (dot == std::wstring::npos || !render::PictureKindOf(atlas.c_str() + dot, kind))
        return std::wstring();
    const file::DataFileRead read = file::ReadDataFile(atlas, file::DataKind::Picture);
    if (!read.read)
        return L"its atlas " + atlas + L" cannot be read";
    size = render::MeasurePicture(kind, reinterpret_cast<const unsigned char*>(read.bytes.data()), read.bytes.size());
    if (!size)
        return L"its atlas " + atlas + L" is not a picture";
    return std::wstring();
}

// The part holds the layer's pixels: a smaller one (a 1x1 atlas) is drawn
// stretched out of nothing.
bool PartHoldsLayer(const base::ImageInfo& layer, const render::PictureSize& atlas)
{
    // The layer's sides as its list gives them, before the window's scale.
    const float scale = layer.scale > 0.0f ? layer.scale : 1.0f;
    return layer.du * float(atlas.width) + kPartPixelSlack >= layer.w / scale &&
           layer.dv * float(atlas.height) + kPartPixelSlack >= layer.h / scale;
}

// A part lies inside the atlas (0..1 both ways) and has an area.
bool PartInside(const base::ImageInfo& layer)
{
    const float right = layer.u + layer.du;
    const float bottom = layer.v + layer.dv;
    return std::isfinite(right) && std::isfinite(bottom) && layer.u >= 0.0f && layer.v >= 0.0f && layer.du > 0.0f &&
           layer.dv > 0.0f && right <= 1.0f && bottom <= 1.0f;
}
} // namespace

std::wstring CheckSpriteAtlases(file::ImageContainer& set)
{
    file::FileManager* files = file::FileManager::Instance();
    // Each atlas measured once, by its header; nothing when its kind has no header check.
    std::map<std::wstring, std::optional<render::PictureSize>> found;
    // A list that is empty or was refused: every unit of the set would walk unseen.
    if (set.GetLayerCount() <= 0)
        return L"it lists no layer";
    for (int i = 0; i < set.GetLayerCount(); ++i)
    {
        const base::ImageInfo* layer = set.GetLayer(i);
        if (!layer)
            continue;
        // A frame of a negative side is drawn mirrored, out of its place.
        if (!(layer->w >= 0.0f) || !(layer->h >= 0.0f))
            return L"layer " + layer->name + L" has a negative side";
        if (!layer->fromAtlas)
            continue;
        if (!PartInside(*layer))
            return L"layer " + layer->name + L" lies outside its atlas";
        auto atlas = found.find(layer->atlasName);
        if (atlas == found.end())
        {
            if (!files->FileExists(layer->atlasName))
                return L"layer " + layer->name + L": its atlas " + layer->atlasName + L" is missing";
            std::optional<render::PictureSize> size;
            if (const std::wstring why = MeasureAtlas(layer->atlasName, size); !why.empty())
                return L"layer " + layer->name + L": " + why;
            atlas = found.emplace(layer->atlasName, size).first;
        }
        if (atlas->second && !PartHoldsLayer(*layer, *atlas->second))
            return L"layer " + layer->name + L" is larger than its part of atlas " + layer->atlasName + L" (" +
                   std::to_wstring(atlas->second->width) + L" x " + std::to_wstring(atlas->second->height) +
                   L" pixels)";
    }
    return std::wstring();
}

std::wstring FindDamagedSpriteSet()
{
    file::FileManager* files = file::FileManager::Instance();
    for (const wchar_t* folder : kSpriteSetFolders)
    {
        std::vector<std::wstring> sets;
        files->ListDirectories(folder, sets, true);
        for (const std::wstring& name : sets)
        {
            const std::wstring path = std::wstring(folder) + L"/" + name;
            const std::unique_ptr<file::ImageContainer> set(files->OpenImageContainer(path));
            if (!set)
                continue;
            if (const std::wstring why = CheckSpriteAtlases(*set); !why.empty())
            {
                file::LogDamagedDataFile(path + kLayerListName, why);
                return path + kLayerListName;
            }
        }
    }
    return std::wstring();
}
