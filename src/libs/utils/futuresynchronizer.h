#pragma once

#include <QFuture>
#include <QList>

namespace Utils {

// Keeps background computations that must not outlive the program, so that
// shutdown can cancel them and wait for them.
class FutureSynchronizer
{
public:
    FutureSynchronizer() = default;
    ~FutureSynchronizer();

    FutureSynchronizer(const FutureSynchronizer &) = delete;
    FutureSynchronizer &operator=(const FutureSynchronizer &) = delete;

    template<typename T>
    void addFuture(const QFuture<T> &future) { m_futures.append(QFuture<void>(future)); }

    bool isEmpty() const { return m_futures.isEmpty(); }
    QList<QFuture<void>> futures() const { return m_futures; }
    void clearFutures() { m_futures.clear(); }

    void setCancelOnWait(bool enabled) { m_cancelOnWait = enabled; }
    bool isCancelOnWait() const { return m_cancelOnWait; }

    void cancelAllFutures();
    // Cancels first when cancel-on-wait is set, then waits for every future
    // in the order they were added and forgets them.
    void waitForFinished();

private:
    QList<QFuture<void>> m_futures;
    bool m_cancelOnWait = true;
};

// The process-wide synchronizer; main thread only, null once it is gone.
FutureSynchronizer *futureSynchronizer();

} // namespace Utils
