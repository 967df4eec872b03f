/*
 * Hands processes that are running, already finished or owned by another thread to ProcessReaper
 * and checks what is left of them. An accepted process belongs to the reaper, so the tests note
 * its id and a QPointer before reap() and use just those afterwards. shutdown() blocks until the
 * reaped processes are gone, which is why the checks can follow it directly.
 */
#include <testsupport/messagecapture.h>

using TestSupport::MessageCapture;

#include <utils/processhelper.h>
#include <utils/processreaper.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <csignal>
#include <memory>
#include <thread>

using namespace Utils;
using namespace std::chrono_literals;

namespace {

class ProcessReaperTest : public testing::Test
{
protected:
    // Starts a shell that ignores SIGTERM and has set up its trap once it
    // has printed "ready".
    static std::unique_ptr<QProcess> startStubborn(std::unique_ptr<QProcess> process)
    {
        // An ignored signal stays ignored across exec, so the sleep that replaces the shell
        // ignores SIGTERM too and keeps the same process id.
        process->start("/bin/sh", {"-c", "trap '' TERM; echo ready; exec sleep 60"});
        EXPECT_TRUE(process->waitForStarted());
        while (!process->readAllStandardOutput().contains("ready"))
            EXPECT_TRUE(process->waitForReadyRead());
        return process;
    }

    // Signal 0 delivers nothing and just tests whether the id exists. An ended child that nobody
    // has waited for still counts as alive, so the tests also require it to be collected.
    static bool isAlive(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0; }

    // Linux lists one directory per thread of the process here.
    static qsizetype threadCount() { return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }

    // QCoreApplication keeps using argc and argv, so they are declared before it and destroyed
    // after it.
    int argc = 1;
    char name[6] = "tests";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

} // namespace

TEST_F(ProcessReaperTest, KillsAProcessThatIgnoresTerminateAndShutdownWaitsForIt)
{
    MessageCapture capture;
    QObject owner;
    auto stubborn = startStubborn(std::make_unique<ProcessHelper>(&owner));
    const qint64 stubbornPid = stubborn->processId();
    QPointer<QProcess> stubbornPointer = stubborn.get();

    QProcess *polite = new QProcess(&owner);
    polite->start("/bin/sleep", {"60"});
    ASSERT_TRUE(polite->waitForStarted());
    const qint64 politePid = polite->processId();
    QPointer<QProcess> politePointer = polite;

    // release() gives up the smart pointer's ownership; otherwise the process object would be
    // deleted twice.
    ProcessReaper::reap(stubborn.release(), 200ms);
    ProcessReaper::reap(polite, 200ms);
    ProcessReaper::shutdown();

    EXPECT_TRUE(stubbornPointer.isNull());
    EXPECT_TRUE(politePointer.isNull());
    EXPECT_TRUE(owner.children().isEmpty());
    EXPECT_FALSE(isAlive(stubbornPid));
    EXPECT_FALSE(isAlive(politePid));
    EXPECT_EQ(capture.softAssertCount(), 0);
}

TEST_F(ProcessReaperTest, AFinishedProcessIsDeletedAtOnceWithoutAThread)
{
    QProcess *process = new QProcess;
    process->start("/bin/true");
    ASSERT_TRUE(process->waitForFinished());
    QPointer<QProcess> pointer = process;
    // The count is taken right before the call, so a thread started by reap() would show up in the
    // comparison.
    const qsizetype threadsBefore = threadCount();

    ProcessReaper::reap(process, 500ms);

    EXPECT_TRUE(pointer.isNull());
    EXPECT_EQ(threadCount(), threadsBefore);
    ProcessReaper::reap(nullptr, 500ms);
    ProcessReaper::shutdown(); // no instance: nothing to do
}

TEST_F(ProcessReaperTest, HandOverFromAnotherThreadIsRefused)
{
    MessageCapture capture;
    auto process = startStubborn(std::make_unique<QProcess>());

    std::thread([&process] { ProcessReaper::reap(process.get(), 0ms); }).join();

    EXPECT_EQ(capture.softAssertCount(), 1);
    EXPECT_TRUE(capture.contains("Can't reap process from non-process's thread."));
    // A refused process is not touched: it keeps running, stays on its thread and still belongs to
    // the unique_ptr. The test must end it, with kill(), since it ignores SIGTERM.
    EXPECT_EQ(process->state(), QProcess::Running);
    EXPECT_EQ(process->thread(), QThread::currentThread());

    process->kill();
    process->waitForFinished();
}

TEST_F(ProcessReaperTest, ReapingAfterShutdownStartsAgain)
{
    // The second round shows that reap() works again after a shutdown().
    for (int round = 0; round < 2; ++round) {
        QProcess *process = new QProcess;
        process->start("/bin/sleep", {"60"});
        ASSERT_TRUE(process->waitForStarted());
        QPointer<QProcess> pointer = process;
        ProcessReaper::reap(process, 0ms);
        ProcessReaper::shutdown();
        EXPECT_TRUE(pointer.isNull()) << round;
    }
}
