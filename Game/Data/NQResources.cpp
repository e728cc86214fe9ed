/*
 * Keeps the process-wide list of sprite sets and owns every set in it. Lookups scan the list in
 * creation order and the first match wins. The Get methods append a new set when the scan finds
 * none, and PreloadSpriteSets appends one set per group of an image container ahead of use.
 * DeleteSpriteSets, also run by the destructor, deletes each set and empties the list.
 */
#include "Game/Data/NQResources.h"

#include "Core/Base/LookupMiss.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/NQSpriteSet.h"

#include <tinyxml2.h>

#include <memory>

namespace
{
// Put before both attribute paths so they can be compared with the paths of sets already cached.
const wchar_t* const kDataPrefix = L"nq/";

std::wstring Utf8Attribute(const tinyxml2::XMLElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return text ? base::Utf8ToWide(text) : std::wstring();
}
} // namespace

NQResources::~NQResources() { DeleteSpriteSets(); }

std::vector<base::SingletoneBase*> NQResources::GetDependencies() { return {resource::ResourceManager::Instance()}; }

NQSpriteSet* NQResources::GetSpriteSet(const std::wstring& path)
{
    if (NQSpriteSet* found = FindSpriteSet(path))
        return found;
    // Not found, so the set is built from the path and cached; a second call with the same path
    // returns this one.
    auto* set = new NQSpriteSet(path);
    mSets.push_back(set);
    return set;
}

NQSpriteSet* NQResources::GetSpriteSetFor(const tinyxml2::XMLElement* element)
{
    if (!element)
        return nullptr;
    const std::wstring psd = Utf8Attribute(element, "psd");
    const std::wstring img = Utf8Attribute(element, "img");
    if (psd.empty() && img.empty())
        return nullptr;
    const std::wstring psdPath = kDataPrefix + psd;
    const std::wstring picturePath = kDataPrefix + img;
    // An absent attribute leaves its path at the bare prefix, which every
    // other row without it shares: only named paths may match.
    for (NQSpriteSet* set : mSets)
    {
        if ((!psd.empty() && set->mPath == psdPath) || (!img.empty() && set->mPicturePath == picturePath))
            return set;
    }
    // No cached set matched, so one built from the element is cached; later rows naming the same
    // psd or img path share it.
    auto* set = new NQSpriteSet(element);
    mSets.push_back(set);
    return set;
}

void NQResources::PreloadSpriteSets(const std::wstring& path)
{
    std::unique_ptr<file::ImageContainer> container(file::FileManager::Instance()->OpenImageContainer(path));
    // A container that cannot be opened leaves the cache unchanged.
    if (!container)
        return;
    std::vector<std::wstring> groups;
    container->ListGroups(std::wstring(), groups, false);
    // No lookup comes before the append, so each call adds one set per group.
    for (const std::wstring& group : groups)
        mSets.push_back(new NQSpriteSet(container.get(), group));
}

NQSpriteSet* NQResources::FindSpriteSet(const std::wstring& path)
{
    for (NQSpriteSet* set : mSets)
    {
        if (set->mPath == path)
            return set;
    }
    return nullptr;
}

NQFrameEntry* NQResources::FindFrame(const std::wstring& setPath, const std::wstring& group, const std::wstring& name)
{
    NQSpriteSet* set = FindSpriteSet(setPath);
    NQFrameEntry* frame = set ? set->FindFrame(group, name) : nullptr;
    // A missing set and a missing frame are reported alike, keyed as set, group and name joined by
    // colons, such as path:Icons:star.
    if (!frame)
        base::ReportLookupMiss(base::LookupMissKind::Frame, setPath + L":" + group + L":" + name);
    else if (set->IsMarkerFrame(name))
        ReportMarkerDrawn(set->mListFile, name);
    return frame;
}

void NQResources::DeleteSpriteSets()
{
    // Pointers that callers still hold to these sets are no longer valid after this.
    for (NQSpriteSet* set : mSets)
        delete set;
    mSets.clear();
}
