#pragma once

#include "movetomodels.h"

#include <utils/action.h>

#include <QPersistentModelIndex>
#include <QPointer>

#include <QTreeView>

namespace Core {
class Command;
}

namespace Hierarchy {

class LayersTreeModel;
class PagesTreeModel;

// A command action that knows the view and the model it works on.
class HierarchyAction : public Utils::Action
{
    Q_OBJECT

public:
    HierarchyAction(QTreeView *view, QAbstractItemModel *model, QObject *parent = nullptr);

    QTreeView *view() const { return m_view; }
    // The row the context menu was opened on; invalid before.
    QPersistentModelIndex index;
    // Pages or groups, for the pages' delete action.
    bool pages = true;

private:
    QPointer<QTreeView> m_view;
    QAbstractItemModel *m_model;
};

struct LayersActions
{
    LayersActions(QTreeView *view, LayersTreeModel &model);
    ~LayersActions();
    LayersActions(const LayersActions &) = delete;
    LayersActions &operator=(const LayersActions &) = delete;

    // Registers Core.Delete and Core.SelectAll in the layers context and the
    // rename command.
    void registerCommands();

    QTreeView *view;
    LayersTreeModel &model;
    HierarchyAction deleteAction;
    HierarchyAction selectAllAction;
    Layers::MoveToPageModel moveToPage;
    HierarchyAction renameAction;
};

struct PagesActions
{
    PagesActions(QTreeView *view, PagesTreeModel &model);
    ~PagesActions();
    PagesActions(const PagesActions &) = delete;
    PagesActions &operator=(const PagesActions &) = delete;

    void registerCommands();

    QTreeView *view;
    PagesTreeModel &model;
    Pages::MoveToGroupModel moveToGroup;
    HierarchyAction deleteAction;
    QPointer<Core::Command> deleteCommand;
    HierarchyAction duplicateAction;
    QPointer<Core::Command> duplicateCommand;
    HierarchyAction addToNewGroupAction;
    QPointer<Core::Command> addToNewGroupCommand;
    HierarchyAction renameAction;
    QPointer<Core::Command> renameCommand;
    HierarchyAction addPageAction;
    QPointer<Core::Command> addPageCommand;
};

} // namespace Hierarchy
