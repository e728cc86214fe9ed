#pragma once

#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageContainer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace file
{
// A layered image stored as a folder: "layers.xml" describes the layers and
// each layer's picture is a file of the folder named like the layer, exactly;
// a layer written marker="1" (a point, a place for a text) has none.
class PsdFolder : public ImageContainer
{
public:
    // Reads path + "/layers.xml" through the owner; missing or damaged
    // descriptions leave the image without layers, its list not read.
    PsdFolder(const std::wstring& path, FileContainer* owner);

    // Five times the largest shipped list (805, a tower's turns). Each layer
    // may cost a look for its picture under every extension: a list of the
    // file cap's hundred thousand layers held the start for minutes.
    static constexpr size_t kMaxLayers = 4096;

    base::Stream* OpenStream(const std::wstring& name) override;
    base::StreamCreator* OpenStreamCreator(const std::wstring& name) override;

    ImageFileInfo* OpenChild(const std::wstring& name, const wchar_t* const* extensions, int count,
                             int* foundIndex) override;
    base::ImageInfo* LookUpLayer(const std::wstring& name) override;
    base::ImageInfo* GetLayer(int index) override;
    int GetLayerCount() override;
    // Groups are normalised and lower-cased (A to Z only); stored names are not.
    HVResultEnum ListLayers(const std::wstring& group, bool recursive, std::vector<std::wstring>& out,
                            bool strip) override;
    HVResultEnum ListGroups(const std::wstring& group, std::vector<std::wstring>& out, bool strip) override;
    bool HasLayer(const std::wstring& name) override;
    bool LayerFileExists(const std::wstring& name) override;
    bool HasGroup(const std::wstring& group) override;
    std::wstring LayerFileName(const std::wstring& name) override;
    std::wstring ListFileName() const override;

private:
    void ReadLayers();
    // Whether the layer's picture lies in its folder under one of the
    // extensions, the first found stored through `found`.
    bool FindPicture(const std::wstring& name, const wchar_t* const* extensions, int count, int* found);

    std::map<std::wstring, base::ImageInfo> m_layers;
    // Reading order; a repeated name appears again, pointing at its first description.
    std::vector<base::ImageInfo*> m_order;
    // Every place of m_order by its layer's name, then by place: a group's
    // layers are found without a pass over the others (a list may hold a
    // hundred thousand layers, asked for group by group).
    struct Placed
    {
        const std::wstring* name;
        uint32_t place;
    };
    std::vector<Placed> m_byName;
};
}
