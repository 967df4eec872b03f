/*
 * Keeps the selected, hidden and locked nodes of one scope in a shared state and offers seven
 * actions that work on it. ModelObserver receives the model's notifications and passes them to
 * SelectionState, which holds a SelectionStateListener to report back to. ModelActions is that
 * listener and owns the state and the actions, so each action finds its model and its state
 * through ProjectModelAction instead of being handed a selection. Model, state and listener are
 * held by reference or plain pointer, so they must outlive whatever refers to them.
 */
#pragma once

#include <assets/imagefiles.h>
#include <coreplugin/actionmanager/command.h>
#include <designercore/model/projectmodelobserver.h>
#include <designercore/model/projectstoragetypes.h>

#include <utils/action.h>

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

QT_BEGIN_NAMESPACE
class QMimeData;
class QWidget;
QT_END_NAMESPACE

namespace DesignerCore {
class ProjectModel;
}

namespace CommonProjectModelActions {

// The context the canvas and the layers tree add while they have focus.
inline constexpr char ProjectModelScope[] = "CommonProjectModelActions::ProjectModelScope";

class SelectionStateListener
{
public:
    virtual void setSelectionActionsEnabled(bool enabled) = 0;
    virtual void hideStateChanged() = 0;
    virtual void lockStateChanged() = 0;

protected:
    // Protected and not virtual: a listener cannot be deleted through this interface, and whoever
    // holds one by reference does not own it.
    ~SelectionStateListener() = default;
};

// The node selection and the hidden and locked nodes of the active page,
// each in ascending order as the model delivers them.
class SelectionState
{
public:
    using NodeIds = DesignerCore::SelectionNodeIds;

    SelectionState(DesignerCore::ProjectModel &model, SelectionStateListener &listener);
    virtual ~SelectionState() = default;

    virtual DesignerCore::NodeId scope() const { return m_scope; }
    // The span looks into the state's own list and copies nothing. Changing the model can lead to
    // a notification that replaces the list, so copy the ids before writing if they are needed
    // afterwards.
    virtual std::span<const DesignerCore::NodeId> selectedNodes() const { return m_selected; }
    virtual std::span<const DesignerCore::NodeId> hiddenNodes() const { return m_hidden; }
    virtual std::span<const DesignerCore::NodeId> lockedNodes() const { return m_locked; }
    // Returns a stored flag that starts as false. Nothing is computed on reading, so the answer is
    // only as fresh as the last update.
    virtual bool canHide() const { return m_canHide; }
    virtual bool canLock() const { return m_canLock; }

    // Only stores the id. The three lists still belong to the previous scope until they are set
    // again or refresh() has run.
    void setScope(DesignerCore::NodeId scope) { m_scope = scope; }
    void setSelection(std::span<const DesignerCore::NodeId> nodes, bool update);
    void setHidden(std::span<const DesignerCore::NodeId> nodes);
    void setLocked(std::span<const DesignerCore::NodeId> nodes);
    void updateCanHide();
    void updateCanLock();
    // Reads the three selections of the scope from the model again.
    void refresh();
    DesignerCore::ProjectModel &model() const { return m_model; }

private:
    // Reference members also mean that a state cannot be assigned from another one.
    DesignerCore::ProjectModel &m_model;
    SelectionStateListener &m_listener;
    DesignerCore::NodeId m_scope;
    NodeIds m_selected;
    NodeIds m_hidden;
    NodeIds m_locked;
    bool m_canHide = false;
    bool m_canLock = false;
};

// Feeds the selection state from the model's notifications; never writes.
class ModelObserver final : public DesignerCore::ProjectModelObserver
{
public:
    ModelObserver(DesignerCore::ProjectModel &model, SelectionState &state);

    void selectionChanged(DesignerCore::SelectionKind kind,
                          DesignerCore::NodeId scope,
                          std::span<const DesignerCore::NodeId> selection,
                          std::span<const DesignerCore::NodeId> added,
                          std::span<const DesignerCore::NodeId> removed) override;
    void nodesRemoved(const DesignerCore::NodeRemoval &removal) override;
    void projectAttached() override;
    void projectDetached() override;
    void transactionRolledBack() override;

private:
    DesignerCore::ProjectModel &m_model;
    SelectionState &m_state;
};

class ProjectModelAction : public Utils::Action
{
public:
    ProjectModelAction(DesignerCore::ProjectModel &model, SelectionState &state);

    void setCommand(Core::Command *command);
    Core::Command *command() const { return m_command; }

protected:
    DesignerCore::ProjectModel *m_model;
    SelectionState *m_state;
    // Becomes null by itself when the command is destroyed, so command() can return null before
    // setCommand() and again after the command is gone.
    QPointer<Core::Command> m_command;
};

class PasteAction final : public ProjectModelAction
{
public:
    using ProjectModelAction::ProjectModelAction;
    // Takes a function, not a widget, so the parent can be looked up when a dialog is needed
    // instead of when the action is set up. Until this is called the function is empty, and
    // calling an empty std::function throws, so test it first.
    void setDialogParent(std::function<QWidget *()> parent) { m_dialogParent = std::move(parent); }
    void updateEnabled();
    void paste();
    void pasteObjects(const QMimeData &data);

private:
    void pasteObjects(const QMimeData &data, const QStringList &formats);

    Assets::ImageFileReader m_fileReader;
    std::function<QWidget *()> m_dialogParent;
};

class CopyAction final : public ProjectModelAction
{
public:
    using ProjectModelAction::ProjectModelAction;
    void copy();
};

// Copy, then removal of what was copied as one undo step. The clipboard
// takes the copy only once the removal went through.
class CutAction final : public ProjectModelAction
{
public:
    using ProjectModelAction::ProjectModelAction;
    // Same rule as for PasteAction: empty until set, and to be tested before it is called.
    void setDialogParent(std::function<QWidget *()> parent) { m_dialogParent = std::move(parent); }
    void cut();

private:
    std::function<QWidget *()> m_dialogParent;
};

class LockAction final : public ProjectModelAction
{
public:
    using ProjectModelAction::ProjectModelAction;
    void lockSelection();
    void unlockSelection();
};

class HideAction final : public ProjectModelAction
{
public:
    using ProjectModelAction::ProjectModelAction;
    void hideSelection();
    void showSelection();
};

class SendToBackAction final : public ProjectModelAction
{
public:
    using ProjectModelAction::ProjectModelAction;
    void sendToBack();
};

class BringToFrontAction final : public ProjectModelAction
{
public:
    using ProjectModelAction::ProjectModelAction;
    void bringToFront();
};

bool clipboardHasProjectObjects(const QMimeData *data);
bool clipboardHasPastableImages(const QMimeData *data);

// The state and the seven actions. Triggering an action runs its handler;
// a failure inside the model is rolled back, logged and shown through the
// failure handler instead of leaving the slot.
class ModelActions final : public SelectionStateListener
{
public:
    using FailureHandler = std::function<void(const QString &title, const QString &text)>;

    // Without a second argument the failure handler is an empty function, which must be tested
    // before it is called.
    explicit ModelActions(DesignerCore::ProjectModel &model, FailureHandler showFailure = {});
    ~ModelActions();

    SelectionState &state() { return m_state; }

private:
    // Declared ahead of the actions on purpose: members are built in declaration order and
    // destroyed in reverse, so the state exists before the first action refers to it and outlives
    // the last one. Moving it below them would break that.
    SelectionState m_state;

public:
    PasteAction paste;
    CopyAction copy;
    CutAction cut;
    LockAction lock;
    HideAction hide;
    SendToBackAction sendToBack;
    BringToFrontAction bringToFront;

    void setSelectionActionsEnabled(bool enabled) override;
    void hideStateChanged() override;
    void lockStateChanged() override;

private:
    // Qt does not support exceptions that escape a slot into its event loop, which is why the
    // handlers need this wrapper. Both arguments are references, valid only for the duration of
    // the call.
    void guarded(const QString &title, const std::function<void()> &handler);

    FailureHandler m_showFailure;
};

} // namespace CommonProjectModelActions
