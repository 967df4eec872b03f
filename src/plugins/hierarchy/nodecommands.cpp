// The commands of the layers panel: delete the selected layers, move them to
// another page, and prepare the layers context menu.
#include "hierarchyactions.h"
#include "layerstreemodel.h"
#include "pagemanager.h"

#include <actionmanagement/menuregistry.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <uicomponents/noderemoval.h>

#include <QCoreApplication>
#include <QTreeView>

#include <format>

namespace Hierarchy {

using namespace DesignerCore;

// Runs a command and stops every exception here, logging it with the phrase in `what`, as in
// "moving layers to another page failed". Nothing is returned, so the caller cannot tell a failed
// command from a finished one.
void runCommand(const char *what, const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &error) {
        qWarning("Hierarchy: %s failed: %s", what, error.what());
    } catch (...) {
        qWarning("Hierarchy: %s failed", what);
    }
}

QString displayNameOf(ProjectModel &model, int node)
{
    ProjectStorageInterface *storage = model.projectStorage();
    if (!storage || node <= 0)
        return {};
    // The name is converted with its explicit size, so it need not be null-terminated.
    const auto name = storage->displayName(NodeId{node});
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// Empty when there is no project storage or no current page. The order is that of the stored
// selection; callers that depend on tree order sort the result themselves.
std::vector<int> LayersTreeModel::canvasSelection() const
{
    std::vector<int> ids;
    ProjectStorageInterface *storage = m_model.projectStorage();
    const int page = m_pageManager.currentPage();
    if (!storage || page <= 0)
        return ids;
    for (NodeId node : storage->selection(SelectionKind::Nodes, NodeId{page}))
        ids.push_back(node.internalId());
    return ids;
}

void LayersTreeModel::deleteNodes()
{
    const std::vector<int> ids = canvasSelection();
    if (ids.empty())
        return;
    std::vector<NodeId> nodes;
    for (int id : ids)
        nodes.push_back(NodeId{id});
    UIComponents::removeNodesUnlessInUse(m_model, nodes, std::format("Delete {} nodes", nodes.size()), m_view);
}

void LayersTreeModel::moveNodesToPage(int target)
{
    const int source = m_pageManager.currentPage();
    ProjectStorageInterface *storage = m_model.projectStorage();
    // A move to the page the layers are already on is dropped here, before a transaction is
    // opened.
    if (target < 1 || target == source || source < 1 || !storage)
        return;
    const std::vector<int> ordered = sortInTreeOrder(canvasSelection());
    if (ordered.empty())
        return;
    std::vector<NodeId> nodes;
    for (int id : ordered)
        nodes.push_back(NodeId{id});
    ProjectModelTransaction transaction{m_model,
                                        std::format("Move {} nodes to page {}", nodes.size(), PageId{target})};
    // Hidden, locked and expanded states are stored per page, so they must follow the moved nodes
    // and everything inside them. The subtrees are collected while the nodes still sit on the
    // source page.
    QSet<int> moved;
    for (int id : ordered) {
        moved.insert(id);
        collectSubtree(id, moved);
    }
    for (SelectionKind kind : {SelectionKind::HiddenNodes, SelectionKind::LockedNodes, SelectionKind::ExpandedNodes}) {
        // The members are gathered first and edited after the loop, so the selection does not
        // change while it is read. If the page hides A, B and X, and frame A holding B is moved, A
        // and B are carried over and X stays.
        std::vector<NodeId> carried;
        for (NodeId node : storage->selection(kind, NodeId{source})) {
            if (moved.contains(node.internalId()))
                carried.push_back(node);
        }
        if (!carried.empty()) {
            m_model.removeSelectionMembers(kind, NodeId{source}, carried);
            m_model.addSelectionMembers(kind, NodeId{target}, carried);
        }
    }
    moveKeepingPlacement(nodes, NodeId{target}, [&] { m_model.moveNodesUnder(nodes, NodeId{target}); });
    // The moved nodes no longer belong to the source page, so its selection is emptied.
    m_model.replaceSelection(NodeId{source}, {});
}

// Rename follows the row passed in, while move and delete follow the canvas selection. An invalid
// index therefore hides rename but leaves the other two available when layers are selected.
void LayersTreeModel::updateLayersActions(const QModelIndex &index)
{
    if (!m_actions)
        return;
    const int count = int(canvasSelection().size());
    m_actions->renameAction.index = index.siblingAtColumn(0);
    m_actions->renameAction.setVisible(index.isValid());
    std::vector<int> pages;
    if (ProjectStorageInterface *storage = m_model.projectStorage()) {
        for (const PageName &page : storage->pages())
            pages.push_back(page.id.internalId());
    }
    sortByDisplayName(pages, [this](int node) { return displayNameOf(node); });
    // The current page is no valid target, and moveNodesToPage() would ignore it. In a project
    // with one page this leaves the list empty, which disables the sub-menu.
    std::erase(pages, m_pageManager.currentPage());
    const QString title = count > 1 ? QCoreApplication::translate("Zel::Hierarchy", "Move %1 layers to page").arg(count)
                                    : QCoreApplication::translate("Zel::Hierarchy", "Move to page");
    m_actions->moveToPage.fill(std::move(pages), title, count > 0);
    m_actions->deleteAction.setVisible(count > 0);
}

void LayersTreeModel::showContextMenu(const QModelIndex &index, QPoint globalPosition)
{
    updateLayersActions(index);
    if (m_menu)
        m_menu->popup(globalPosition);
}

} // namespace Hierarchy
