#include "futuresynchronizer.h"

#include "softassert.h"

#include <QThread>

namespace Utils {

FutureSynchronizer::~FutureSynchronizer()
{
    waitForFinished();
}

void FutureSynchronizer::cancelAllFutures()
{
    for (QFuture<void> &future : m_futures)
        future.cancel();
}

void FutureSynchronizer::waitForFinished()
{
    if (m_cancelOnWait)
        cancelAllFutures();
    for (QFuture<void> &future : m_futures)
        future.waitForFinished();
    m_futures.clear();
}

namespace {

bool s_synchronizerGone = false;

// Marks the global synchronizer gone before its member waits and dies, so
// that late callers during static destruction get null instead of a corpse.
struct GlobalSynchronizer
{
    ~GlobalSynchronizer() { s_synchronizerGone = true; }
    FutureSynchronizer synchronizer;
};

} // namespace

FutureSynchronizer *futureSynchronizer()
{
    SOFT_ASSERT(QThread::isMainThread(), return nullptr);
    if (s_synchronizerGone)
        return nullptr;
    static GlobalSynchronizer global;
    return &global.synchronizer;
}

} // namespace Utils
