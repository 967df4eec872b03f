#pragma once

#include "layerstreemodel.h"

namespace Hierarchy {

struct PagesActions;

// Whether the page stays when the ids are removed: neither it nor a group
// above it is among them.
bool isPageKept(DesignerCore::ProjectModel &model, int page, const std::vector<int> &ids);

// The project's pages and page groups in storage order; a group's pages
// lie under it.
class PagesTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    PagesTreeModel(PageManager &pageManager, DesignerCore::ProjectModel &model, QObject *parent = nullptr);
    ~PagesTreeModel() override;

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

    const ChildList &childNodes(int group) const;
    QModelIndex indexOfNode(int node) const;
    void resetModel();
    void relayout();
    void syncSelectionToView();
    void syncSelectionToViewQuietly();
    void restoreExpansion();

public slots:
    void selectPagesFromView();
    void nodeExpanded(const QModelIndex &index);
    void nodeCollapsed(const QModelIndex &index);

public:
    // Pages and groups by their positions from the top level down.
    std::vector<int> sortInTreeOrder(std::vector<int> nodes) const;
    void setNodeExpanded(int group, bool expanded);

    // The first free "Page %1" / "Group %1" among the stored names.
    QString nextPageName() const;
    QString nextGroupName() const;

    // Page commands.
    void createPage();
    void groupPages(int group);
    void duplicatePage();
    void deletePagesOrGroups(const std::vector<int> &ids, bool pages);
    // The delete action's handler: refuses to remove every page and warns
    // when other items still reference what would go.
    void deleteSelected(bool pages);
    bool wouldRemoveAllPages(const std::vector<int> &ids) const;
    std::vector<int> selectedPagesOrGroups(bool pages) const;
    void showContextMenu(const QModelIndex &index, QPoint globalPosition);
    void closeContextMenu() const;

    void setActions(PagesActions *actions) { m_actions = actions; }
    PagesActions *actions() const { return m_actions; }
    void setMenu(std::unique_ptr<ActionManagement::RegisteredMenu> menu);
    QTreeView *view() const { return m_view; }
    QString displayNameOf(int node) const;

private:
    QString nextFreeName(const QString &pattern, bool groups) const;
    std::vector<int> allPages() const;

    PageManager &m_pageManager;
    DesignerCore::ProjectModel &m_model;
    QPointer<QTreeView> m_view;
    mutable QHash<int, QModelIndex> m_indexes;
    mutable QHash<int, ChildList> m_children;
    bool m_syncing = false;
    bool m_fromView = false;
    bool m_expandSuspended = false;
    bool m_attached = false;
    PagesActions *m_actions = nullptr;
    std::unique_ptr<ActionManagement::RegisteredMenu> m_menu;
};

} // namespace Hierarchy
