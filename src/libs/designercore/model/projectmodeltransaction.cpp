#include "projectmodeltransaction.h"

#include "projectmodel.h"

#include <designercore/projectstorage/projectcachestorage.h>

#include <QDebug>

#include <exception>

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
    if (std::uncaught_exceptions() > m_exceptionsAtEntry) {
        try {
            m_model.rollbackTransaction();
        } catch (const std::exception &error) {
            // The exception that left the scope is the one the caller sees.
            qWarning("rolling back a project transaction failed: %s", error.what());
        } catch (...) {
        }
        return;
    }

    try {
        // Rolls back and tells the observers when it fails.
        if (m_commit == Commit::Merged)
            m_model.commitTransactionMerged(m_description);
        else
            m_model.commitTransaction(m_description);
    } catch (...) {
        reportOrRethrow("committing a project transaction");
    }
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

} // namespace DesignerCore
