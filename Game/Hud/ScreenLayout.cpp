#include "Game/Hud/ScreenLayout.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/LogMessage.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Framework/GameApplication.h"

#include <cmath>
#include <memory>
#include <set>

namespace
{
constexpr const wchar_t* kScreenLayerList = L"/layers.xml";
constexpr const wchar_t* kLayeredDocumentExtension = L".psd";

// A layer this many screens wide or tall is no part of a screen: drawn, it
// would stretch over the whole of it and cover every button.
constexpr float kMaxLayerScreens = 4.0f;

// Why a layer cannot be drawn where the screen puts it: every layer has an
// area no larger than a few screens, and some of it lies on the screen (in
// the layout's own units).
std::wstring CheckLayerPlace(const base::ImageInfo& layer)
{
    const float scale = layer.scale * file::FileManager::Instance()->imageScale;
    const float width = kScreenLayoutWidth * scale;
    const float height = kScreenLayoutHeight * scale;
    const bool finite = std::isfinite(layer.x) && std::isfinite(layer.y) && std::isfinite(layer.w) &&
                        std::isfinite(layer.h);
    if (!finite || !(layer.w > 0.0f) || !(layer.h > 0.0f))
        return L"layer " + layer.name + L" has no area";
    if (layer.w > width * kMaxLayerScreens || layer.h > height * kMaxLayerScreens)
        return L"layer " + layer.name + L" is far larger than the screen";
    if (layer.x >= width || layer.y >= height || layer.x + layer.w <= 0.0f || layer.y + layer.h <= 0.0f)
        return L"layer " + layer.name + L" lies off the screen";
    return std::wstring();
}
} // namespace

std::wstring CheckScreenLayout(file::ImageContainer& layout)
{
    if (!layout.IsListRead())
        return L"its layer list cannot be read";
    const int count = layout.GetLayerCount();
    if (count <= 0)
        return L"it lists no layer";
    std::set<std::wstring> names;
    for (int i = 0; i < count; ++i)
    {
        const base::ImageInfo* layer = layout.GetLayer(i);
        if (!layer)
            continue;
        // Found by name, the second of two would never be drawn or pressed.
        if (!names.insert(layer->name).second)
            return L"layer " + layer->name + L" twice";
        if (std::wstring why = CheckLayerPlace(*layer); !why.empty())
            return why;
    }
    return std::wstring();
}

std::wstring FindMissingScreenLayer(file::ImageContainer& layout, std::span<const wchar_t* const> needed)
{
    for (const wchar_t* name : needed)
        if (!layout.HasLayer(name))
            return L"no layer " + std::wstring(name);
    return std::wstring();
}

file::ImageContainer* OpenScreenLayout(const std::wstring& path)
{
    std::unique_ptr<file::ImageContainer> layout(file::FileManager::Instance()->OpenImageContainer(path));
    if (!layout)
        return nullptr;
    if (const std::wstring why = CheckScreenLayout(*layout); !why.empty())
    {
        file::LogDamagedDataFile(ScreenLayoutFileName(path), why);
        return nullptr;
    }
    return layout.release();
}

std::wstring ScreenLayoutFileName(const std::wstring& path)
{
    file::FileManager* files = file::FileManager::Instance();
    // A folder wins over a document of the same name, as when it is opened.
    if (files->DirectoryExists(path))
        return path + kScreenLayerList;
    const std::wstring document = path + kLayeredDocumentExtension;
    if (files->FileExists(document))
        return document;
    return path;
}

file::ImageContainer* OpenScreenLayoutOrReport(const std::wstring& path)
{
    file::ImageContainer* layout = OpenScreenLayout(path);
    if (layout)
        return layout;
    const std::wstring file = ScreenLayoutFileName(path);
    HV_LOG(L"screen layout %s cannot be opened or cannot make its screen\n") % file;
    if (framework::GameApplication* application = framework::GameApplication::Current())
        application->ReportDamagedData(file);
    return nullptr;
}
