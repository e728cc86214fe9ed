#include "Game/Level/NeededPictures.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceTexture.h"
#include "Framework/GameApplication.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Level/CheckedPictures.h"
#include "Game/Data/NQSpellEntry.h"
#include "Game/Data/NQSpellTable.h"
#include "Game/Data/NQSpriteSet.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Data/ReleasePicture.h"
#include "Game/Data/SpriteAtlasCheck.h"
#include "Game/StartupPictures.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace
{
// What a sprite set made from a sheet row without a picture of its own holds as its path.
constexpr const wchar_t* kNoSheetPicture = L"nq/";
constexpr const wchar_t* kShowsNothing = L"every pixel of its frames is transparent";
constexpr const wchar_t* kListNotRead = L"its layer list cannot be read";
constexpr const wchar_t* kNoGround = L"it lists no picture to draw";

std::unique_ptr<file::ImageContainer> OpenLayered(const std::wstring& path)
{
    return std::unique_ptr<file::ImageContainer>(file::FileManager::Instance()->OpenImageContainer(path));
}

// The frames of a sprite set's group (its folder in the layer names) are
// drawn one after another: an animation, a row of the HUD's parts.
std::wstring FramesOf(const std::wstring& container, const std::wstring& layer)
{
    const size_t group = layer.rfind(L'/');
    return container + L"/" + (group == std::wstring::npos ? std::wstring() : layer.substr(0, group));
}

// The layered image's layer list, to be read before its layers count.
void AddLayerList(const std::wstring& image, std::vector<NeededPicture>& needed, bool ground = false)
{
    needed.push_back({image, std::wstring(), std::wstring(), ground});
}

// The paths of the sets whose units rotate: their root groups are drawn.
using RotatingSets = std::set<std::wstring>;

// Every frame the sets of the layered image load, each top-level group a set.
void AddSpriteSetFolder(const std::wstring& folder, const RotatingSets& rotating, std::vector<NeededPicture>& needed)
{
    const auto sheet = OpenLayered(folder);
    if (!sheet)
        return; // the layout is the sprite-set check's to name
    AddLayerList(folder, needed);
    std::vector<std::wstring> groups;
    sheet->ListGroups(std::wstring(), groups, false);
    for (const std::wstring& group : groups)
    {
        const bool rotates = rotating.count(NQSpriteSet::GroupSetPath(group)) != 0;
        for (const std::wstring& layer : NQSpriteSet::FrameLayers(*sheet, group))
            needed.push_back(
                {folder, layer, FramesOf(folder, layer), false, NQSpriteSet::IsDrawnFrame(group, layer, rotates)});
    }
}

// A set a sheet row names: its layered image's frames and its own picture. A
// group of a sprite-set folder, found by the row's name, is the folder's.
void AddSheetSpriteSet(const NQSpriteSet& set, const RotatingSets& rotating, std::vector<NeededPicture>& needed)
{
    if (set.mHasLayeredImage)
        if (const auto image = OpenLayered(set.mPath))
        {
            AddLayerList(set.mPath, needed);
            const bool rotates = rotating.count(set.mPath) != 0;
            for (const std::wstring& layer : NQSpriteSet::FrameLayers(*image, std::wstring()))
                needed.push_back({set.mPath, layer, FramesOf(set.mPath, layer), false,
                                  NQSpriteSet::IsDrawnFrame(std::wstring(), layer, rotates)});
        }
    const bool folderGroup = !set.mHasLayeredImage && set.mPicturePath == set.mPath;
    if (!folderGroup && set.mPicturePath != kNoSheetPicture)
        needed.push_back({std::wstring(), set.mPicturePath, std::wstring()});
}

// The file a picture comes from as the player has it: the atlas of a part,
// a layer's own file, the file found for a path; empty for a marker (no
// picture by design). A picture the data name and the disk lacks is missing.
LayerPictureFile PictureFile(const NeededPicture& picture, file::ImageContainer* container)
{
    if (!container)
    {
        int found = 0;
        const bool exists = file::FileManager::Instance()->FileExists(
            picture.name, resource::ResourceTexture::GetExtensions(), resource::ResourceTexture::GetExtensionCount(),
            &found);
        const std::wstring extension = exists ? resource::ResourceTexture::GetExtensions()[found] : L"";
        return {file::PlayerFileName(picture.name + extension), {}};
    }
    const base::ImageInfo* layer = container->FindLayer(picture.name);
    if (!layer)
        return {};
    return FindLayerPictureFile(*container, *layer, picture.drawn);
}

// Whether the layered image's top level holds a layer drawn from a picture:
// one of markers alone draws nothing.
bool HasTopPicture(file::ImageContainer& container)
{
    std::vector<std::wstring> layers;
    container.ListLayers(std::wstring(), false, layers, false);
    return std::any_of(layers.begin(), layers.end(), [&container](const std::wstring& name) {
        const base::ImageInfo* layer = container.LookUpLayer(name);
        return layer && layer->hasImage;
    });
}

// Whether a group of frames shows anything, named by its first file.
struct FramesShown
{
    std::wstring frames;
    std::wstring file;
    // The file the loader read for the first frame, as the renderer remembers it.
    std::wstring loaded;
    bool shows = false;
};

// The file the loader judged for the picture: an atlas part's is its atlas.
std::wstring LoadedFile(const render::Image& picture)
{
    const resource::ResourceTexture* texture = picture.GetResource();
    if (!texture)
        return std::wstring();
    const auto& atlas = texture->GetAtlasParent();
    return atlas ? atlas->GetPictureFile() : texture->GetPictureFile();
}

// Whether any pixel of the picture shows: its hit mask holds the pixels that
// are not (nearly) transparent.
bool ShowsAnyPixel(const render::Image& picture)
{
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (picture.HitTest(x, y))
                return true;
    return false;
}
} // namespace

std::vector<NeededPicture> PlayPictures(const NQUnitDatabase* units, const NQSpellTable* spells)
{
    std::vector<NeededPicture> needed;
    std::vector<const NQSpriteSet*> sets;
    RotatingSets rotating;
    const auto addUnit = [&sets, &rotating](const NQUnitProto* proto) {
        if (!proto->spriteSet)
            return; // drawn from no set
        sets.push_back(proto->spriteSet);
        if (proto->rotating)
            rotating.insert(proto->spriteSet->mPath);
    };
    if (units)
        for (const NQUnitProto* proto : units->mProtos)
        {
            addUnit(proto);
            for (const NQUnitProto* child : proto->children)
                addUnit(child);
        }
    std::vector<std::wstring> folders(std::begin(startup::kUnitSpriteFolders), std::end(startup::kUnitSpriteFolders));
    // Every set beside the shipped ones is loaded as a set too.
    for (const wchar_t* parent : kSpriteSetFolders)
    {
        std::vector<std::wstring> sets;
        file::FileManager::Instance()->ListDirectories(parent, sets, true);
        for (const std::wstring& set : sets)
            if (const std::wstring folder = std::wstring(parent) + L"/" + set;
                std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(folder);
    }
    for (const std::wstring& folder : folders)
        AddSpriteSetFolder(folder, rotating, needed);
    // A set is shared by the rows that name the same picture.
    std::vector<const NQSpriteSet*> seen;
    for (const NQSpriteSet* set : sets)
    {
        if (std::find(seen.begin(), seen.end(), set) != seen.end())
            continue;
        seen.push_back(set);
        AddSheetSpriteSet(*set, rotating, needed);
    }
    if (spells)
        for (const NQSpellEntry* spell : spells->mEntries)
            for (const std::string* path : {&spell->firstPicturePath, &spell->secondPicturePath})
                if (!path->empty())
                    needed.push_back({std::wstring(), base::Utf8ToWide(*path), std::wstring()});
    return needed;
}

std::vector<NeededPicture> SceneryPictures(const std::wstring& folder, file::ImageContainer* scenery)
{
    std::vector<NeededPicture> needed;
    if (folder.empty())
        return needed; // the level names none
    // Named by the level, it must open: a scenery missing draws nothing.
    AddLayerList(folder, needed, true);
    needed.back().read = scenery;
    if (!scenery)
        return needed;
    // Every layer, those of groups too: a picture layer renamed out of the
    // top level ("../bg", "x/bg") would otherwise go undrawn unsaid.
    std::vector<std::wstring> layers;
    scenery->ListLayers(std::wstring(), true, layers, false);
    // The level draws each layer of the top level as a picture; those of
    // groups are its points (the effects' anchors).
    for (const std::wstring& layer : layers)
    {
        needed.push_back({folder, layer, std::wstring(), false, layer.find(L'/') == std::wstring::npos});
        needed.back().read = scenery;
    }
    return needed;
}

std::wstring FindUndrawnPicture(const std::vector<NeededPicture>& pictures, CheckedPictures* kept)
{
    // Without a renderer no picture loads, and none is drawn.
    framework::GameApplication* application = framework::GameApplication::Current();
    if (!application || !application->mRender)
        return std::wstring();
    std::map<std::wstring, std::unique_ptr<file::ImageContainer>> containers;
    std::vector<FramesShown> groups;
    const auto refuse = [&](const std::wstring& file, const std::wstring& why) {
        if (kept)
            kept->Release();
        // A load's spent budget left it unread: no damage of its own, and
        // the load says what spent it.
        if (!application->mRender->IsLoadBudgetSpent())
            file::LogDamagedDataFile(file, why);
        return file;
    };
    for (const NeededPicture& picture : pictures)
    {
        file::ImageContainer* container = nullptr;
        if (!picture.container.empty())
        {
            if (picture.read)
                container = *picture.read;
            else
            {
                auto opened = containers.find(picture.container);
                if (opened == containers.end())
                    opened = containers.emplace(picture.container, OpenLayered(picture.container)).first;
                container = opened->second.get();
            }
            if (!container)
            {
                // A layout of sprites that does not open is named by the layout checks.
                if (!picture.ground)
                    continue;
                return refuse(file::PlayerFileName(picture.container), file::kMissingFile);
            }
            if (picture.name.empty())
            {
                // Its layers would count as none, and nothing of it be drawn.
                if (!container->IsListRead())
                    return refuse(file::PlayerFileName(container->ListFileName()), kListNotRead);
                if (picture.ground && !HasTopPicture(*container))
                    return refuse(file::PlayerFileName(container->ListFileName()), kNoGround);
                continue;
            }
        }
        const auto [file, missing] = PictureFile(picture, container);
        if (!missing.empty())
            return refuse(file, missing);
        if (file.empty())
            continue;
        // An animation counts whole, wherever its frames are cut from; a
        // picture of its own counts alone, even as a part of an atlas.
        const std::wstring frames =
            !picture.frames.empty() ? picture.frames : container ? picture.container + L"/" + picture.name : file;
        auto shown = std::find_if(groups.begin(), groups.end(),
                                  [&frames](const FramesShown& group) { return group.frames == frames; });
        if (shown == groups.end())
            shown = groups.insert(groups.end(), {frames, file, std::wstring(), false});
        render::Image* loaded = LoadGamePicture(picture.name, container);
        if (!loaded)
            return refuse(file, L"it gives no picture");
        if (shown->loaded.empty())
            shown->loaded = LoadedFile(*loaded);
        // One frame that shows is enough: an animation may fade to nothing,
        // and frames half transparent are drawn as they are.
        if (!shown->shows)
            shown->shows = ShowsAnyPixel(*loaded);
        if (kept)
            kept->Keep(loaded);
        else
            ReleasePicture(loaded);
    }
    for (const FramesShown& group : groups)
    {
        if (group.shows)
            continue;
        file::LogDamagedDataFile(group.file, kShowsNothing);
        // Asked again (the level tapped again), it is refused without reading it.
        if (!group.loaded.empty())
            application->mRender->GetUndrawablePictures().Remember(group.loaded, kShowsNothing);
        if (kept)
            kept->Release();
        return group.file;
    }
    return std::wstring();
}
