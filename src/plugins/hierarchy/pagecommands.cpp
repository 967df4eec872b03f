// The commands of the pages panel: create, group, duplicate and delete
// pages, and prepare the pages context menu.
#include "hierarchyactions.h"
#include "hierarchytreeview.h"
#include "pagemanager.h"
#include "pagestreemodel.h"

#include <actionmanagement/menuregistry.h>
#include <coreplugin/actionmanager/command.h>
#include <designercore/model/ancestorwalk.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <projectmanagement/uniquename.h>
#include <sqlite/sqliteexception.h>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTimer>

#include <format>

namespace Hierarchy {

using namespace DesignerCore;

namespace {

QString hierarchyTr(const char *text)
{
    return QCoreApplication::translate("Zel::Hierarchy", text);
}

std::vector<NodeId> nodeIds(const std::vector<int> &ids)
{
    std::vector<NodeId> nodes;
    nodes.reserve(ids.size());
    for (int id : ids)
        nodes.push_back(NodeId{id});
    return nodes;
}

} // namespace

// Whether the page survives the removal of `ids`: neither the page nor a group above it may be
// listed. For page A in group G, the list {G} removes A although A itself is not in it. An id of 0
// or less counts as kept, and without a storage only the direct listing is checked.
bool isPageKept(ProjectModel &model, int page, const std::vector<int> &ids)
{
    ProjectStorageInterface *storage = model.projectStorage();
    const auto listed = [&](NodeId node) { return std::find(ids.begin(), ids.end(), node.internalId()) != ids.end(); };
    bool kept = page <= 0 || !listed(NodeId{page});
    if (kept && page > 0 && storage) {
        // A parent cycle of a damaged file ends the walk.
        DesignerCore::walkAncestors(
            NodeId{page}, [&](NodeId node) { return storage->parentNode(node); },
            [&](NodeId node) {
                // Returning false ends the walk at the first listed ancestor, so `kept` holds the
                // verdict of the last node visited.
                kept = node.internalId() <= 0 || !listed(node);
                return kept;
            });
    }
    return kept;
}

// Creates a page, makes it the active and the selected one, then opens the name editor on its row.
// An exception leaves before the timer is queued, so no editor opens for a page that was not
// created.
void PagesTreeModel::createPage()
{
    const QString name = nextPageName();
    const std::string utf8 = name.toStdString();
    PageId page;
    {
        ProjectModelTransaction transaction{m_model, std::format("Create page '{}'", utf8)};
        page = m_model.createPage(PageCreationRequest{NodeId{}, false, {}, utf8});
        m_model.setActivePage(NodeId{page.internalId()});
        const NodeId selected[] = {NodeId{page.internalId()}};
        m_model.selectPages(selected);
    }
    const int id = page.internalId();
    // Runs from the event loop after the transaction's scope has closed. The id is captured
    // instead of a QModelIndex, because an index does not survive a model reset, and the row is
    // looked up afresh. With `this` as context, the call is dropped if the model is destroyed
    // first.
    QTimer::singleShot(0, this, [this, id] {
        if (!m_view)
            return;
        HierarchyTreeView::animateScroll(m_view);
        const QModelIndex index = indexOfNode(id);
        if (index.isValid())
            m_view->edit(index);
    });
}

// Moves the selected pages into the given group, or into a newly created one when `group` is 0 or
// less. Only a new group gets the name editor; an existing one is just expanded.
void PagesTreeModel::groupPages(int group)
{
    const std::vector<int> ids = selectedPagesOrGroups(true);
    if (ids.empty())
        return;
    const bool newGroup = group <= 0;
    // The selection comes in no dependable order, so it is sorted to keep the pages in their tree
    // order inside the group.
    const std::vector<NodeId> ordered = nodeIds(sortInTreeOrder(ids));
    {
        ProjectModelTransaction transaction{m_model, std::format("Group {} pages", ordered.size())};
        if (newGroup)
            group = m_model.createPageGroup(nextGroupName().toStdString()).internalId();
        m_model.moveNodesUnder(ordered, NodeId{group});
    }
    QTimer::singleShot(0, this, [this, group, newGroup] {
        const QModelIndex index = indexOfNode(group);
        if (!m_view || !index.isValid())
            return;
        m_view->expand(index);
        if (newGroup)
            m_view->edit(index);
    });
}

// Duplicates the first selected page only. The copy gets a unique name, a place beside the
// original and copies of the page's objects, all within one transaction.
void PagesTreeModel::duplicatePage()
{
    const std::vector<int> selected = selectedPagesOrGroups(true);
    ProjectStorageInterface *storage = m_model.projectStorage();
    if (selected.empty() || !storage || !Ids::isPageRange(selected.front()))
        return;
    const int page = selected.front();
    const int group = storage->parentNode(NodeId{page}).internalId();
    QStringList names;
    for (int other : allPages())
        names.append(displayNameOf(other));
    // binary_search below needs the names sorted by the same comparison, which here is
    // case-sensitive.
    std::sort(names.begin(), names.end());
    const QString newName = ProjectManagement::makeUniqueName(displayNameOf(page), [&](const QString &name) {
        return std::binary_search(names.cbegin(), names.cend(), name);
    });
    const std::string utf8 = newName.toStdString();
    const ChildList &siblings = childNodes(group > 0 ? group : 0);
    // The following sibling is noted as an id before the edits, which may change the list. With
    // siblings A, B, C, duplicating B gives C and the copy goes before C; duplicating C leaves 0,
    // and the copy goes under the group, or stays where createPage() put it at the top level.
    int next = 0;
    if (auto found = std::find(siblings.begin(), siblings.end(), page); found != siblings.end() && found + 1 != siblings.end())
        next = *(found + 1);
    try {
        ProjectModelTransaction transaction{m_model, std::format("Duplicate page as '{}'", utf8)};
        const PageId copy = m_model.createPage(PageCreationRequest{NodeId{}, false, {}, utf8});
        const NodeId copies[] = {NodeId{copy.internalId()}};
        if (next > 0)
            m_model.moveNodesBefore(copies, NodeId{next});
        else if (group > 0)
            m_model.moveNodesUnder(copies, NodeId{group});
        std::vector<NodeId> roots;
        for (NodeId child : storage->childNodes(NodeId{page})) {
            if (Ids::isObjectRange(child.internalId()))
                roots.push_back(child);
        }
        if (!roots.empty()) {
            // The requests describe the page's top objects; each is redirected to the new page
            // before anything is created from them.
            std::vector<ObjectCreationRequest> requests = m_model.instantiateNodes(roots);
            for (ObjectCreationRequest &request : requests)
                request.placement = Placement::under(NodeId{copy.internalId()});
            m_model.createObjectsFromClipboard(requests);
        }
    } catch (const std::exception &error) {
        qWarning("Failed to duplicate page: %s", error.what());
    } catch (...) {
        qWarning("Failed to duplicate page: unknown error");
    }
}

bool PagesTreeModel::wouldRemoveAllPages(const std::vector<int> &ids) const
{
    const std::vector<int> pages = allPages();
    // none_of is true for an empty list, so a project without pages needs its own answer. With
    // page A in group G and page B outside, removing G keeps B and gives false, while removing G
    // and B gives true.
    if (pages.empty())
        return false;
    return std::none_of(pages.begin(), pages.end(), [&](int page) { return isPageKept(m_model, page, ids); });
}

// Returns the selected pages, or the selected page groups when `pages` is false; the other kind is
// left out. Without a view or selection model the result is empty.
std::vector<int> PagesTreeModel::selectedPagesOrGroups(bool pages) const
{
    std::vector<int> ids;
    if (!m_view || !m_view->selectionModel())
        return ids;
    for (const QModelIndex &index : m_view->selectionModel()->selectedIndexes()) {
        const int node = int(index.internalId());
        // selectedIndexes() lists one index per selected column, so the same node can turn up
        // several times and is added once.
        if (node > 0 && (pages ? Ids::isPageRange(node) : Ids::isPageGroupRange(node))
            && std::find(ids.begin(), ids.end(), node) == ids.end())
            ids.push_back(node);
    }
    return ids;
}

void PagesTreeModel::deletePagesOrGroups(const std::vector<int> &ids, bool pages)
{
    const std::vector<int> all = allPages();
    ProjectModelTransaction transaction{m_model,
                                        std::format("Delete {} {}", ids.size(), pages ? "pages" : "page groups")};
    const int active = m_model.activePage().internalId();
    // The active page must be replaced before the removal when it would go too, be it listed
    // itself or inside a listed group.
    if (active > 0 && !isPageKept(m_model, active, ids)) {
        const std::vector<int> order = sortInTreeOrder(all);
        const auto position = std::find(order.begin(), order.end(), active);
        int candidate = 0;
        // Later pages are tried before earlier ones. In the order A, B, C, D with B active,
        // removing B and C activates D; removing B, C and D finds nothing ahead and falls back to
        // A.
        for (auto it = position; it != order.end(); ++it) {
            if (isPageKept(m_model, *it, ids)) {
                candidate = *it;
                break;
            }
        }
        // Steps back before it reads, so it never passes the first page. It also copes with an
        // active page missing from the order: the forward loop then does nothing and this one
        // starts at the last page.
        for (auto it = position; candidate == 0 && it != order.begin();) {
            --it;
            if (isPageKept(m_model, *it, ids))
                candidate = *it;
        }
        if (Ids::isPageRange(candidate)) {
            m_model.setActivePage(NodeId{candidate});
            const NodeId selected[] = {NodeId{candidate}};
            m_model.selectPages(selected);
        }
    }
    m_model.removeNodes(nodeIds(ids));
}

// Deletes the selected pages or groups, unless that would leave the project without a page. Only
// the constraint failure is handled here; other exceptions go on to the caller.
void PagesTreeModel::deleteSelected(bool pages)
{
    const std::vector<int> ids = selectedPagesOrGroups(pages);
    if (ids.empty() || wouldRemoveAllPages(ids))
        return;
    try {
        deletePagesOrGroups(ids, pages);
    } catch (const Sqlite::ConstraintPreventsModification &) {
        const char *title = pages ? "Page in Use" : "Page Group in Use";
        const char *text = pages ? "The selected pages cannot be deleted because other items in the project still "
                                   "reference their contents. Remove those references first."
                                 : "The selected page groups cannot be deleted because other items in the project "
                                   "still reference their contents. Remove those references first.";
        // The transaction object is already gone here, destroyed as the exception left
        // deletePagesOrGroups(), so it is not held open while the box runs its own event loop.
        QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("Hierarchy::PagesTreeModel", title),
                        QCoreApplication::translate("Hierarchy::PagesTreeModel", text), QMessageBox::Ok, m_view);
        box.exec();
    }
}

void PagesTreeModel::showContextMenu(const QModelIndex &index, QPoint globalPosition)
{
    if (!m_view || !m_view->selectionModel() || !m_view->selectionModel()->hasSelection())
        return;
    const int clicked = int(index.internalId());
    // The clicked row decides the mode for the whole menu. In a mixed selection, a click on a
    // group counts and deletes only groups, and a click elsewhere only pages. An invalid index
    // means pages.
    const bool groupMode = index.isValid() && clicked > 0 && Ids::isPageGroupRange(clicked);
    const std::vector<int> ids = selectedPagesOrGroups(!groupMode);
    // The parent shared by all selected pages, or 0 if they differ. Pages A and B both in group G
    // give G, which is then left out of the move targets because they are already there; if B lies
    // elsewhere, every group is offered.
    int common = 0;
    if (!groupMode && !ids.empty()) {
        ProjectStorageInterface *storage = m_model.projectStorage();
        common = storage ? storage->parentNode(NodeId{ids.front()}).internalId() : 0;
        for (int page : ids) {
            if (!storage || storage->parentNode(NodeId{page}).internalId() != common) {
                common = 0;
                break;
            }
        }
    }
    const int count = int(ids.size());
    if (m_actions) {
        PagesActions &actions = *m_actions;
        actions.renameAction.setText(groupMode ? hierarchyTr("Rename group") : hierarchyTr("Rename page"));
        actions.renameAction.setVisible(count <= 1);
        actions.renameAction.index = index;
        actions.addToNewGroupAction.setText(count <= 1 ? hierarchyTr("Add page to New Group")
                                                       : hierarchyTr("Add %1 pages to new group").arg(count));
        actions.addToNewGroupAction.setVisible(!groupMode);
        actions.duplicateAction.setVisible(!groupMode && count <= 1);
        if (groupMode)
            actions.deleteAction.setText(count <= 1 ? hierarchyTr("Delete group") : hierarchyTr("Delete %1 groups").arg(count));
        else
            actions.deleteAction.setText(count <= 1 ? hierarchyTr("Delete page") : hierarchyTr("Delete %1 pages").arg(count));
        // Tells the action which kind its text and enabled state were worked out for.
        actions.deleteAction.pages = !groupMode;
        actions.deleteAction.setEnabled(!ids.empty() && !wouldRemoveAllPages(ids));

        std::vector<int> groups;
        if (ProjectStorageInterface *storage = m_model.projectStorage()) {
            for (NodeId group : storage->topLevelPageGroups()) {
                if (group.internalId() != common)
                    groups.push_back(group.internalId());
            }
        }
        sortByDisplayName(groups, [this](int node) { return displayNameOf(node); });
        // Groups are not offered a move into another group, so the sub-menu is hidden in group
        // mode even though its rows are filled.
        actions.moveToGroup.fill(std::move(groups),
                                 count > 1 ? hierarchyTr("Move %1 pages to group").arg(count) : hierarchyTr("Move to group"),
                                 !groupMode);
    }
    if (m_menu)
        m_menu->popup(globalPosition);
}

} // namespace Hierarchy
