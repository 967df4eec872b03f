#pragma once

#include <utils/smallstring.h>

#include <functional>
#include <string_view>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace DesignerCore {

class ProjectModel;
class ProjectCacheWriter;

// The ways to write the project as undo steps:
// - ProjectModelTransaction, or ProjectModel::transact around a function, for
//   one write: one history entry, or, merged, a step that continues the
//   newest entry (each step of a panel's slider drag commits on its own);
// - ProjectModelGesture for a write that lasts a gesture: one transaction
//   from the press to the release, so every move is written and seen at
//   once and the whole gesture is one history entry.

// One undoable user action: begins a transaction, commits it with the
// description when the scope ends normally and rolls it back when an
// exception leaves the scope. A commit that fails is rolled back and its
// error thrown from here, unless the scope ends inside another unwinding,
// where throwing would end the program.
class ProjectModelTransaction
{
public:
    // Merged folds the commit into the newest history entry where it can,
    // as the steps of one slider drag. Apart is a step that no later merged
    // write folds into: a writer from outside the designer's gestures (an
    // agent) may land between two steps of a drag, and the drag's undo must
    // not take its step too.
    enum class Commit { Plain, Merged, Apart };

    static constexpr Commit merging(bool continuesPreviousChange) noexcept
    {
        return continuesPreviousChange ? Commit::Merged : Commit::Plain;
    }

    ProjectModelTransaction(ProjectModel &model, std::string_view description, Commit commit = Commit::Plain);
    ProjectModelTransaction(const ProjectModelTransaction &) = delete;
    ProjectModelTransaction &operator=(const ProjectModelTransaction &) = delete;
    ~ProjectModelTransaction() noexcept(false);

    // Commits before the scope ends, for a caller that tells a failed commit
    // from a failed write, or that learns the step's name from the write (a
    // created object's id). Throws as the scope's end would; either way the
    // scope's end then does nothing.
    void commit();
    void commit(std::string_view description);
    // Takes the writes back before the scope ends, for a caller that handles
    // a failure inside the scope. A rollback that fails is logged.
    void rollback() noexcept;

private:
    ProjectModel &m_model;
    Utils::ShortString m_description;
    int m_exceptionsAtEntry;
    Commit m_commit;
    bool m_open = true;
};

// A write that lasts a gesture: begin at the press, write on each move into
// the open transaction, commit at the release, cancel on a failure. Begin
// does nothing while the gesture is open, commit and cancel nothing while it
// is not. Destroying an open gesture cancels it.
class ProjectModelGesture
{
public:
    explicit ProjectModelGesture(ProjectModel &model);
    ProjectModelGesture(const ProjectModelGesture &) = delete;
    ProjectModelGesture &operator=(const ProjectModelGesture &) = delete;
    ~ProjectModelGesture();

    void begin();
    bool isOpen() const noexcept { return m_open; }
    // The gesture is over before the commit runs: a commit that fails has
    // rolled the transaction back, and its error is thrown. Merged folds it
    // into the newest history entry where it can.
    void commit(std::string_view description,
                ProjectModelTransaction::Commit commit = ProjectModelTransaction::Commit::Plain);
    // Rolls back unless the transaction was ended elsewhere; a rollback that
    // fails throws, with the gesture over all the same.
    void cancel();

private:
    ProjectModel &m_model;
    bool m_open = false;
};

// Runs the work from the event loop once no transaction holds the project.
// An agent's call lets the display's events through between its changes
// with its transaction open: a drop from another program, or a field that
// writes when another window takes the focus, comes then and would find
// the project busy. Nothing runs once the context is gone; the works that
// wait run in the order they came.
void runOnceProjectIsFree(ProjectModel &model, QObject *context, std::function<void()> work);
// Runs now the waiting work whose project is free. A writer that held the
// designer's input back while it let events through calls it before that
// input comes, so that what the designer did first lands first.
void runWorkWaitingForTheProject();
// For a designer's write that comes while another writer holds the project
// (a transaction open, none of its writes running): the write runs once the
// project is free, and only into the same project, and true is returned.
// False when nothing holds it: the caller writes now.
bool writeOnceProjectIsFree(ProjectModel &model, QObject *context, std::function<void()> write);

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
