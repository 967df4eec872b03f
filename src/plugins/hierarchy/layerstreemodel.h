#pragma once

#include <functional>

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QPoint>
#include <QSet>
#include <QVarLengthArray>

#include <memory>
#include <optional>
#include <vector>

#include <actionmanagement/menuregistry.h>

#include <QTreeView>

namespace DesignerCore {
class ProjectModel;
}

#include <designercore/model/modelids.h>

namespace Hierarchy {

class PageManager;
struct LayersActions;

struct NodeKindInfo
{
    quint8 kind = 0;
    bool component = false;
};

using ChildList = QVarLengthArray<int, 32>;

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
// or takes fallbackName() when there is none. False when nothing changed.
bool renameNode(DesignerCore::ProjectModel &model,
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

// The node tree of the current page, topmost layer first. Reads the project
// through the model and caches what it reads; the hierarchy's observer
// resets it and refills the selection-dependent sets.
class LayersTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    LayersTreeModel(PageManager &pageManager, DesignerCore::ProjectModel &model, QObject *parent = nullptr);
    ~LayersTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setView(QTreeView *view);
    bool isAttached() const noexcept { return m_attached; }
    void setAttached(bool attached) noexcept { m_attached = attached; }

    const ChildList &childNodes(int node) const;
    NodeKindInfo nodeKind(int node) const;
    int parentNode(int node) const;
    QModelIndex indexOfNode(int node) const;

    void resetModel();
    // After nodes were added, removed or moved: the caches go, and the rows
    // the views hold on to are looked up again by their node ids, so the
    // views keep their current row and scroll position.
    void relayout();
    // The canvas selection into the view's rows; scrolls unless the
    // selection came from the view.
    void syncSelectionToView();
    // The same without scrolling, as after an expand or collapse.
    void syncSelectionToViewQuietly();
    void restoreExpansion();

public slots:
    void selectNodesFromView();
    void nodeExpanded(const QModelIndex &index);
    void nodeCollapsed(const QModelIndex &index);

public:
    // Nodes ordered by their positions among their siblings from the page down.
    std::vector<int> sortInTreeOrder(std::vector<int> nodes) const;
    void setNodeExpanded(int node, bool expanded);
    // Reads the hidden, locked and canvas selections of the current page.
    void refreshSelectionSets();

    static QString defaultName(int kind);

    // Node commands on the canvas selection of the current page.
    void deleteNodes();
    void moveNodesToPage(int page);
    // Refills the layer actions and the move-to-page model for the row the
    // context applies to.
    void updateLayersActions(const QModelIndex &index);
    void showContextMenu(const QModelIndex &index, QPoint globalPosition);
    void closeContextMenu() const;

    void setActions(LayersActions *actions) { m_actions = actions; }
    LayersActions *actions() const { return m_actions; }
    void setMenu(std::unique_ptr<ActionManagement::RegisteredMenu> menu);
    QTreeView *view() const { return m_view; }
    QString displayNameOf(int node) const;
    std::vector<int> canvasSelection() const;

signals:
    void expandStateRestored();

private:
    // Runs the move and rewrites the geometry of every node whose parent
    // changed, so that it stays where it was on the canvas.
    void moveKeepingPlacement(const std::vector<DesignerCore::NodeId> &nodes,
                              DesignerCore::NodeId newParent,
                              const std::function<void()> &move);
    QString defaultNameOf(int node) const;
    void collectSubtree(int node, QSet<int> &into) const;
    std::optional<std::vector<int>> acceptedDrop(const QMimeData *data, const QModelIndex &parent) const;

    QPointer<QTreeView> m_view;
    PageManager &m_pageManager;
    DesignerCore::ProjectModel &m_model;
    mutable QHash<int, QModelIndex> m_indexes;
    mutable QHash<int, ChildList> m_children;
    mutable QHash<int, NodeKindInfo> m_kinds;
    bool m_syncing = false;
    bool m_fromView = false;
    bool m_expandSuspended = false;
    QSet<int> m_selectedSubtree;
    QSet<int> m_hidden;
    QSet<int> m_locked;
    bool m_attached = false;
    LayersActions *m_actions = nullptr;
    std::unique_ptr<ActionManagement::RegisteredMenu> m_menu;
};

} // namespace Hierarchy
