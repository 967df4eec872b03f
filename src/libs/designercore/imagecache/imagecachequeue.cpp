/*
 * Image requests wait in one deque, and a single worker thread answers them from the storage, each
 * through its capture or its abort callback. A request that finds the queue sleeping starts the
 * worker; the worker marks the queue as sleeping when its idle wait runs out. The mutex guards the
 * deque and both flags but is released while a request is served. Destruction stops the worker
 * first, then abandons what still waits.
 */
#include "imagecachequeue.h"

#include "imagecachestorage.h"

#include <QLoggingCategory>

#include <exception>

namespace DesignerCore {

Q_LOGGING_CATEGORY(imageCacheLog, "zel.imagecache", QtWarningMsg)

ImageCacheQueue::ImageCacheQueue(ImageCacheStorageInterface &storage)
    : m_storage(storage)
{}

ImageCacheQueue::~ImageCacheQueue()
{
    // The join happens outside the mutex, because the worker needs it to see m_finishing and leave
    // its loop. A request already being served is completed first.
    std::thread worker;
    {
        std::lock_guard lock{m_mutex};
        m_finishing = true;
        worker = std::move(m_worker);
    }
    m_condition.notify_all();
    if (worker.joinable())
        worker.join();

    // These callbacks run on the destroying thread, as the worker is gone by now.
    for (Entry &entry : m_requests)
        entry.abortCallback(ImageCacheAbortReason::Abandoned);
    m_requests.clear();

    {
        std::lock_guard lock{m_auxiliary.mutex};
        m_auxiliary.tasks.clear();
    }
    m_auxiliary.condition.notify_all();
    if (m_auxiliary.thread.joinable())
        m_auxiliary.thread.join();
}

void ImageCacheQueue::setIdleTimeout(std::chrono::milliseconds timeout)
{
    // A wait already in progress keeps its old deadline; the new value counts from the next one.
    std::lock_guard lock{m_mutex};
    m_idleTimeout = timeout;
}

bool ImageCacheQueue::isSleeping()
{
    std::lock_guard lock{m_mutex};
    return m_sleeping;
}

bool ImageCacheQueue::isFinishing()
{
    std::lock_guard lock{m_mutex};
    return m_finishing;
}

void ImageCacheQueue::requestImage(std::string_view name,
                                   std::string_view extraId,
                                   ImageCacheCaptureCallback captureCallback,
                                   ImageCacheAbortCallback abortCallback,
                                   ImageCacheRequestKind requestKind)
{
    std::unique_lock lock{m_mutex};
    if (!m_finishing && m_sleeping) {
        // The ended worker is taken out under the mutex, so two requesters
        // never both join it.
        std::thread ended = std::move(m_worker);
        m_sleeping = false;
        lock.unlock();
        if (ended.joinable())
            ended.join();
        lock.lock();
        // The flag is tested again because the destructor may have run its first block while the
        // mutex was free.
        if (!m_finishing && !m_worker.joinable())
            m_worker = std::thread([this] { run(); });
    }
    // A worker started just above blocks on the mutex until this entry is in, so it doesn't find
    // the deque empty.
    m_requests.push_back(
        {std::string(name), std::string(extraId), std::move(captureCallback), std::move(abortCallback), requestKind});
    lock.unlock();
    m_condition.notify_all();
}

void ImageCacheQueue::run()
{
    for (;;) {
        std::unique_lock lock{m_mutex};
        if (m_finishing || m_sleeping)
            return;
        if (m_requests.empty()) {
            const auto deadline = std::chrono::steady_clock::now() + m_idleTimeout;
            // False means the deadline passed with nothing to do; a request that arrives just at
            // the deadline still gets served.
            const bool woken = m_condition.wait_until(lock, deadline, [&] {
                return !m_requests.empty() || m_finishing || m_sleeping;
            });
            if (!woken)
                m_sleeping = true;
            if (m_finishing || m_sleeping)
                return;
        }
        Entry entry = std::move(m_requests.front());
        m_requests.pop_front();
        // Callbacks run without the mutex, so one may call requestImage itself without a deadlock.
        lock.unlock();

        serve(entry);
    }
}

void ImageCacheQueue::serve(Entry &entry)
{
    // Name "a.png" with extra id "x" is looked up as "a.png+x", without one as "a.png".
    const std::string key = entry.extraId.empty() ? entry.name : entry.name + "+" + entry.extraId;
    std::optional<QImage> image;
    try {
        switch (entry.requestKind) {
        case ImageCacheRequestKind::MidSizeImage:
            image = m_storage.fetchMidSizeImage(key, -1);
            break;
        case ImageCacheRequestKind::SmallImage:
            image = m_storage.fetchSmallImage(key, -1);
            break;
        default:
            image = m_storage.fetchImage(key, -1);
            break;
        }
    } catch (const std::exception &error) {
        // A broken database must not end the program; the requester gets
        // the answer for a missing entry.
        qCWarning(imageCacheLog) << "Reading" << key.c_str() << "failed:" << error.what();
        entry.abortCallback(ImageCacheAbortReason::NoEntry);
        return;
    }

    // Callbacks stay outside the try block: an exception from one would end the program, so they
    // must not throw.
    if (!image)
        entry.abortCallback(ImageCacheAbortReason::NoEntry);
    else if (image->isNull())
        entry.abortCallback(ImageCacheAbortReason::NoImage);
    else
        entry.captureCallback(*image);
}

} // namespace DesignerCore
