#pragma once

#include <actionmanagement/menuregistry.h>

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QTreeView>
#include <QVarLengthArray>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace DesignerCore {
class ProjectModel;
class ProjectStorageInterface;
}

#include <designercore/model/modelids.h>

namespace Hierarchy {

class PageManager;

using ChildList = QVarLengthArray<int, 32>;

void logFailedTreeRead(const std::exception &error);

// Qt's views ask the trees from code that cannot pass an exception on: a
// read the project file fails (another program cut it short, say) gives
// the fallback instead of ending the program.
template<typename Result, typename Read>
Result readOr(Result fallback, Read &&read) noexcept
{
    try {
        return read();
    } catch (const std::exception &error) {
        logFailedTreeRead(error);
        return fallback;
    }
}

enum HierarchyRole {
    NodeIdRole = Qt::UserRole + 1,
    LockedRole,
    HiddenRole,
    InSelectedSubtreeRole,
    ActivePageRole,
    ComponentRole,
};

// Runs a command from an action or signal handler. The command's own scope
// has rolled back when an exception arrives here; it is logged, so it never
// reaches the event loop, and project and views stay as they were.
void runCommand(const char *what, const std::function<void()> &command);

// The display name of a node as UTF-16.
QString displayNameOf(DesignerCore::ProjectModel &model, int node);

// Nodes sorted by their paths of sibling positions from the top, so the
// order is the tree's. pathStep(node) gives the node's parent and its
// position among the parent's children; a parent <= 0 ends the path.
std::vector<int> sortByTreePath(std::vector<int> nodes, const std::function<std::pair<int, int>(int node)> &pathStep);

// Renames a node as one undo step; an empty text keeps the current name,
// or takes fallbackName() when there is none. False when nothing changed
// now: while another writer holds the project the rename waits for it,
// as long as context lives.
bool renameNode(DesignerCore::ProjectModel &model,
                QObject *context,
                int node,
                const QVariant &value,
                const char *what,
                const std::function<QString()> &fallbackName);

// Records a row's expand state as an undo step of its own; a failure is
// logged, so it never leaves the view's signal.
void recordExpansion(DesignerCore::ProjectModel &model,
                     const QModelIndex &index,
                     bool expanded,
                     const std::function<void(int node, bool expanded)> &store);

// What the layers and pages trees share: rows keyed by node id, read through
// the project model and cached, the view they are shown in, the sync of the
// project's selection with the view's, and the stored expand state.
class HierarchyTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    ~HierarchyTreeModel() override;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    void setView(QTreeView *view);
    QTreeView *view() const { return m_view; }
    DesignerCore::ProjectModel &projectModel() const noexcept { return m_model; }
    bool isAttached() const noexcept { return m_attached; }
    void setAttached(bool attached) noexcept { m_attached = attached; }
    void setMenu(std::unique_ptr<ActionManagement::RegisteredMenu> menu);
    void closeContextMenu() const;
    QString displayNameOf(int node) const;

    virtual QModelIndex indexOfNode(int node) const = 0;
    virtual void setNodeExpanded(int node, bool expanded) = 0;

    void resetModel();
    // After nodes were added, removed or moved: the caches go, and the rows
    // the views hold on to are looked up again by their node ids, so the
    // views keep their current row and scroll position.
    void relayout();
    // The project's selection into the view's rows; scrolls unless the
    // selection came from the view.
    virtual void syncSelectionToView() = 0;
    // The same without scrolling, as after an expand or collapse.
    void syncSelectionToViewQuietly();
    void restoreExpansion();

public slots:
    void nodeExpanded(const QModelIndex &index);
    void nodeCollapsed(const QModelIndex &index);

protected:
    HierarchyTreeModel(PageManager &pageManager, DesignerCore::ProjectModel &model, QObject *parent);

    // What relayout and resetModel drop; clearState is what only a reset drops.
    virtual void clearCaches();
    virtual void clearState() {}
    // Where a row the views hold on to lies after a relayout.
    virtual QModelIndex relaidIndex(const QModelIndex &index) const;
    // The stored expanded rows that restoreExpansion opens.
    virtual std::vector<int> expandedNodes(DesignerCore::ProjectStorageInterface &storage) const = 0;
    virtual void expansionRestored() {}

    // Selects the nodes' rows in the view without sending the change back;
    // scrolls to the last one unless the selection came from the view.
    void showSelectionInView(const std::vector<int> &nodes);
    // Hands the nodes selected in the view to select, which may throw.
    void selectFromView(const char *what, const std::function<void(const std::vector<DesignerCore::NodeId> &)> &select);
    // Moves dropped nodes before the sibling, or under the target when there
    // is none, as one undo step, and opens the target's row when asked.
    // False, with the project as it was, when the move fails.
    bool moveDropped(const std::vector<int> &ids, int target, int before, bool expand, const char *what);
    // Runs a move of moveDropped.
    virtual void performMove(const std::vector<DesignerCore::NodeId> &nodes,
                             DesignerCore::NodeId newParent,
                             const std::function<void()> &move);

    QPointer<QTreeView> m_view;
    PageManager &m_pageManager;
    DesignerCore::ProjectModel &m_model;
    mutable QHash<int, QModelIndex> m_indexes;
    mutable QHash<int, ChildList> m_children;
    // Parents as read with the children: views ask parent() for every
    // index over and over (a selection of thousands of rows does it for
    // each pair of ranges), which must not be a query each time.
    mutable QHash<int, int> m_parents;
    bool m_syncing = false;
    bool m_fromView = false;
    bool m_expandSuspended = false;
    bool m_attached = false;
    std::unique_ptr<ActionManagement::RegisteredMenu> m_menu;
};

} // namespace Hierarchy
