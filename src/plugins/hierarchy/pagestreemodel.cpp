/*
 * Turns the stored pages and page groups into a one-column Qt tree whose indexes carry the node id
 * in internalId. Row lists are read from the project storage when first asked for and kept in
 * m_children, while m_indexes remembers column-0 indexes so that parent lookups can skip the
 * search. Edits run the other way: renames, drops, expansion and selection are handed to the
 * project model, partly through helpers shared with the base class. A drag leaves as a list of ids
 * plus a marker and is checked again, id by id, when it is dropped.
 */
#include "pagestreemodel.h"

#include "hierarchytreeview.h"
#include "nodeidpayload.h"
#include "pagemanager.h"

#include <designercore/model/exceptions.h>
#include <designercore/projectmodel/projectmodel.h>
#include <projectmanagement/uniquename.h>

#include <QCoreApplication>
#include <QMimeData>
#include <QItemSelectionModel>
#include <QTreeView>

namespace Hierarchy {

using namespace DesignerCore;

namespace {

// Carries the dragged ids; a drop without this format is refused.
const char pageListMimeType[] = "application/vnd.dravikapp.page.list";
// A marker without content, set when no page is among the dragged nodes, so that hovering can be
// judged without reading the ids.
const char groupsOnlyMimeType[] = "application/vnd.dravikapp.page.groups.only";

// Written by setNodeExpanded and read back by expandedNodes, so both have to use the same kind.
constexpr auto expandedPagesSelection = SelectionKind::ExpandedPages;

// A string_view need not end in a null character, so the length is passed along.
QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

PagesTreeModel::PagesTreeModel(PageManager &pageManager, ProjectModel &model, QObject *parent)
    : HierarchyTreeModel(pageManager, model, parent)
{}

PagesTreeModel::~PagesTreeModel() = default;

// A group of 0 or below means the top level. The result refers to the entry in m_children, so copy
// it if it must outlive a change to that map.
const ChildList &PagesTreeModel::childNodes(int group) const
{
    if (group < 0)
        group = 0;
    auto found = m_children.find(group);
    if (found != m_children.end())
        return *found;
    // The empty list is the fallback given to readOr. Whatever comes back is stored under the
    // group, even when empty, and later calls answer from that entry without reading the storage.
    const ChildList list = readOr(ChildList{}, [&] {
        ChildList list;
        if (ProjectStorageInterface *storage = m_model.projectStorage()) {
            if (group == 0) {
                for (NodeId node : storage->topLevelPagesAndGroups())
                    list.push_back(node.internalId());
            } else {
                // Other kinds of child are left out, so row numbers count pages and groups alone.
                for (NodeId node : storage->childNodes(NodeId{group})) {
                    if (Ids::isPageRange(node.internalId()) || Ids::isPageGroupRange(node.internalId()))
                        list.push_back(node.internalId());
                }
            }
        }
        return list;
    });
    return *m_children.insert(group, list);
}

int PagesTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

// Rows hang under column 0 only. A page reports none even though its layers are its children in
// storage, and nothing is shown until the model is attached.
int PagesTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!m_attached || parent.column() > 0)
        return 0;
    const int node = parent.isValid() ? int(parent.internalId()) : 0;
    if (Ids::isPageRange(node) || node < 0)
        return 0;
    return int(childNodes(node).size());
}

QModelIndex PagesTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex checks row and column against rowCount and columnCount, which keeps rows.at(row)
    // below in range.
    if (!hasIndex(row, column, parent))
        return {};
    const int group = parent.isValid() ? int(parent.internalId()) : 0;
    // A valid parent with id 0 would otherwise be taken for the top level and receive its rows.
    if (parent.isValid() && group <= 0)
        return {};
    const ChildList &rows = childNodes(group);
    const QModelIndex result = createIndex(row, column, quintptr(rows.at(row)));
    if (column == 0)
        m_indexes.insert(rows.at(row), result);
    return result;
}

// Asks the storage for the parent's id, then needs that parent's own row: first from m_indexes,
// otherwise by searching the top level, the one place searched for groups.
QModelIndex PagesTreeModel::parent(const QModelIndex &index) const
{
    ProjectStorageInterface *storage = m_model.projectStorage();
    if (!index.isValid() || !storage || int(index.internalId()) <= 0)
        return {};
    const int parent = readOr(0, [&] { return storage->parentNode(NodeId{int(index.internalId())}).internalId(); });
    if (parent <= 0)
        return {};
    if (auto found = m_indexes.constFind(parent); found != m_indexes.constEnd())
        return *found;
    const ChildList &top = childNodes(0);
    const auto position = std::find(top.begin(), top.end(), parent);
    if (position == top.end())
        return {};
    const QModelIndex result = createIndex(int(position - top.begin()), 0, quintptr(parent));
    m_indexes.insert(parent, result);
    return result;
}

// Works out the row from the sibling list instead of using m_indexes: with siblings 5, 9, 7 the
// node 9 gets row 1. A node missing from its parent's list gives an invalid index.
QModelIndex PagesTreeModel::indexOfNode(int node) const
{
    ProjectStorageInterface *storage = m_model.projectStorage();
    if (!storage || node <= 0)
        return {};
    const int parent = readOr(0, [&] { return storage->parentNode(NodeId{node}).internalId(); });
    const ChildList &rows = childNodes(parent > 0 ? parent : 0);
    const auto position = std::find(rows.begin(), rows.end(), node);
    if (position == rows.end())
        return {};
    return createIndex(int(position - rows.begin()), 0, quintptr(node));
}

QVariant PagesTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || int(index.internalId()) <= 0)
        return {};
    const int node = int(index.internalId());
    if (role == Qt::DisplayRole) {
        ProjectStorageInterface *storage = m_model.projectStorage();
        return storage ? readOr(QString(), [&] { return toQString(storage->displayName(NodeId{node})); }) : QString();
    }
    // Ids of 0 or below were turned away above, so no row counts as active while the current page
    // is 0.
    if (role == ActivePageRole)
        return node == m_pageManager.currentPage();
    return {};
}

std::vector<int> PagesTreeModel::allPages() const
{
    std::vector<int> pages;
    if (ProjectStorageInterface *storage = m_model.projectStorage()) {
        for (const PageName &page : storage->pages())
            pages.push_back(page.id.internalId());
    }
    return pages;
}

// The first free name of the pattern, counted from 1, among the display
// names of all pages or of all groups, compared case-sensitively.
QString PagesTreeModel::nextFreeName(const QString &pattern, bool groups) const
{
    // Only one kind is collected: a page called "Group 1" does not keep a group from taking that
    // name.
    QStringList names;
    if (ProjectStorageInterface *storage = m_model.projectStorage()) {
        if (groups) {
            for (NodeId group : storage->topLevelPageGroups())
                names.append(displayNameOf(group.internalId()));
        } else {
            for (int page : allPages())
                names.append(displayNameOf(page));
        }
    }
    // The binary search below works only on sorted names, and both use the same QString
    // comparison.
    std::sort(names.begin(), names.end());
    // With "Page 1" and "Page 3" taken, the first candidate is refused and "Page 2" is the result.
    return ProjectManagement::makeUniqueName(pattern.arg(1), [&](const QString &name) {
        return std::binary_search(names.cbegin(), names.cend(), name);
    });
}

QString PagesTreeModel::nextPageName() const
{
    return nextFreeName(QCoreApplication::translate("PageManager", "Page %1"), false);
}

QString PagesTreeModel::nextGroupName() const
{
    return nextFreeName(QCoreApplication::translate("PageManager", "Group %1"), true);
}

// The name has to come with Qt::DisplayRole; any other role, the default Qt::EditRole included, is
// refused.
bool PagesTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::DisplayRole || !index.isValid() || int(index.internalId()) <= 0)
        return false;
    const int node = int(index.internalId());
    // The callback supplies a generated name of the node's own kind. Views are told of a change
    // only when the rename reports success.
    if (!renameNode(m_model, this, node, value, "page", [&] {
            return Ids::isPageGroupRange(node) ? nextGroupName() : nextPageName();
        }))
        return false;
    emit dataChanged(index, index, {Qt::DisplayRole});
    return true;
}

QStringList PagesTreeModel::mimeTypes() const
{
    static const QStringList types{QString::fromLatin1(pageListMimeType), QString::fromLatin1(groupsOnlyMimeType)};
    return types;
}

QMimeData *PagesTreeModel::mimeData(const QModelIndexList &indexes) const
{
    std::vector<int> ids;
    // Several indexes may carry the same node; it enters the payload once, at its first position.
    QSet<int> seen;
    bool anyPage = false;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid())
            continue;
        const int node = int(index.internalId());
        if (node <= 0 || seen.contains(node))
            continue;
        seen.insert(node);
        ids.push_back(node);
        anyPage = anyPage || Ids::isPageRange(node);
    }
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(pageListMimeType), writeNodeIdPayload(ids));
    markAsOwnDrag(*data);
    if (!anyPage)
        data->setData(QString::fromLatin1(groupsOnlyMimeType), {});
    return data;
}

// Judges the resolved target, not the hovered index. Groups cannot be nested, so a drag of groups
// alone fits the top level only, while one with pages may also go into a group.
bool PagesTreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &hovered) const
{
    const QModelIndex parent = resolveDropTarget(m_view, row, hovered).parent;
    if (!data || !data->hasFormat(QString::fromLatin1(pageListMimeType)))
        return false;
    if (data->hasFormat(QString::fromLatin1(groupsOnlyMimeType)))
        return !parent.isValid();
    return !parent.isValid() || Ids::isPageGroupRange(int(parent.internalId()));
}

bool PagesTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &hovered)
{
    if (action == Qt::IgnoreAction || !m_model.projectStorage())
        return false;
    // Gets the unresolved row and index because it resolves them itself.
    if (!canDropMimeData(data, action, row, 0, hovered))
        return false;
    const DropTarget resolved = resolveDropTarget(m_view, row, hovered);
    row = resolved.row;
    const QModelIndex parent = resolved.parent;
    const int target = parent.isValid() ? int(parent.internalId()) : 0;
    std::optional<std::vector<int>> read = readOwnDragIds(data, QString::fromLatin1(pageListMimeType));
    if (!read)
        return false;
    std::vector<int> ids;
    for (int node : *read) {
        // Objects or anything else in a page list are refused before any write.
        if (!Ids::isPageRange(node) && !Ids::isPageGroupRange(node))
            return false;
        // In a mixed drag onto a group the pages move in and the dragged groups stay where they
        // are.
        if (target != 0 && Ids::isPageGroupRange(node))
            continue;
        ids.push_back(node);
    }
    if (ids.empty())
        return false;
    // Makes the result independent of the order in which the rows were selected.
    ids = sortInTreeOrder(std::move(ids));
    const QSet<int> moved(ids.begin(), ids.end());
    // Becomes the first row at or after the drop position that is not itself moving. With rows A,
    // B, C, D and B and C dropped at row 1, both are skipped and D is chosen. It stays 0 when no
    // such row exists or no row was given.
    int before = 0;
    if (row >= 0) {
        const ChildList rows = childNodes(target);
        for (int position = std::min(row, int(rows.size())); position < int(rows.size()); ++position) {
            if (!moved.contains(rows.at(position))) {
                before = rows.at(position);
                break;
            }
        }
    }
    // Asks for expansion when the target group is collapsed, and also when there is no view to
    // ask.
    const bool expand = parent.isValid() && !(m_view && m_view->isExpanded(parent));
    return moveDropped(ids, target, before, expand, "pages");
}

std::vector<int> PagesTreeModel::sortInTreeOrder(std::vector<int> nodes) const
{
    ProjectStorageInterface *storage = m_model.projectStorage();
    if (!storage)
        return nodes;
    // Each node is described by its parent's id and its position among its siblings; one that is
    // not in the list counts as coming after the last.
    return sortByTreePath(std::move(nodes), [&](int node) {
        const int parent = storage->parentNode(NodeId{node}).internalId();
        const ChildList &siblings = childNodes(parent > 0 ? parent : 0);
        const auto found = std::find(siblings.begin(), siblings.end(), node);
        return std::pair{parent, int(found - siblings.begin())};
    });
}

void PagesTreeModel::setNodeExpanded(int group, bool expanded)
{
    if (m_expandSuspended || group <= 0)
        return;
    // Only groups can be expanded, but collapsing is accepted for other ids too, so a leftover
    // entry can still be removed.
    if (expanded && !Ids::isPageGroupRange(group))
        throw Ids::NodeNotSelectable();
    const NodeId nodes[] = {NodeId{group}};
    if (expanded)
        m_model.addSelectionMembers(expandedPagesSelection, NodeId{}, nodes);
    else
        m_model.removeSelectionMembers(expandedPagesSelection, NodeId{}, nodes);
}

// Carries the stored page selection into the view; selectPagesFromView is the opposite direction.
void PagesTreeModel::syncSelectionToView()
{
    ProjectStorageInterface *storage = m_model.projectStorage();
    if (!m_view || !m_view->selectionModel() || !storage)
        return;
    std::vector<int> ids;
    for (NodeId node : storage->selection(SelectionKind::Pages, NodeId{}))
        ids.push_back(node.internalId());
    showSelectionInView(ids);
}

void PagesTreeModel::selectPagesFromView()
{
    selectFromView("pages", [this](const std::vector<NodeId> &ids) { m_model.selectPagesInView(ids); });
}

std::vector<int> PagesTreeModel::expandedNodes(ProjectStorageInterface &storage) const
{
    std::vector<int> ids;
    for (NodeId node : storage.selection(expandedPagesSelection, NodeId{}))
        ids.push_back(node.internalId());
    return ids;
}

Qt::ItemFlags PagesTreeModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the empty area of the view, which accepts drops to the top
    // level.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    if (Ids::isPageGroupRange(int(index.internalId())))
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
               | Qt::ItemIsEnabled;
    // Pages take no drops on themselves, and ItemNeverHasChildren agrees with the 0 that rowCount
    // gives for them.
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled
           | Qt::ItemNeverHasChildren;
}

} // namespace Hierarchy
