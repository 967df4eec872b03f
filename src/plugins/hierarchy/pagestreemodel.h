#pragma once

#include "hierarchytreemodel.h"

#include <QPoint>

namespace Hierarchy {

struct PagesActions;

// Whether the page stays when the ids are removed: neither it nor a group
// above it is among them.
bool isPageKept(DesignerCore::ProjectModel &model, int page, const std::vector<int> &ids);

// The project's pages and page groups in storage order; a group's pages
// lie under it.
class PagesTreeModel : public HierarchyTreeModel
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
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const ChildList &childNodes(int group) const;
    QModelIndex indexOfNode(int node) const override;
    void syncSelectionToView() override;

public slots:
    void selectPagesFromView();

public:
    // Pages and groups by their positions from the top level down.
    std::vector<int> sortInTreeOrder(std::vector<int> nodes) const;
    void setNodeExpanded(int group, bool expanded) override;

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

    void setActions(PagesActions *actions) { m_actions = actions; }
    PagesActions *actions() const { return m_actions; }

private:
    std::vector<int> expandedNodes(DesignerCore::ProjectStorageInterface &storage) const override;
    QString nextFreeName(const QString &pattern, bool groups) const;
    std::vector<int> allPages() const;

    PagesActions *m_actions = nullptr;
};

} // namespace Hierarchy
