#pragma once

#include <functional>

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVarLengthArray>

#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QTreeView;
QT_END_NAMESPACE

namespace DesignerCore {
class ProjectModel;
}

namespace Hierarchy {

class PageManager;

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
    // The canvas selection into the view's rows; scrolls unless the
    // selection came from the view.
    void syncSelectionToView();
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

private:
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
};

} // namespace Hierarchy
