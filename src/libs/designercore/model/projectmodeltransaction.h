#pragma once

#include <utils/smallstring.h>

#include <string_view>

namespace DesignerCore {

class ProjectModel;
class ProjectCacheWriter;

// One undoable user action: begins a transaction, commits it with the
// description when the scope ends normally and rolls it back when an
// exception leaves the scope. A commit that fails is rolled back and its
// error thrown from here, unless the scope ends inside another unwinding,
// where throwing would end the program.
class ProjectModelTransaction
{
public:
    // Merged folds the commit into the newest history entry where it can,
    // as the steps of one slider drag.
    enum class Commit { Plain, Merged };

    ProjectModelTransaction(ProjectModel &model, std::string_view description, Commit commit = Commit::Plain);
    ProjectModelTransaction(const ProjectModelTransaction &) = delete;
    ProjectModelTransaction &operator=(const ProjectModelTransaction &) = delete;
    ~ProjectModelTransaction() noexcept(false);

private:
    ProjectModel &m_model;
    Utils::ShortString m_description;
    int m_exceptionsAtEntry;
    Commit m_commit;
};

// The same bracket around writes into the project cache.
class ProjectCacheTransaction
{
public:
    explicit ProjectCacheTransaction(ProjectCacheWriter &writer);
    ProjectCacheTransaction(const ProjectCacheTransaction &) = delete;
    ProjectCacheTransaction &operator=(const ProjectCacheTransaction &) = delete;
    ~ProjectCacheTransaction() noexcept(false);

private:
    ProjectCacheWriter &m_writer;
    int m_exceptionsAtEntry;
};

} // namespace DesignerCore
