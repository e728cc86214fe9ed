/*
 * Presents a decoded layered image document as a container of named layers. The first constructor
 * decodes the file through its owner, except inside a pack; the second takes a document already
 * decoded. Both then call ReadLayers, which fills the name map and the reading-order list that
 * every lookup answers from. OpenStream gives a memory stream over one layer's pixels. Queries
 * about separate picture files always answer no, and listing only reports whether a document was
 * decoded.
 */
#include "Core/File/PsdFile.h"

#include "Core/App/Application.h"
#include "Core/Base/LookupMiss.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Base/Paths.h"
#include "Core/Base/Stream.h"
#include "Core/Base/StreamFile.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileContainer.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/PsdFileName.h"
#include "Psd/PsdTypes.h"

namespace file
{
PsdFile::PsdFile(const std::wstring& path, FileContainer* owner)
    : ImageContainer(path, owner)
{
    // A document inside a pack stays without layers, as it always has.
    if (!owner || owner->IsPacked())
        return;
    // The decoder is handed only a regular file of a sane size, and reads the
    // very stream that was checked. The preview picture is never shown: it is
    // left undecoded, whatever it would cost.
    const std::unique_ptr<base::Stream> stream = OpenDataFileIn(*owner, path, DataKind::LayeredImage);
    if (!stream)
        return;
    FILE* file = base::OpenStreamAsFile(*stream);
    if (!file || psdr_load_opened(file, &m_document, PSDR_LOAD_WITHOUT_PREVIEW) != PSDR_OK)
        m_document = nullptr;
    // Runs even when decoding failed: with a null document it leaves the list marked unread.
    ReadLayers();
}

PsdFile::PsdFile(const std::wstring& path, FileContainer* owner, psdr_image* document)
    : ImageContainer(path, owner)
    , m_document(document)
{
    ReadLayers();
}

PsdFile::~PsdFile()
{
    // Both containers hold pointers into the document's records, so they are emptied before the
    // document is freed.
    m_order.clear();
    m_layers.clear();
    if (m_document)
        psdr_free(m_document);
}

void PsdFile::ReadLayers()
{
    // A document decoded is its list, whether it holds layers or not.
    m_listRead = m_document != nullptr;
    if (!m_document || !m_document->layers)
        return;
    const float scale = app::Application::Instance()->mImageScale;
    std::vector<std::wstring> groups;
    // Record 0, the bottom one, is not a layer of the image.
    for (int i = m_document->layer_count - 1; i >= 1; --i)
    {
        psdr_layer& record = m_document->layers[i];
        const std::wstring own = PsdNameToWide(record.name);
        if (record.type == PSDR_LAYER_FOLDER)
        {
            // Records are read from the top down, so a folder record comes before its contents.
            // For example, with records 1 end, 2 "ok" and 3 folder "dlg", reading 3, 2, 1 pushes
            // "dlg", names the layer "dlg/ok", then pops the group.
            groups.push_back(own);
            continue;
        }
        if (record.type == PSDR_LAYER_FOLDER_END)
        {
            // An end above its start closes nothing.
            if (!groups.empty())
                groups.pop_back();
            continue;
        }
        std::wstring name;
        for (const std::wstring& group : groups)
            name += group + L"/";
        name += own;

        int x = record.left, y = record.top, w = record.width, h = record.height;
        bool hasImage = true;
        // A "|box" layer keeps its rectangle but has no picture.
        if (name.find(L"|box") != std::wstring::npos)
        {
            hasImage = false;
        }
        else if (name.find(L"|center") != std::wstring::npos)
        {
            // A "|center" layer collapses to its centre point with integer halving: left 10 and
            // width 21 give x 20.
            x = record.left + record.width / 2;
            y = record.top + record.height / 2;
            w = h = 0;
            hasImage = false;
        }
        const base::ImageInfo info(name, x, y, w, h, record.opacity, i, hasImage, true, scale);
        // A repeated name keeps its first entry. Map nodes never move on insertion, so the pointer
        // stays valid.
        const auto it = m_layers.emplace(name, PsdFileLayer(info, &record)).first;
        m_order.push_back(&it->second);
    }
}

base::Stream* PsdFile::OpenStream(const std::wstring& name)
{
    const auto it = m_layers.find(name);
    if (it == m_layers.end())
    {
        base::ReportLookupMiss(base::LookupMissKind::Layer, CallerLayerPath(name));
        return nullptr;
    }
    const psdr_layer* record = it->second.record;
    // Computed in size_t so wide layers cannot overflow int: 100 by 50 pixels gives 20000 bytes. A
    // layer without pixels gives an empty stream.
    const size_t size = record->pixels ? size_t(record->width) * size_t(record->height) * 4 : 0;
    return new base::MemoryStream(record->pixels, size);
}

base::StreamCreator* PsdFile::OpenStreamCreator(const std::wstring&)
{
    // Layers cannot be written back.
    return nullptr;
}

ImageFileInfo* PsdFile::OpenChild(const std::wstring& name, const wchar_t* const* extensions, int count,
                                  int* foundIndex)
{
    const auto it = m_layers.find(name);
    if (it == m_layers.end())
        return nullptr;
    // The layer is its own picture, so the empty extension among those offered is reported as
    // found; if several are empty, the last one wins.
    if (foundIndex && extensions)
        for (int i = 0; i < count; ++i)
            if (extensions[i] && extensions[i][0] == L'\0')
                *foundIndex = i;
    return new ImageFileInfo(base::GetBaseName(name), name, this, true, it->second);
}

base::ImageInfo* PsdFile::LookUpLayer(const std::wstring& name)
{
    const auto it = m_layers.find(name);
    return it == m_layers.end() ? nullptr : &it->second;
}

base::ImageInfo* PsdFile::GetLayer(int index)
{
    // Bounded by the layer count, as for folders.
    if (index < 0 || index >= GetLayerCount() || index >= static_cast<int>(m_order.size()))
        return nullptr;
    return m_order[index];
}

int PsdFile::GetLayerCount()
{
    // Counts distinct names, which may be fewer than the entries in m_order. With one name
    // repeated, three entries give a count of 2, so GetLayer(2) returns null.
    return static_cast<int>(m_layers.size());
}

HVResultEnum PsdFile::ListLayers(const std::wstring&, bool, std::vector<std::wstring>&, bool)
{
    // Nothing is added to the output; the result only says whether a document was decoded.
    return m_listRead ? HV_OK : HV_FAIL;
}

HVResultEnum PsdFile::ListGroups(const std::wstring&, std::vector<std::wstring>&, bool)
{
    return m_listRead ? HV_OK : HV_FAIL;
}

std::wstring PsdFile::ListFileName() const
{
    // Without an owner, the stored path is returned as it is.
    return m_owner ? m_owner->CallerPath(m_path) : m_path;
}

bool PsdFile::HasLayer(const std::wstring&)
{
    // Layers here have no files or groups of their own to find by name.
    return false;
}

bool PsdFile::LayerFileExists(const std::wstring&)
{
    return false;
}

bool PsdFile::HasGroup(const std::wstring&)
{
    return false;
}
}
