/*
 * Keeps a tree view and the project's stored tree in step, in both directions. showSelectionInView
 * and restoreExpansion write into the view, while selectFromView, moveDropped and the expand slots
 * write into the project. m_syncing and m_expandSuspended are held during such a write, so the
 * signals it sets off are not taken for user input and sent back. Each flag is put back to its
 * earlier value instead of to false, so nested calls leave the outer one's guard in place.
 */
#include "hierarchytreemodel.h"

#include "hierarchytreeview.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>

#include <QItemSelectionModel>

#include <algorithm>
#include <format>
#include <utility>

namespace Hierarchy {

using namespace DesignerCore;

namespace {

QString toQString(std::string_view text)
{
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// A node at position 2 under a top node at position 0 collects 2, then 0, and is reversed to {0,
// 2}. That sorts after its parent {0} and before the next top node {1}, so parents precede their
// descendants. The parent chain from pathStep must reach a value <= 0, or the inner loop does not
// end.
std::vector<int> sortByTreePath(std::vector<int> nodes, const std::function<std::pair<int, int>(int node)> &pathStep)
{
    std::vector<std::pair<std::vector<int>, int>> paths;
    for (int node : nodes) {
        std::vector<int> path;
        for (int current = node; current > 0;) {
            const auto [parent, position] = pathStep(current);
            path.push_back(position);
            current = parent;
        }
        std::reverse(path.begin(), path.end());
        paths.emplace_back(std::move(path), node);
    }
    std::sort(paths.begin(), paths.end());
    std::vector<int> sorted;
    for (const auto &entry : paths)
        sorted.push_back(entry.second);
    return sorted;
}

bool renameNode(ProjectModel &model,
                QObject *context,
                int node,
                const QVariant &value,
                const char *what,
                const std::function<QString()> &fallbackName)
{
    ProjectStorageInterface *storage = model.projectStorage();
    if (!storage)
        return false;
    const QString current = toQString(storage->displayName(NodeId{node}));
    QString name = value.toString().trimmed();
    // Text of blanks only is empty after trimming: it falls back to the current name and then
    // leaves through the equality test, without a transaction.
    if (name.isEmpty())
        name = current;
    if (name.isEmpty())
        name = fallbackName();
    if (name == current)
        return false;
    const std::string utf8 = name.toStdString();
    const std::string description = std::format("Rename {} {} to '{}'", what, NodeId{node}, utf8);
    // The strings and the id are captured by value, since the rename may run after this function
    // has returned; the model is held by reference and must still exist then.
    const auto rename = [&model, node, utf8, description] {
        ProjectModelTransaction transaction{model, description};
        model.setDisplayName(NodeId{node}, utf8);
    };
    // The editor commits at its focus loss, which comes inside an agent's
    // call when another window takes the focus then.
    const bool later = writeOnceProjectIsFree(model, context, [rename] {
        // A postponed rename has no caller left to catch its exception, so it is logged here. The
        // direct call further down lets the exception through to the caller.
        try {
            rename();
        } catch (const std::exception &error) {
            qWarning("Hierarchy: a change was refused: %s", error.what());
        }
    });
    if (later)
        return false;
    rename();
    return true;
}

void recordExpansion(ProjectModel &model, const QModelIndex &index, bool expanded, const std::function<void(int, bool)> &store)
{
    const int node = int(index.internalId());
    // An invalid index has internal id 0, and ids of 0 or less stand for no stored node.
    if (!index.isValid() || node <= 0)
        return;
    try {
        ProjectModelTransaction transaction{model,
                                            std::format("{} node {}", expanded ? "Expand" : "Collapse", NodeId{node})};
        store(node, expanded);
    } catch (const std::exception &error) {
        qWarning("Hierarchy: recording the expand state failed: %s", error.what());
    }
}

void logFailedTreeRead(const std::exception &error)
{
    // Once: a tree asks for every row at each paint.
    static bool logged = false;
    if (!std::exchange(logged, true))
        qWarning("Hierarchy: reading the project failed: %s", error.what());
}

HierarchyTreeModel::HierarchyTreeModel(PageManager &pageManager, ProjectModel &model, QObject *parent)
    : QAbstractItemModel(parent)
    , m_pageManager(pageManager)
    , m_model(model)
{}

HierarchyTreeModel::~HierarchyTreeModel() = default;

QVariant HierarchyTreeModel::headerData(int, Qt::Orientation, int) const
{
    return {};
}

Qt::DropActions HierarchyTreeModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::LinkAction;
}

Qt::DropActions HierarchyTreeModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

void HierarchyTreeModel::setView(QTreeView *view)
{
    m_view = view;
}

void HierarchyTreeModel::setMenu(std::unique_ptr<ActionManagement::RegisteredMenu> menu)
{
    m_menu = std::move(menu);
}

void HierarchyTreeModel::closeContextMenu() const
{
    if (m_menu)
        m_menu->close();
}

QString HierarchyTreeModel::displayNameOf(int node) const
{
    // The qualification is needed: inside the class the plain name finds this one-argument member
    // and hides the free function.
    return Hierarchy::displayNameOf(m_model, node);
}

void HierarchyTreeModel::clearCaches()
{
    m_indexes.clear();
    m_children.clear();
    m_parents.clear();
}

void HierarchyTreeModel::resetModel()
{
    // Selection signals that arrive during the reset meet m_syncing in selectFromView and do not
    // change the project's selection.
    const bool wasSyncing = std::exchange(m_syncing, true);
    beginResetModel();
    clearCaches();
    clearState();
    endResetModel();
    m_syncing = wasSyncing;
}

QModelIndex HierarchyTreeModel::relaidIndex(const QModelIndex &index) const
{
    // The row and parent in the old index may be out of date, but the node id it carries still
    // names the same node.
    return indexOfNode(int(index.internalId()));
}

void HierarchyTreeModel::relayout()
{
    const bool wasSyncing = std::exchange(m_syncing, true);
    // The rows read the stored tree again before anyone is told, so the
    // model answers alike from index() and parent() throughout.
    clearCaches();
    emit layoutAboutToBeChanged();
    // Read after layoutAboutToBeChanged, because selection models and views create persistent
    // indexes in answer to that signal and these must be moved too.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // The two lists are paired by position, so every old index gets an entry, even an invalid one
    // for a node that is gone.
    for (const QModelIndex &index : before)
        after.append(relaidIndex(index));
    changePersistentIndexList(before, after);
    emit layoutChanged();
    m_syncing = wasSyncing;
}

// Expects a view with a selection model to be set; nodes without a valid index are skipped.
void HierarchyTreeModel::showSelectionInView(const std::vector<int> &nodes)
{
    // Adjacent rows go in as one range: the selection model compares the old
    // and the new selection range by range, so thousands of one-row ranges,
    // as a select-all or a paste makes, would cost their count squared.
    struct Row
    {
        QModelIndex parent;
        QModelIndex index;
    };
    std::vector<Row> rows;
    rows.reserve(nodes.size());
    for (int node : nodes) {
        const QModelIndex index = indexOfNode(node);
        if (index.isValid())
            rows.push_back({index.parent(), index});
    }
    // Groups rows by parent and orders them within it, which puts adjacent rows next to each other
    // for the merge below.
    std::ranges::sort(rows, [](const Row &a, const Row &b) {
        if (a.parent.internalId() != b.parent.internalId())
            return a.parent.internalId() < b.parent.internalId();
        return a.index.row() < b.index.row();
    });
    QItemSelection selection;
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t last = first;
        // Rows 2, 3, 4 and 7 of one parent become the ranges 2 to 4 and 7 to 7. The <= also takes
        // in a row that was listed twice.
        while (last + 1 < rows.size() && rows[last + 1].parent == rows[first].parent
               && rows[last + 1].index.row() <= rows[last].index.row() + 1)
            ++last;
        const QModelIndex &end = rows[last].index;
        selection.select(rows[first].index, end.siblingAtColumn(columnCount(rows[first].parent) - 1));
        first = last + 1;
    }
    const bool wasSyncing = std::exchange(m_syncing, true);
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = wasSyncing;
    // The last node in the order given is the one scrolled to, not the lowest row.
    if (!m_fromView && !nodes.empty()) {
        const QModelIndex last = indexOfNode(nodes.back());
        // A row under a collapsed parent has no valid rectangle; scrollTo would expand its parents
        // to reach it.
        if (last.isValid() && m_view->visualRect(last).isValid())
            m_view->scrollTo(last, QAbstractItemView::EnsureVisible);
    }
}

void HierarchyTreeModel::syncSelectionToViewQuietly()
{
    // Borrows the flag that marks a selection as coming from the view, which is what suppresses
    // the scroll.
    const bool wasFromView = std::exchange(m_fromView, true);
    syncSelectionToView();
    m_fromView = wasFromView;
}

void HierarchyTreeModel::selectFromView(const char *what,
                                        const std::function<void(const std::vector<NodeId> &)> &select)
{
    if (m_syncing || !m_view || !m_view->selectionModel())
        return;
    std::vector<NodeId> ids;
    for (const QModelIndex &index : m_view->selectionModel()->selectedIndexes()) {
        // A selected row yields one index per column; counting column 0 only takes each node once.
        if (index.column() == 0 && int(index.internalId()) > 0)
            ids.push_back(NodeId{int(index.internalId())});
    }
    const bool wasSyncing = std::exchange(m_syncing, true);
    // If the model reports the new selection back during select, the view is updated without
    // scrolling under the user's pointer.
    const bool wasFromView = std::exchange(m_fromView, true);
    // The exception is caught here so that both flags are restored below; left set, they would
    // block later selections from the view.
    try {
        select(ids);
    } catch (const std::exception &error) {
        qWarning("Hierarchy: selecting %zu %s failed: %s", ids.size(), what, error.what());
    }
    m_syncing = wasSyncing;
    m_fromView = wasFromView;
}

bool HierarchyTreeModel::moveDropped(const std::vector<int> &ids, int target, int before, bool expand, const char *what)
{
    std::vector<NodeId> nodes;
    for (int node : ids)
        nodes.push_back(NodeId{node});
    try {
        ProjectModelTransaction transaction{m_model, std::format("Move {} {}", nodes.size(), what)};
        // With target 12 and before 15 the nodes go in front of 15; with before 0 they go under
        // 12. performMove is told the target in both cases.
        performMove(nodes, NodeId{target}, [&] {
            if (before > 0)
                m_model.moveNodesBefore(nodes, NodeId{before});
            else
                m_model.moveNodesUnder(nodes, NodeId{target});
        });
        // Inside the same transaction, so one undo takes back the move and the opened row
        // together.
        if (expand)
            setNodeExpanded(target, true);
    } catch (const std::exception &error) {
        // Rolled back already; the project and the trees stay as they were.
        qWarning("Hierarchy: moving %zu %s failed: %s", nodes.size(), what, error.what());
        return false;
    }
    return true;
}

// The base only runs the move. An override can add work around it, but must call move before
// returning, since the callback refers to locals of moveDropped.
void HierarchyTreeModel::performMove(const std::vector<NodeId> &, NodeId, const std::function<void()> &move)
{
    move();
}

void HierarchyTreeModel::restoreExpansion()
{
    ProjectStorageInterface *storage = m_model.projectStorage();
    if (!m_view || !storage)
        return;
    const bool wasSyncing = std::exchange(m_syncing, true);
    // Opening rows makes the view emit expanded, which nodeExpanded would otherwise record as new
    // undo steps.
    const bool wasSuspended = std::exchange(m_expandSuspended, true);
    std::vector<int> ids = expandedNodes(*storage);
    std::sort(ids.begin(), ids.end());
    HierarchyTreeView::restoreExpandState(m_view, this, {}, ids);
    m_expandSuspended = wasSuspended;
    m_syncing = wasSyncing;
    // Called once both flags are back, so view changes made by an override are not covered by
    // them.
    expansionRestored();
}

void HierarchyTreeModel::nodeExpanded(const QModelIndex &index)
{
    if (!m_expandSuspended)
        recordExpansion(m_model, index, true, [this](int node, bool on) { setNodeExpanded(node, on); });
}

void HierarchyTreeModel::nodeCollapsed(const QModelIndex &index)
{
    if (!m_expandSuspended)
        recordExpansion(m_model, index, false, [this](int node, bool on) { setNodeExpanded(node, on); });
}

} // namespace Hierarchy
