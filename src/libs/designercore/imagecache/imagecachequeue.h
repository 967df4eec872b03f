#pragma once

#include <QImage>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace DesignerCore {

class ImageCacheStorageInterface;

enum class ImageCacheAbortReason {
    Abandoned = 0, // the queue is being destroyed
    NoImage = 1,   // the entry exists but its image is null
    NoEntry = 2,   // the storage has no entry
};

enum class ImageCacheRequestKind { Image = 0, MidSizeImage = 1, SmallImage = 2 };

using ImageCacheCaptureCallback = std::function<void(const QImage &image)>;
using ImageCacheAbortCallback = std::function<void(ImageCacheAbortReason reason)>;

// Serves image requests from the storage on one worker thread, in arrival
// order. The callbacks run on the worker. The worker ends after ten idle
// minutes; the next request starts a new one.
class ImageCacheQueue
{
public:
    explicit ImageCacheQueue(ImageCacheStorageInterface &storage);
    // Every request still waiting is told it was abandoned.
    ~ImageCacheQueue();
    ImageCacheQueue(const ImageCacheQueue &) = delete;
    ImageCacheQueue &operator=(const ImageCacheQueue &) = delete;

    // Any thread.
    void requestImage(std::string_view name,
                      std::string_view extraId,
                      ImageCacheCaptureCallback captureCallback,
                      ImageCacheAbortCallback abortCallback,
                      ImageCacheRequestKind requestKind = ImageCacheRequestKind::Image);

    // For tests: how long an idle worker waits before it ends, and whether
    // none runs.
    void setIdleTimeout(std::chrono::milliseconds timeout);
    bool isSleeping();
    bool isFinishing();

private:
    struct Entry
    {
        std::string name;
        std::string extraId;
        ImageCacheCaptureCallback captureCallback;
        ImageCacheAbortCallback abortCallback;
        ImageCacheRequestKind requestKind;
    };

    // The second task block; nothing fills it here.
    struct AuxiliaryTasks
    {
        std::deque<std::function<void()>> tasks;
        std::mutex mutex;
        std::condition_variable condition;
        std::thread thread;
    };

    void run();
    void serve(Entry &entry);

    AuxiliaryTasks m_auxiliary;
    ImageCacheStorageInterface &m_storage;
    std::deque<Entry> m_requests;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::thread m_worker;
    std::chrono::milliseconds m_idleTimeout{std::chrono::minutes(10)};
    bool m_finishing = false;
    bool m_sleeping = true;
};

} // namespace DesignerCore
