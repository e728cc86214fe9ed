#pragma once

// Decodes pictures on a few worker threads while the main thread goes on.
// The caller reads the bytes (the file system is the main thread's); the
// decoded picture is taken back by the thread that uploads it, as the same
// decoder would have written it there.
#include "Core/Base/ImageInfo.h"
#include "Core/Render/ImageData.h"
#include "Platform/Win32/WorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace render
{
class PictureDecodePool
{
public:
    using Bytes = std::vector<unsigned char>;
    // What turns a file's bytes into a picture ready for a texture; null when
    // the decoder refused them. The real decoder unless one is handed in.
    // It may let the bytes go as soon as it no longer reads them.
    using Decoder = std::function<std::unique_ptr<ImageData>(Bytes& bytes, const std::wstring& extension,
                                                             const base::ImageInfo& info)>;
    // Run on the taking thread now and then while it waits for a worker.
    using WhileWaiting = std::function<void()>;
    // Short enough that a window kept answering by WhileWaiting feels at once.
    static constexpr std::chrono::milliseconds kWaitSlice{20};

    explicit PictureDecodePool(unsigned threads, Decoder decoder = nullptr);
    PictureDecodePool(const PictureDecodePool&) = delete;
    PictureDecodePool& operator=(const PictureDecodePool&) = delete;
    // Pictures not started are dropped; the threads finish the one they hold and are joined.
    ~PictureDecodePool();

    // The same stop, with the pool kept: what is still queued is decoded by
    // Take on the calling thread. A pool still alive when the process exits
    // is stopped so before the exit handlers of the libraries its threads use.
    void StopThreads();

    // What a queued picture costs whoever takes it: the pixels its header
    // gives (0 when none was read) and its file's bytes.
    struct Cost
    {
        uint64_t pixels = 0;
        uint64_t bytes = 0;
    };

    // Queues a picture under its key; a key queued again keeps the first.
    // `pixels`: what its header gives, kept for CostOf.
    void Submit(const std::wstring& key, Bytes bytes, const std::wstring& extension, const base::ImageInfo& info,
                uint64_t pixels = 0);
    // The real decoder: the picture decoded whole into memory, as a texture
    // takes it.
    static std::unique_ptr<ImageData> DecodeBytes(Bytes& bytes, const std::wstring& extension,
                                                  const base::ImageInfo& info);
    // Queued and not taken yet.
    bool Contains(const std::wstring& key);
    // The cost of a picture queued and not taken yet; nothing otherwise.
    std::optional<Cost> CostOf(const std::wstring& key);
    // Forgets a queued picture not taken yet: one not started is never
    // decoded, one decoding is let go when done.
    void Drop(const std::wstring& key);
    // Nothing when the key was never queued (or was taken). Otherwise the
    // decoded picture, null when the decoder refused it; a decoder refused
    // memory (std::bad_alloc), on a worker too, throws it here. Without a
    // `whileWaiting`, a picture still queued is decoded on the calling
    // thread. With one, it goes to the head of the queue and the caller waits
    // for a worker, running `whileWaiting` every kWaitSlice: the decoding,
    // however long, leaves the caller free to answer its window. A stopped
    // pool's queued picture is decoded by the caller.
    std::optional<std::unique_ptr<ImageData>> Take(const std::wstring& key, const WhileWaiting& whileWaiting = {});
    // Queues the picture and takes it back as Take does.
    std::unique_ptr<ImageData> Decode(const std::wstring& key, Bytes bytes, const std::wstring& extension,
                                      const base::ImageInfo& info, const WhileWaiting& whileWaiting);

private:
    struct Job
    {
        enum State { kQueued, kRunning, kDone };
        State state = kQueued;
        Bytes bytes;
        // Kept once the bytes are let go.
        Cost cost;
        std::wstring extension;
        base::ImageInfo info;
        std::unique_ptr<ImageData> picture;
        // The decoder threw std::bad_alloc on a worker: Take throws it again.
        bool memoryRefused = false;
    };

    void Work();
    std::unique_ptr<ImageData> Run(Job& job);

    Decoder mDecoder;
    std::mutex mLock;
    std::condition_variable_any mChanged;
    std::map<std::wstring, std::shared_ptr<Job>> mJobs;
    std::deque<std::shared_ptr<Job>> mQueue;
    // Set by StopThreads: no worker takes a job any more.
    bool mStopped = false;
    // Last: the threads stop and join before the jobs they read go.
    std::vector<win32::WorkerThread> mThreads;
};
} // namespace render
