/*
 * Builds sprite sets from layered images. The layered constructors go through LoadFrames, which
 * walks kGroupNames in order, lists each group's layers in the container and makes one frame per
 * layer with its picture, rectangle and layer index. Frames are kept per group name in mFrames,
 * and layers without image data are also recorded as markers. The destructor frees the frames,
 * their pictures, the single picture and the container held in mContainer. FrameLayers and
 * IsDrawnFrame follow the same group order without building a set.
 */
#include "Game/Data/NQSpriteSet.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Image.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/ReleasePicture.h"

#include <tinyxml2.h>

#include <algorithm>

// Its 28 names match kGroupCount. The root group "" lists the layers that sit directly in the
// set's folder.
const char* const NQSpriteSet::kGroupNames[kGroupCount] = {
    "rotate", "f_00", "f_01", "f_02",  "f_03",    "f_04", "f_05",       "f_06", "f_07",  "f_08",
    "f_09",   "f_10", "f_11", "f_12",  "f_13",    "f_14", "f_15",       "blast", "idle", "shot",
    "pivot",  "fire", "s_point", "",   "base_point", "walk", "death", "special"};

namespace
{
const wchar_t* const kSpriteDataPrefix = L"nq/";
// The groups of points, no pictures by design.
const wchar_t* const kPointGroups[] = {L"s_point", L"base_point", L"pivot"};

std::wstring SpriteUtf8Attribute(const tinyxml2::XMLElement* element, const char* name)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    // A null element or a missing attribute gives an empty string.
    return text ? base::Utf8ToWide(text) : std::wstring();
}

// The layers of one frame group, below the set's folder ("" or "group/").
std::vector<std::wstring> GroupLayers(file::ImageContainer& container, const std::wstring& folder, const char* group)
{
    std::vector<std::wstring> names;
    container.ListLayers(folder + base::Utf8ToWide(group), false, names, false);
    return names;
}

void DeleteFrames(NQSpriteSet::FrameList& frames)
{
    // The set owns the pictures of its frames; the frames only carry them.
    for (NQFrameEntry* frame : frames)
    {
        ReleasePicture(frame->mPicture);
        delete frame;
    }
    frames.clear();
}
} // namespace

NQSpriteSet::NQSpriteSet(const tinyxml2::XMLElement* element)
{
    if (element)
        element->QueryIntAttribute("id", &mId);
    const std::wstring psd = SpriteUtf8Attribute(element, "psd");
    // With no "img" attribute, mPicturePath is only the prefix, and the check below then skips
    // loading a picture.
    mPicturePath = kSpriteDataPrefix + SpriteUtf8Attribute(element, "img");
    mPath = kSpriteDataPrefix + psd;
    if (!psd.empty())
    {
        mHasLayeredImage = 1;
        LoadFromFile(base::WideToUtf8(mPath));
    }
    if (mPicturePath != kSpriteDataPrefix)
        mPicture = LoadGamePicture(mPicturePath, nullptr);
}

NQSpriteSet::NQSpriteSet(const std::wstring& path) : mPath(path), mHasLayeredImage(1)
{
    LoadFromFile(base::WideToUtf8(path));
}

std::wstring NQSpriteSet::GroupSetPath(const std::wstring& group) { return kSpriteDataPrefix + group; }

NQSpriteSet::NQSpriteSet(file::ImageContainer* container, const std::wstring& group)
    : mPath(GroupSetPath(group)), mPicturePath(GroupSetPath(group))
{
    // LoadFrames stores the container in mContainer, so clearing it here keeps the destructor from
    // deleting the caller's container. The frames are read from the layers under "group/".
    LoadFrames(container, group);
    // The caller keeps the container.
    mContainer = nullptr;
}

NQSpriteSet::~NQSpriteSet()
{
    for (auto& group : mFrames)
        DeleteFrames(group.second);
    mFrames.clear();
    ReleasePicture(mPicture);
    delete mContainer;
    mContainer = nullptr;
}

void NQSpriteSet::LoadFromFile(const std::string& path)
{
    file::ImageContainer* container = file::FileManager::Instance()->OpenImageContainer(base::Utf8ToWide(path));
    // Every group gets its entry even when the image does not open.
    LoadFrames(container, std::wstring());
    mContainer = container;
}

void NQSpriteSet::LoadFrames(file::ImageContainer* container, const std::wstring& prefix)
{
    // A new container frees the one held before. Passing the same object again keeps it instead of
    // deleting it while in use.
    if (mContainer != container)
        delete mContainer;
    mContainer = container;
    mListFile = container ? container->ListFileName() : std::wstring();
    mMarkerFrames.clear();
    const std::wstring folder = prefix.empty() ? std::wstring() : prefix + L"/";
    for (const char* group : kGroupNames)
    {
        // operator[] creates the entry, so every name in kGroupNames has a list, even when the
        // container is null. Old frames are deleted first, so loading again neither leaks nor
        // doubles them.
        FrameList& frames = mFrames[group];
        DeleteFrames(frames);
        if (!container)
            continue;
        for (const std::wstring& name : GroupLayers(*container, folder, group))
        {
            auto* frame = new NQFrameEntry;
            frame->mPicture = LoadGamePicture(name, container);
            frame->mName = name;
            // A layer the container has no info for keeps the frame's default rectangle and index.
            if (const base::ImageInfo* info = container->FindLayer(name))
            {
                frame->mRect[0] = info->x;
                frame->mRect[1] = info->y;
                frame->mRect[2] = info->w;
                frame->mRect[3] = info->h;
                frame->mLayerIndex = info->index;
                if (!info->hasImage)
                    mMarkerFrames.insert(name);
            }
            frames.push_back(frame);
        }
    }
}

std::vector<std::wstring> NQSpriteSet::FrameLayers(file::ImageContainer& container, const std::wstring& prefix)
{
    const std::wstring folder = prefix.empty() ? std::wstring() : prefix + L"/";
    std::vector<std::wstring> all;
    for (const char* group : kGroupNames)
    {
        const std::vector<std::wstring> names = GroupLayers(container, folder, group);
        all.insert(all.end(), names.begin(), names.end());
    }
    return all;
}

bool NQSpriteSet::IsDrawnFrame(const std::wstring& prefix, const std::wstring& layer, bool rotates)
{
    // Example: with prefix "tower", "tower/idle/01" becomes "idle/01", whose group "idle" is
    // drawn. "tower/01" has no slash left, so it is a root frame and follows rotates.
    // "tower/pivot/a" is a point group and is not drawn. std::min keeps substr in range when the
    // layer is shorter than the prefix.
    const std::wstring inSet = prefix.empty() ? layer : layer.substr(std::min(layer.size(), prefix.size() + 1));
    const size_t frame = inSet.rfind(L'/');
    if (frame == std::wstring::npos)
        return rotates; // the root group's
    const std::wstring group = inSet.substr(0, frame);
    // Everything before the last slash is the group, so a nested "a/b/c" is checked as group
    // "a/b".
    return std::find(std::begin(kPointGroups), std::end(kPointGroups), group) == std::end(kPointGroups);
}

NQFrameEntry* NQSpriteSet::FindFrame(const std::wstring& group, const std::wstring& name)
{
    // mFrames is keyed by narrow UTF-8 names, so the wide group name is converted first.
    const auto found = mFrames.find(base::WideToUtf8(group));
    if (found == mFrames.end())
        return nullptr;
    for (NQFrameEntry* frame : found->second)
    {
        if (frame->mName == name)
            return frame;
    }
    return nullptr;
}

const NQSpriteSet::FrameList& NQSpriteSet::GetFrames(const std::string& group) const
{
    // The static empty list lets the returned reference stay valid for an unknown group.
    static const FrameList kNone;
    const auto found = mFrames.find(group);
    return found == mFrames.end() ? kNone : found->second;
}
