#include "projectmodeltransaction.h"

#include "projectmodel.h"

#include <designercore/projectstorage/projectcachestorage.h>

#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <deque>
#include <exception>
#include <memory>
#include <utility>

namespace DesignerCore {

namespace {

// Throwing out of a destructor while another exception unwinds the stack
// ends the program; then the error can only be logged.
void reportOrRethrow(const char *what)
{
    if (std::uncaught_exceptions() == 0)
        throw;
    try {
        throw;
    } catch (const std::exception &error) {
        qWarning("%s failed and was rolled back: %s", what, error.what());
    } catch (...) {
        qWarning("%s failed and was rolled back", what);
    }
}

// The exception or the state that led here is what the caller has to learn
// about; a rollback that fails as well is only logged. A transaction ended
// elsewhere (a failed commit rolls back) is not rolled back again.
void rollbackLogging(ProjectModel &model) noexcept
{
    if (!model.isInTransaction())
        return;
    try {
        model.rollbackTransaction();
    } catch (const std::exception &error) {
        qWarning("rolling back a project transaction failed: %s", error.what());
    } catch (...) {
    }
}

} // namespace

ProjectModelTransaction::ProjectModelTransaction(ProjectModel &model, std::string_view description, Commit commit)
    : m_model(model)
    , m_description(description)
    , m_exceptionsAtEntry(std::uncaught_exceptions())
    , m_commit(commit)
{
    m_model.beginTransaction();
}

ProjectModelTransaction::~ProjectModelTransaction() noexcept(false)
{
    if (!m_open)
        return;
    if (std::uncaught_exceptions() > m_exceptionsAtEntry) {
        rollback();
        return;
    }

    try {
        commit();
    } catch (...) {
        reportOrRethrow("committing a project transaction");
    }
}

void ProjectModelTransaction::commit()
{
    if (!m_open)
        return;
    m_open = false;
    // Rolls back and tells the observers when it fails.
    switch (m_commit) {
    case Commit::Merged:
        m_model.commitTransactionMerged(m_description);
        break;
    case Commit::Apart:
        m_model.commitTransactionApart(m_description);
        break;
    case Commit::Plain:
        m_model.commitTransaction(m_description);
        break;
    }
}

void ProjectModelTransaction::commit(std::string_view description)
{
    m_description = description;
    commit();
}

void ProjectModelTransaction::rollback() noexcept
{
    if (!std::exchange(m_open, false))
        return;
    rollbackLogging(m_model);
}

ProjectModelGesture::ProjectModelGesture(ProjectModel &model)
    : m_model(model)
{}

ProjectModelGesture::~ProjectModelGesture()
{
    if (std::exchange(m_open, false))
        rollbackLogging(m_model);
}

void ProjectModelGesture::begin()
{
    if (m_open)
        return;
    m_model.beginTransaction();
    m_open = true;
}

void ProjectModelGesture::commit(std::string_view description, ProjectModelTransaction::Commit commit)
{
    if (!std::exchange(m_open, false))
        return;
    if (commit == ProjectModelTransaction::Commit::Merged)
        m_model.commitTransactionMerged(description);
    else if (commit == ProjectModelTransaction::Commit::Apart)
        m_model.commitTransactionApart(description);
    else
        m_model.commitTransaction(description);
}

void ProjectModelGesture::cancel()
{
    if (!std::exchange(m_open, false) || !m_model.isInTransaction())
        return;
    m_model.rollbackTransaction();
}

ProjectCacheTransaction::ProjectCacheTransaction(ProjectCacheWriter &writer)
    : m_writer(writer)
    , m_exceptionsAtEntry(std::uncaught_exceptions())
{
    m_writer.beginTransaction();
}

ProjectCacheTransaction::~ProjectCacheTransaction() noexcept(false)
{
    if (std::uncaught_exceptions() > m_exceptionsAtEntry) {
        try {
            m_writer.rollbackTransaction();
        } catch (...) {
        }
        return;
    }

    try {
        m_writer.commitTransaction();
    } catch (...) {
        // A failed commit leaves the transaction open.
        try {
            m_writer.rollbackTransaction();
        } catch (...) {
        }
        reportOrRethrow("committing to the project cache");
    }
}

namespace {
Q_LOGGING_CATEGORY(projectWritesLog, "zel.designercore.projectwrites", QtWarningMsg)

struct WaitingWork
{
    ProjectModel *model;
    QPointer<QObject> context;
    std::function<void()> work;
    // Set once it ran or its context went.
    std::shared_ptr<bool> over;
};

// The main thread's, in the order they came.
std::deque<WaitingWork> &waitingWork()
{
    static std::deque<WaitingWork> works;
    return works;
}

// The end is looked for at each turn the call gives the event loop and once
// it is over; a look costs a flag for each work that waits.
void lookUntilOver(QObject *context, std::shared_ptr<const bool> over, std::chrono::milliseconds delay)
{
    QTimer::singleShot(delay, context, [context, over = std::move(over)]() mutable {
        runWorkWaitingForTheProject();
        if (!*over)
            lookUntilOver(context, std::move(over), std::chrono::milliseconds(20));
    });
}

} // namespace

void runOnceProjectIsFree(ProjectModel &model, QObject *context, std::function<void()> work)
{
    auto over = std::make_shared<bool>(false);
    waitingWork().push_back({&model, context, std::move(work), over});
    lookUntilOver(context, std::move(over), std::chrono::milliseconds(0));
}

void runWorkWaitingForTheProject()
{
    std::deque<WaitingWork> ready;
    std::deque<WaitingWork> &works = waitingWork();
    for (auto entry = works.begin(); entry != works.end();) {
        if (entry->context && entry->model->isInTransaction()) {
            ++entry;
            continue;
        }
        *entry->over = true;
        if (entry->context)
            ready.push_back(std::move(*entry));
        entry = works.erase(entry);
    }
    // Work that comes meanwhile waits for the next look.
    for (WaitingWork &entry : ready) {
        if (entry.context)
            entry.work();
    }
}

bool writeOnceProjectIsFree(ProjectModel &model, QObject *context, std::function<void()> write)
{
    if (!model.isInTransaction() || model.isWriting())
        return false;
    qCDebug(projectWritesLog) << "a write waits until another writer's change has ended";
    runOnceProjectIsFree(model, context, [&model, storage = model.projectStorage(), write = std::move(write)] {
        if (model.projectStorage() == storage)
            write();
    });
    return true;
}

} // namespace DesignerCore
