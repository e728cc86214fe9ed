#include "Core/Render/PictureDecodePool.h"

#include "Core/Base/LogMessage.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ImageDataDevil.h"
#include "Core/Render/ImageLoader.h"
#include "Platform/Win32/MainThreadStop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

namespace render
{
namespace
{
constexpr int32_t kTypeDxt1 = 1;
constexpr uint32_t kDxt1BlockBytes = 8;
constexpr uint32_t kDxtBlockBytes = 16;

// A picture already decoded into memory, handed out as its decoder would.
class DecodedPicture : public ImageData
{
public:
    DecodedPicture(const ImageData& source, uint32_t pitch, std::vector<unsigned char> rows, HitMask mask)
        : mPitch(pitch), mRows(std::move(rows)), mMask(std::move(mask))
    {
        mWidth = source.GetWidth();
        mHeight = source.GetHeight();
        mBytesPerPixel = source.GetBytesPerPixel();
        mLevelCount = source.GetLevelCount();
        mType = source.GetType();
        mDecodedSize = source.GetDecodedSize();
    }

    HVResultEnum Load(base::Stream*, const wchar_t*) override { return HV_FAIL; }
    // Once, as a texture decodes: the rows go as soon as they are written,
    // so the texture's copy is the only one left.
    HVResultEnum Decode(uint32_t pitch, void* destination, HitMask* mask) override
    {
        if (!destination || pitch < mPitch || mRows.empty())
            return HV_FAIL;
        const size_t rows = mRows.size() / mPitch;
        for (size_t row = 0; row < rows; ++row)
            std::memcpy(static_cast<unsigned char*>(destination) + row * pitch, mRows.data() + row * mPitch, mPitch);
        std::vector<unsigned char>().swap(mRows);
        if (mask)
            *mask = std::move(mMask);
        return HV_OK;
    }
    int32_t GetDecodedSize() const override { return mDecodedSize; }

private:
    uint32_t mPitch;
    std::vector<unsigned char> mRows;
    HitMask mMask;
    int32_t mDecodedSize = 0;
};

// The job's bytes, read where they lie: a copy would hold the file twice.
class BytesStream : public base::Stream
{
public:
    explicit BytesStream(const PictureDecodePool::Bytes& bytes) : mBytes(bytes) {}

    bool AtEnd() const override { return mPosition >= Size(); }
    uint32_t Size() const override { return uint32_t(mBytes.size()); }
    uint32_t Read(void* buffer, uint32_t count) override
    {
        count = std::min(count, Size() - mPosition);
        if (count > 0)
            std::memcpy(buffer, mBytes.data() + mPosition, count);
        mPosition += count;
        return count;
    }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    uint32_t Seek(int32_t offset, int origin) override
    {
        mPosition = base::SeekWithin(mPosition, Size(), offset, origin);
        return mPosition;
    }

private:
    const PictureDecodePool::Bytes& mBytes;
    uint32_t mPosition = 0;
};

// Level 0's row pitch and row count as a texture of the picture's type holds them.
void Layout(const ImageData& picture, uint32_t& pitch, uint32_t& rows)
{
    const uint32_t w = uint32_t(picture.GetWidth()), h = uint32_t(picture.GetHeight());
    if (picture.GetType() == 0)
    {
        pitch = w * 4;
        rows = h;
        return;
    }
    pitch = (w + 3) / 4 * (picture.GetType() == kTypeDxt1 ? kDxt1BlockBytes : kDxtBlockBytes);
    rows = (h + 3) / 4;
}
// The pools alive, for the stop at exit. Never deleted: the exit reaches it.
struct LivePools
{
    std::mutex lock;
    std::vector<PictureDecodePool*> pools;
};

LivePools& Live()
{
    static auto* live = new LivePools;
    return *live;
}

void StopLivePoolsAtExit()
{
    std::lock_guard<std::mutex> held(Live().lock);
    for (PictureDecodePool* pool : Live().pools)
        pool->StopThreads();
}
} // namespace

PictureDecodePool::PictureDecodePool(unsigned threads, Decoder decoder)
    : mDecoder(decoder ? std::move(decoder) : Decoder(&DecodeBytes))
{
    // Made here, on the owner's thread: the workers only use it.
    ImageLoader::Instance();
    // Exit handlers run last registered first: the library registers its own
    // (which frees its pictures) as it starts, so the stop registered after
    // it ends the threads before it runs.
    ImageDataDevil::StartLibrary();
    static const bool stopsAtExit = std::atexit(&StopLivePoolsAtExit) == 0;
    (void)stopsAtExit;
    {
        std::lock_guard<std::mutex> held(Live().lock);
        Live().pools.push_back(this);
    }
    for (unsigned i = 0; i < threads; ++i)
    {
        try
        {
            mThreads.emplace_back([this] { Work(); });
        }
        catch (const std::system_error& refused)
        {
            // A busy machine: the threads made decode, the taker decodes
            // what none will (all of it without one).
            HV_LOG(L"Pictures decoded on %d of %d threads: the system refused the others (%s)\n") %
                int32_t(mThreads.size()) % int32_t(threads) % base::Utf8ToWide(refused.what());
            break;
        }
    }
}

PictureDecodePool::~PictureDecodePool()
{
    {
        std::lock_guard<std::mutex> held(Live().lock);
        std::erase(Live().pools, this);
    }
    StopThreads();
}

void PictureDecodePool::StopThreads()
{
    {
        std::lock_guard<std::mutex> held(mLock);
        mStopped = true;
    }
    mChanged.notify_all();
    // An exit called on a thread of the pool itself does not wait for it.
    for (win32::WorkerThread& thread : mThreads)
        thread.Join();
}

void PictureDecodePool::Submit(const std::wstring& key, Bytes bytes, const std::wstring& extension,
                               const base::ImageInfo& info, uint64_t pixels)
{
    std::lock_guard<std::mutex> held(mLock);
    if (mJobs.count(key))
        return;
    auto job = std::make_shared<Job>();
    job->cost = {pixels, bytes.size()};
    job->bytes = std::move(bytes);
    job->extension = extension;
    job->info = info;
    mJobs[key] = job;
    mQueue.push_back(job);
    // All: a taker waiting on the same signal must not swallow a worker's wake.
    mChanged.notify_all();
}

bool PictureDecodePool::Contains(const std::wstring& key)
{
    std::lock_guard<std::mutex> held(mLock);
    return mJobs.count(key) != 0;
}

std::optional<PictureDecodePool::Cost> PictureDecodePool::CostOf(const std::wstring& key)
{
    std::lock_guard<std::mutex> held(mLock);
    const auto found = mJobs.find(key);
    if (found == mJobs.end())
        return std::nullopt;
    return found->second->cost;
}

void PictureDecodePool::Drop(const std::wstring& key)
{
    std::lock_guard<std::mutex> held(mLock);
    const auto found = mJobs.find(key);
    if (found == mJobs.end())
        return;
    // A worker holds a job it runs: it finishes into a job nobody takes.
    if (found->second->state == Job::kQueued)
        mQueue.erase(std::find(mQueue.begin(), mQueue.end(), found->second));
    mJobs.erase(found);
}

std::optional<std::unique_ptr<ImageData>> PictureDecodePool::Take(const std::wstring& key,
                                                                  const WhileWaiting& whileWaiting)
{
    std::unique_lock<std::mutex> held(mLock);
    const auto found = mJobs.find(key);
    if (found == mJobs.end())
        return std::nullopt;
    std::shared_ptr<Job> job = found->second;
    mJobs.erase(found);
    const auto decodeHere = [&]() -> std::unique_ptr<ImageData> {
        mQueue.erase(std::find(mQueue.begin(), mQueue.end(), job));
        held.unlock();
        return Run(*job);
    };
    if (job->state == Job::kQueued)
    {
        // Not started: decoding it here is quicker than waiting behind the
        // queue, unless the caller must stay free while it decodes.
        if (!whileWaiting || mStopped || mThreads.empty())
            return decodeHere();
        // Next for the first worker free.
        mQueue.erase(std::find(mQueue.begin(), mQueue.end(), job));
        mQueue.push_front(job);
        mChanged.notify_all();
    }
    const auto done = [&job] { return job->state == Job::kDone; };
    if (!whileWaiting)
        win32::WaitOrStop(mChanged, held, done);
    else
        while (!mChanged.wait_for(held, kWaitSlice, done))
        {
            // The workers stopped before one took it: nobody else will.
            if (job->state == Job::kQueued && mStopped)
                return decodeHere();
            held.unlock();
            // A worker refused memory ends the wait as the game's stop.
            win32::StopIfRefusalHandedOver();
            whileWaiting();
            held.lock();
        }
    // Refused on a worker as it would have been here: no verdict on the picture.
    if (job->memoryRefused)
        throw std::bad_alloc();
    return std::move(job->picture);
}

std::unique_ptr<ImageData> PictureDecodePool::Decode(const std::wstring& key, Bytes bytes,
                                                     const std::wstring& extension, const base::ImageInfo& info,
                                                     const WhileWaiting& whileWaiting)
{
    Submit(key, std::move(bytes), extension, info);
    std::optional<std::unique_ptr<ImageData>> picture = Take(key, whileWaiting);
    return picture ? std::move(*picture) : nullptr;
}

void PictureDecodePool::Work()
{
    std::unique_lock<std::mutex> held(mLock);
    for (;;)
    {
        // Once stopped, what is still queued is dropped: the taker decodes it.
        mChanged.wait(held, [this] { return mStopped || !mQueue.empty(); });
        if (mStopped)
            return;
        std::shared_ptr<Job> job = mQueue.front();
        mQueue.pop_front();
        job->state = Job::kRunning;
        held.unlock();
        std::unique_ptr<ImageData> picture;
        // Nothing of a thread of its own may end the game: the refusal is
        // the taker's, on the thread that loads.
        bool memoryRefused = false;
        try
        {
            picture = Run(*job);
        }
        catch (const std::bad_alloc&)
        {
            Bytes().swap(job->bytes);
            memoryRefused = true;
        }
        held.lock();
        job->memoryRefused = memoryRefused;
        job->picture = std::move(picture);
        job->state = Job::kDone;
        mChanged.notify_all();
    }
}

std::unique_ptr<ImageData> PictureDecodePool::Run(Job& job)
{
    std::unique_ptr<ImageData> picture = mDecoder(job.bytes, job.extension, job.info);
    Bytes().swap(job.bytes);
    return picture;
}

std::unique_ptr<ImageData> PictureDecodePool::DecodeBytes(Bytes& bytes, const std::wstring& extension,
                                                          const base::ImageInfo& info)
{
    // Streams count in 32 bits.
    if (bytes.size() > UINT32_MAX)
        return nullptr;
    BytesStream stream(bytes);
    std::unique_ptr<ImageData> picture(
        ImageLoader::Instance()->CreateImageData(&stream, extension.c_str(), &info));
    // A decoder that read its whole stream to load needs no more of it: the
    // file's bytes go before the pixels are made.
    if (!picture || stream.AtEnd())
        Bytes().swap(bytes);
    if (!picture)
        return nullptr;
    uint32_t pitch = 0, rows = 0;
    Layout(*picture, pitch, rows);
    std::vector<unsigned char> pixels(size_t(pitch) * rows);
    // As the texture's creation asks for it.
    HitMask mask;
    mask.Resize(uint32_t(picture->GetWidth()) * uint32_t(picture->GetHeight()));
    const HVResultEnum result = picture->Decode(pitch, pixels.data(), &mask);
    Bytes().swap(bytes);
    if (result != HV_OK)
        return nullptr;
    return std::make_unique<DecodedPicture>(*picture, pitch, std::move(pixels), std::move(mask));
}
} // namespace render
