#include "Game/Data/SpriteAtlasCheck.h"

#include "Core/Base/ImageInfo.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace
{
constexpr const wchar_t* kLayerListName = L"/layers.xml";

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
    std::set<std::wstring> found;
    for (int i = 0; i < set.GetLayerCount(); ++i)
    {
        const base::ImageInfo* layer = set.GetLayer(i);
        if (!layer || !layer->fromAtlas)
            continue;
        if (!PartInside(*layer))
            return L"layer " + layer->name + L" lies outside its atlas";
        if (found.count(layer->atlasName) == 0)
        {
            if (!files->FileExists(layer->atlasName))
                return L"layer " + layer->name + L": its atlas " + layer->atlasName + L" is missing";
            found.insert(layer->atlasName);
        }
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
