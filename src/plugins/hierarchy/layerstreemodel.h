#pragma once

#include "hierarchytreemodel.h"

#include <QPoint>
#include <QSet>

#include <optional>

namespace Hierarchy {

struct LayersActions;

struct NodeKindInfo
{
    quint8 kind = 0;
    bool component = false;
};

// The node tree of the current page, topmost layer first. Reads the project
// through the model and caches what it reads; the hierarchy's observer
// resets it and refills the selection-dependent sets.
class LayersTreeModel : public HierarchyTreeModel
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
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const ChildList &childNodes(int node) const;
    NodeKindInfo nodeKind(int node) const;
    int parentNode(int node) const;
    QModelIndex indexOfNode(int node) const override;

    // The canvas selection into the view's rows; scrolls unless the
    // selection came from the view.
    void syncSelectionToView() override;

public slots:
    void selectNodesFromView();

public:
    // Nodes ordered by their positions among their siblings from the page down.
    std::vector<int> sortInTreeOrder(std::vector<int> nodes) const;
    void setNodeExpanded(int node, bool expanded) override;
    // Reads the hidden, locked and canvas selections of the current page.
    void refreshSelectionSets();
    // Whether the layer's own `visible`, or a containing frame's, is false.
    bool hiddenByValue(int node) const;
    // The `visible` of these nodes changed: their rows and what they hold
    // are read again.
    void visibilityChanged(const std::vector<int> &nodes);

    static QString defaultName(int kind);

    // Node commands on the canvas selection of the current page.
    void deleteNodes();
    void moveNodesToPage(int page);
    // Refills the layer actions and the move-to-page model for the row the
    // context applies to.
    void updateLayersActions(const QModelIndex &index);
    void showContextMenu(const QModelIndex &index, QPoint globalPosition);

    void setActions(LayersActions *actions) { m_actions = actions; }
    LayersActions *actions() const { return m_actions; }
    std::vector<int> canvasSelection() const;

signals:
    void expandStateRestored();

private:
    NodeKindInfo readNodeKind(int node) const;
    void clearCaches() override;
    void clearState() override;
    QModelIndex relaidIndex(const QModelIndex &index) const override;
    std::vector<int> expandedNodes(DesignerCore::ProjectStorageInterface &storage) const override;
    void expansionRestored() override;
    void performMove(const std::vector<DesignerCore::NodeId> &nodes,
                     DesignerCore::NodeId newParent,
                     const std::function<void()> &move) override;
    // Runs the move and rewrites the geometry of every node whose parent
    // changed, so that it stays where it was on the canvas.
    void moveKeepingPlacement(const std::vector<DesignerCore::NodeId> &nodes,
                              DesignerCore::NodeId newParent,
                              const std::function<void()> &move);
    QString defaultNameOf(int node) const;
    bool ownInvisible(int node) const;
    bool hidden(int node) const { return m_hidden.contains(node) || hiddenByValue(node); }
    void collectSubtree(int node, QSet<int> &into) const;
    std::optional<std::vector<int>> acceptedDrop(const QMimeData *data, const QModelIndex &parent) const;

    mutable QHash<int, NodeKindInfo> m_kinds;
    // Each layer's own `visible` is false, as read from the project.
    mutable QHash<int, bool> m_ownInvisible;
    QSet<int> m_selectedSubtree;
    QSet<int> m_hidden;
    QSet<int> m_locked;
    LayersActions *m_actions = nullptr;
};

} // namespace Hierarchy
