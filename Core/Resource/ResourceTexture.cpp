#include "Core/Resource/ResourceTexture.h"

#include "Core/Base/Format.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/LookupMiss.h"
#include "Core/Base/Paths.h"
#include "Core/Base/Stream.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/PictureCheck.h"
#include "Core/Render/PictureDecodePool.h"
#include "Core/Render/PictureLimits.h"
#include "Core/Render/Render.h"
#include "Core/Render/Texture.h"
#include "Core/Resource/ResourceManager.h"

#include <memory>

namespace resource
{
namespace
{
const wchar_t* const kExtensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};
constexpr int kExtensionCount = 6;

// The extension a picture found at that index of the list decodes by.
std::wstring PictureExtension(int found, const std::wstring& name)
{
    // The first ("") entry matched a name given with its own extension.
    return found > 0 && found < kExtensionCount ? std::wstring(kExtensions[found]) : base::GetExtension(name);
}
} // namespace

ResourceTexture::~ResourceTexture()
{
    delete mTexture;
    mTexture = nullptr;
}

const wchar_t* const* ResourceTexture::GetExtensions() { return kExtensions; }

int ResourceTexture::GetExtensionCount() { return kExtensionCount; }

HVResultEnum ResourceTexture::Release() { return ResourceManager::Instance()->Remove<ResourceTexture>(this); }

HVResultEnum ResourceTexture::LoadAtlasParent()
{
    mAtlasParent = ResourceManager::Instance()->Get<ResourceTexture>(atlasName);
    if (!mAtlasParent)
        return HV_FAIL;
    mAtlasParent->SetRender(mRender);
    if (mAtlasParent->IsLoaded())
        return HV_OK;
    const HVResultEnum result = mAtlasParent->Load();
    // A load given up (the game closing) has nothing to say of each part.
    if (result != HV_OK && !(mRender && mRender->IsLoadAbandoned()))
        HV_LOG(L"Texture '%s' not loaded: its atlas '%s' did not load.\n").SetStyle(base::LogBlockStyle::Block()) %
            GetName() % atlasName;
    return result;
}

HVResultEnum ResourceTexture::DoLoad()
{
    const HVResultEnum result = LoadPicture();
    // A load given up looked for nothing.
    if (result != HV_OK && !(mRender && mRender->IsLoadAbandoned()))
        base::ReportLookupMiss(base::LookupMissKind::LayerPicture, PicturePath());
    return result;
}

std::wstring ResourceTexture::PicturePath() const
{
    return mContainer ? mContainer->CallerLayerPath(mNameInside) : GetName();
}

void ResourceTexture::RememberUndrawable(const std::wstring& why) const
{
    // Without a renderer nothing is drawn, and nothing is kept for the run.
    if (mRender)
        mRender->GetUndrawablePictures().Remember(mFile, why);
}

HVResultEnum ResourceTexture::LoadPicture()
{
    // The load went past what it may cost: nothing more is looked for, read
    // or decoded.
    if (mRender && mRender->IsLoadBudgetSpent())
    {
        if (mRender->IsLoadAbandoned())
            return HV_FAIL; // the game is closing: said once
        HV_LOG(L"Picture '%s' not loaded: the files loaded before it cost all the load may cost.\n") % PicturePath();
        return HV_FAIL;
    }
    // Entry, stream and picture are released on every path, failures included.
    std::unique_ptr<file::FileInfo> entry;
    int found = 0;
    if (mContainer)
    {
        file::ImageFileInfo* layer = mContainer->OpenChild(mNameInside, kExtensions, kExtensionCount, &found);
        if (!layer)
            return HV_FAIL;
        entry.reset(layer);
        static_cast<base::ImageInfo&>(*this) = static_cast<const base::ImageInfo&>(*layer);
        if (fromAtlas)
        {
            // The atlas holds the pixels; a part decodes none of its own.
            const HVResultEnum result = LoadAtlasParent();
            if (result != HV_OK)
                mAtlasParent.Reset();
            return result;
        }
    }
    else
    {
        entry.reset(file::FileManager::Instance()->Open(GetName(), kExtensions, kExtensionCount, &found));
        if (!entry)
        {
            // A link loop or a folder in its place is said as any data file's is.
            file::LogUnopenedDataFile(GetName(), kExtensions, kExtensionCount);
            return HV_FAIL;
        }
    }

    // The file as the player has it: the name with the extension it was found by.
    const std::wstring extension = PictureExtension(found, GetName());
    const std::wstring file = PicturePath() + (found > 0 && found < kExtensionCount ? kExtensions[found] : L"");
    mFile = file;
    // Found undrawable before: the same bytes would give the same verdict.
    if (const std::wstring* why = mRender ? mRender->GetUndrawablePictures().Find(file) : nullptr)
    {
        HV_LOG(L"Picture '%s' not loaded: %s (found before).\n") % file % *why;
        return HV_FAIL;
    }

    // A decoder may read its stream until it has decoded: the stream outlives it.
    std::unique_ptr<base::Stream> stream;
    std::unique_ptr<render::ImageData> picture;
    // Charged to the load before a byte is decoded wherever the header gives
    // the size: a picture past the budget costs its reading, never its
    // decoding. Otherwise (a document's layer, a kind no header check reads)
    // once decoded.
    bool charged = false;
    uint64_t bytes = 0;
    render::PictureDecodePool* pool = mRender ? mRender->GetDecodePool() : nullptr;
    if (const auto queued = pool ? pool->CostOf(GetName()) : std::nullopt)
    {
        bytes = queued->bytes;
        if (!ChargeLoad(file, queued->pixels, bytes))
        {
            pool->Drop(GetName());
            return HV_FAIL;
        }
        charged = true;
        if (auto decoded = pool->Take(GetName(), mRender->GetLoadTick()))
            picture = std::move(*decoded);
    }
    else
    {
        stream.reset(entry->OpenStream());
        if (!stream)
        {
            HV_LOG(L"Picture '%s' not loaded: it could not be opened.\n") % file;
            return HV_FAIL;
        }
        bytes = stream->Size();
        // Checked as any data file of its kind before a byte is decoded; a
        // document's layer is pixels in memory, no file.
        if (const std::wstring why = documentLayer ? std::wstring() : file::RefusalOf(*stream, file::DataKind::Picture);
            !why.empty())
        {
            HV_LOG(L"Picture '%s' not loaded: %s.\n") % file % why;
            RememberUndrawable(why);
            return HV_FAIL;
        }
        render::PictureKind kind;
        if (documentLayer || !render::PictureKindOf(extension.c_str(), kind))
            picture.reset(render::ImageLoader::Instance()->CreateImageData(stream.get(), extension.c_str(), this));
        else
        {
            render::PictureDecodePool::Bytes read(bytes);
            // Cut short while read: the decoder would find it so.
            if (read.empty() || stream->Read(read.data(), uint32_t(read.size())) == read.size())
            {
                // A header that does not measure is charged once decoded, if it decodes.
                if (const std::optional<render::PictureSize> size =
                        render::MeasurePicture(kind, read.data(), read.size()))
                {
                    if (!ChargeLoad(file, uint64_t(size->width) * size->height, bytes))
                        return HV_FAIL;
                    charged = true;
                }
                picture = DecodeRead(pool, std::move(read), extension);
            }
        }
    }
    if (!picture)
    {
        base::Format why(L"it is damaged, of a kind the game does not read, larger than %u pixels or %u bytes, or of "
                         L"more than %u scans or %u frames");
        why % uint32_t(render::kMaxPicturePixels) % render::kMaxPictureFileBytes % render::kMaxJpegScans %
            render::kMaxGifFrames;
        HV_LOG(L"Picture '%s' not loaded: %s.\n") % file % why.GetText();
        RememberUndrawable(why.GetText());
        return HV_FAIL;
    }
    if (!mContainer)
    {
        w = float(picture->GetWidth());
        h = float(picture->GetHeight());
    }

    if (!mRender)
        return HV_FAIL;
    // A texture past the budget is never made: what the load holds stays within it.
    if (!charged && !ChargeLoad(file, uint64_t(picture->GetWidth()) * uint64_t(picture->GetHeight()), bytes))
        return HV_FAIL;
    render::Texture* texture = nullptr;
    HVResultEnum result = mRender->CreateTexture(&texture);
    std::unique_ptr<render::Texture> owned(texture);
    if (result == HV_OK)
        result = owned->CreateFromImage(picture.get());
    if (result != HV_OK)
    {
        HV_LOG(L"Picture '%s' not loaded: no texture of %d x %d pixels could be made for it.\n") % file %
            picture->GetWidth() % picture->GetHeight();
        return result;
    }
    delete mTexture;
    mTexture = owned.release();
    return HV_OK;
}

bool ResourceTexture::ChargeLoad(const std::wstring& file, uint64_t pixels, uint64_t bytes) const
{
    if (!mRender || mRender->ChargePictureLoad(file, pixels, bytes))
        return true;
    HV_LOG(L"Picture '%s' not loaded: it costs more than the load may still spend.\n") % file;
    return false;
}

std::unique_ptr<render::ImageData> ResourceTexture::DecodeRead(render::PictureDecodePool* pool,
                                                               render::PictureDecodePool::Bytes bytes,
                                                               const std::wstring& extension)
{
    // While a load keeps its window answering, the decoding goes to the
    // pool's threads, however long it takes.
    if (pool && mRender->GetLoadTick())
        return pool->Decode(GetName(), std::move(bytes), extension, *this, mRender->GetLoadTick());
    return render::PictureDecodePool::DecodeBytes(bytes, extension, *this);
}

render::PictureDecodePool::Cost ResourceTexture::QueuePicture(const std::wstring& name,
                                                              file::ImageContainer* container,
                                                              render::PictureDecodePool& pool)
{
    if (pool.Contains(container ? container->GetRootPath() + name : name))
        return {};
    int found = 0;
    std::unique_ptr<file::FileInfo> entry;
    const base::ImageInfo* layer = nullptr;
    if (container)
    {
        // Looked up without a miss report: a missing picture is the load's to report.
        layer = container->LookUpLayer(name);
        if (!layer || !layer->hasImage)
            return {};
        // A part of an atlas decodes nothing of its own: the atlas holds the pixels.
        if (layer->fromAtlas)
        {
            return QueuePicture(layer->atlasName, nullptr, pool);
        }
        entry.reset(container->OpenChild(name, kExtensions, kExtensionCount, &found));
    }
    else if (file::FileManager::Instance()->FileExists(name, kExtensions, kExtensionCount, &found))
    {
        entry.reset(file::FileManager::Instance()->Open(name, kExtensions, kExtensionCount, &found));
    }
    std::unique_ptr<base::Stream> stream(entry ? entry->OpenStream() : nullptr);
    if (!stream)
        return {}; // left to the load, which reports it
    // A layer's pixels are no file; a file the guard refuses (not a regular
    // file, larger than any picture) is never read.
    const bool documentLayer = layer && layer->documentLayer;
    if (!documentLayer && !file::RefusalOf(*stream, file::DataKind::Picture).empty())
        return {}; // left to the load, which refuses and reports it
    render::PictureDecodePool::Bytes bytes(stream->Size());
    if (!bytes.empty() && stream->Read(bytes.data(), uint32_t(bytes.size())) != bytes.size())
        return {};
    // Named and described as the load will be.
    const std::wstring key = container ? container->GetRootPath() + name : name;
    const base::ImageInfo info = container ? static_cast<const base::ImageInfo&>(
                                                 static_cast<const file::ImageFileInfo&>(*entry))
                                           : base::ImageInfo();
    const std::wstring extension = PictureExtension(found, key);
    render::PictureKind kind;
    std::optional<render::PictureSize> size;
    if (render::PictureKindOf(extension.c_str(), kind))
        size = render::MeasurePicture(kind, bytes.data(), bytes.size());
    const render::PictureDecodePool::Cost cost = {size ? uint64_t(size->width) * size->height : bytes.size(),
                                                  bytes.size()};
    pool.Submit(key, std::move(bytes), extension, info, cost.pixels);
    return cost;
}

HVResultEnum ResourceTexture::DoUnLoad()
{
    delete mTexture;
    mTexture = nullptr;
    return HV_OK;
}
} // namespace resource
