#pragma once

// A picture loaded by name (from the file system or a layer of a layered
// image) into a texture shared by every image assigned to it.
#include "Core/Base/ImageInfo.h"
#include "Core/Render/PictureDecodePool.h"
#include "Core/Resource/Resource.h"
#include "Core/Resource/ResourceHandle.h"

#include <memory>
#include <string>

namespace file
{
class ImageContainer;
}
namespace render
{
class ImageData;
class Render;
class Texture;
}

namespace resource
{
class ResourceTexture : public Resource, public base::ImageInfo
{
public:
    ResourceTexture() = default;
    ~ResourceTexture() override;

    HVResultEnum Release() override;
    HVResultEnum DoLoad() override;
    HVResultEnum DoUnLoad() override;

    HVResultEnum SetRender(render::Render* render)
    {
        mRender = render;
        return HV_OK;
    }
    // The layered image the picture is a layer of (not owned), and the layer's name.
    void SetContainer(file::ImageContainer* container, const std::wstring& nameInside)
    {
        mContainer = container;
        mNameInside = nameInside;
    }

    // Tried in order: "", ".dds", ".jpg", ".gif", ".png", ".tga".
    static const wchar_t* const* GetExtensions();
    static int GetExtensionCount();
    // Reads the picture (a layer of the container, or a file when it is null)
    // and queues it for decoding, named and described as its load will ask
    // for it. What cannot be read is left to the load. Its cost: the pixels
    // its header gives (a picture of no header check counts a pixel a byte)
    // and its bytes; nothing when nothing was queued.
    static render::PictureDecodePool::Cost QueuePicture(const std::wstring& name, file::ImageContainer* container,
                                 render::PictureDecodePool& pool);

    render::Render* GetRender() const { return mRender; }
    // The file the picture was last looked for as, the name with the extension
    // it was found by (the player's name for it); empty before.
    const std::wstring& GetPictureFile() const { return mFile; }
    render::Texture* GetTexture() const { return mTexture; }
    // Empty unless this picture is a part of an atlas texture.
    const ResourceHandle<ResourceTexture>& GetAtlasParent() const { return mAtlasParent; }

private:
    // DoLoad without the miss report.
    HVResultEnum LoadPicture();
    // Charges the picture to the render's load; false, with a log line, once
    // the load's budget is spent.
    bool ChargeLoad(const std::wstring& file, uint64_t pixels, uint64_t bytes) const;
    // The file's bytes decoded: on the pool's threads while a load keeps its
    // window answering (the render's load tick running meanwhile), here
    // otherwise; null when they do not decode.
    std::unique_ptr<render::ImageData> DecodeRead(render::PictureDecodePool* pool, render::PictureDecodePool::Bytes bytes,
                                                  const std::wstring& extension);
    // The picture's name as the caller asked for it (a layer with its image's path).
    std::wstring PicturePath() const;
    HVResultEnum LoadAtlasParent();
    // Keeps the verdict on the picture's bytes for the run.
    void RememberUndrawable(const std::wstring& why) const;

    ResourceHandle<ResourceTexture> mAtlasParent;
    render::Render* mRender = nullptr;
    render::Texture* mTexture = nullptr;
    file::ImageContainer* mContainer = nullptr;
    std::wstring mNameInside;
    std::wstring mFile;
};
} // namespace resource
