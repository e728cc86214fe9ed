/*
 * Gives a layered image the container interface by forwarding Open to the subclass's OpenChild,
 * and builds child paths and lookup-miss paths from the owner.
 */
#include "Core/File/ImageContainer.h"

#include "Core/Base/LookupMiss.h"
#include "Core/File/FileContainer.h"
#include "Core/File/ImageFileInfo.h"

namespace file
{
ImageContainer::ImageContainer(const std::wstring& path, FileContainer* owner)
    : m_path(path)
    , m_owner(owner)
{
}

FileInfo* ImageContainer::Open(const std::wstring& name, const wchar_t* const* extensions, int count,
                               int* foundIndex)
{
    return OpenChild(name, extensions, count, foundIndex);
}

std::wstring ImageContainer::GetChildPath()
{
    return m_owner->GetRootPath() + m_path + L"/";
}

base::ImageInfo* ImageContainer::FindLayer(const std::wstring& name)
{
    base::ImageInfo* layer = LookUpLayer(name);
    // LookUpLayer reports nothing itself, so the miss is reported here under the caller's naming
    // of the layer.
    if (!layer)
        base::ReportLookupMiss(base::LookupMissKind::Layer, CallerLayerPath(name));
    return layer;
}

std::wstring ImageContainer::CallerLayerPath(const std::wstring& layer) const
{
    // With no owner the report path falls back to m_path alone instead of the owner's CallerPath.
    return (m_owner ? m_owner->CallerPath(m_path) : m_path) + L"/" + layer;
}
}
