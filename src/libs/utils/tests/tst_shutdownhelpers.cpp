/*
 * Checks two helpers for an orderly program end: the FutureSynchronizer, which cancels or awaits
 * futures, and the shutdown guard, a QObject that deletes its children when triggered. Misuse,
 * such as a call from another thread, is expected to log one message that quotes the failed
 * condition. MessageCapture objects are therefore created right before the misuse, so that they
 * count nothing else.
 */
#include <utils/futuresynchronizer.h>
#include <utils/shutdownguard.h>

#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <QStringList>

#include <atomic>
#include <thread>

using TestSupport::MessageCapture;

namespace {

// The main thread is the one that created the application object.
struct Application
{
    // Members are built in order of declaration, and QCoreApplication keeps using argc and argv,
    // so these come before it.
    int argc = 1;
    char arg0[4] = "tst";
    char *argv[2] = {arg0, nullptr};
    QCoreApplication app{argc, argv};
};


} // namespace

TEST(FutureSynchronizer, GlobalInstanceCancelsOnWaitAndIsMainThreadOnly)
{
    Application application;
    Utils::FutureSynchronizer *global = Utils::futureSynchronizer();
    ASSERT_NE(global, nullptr);
    EXPECT_TRUE(global->isCancelOnWait());
    EXPECT_EQ(Utils::futureSynchronizer(), global);

    MessageCapture capturing;
    // Starts out non-null, so the null seen after the join must come from the worker's call.
    Utils::FutureSynchronizer *fromWorker = global;
    std::thread([&] { fromWorker = Utils::futureSynchronizer(); }).join();
    EXPECT_EQ(fromWorker, nullptr);
    ASSERT_EQ(capturing.messages().size(), 1);
    EXPECT_TRUE(capturing.messages().first().contains("\"QThread::isMainThread()\" in "));
    EXPECT_TRUE(capturing.messages().first().contains("futuresynchronizer.cpp"));
}

TEST(FutureSynchronizer, WaitCancelsFirstThenWaitsAndEmptiesTheList)
{
    // A promise that is never finished by anyone: only the cancellation can
    // end the wait, so a wait without cancel would hang instead of pass.
    QPromise<void> promise;
    promise.start();
    std::atomic<bool> sawCancel = false;
    // The worker finishes the promise once it has seen the cancellation, and waitForFinished()
    // returns only after that. This proves the order: cancel first, then wait.
    std::thread worker([&] {
        while (!promise.isCanceled())
            std::this_thread::yield();
        sawCancel = true;
        promise.finish();
    });

    Utils::FutureSynchronizer synchronizer;
    synchronizer.setCancelOnWait(true);
    synchronizer.addFuture(promise.future());
    synchronizer.waitForFinished();
    worker.join();

    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(promise.future().isCanceled());
    EXPECT_TRUE(synchronizer.isEmpty());
}

TEST(FutureSynchronizer, WaitWithoutCancelLetsFuturesComplete)
{
    Utils::FutureSynchronizer synchronizer;
    synchronizer.setCancelOnWait(false);
    QPromise<int> promise;
    promise.start();
    // This copy keeps the result reachable after the synchronizer has emptied its list.
    const QFuture<int> future = promise.future();
    synchronizer.addFuture(future);
    std::thread worker([&] {
        promise.addResult(42);
        promise.finish();
    });
    // The wait may begin before or after the worker has set its result; both ways must end with 42
    // and no cancellation.
    synchronizer.waitForFinished();
    worker.join();
    EXPECT_FALSE(future.isCanceled());
    EXPECT_EQ(future.result(), 42);
    EXPECT_TRUE(synchronizer.isEmpty());
}

TEST(ShutdownGuard, TriggerDeletesChildrenAndLaterUseIsReported)
{
    Application application;
    QObject *guard = Utils::shutdownGuard();
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(Utils::shutdownGuard(), guard);

    QPointer<QObject> child = new QObject(guard);
    bool destroyedSeen = false;
    // The lambda writes to a local variable, which is fine because the guard is destroyed within
    // this test.
    QObject::connect(guard, &QObject::destroyed, [&] { destroyedSeen = true; });

    Utils::triggerShutdownGuard();
    EXPECT_TRUE(destroyedSeen);
    EXPECT_TRUE(child.isNull());

    MessageCapture capturing;
    // A late caller still gets a usable object instead of null, and the misuse is reported.
    QObject *fresh = Utils::shutdownGuard();
    EXPECT_NE(fresh, nullptr);
    ASSERT_EQ(capturing.messages().size(), 1);
    EXPECT_TRUE(capturing.messages().first().contains("\"!m_alreadyGone\" in "));
    EXPECT_TRUE(capturing.messages().first().contains("shutdownguard.cpp"));
}

TEST(ShutdownGuard, CreatingOffTheMainThreadIsReported)
{
    Application application;
    MessageCapture capturing;
    QObject *guard = nullptr;
    std::thread([&] { guard = Utils::shutdownGuard(); }).join();
    // Unlike futureSynchronizer(), which returns null off the main thread, the guard is still
    // handed out here and the call is just reported.
    EXPECT_NE(guard, nullptr);
    ASSERT_EQ(capturing.messages().size(), 1);
    EXPECT_TRUE(capturing.messages().first().contains("\"QThread::isMainThread()\" in "));
}
