/*
 * Presents the layers of the current page as a tree with a name, a hide and a lock column. Child
 * lists, parents, kinds and indexes are read from the project storage on demand and kept in
 * caches, so a cache that outlives a change of the project answers with old data. Renames,
 * toggles, expansion and selection are written to the project model; refreshSelectionSets and
 * visibilityChanged bring changed state back to the rows. Storage keeps children in the reverse of
 * the row order, so every conversion between the two is row = count - 1 - position. Drags carry
 * node ids, which acceptedDrop checks both while hovering and again at the drop.
 */
#include "layerstreemodel.h"

#include "nodeidpayload.h"
#include "pagemanager.h"

#include "hierarchyactions.h"
#include "hierarchytreestyle.h"
#include "hierarchytreeview.h"

#include <commonprojectmodelactions/stackingorder.h>
#include <designercore/model/ancestorwalk.h>
#include <designercore/model/exceptions.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <systemstorage/builtinids.h>

#include <QCoreApplication>
#include <QHash>
#include <QMimeData>
#include <QLoggingCategory>
#include <QItemSelectionModel>
#include <QTreeView>

#include <format>
#include <functional>

namespace Hierarchy {

using namespace DesignerCore;

namespace {

// The page a layer lies on; 0 when the walk up meets none, as on a parent
// cycle of a damaged file.
int pageOf(const ProjectStorageInterface &storage, int node)
{
    // A page is its own answer; the walk is only for the nodes below one.
    if (Ids::isPageRange(node))
        return node;
    int page = 0;
    DesignerCore::walkAncestors(
        NodeId{node}, [&](NodeId of) { return storage.parentNode(of); },
        [&](NodeId ancestor) {
            if (Ids::isPageRange(ancestor.internalId()))
                page = ancestor.internalId();
            // Returning false ends the walk: at the first page found, or at an id that is not
            // positive, which leaves page at 0.
            return page == 0 && ancestor.internalId() > 0;
        });
    return page;
}

// Written by mimeData and read by acceptedDrop; mimeTypes announces the same string to the view.
const char nodeListMimeType[] = "application/vnd.dravikapp.projectnode.list";

// readNodeKind takes an object whose type id is at or above this value as kind 11. Type 1048576 is
// such an object, while 1048575 is still matched through its prototype chain.
constexpr int componentTypeStart = 1048576;

// Built-in shape and text types, in the order a type's chain is matched.
struct KindType
{
    int type;
    quint8 kind;
};
// The kind numbers here are also indexes into the glyphs of kindIcon and the names of defaultName,
// so a new kind needs an entry in all three places.
constexpr KindType kindTypes[] = {
    {BuiltinIds::Type::RectangleShape, 2}, {BuiltinIds::Type::EllipseShape, 3}, {BuiltinIds::Type::RegularPolygonShape, 4},
    {BuiltinIds::Type::StarShape, 5},      {BuiltinIds::Type::Text, 6},         {BuiltinIds::Type::TextInput, 7},
    {BuiltinIds::Type::TextEdit, 8},       {BuiltinIds::Type::Image, 9},
};

// The length is passed along because a string_view need not end in a null character.
QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The kind's glyph of the control icon font, one icon per kind and
// component flag for the rest of the run.
QIcon kindIcon(NodeKindInfo info)
{
    static const char16_t glyphs[] = {0x0167, 0x00C7, 0x0143, 0x00B5, 0x0138, 0x0178,
                                      0x018A, 0x018A, 0x018A, 0x00D7, 0x0081, 0x0081};
    // Never destroyed: icons must not outlive the application object.
    static auto *cache = new QHash<int, QIcon>;
    // Doubling the kind leaves the lowest bit for the flag, so no two combinations share a key:
    // kind 2 gives 4 as a plain layer and 5 inside a component.
    const int key = info.kind * 2 + (info.component ? 1 : 0);
    if (auto found = cache->constFind(key); found != cache->constEnd())
        return *found;
    // A kind past the end of the table gets the glyph of kind 0.
    const QChar glyph(info.kind < std::size(glyphs) ? glyphs[info.kind] : glyphs[0]);
    const QColor color = tokenColor(info.component ? Utils::Theme::Token_Canvas_Component_Label
                                                   : Utils::Theme::Token_Text_Default);
    return *cache->insert(key, glyphIcon(glyph, tokenPixels(Utils::Theme::Token_Space_200), color));
}

} // namespace

LayersTreeModel::LayersTreeModel(PageManager &pageManager, ProjectModel &model, QObject *parent)
    : HierarchyTreeModel(pageManager, model, parent)
{}

LayersTreeModel::~LayersTreeModel() = default;

// The kind is the index into the names, so their order must follow the kind numbers. A negative
// kind or one past the end gives "Object".
QString LayersTreeModel::defaultName(int kind)
{
    static const char *const names[] = {"Object", "Frame", "Rectangle", "Ellipse", "Polygon", "Star",
                                        "Text", "Text Input", "Text Edit", "Image", "Component", "Instance"};
    if (kind < 0 || kind >= int(std::size(names)))
        return QCoreApplication::translate("Zel::ZizIdozivez", "Object");
    return QCoreApplication::translate("Zel::ZizIdozivez", names[kind]);
}

// Kind 0 means that no more exact kind was found, so the name of the object's own type is tried
// first. An invalid type or an empty name falls through to defaultName. The tool tip and the
// rename in setData both use this.
QString LayersTreeModel::defaultNameOf(int node) const
{
    const NodeKindInfo info = nodeKind(node);
    if (info.kind == 0) {
        if (ProjectStorageInterface *storage = m_model.projectStorage(); storage && Ids::isObjectRange(node)) {
            const QString name = readOr(QString(), [&] {
                const TypeId type = storage->objectType(ObjectId{node});
                return type.isValid() ? toQString(storage->typeName(type)) : QString();
            });
            if (!name.isEmpty())
                return name;
        }
    }
    return defaultName(info.kind);
}

// A node of 0 or less stands for the current page, and the list is cached under the page's id, so
// both ways of asking share one entry. The order is that of the storage, which is the reverse of
// the rows. An empty result is cached too, also when there is no storage.
const ChildList &LayersTreeModel::childNodes(int node) const
{
    if (node <= 0)
        node = m_pageManager.currentPage();
    auto found = m_children.find(node);
    if (found != m_children.end())
        return *found;
    const ChildList list = readOr(ChildList{}, [&] {
        ChildList list;
        if (ProjectStorageInterface *storage = m_model.projectStorage(); storage && node > 0) {
            for (NodeId child : storage->childNodes(NodeId{node}))
                list.push_back(child.internalId());
        }
        return list;
    });
    return *m_children.insert(node, list);
}

// Gives 0 for a top-level layer: a page is the invisible root of this tree and has no row. A layer
// directly on a page therefore has parent 0 here, although the storage names the page. Without
// storage the 0 is returned but not cached.
int LayersTreeModel::parentNode(int node) const
{
    ProjectStorageInterface *storage = m_model.projectStorage();
    if (!storage || node <= 0)
        return 0;
    if (auto found = m_parents.constFind(node); found != m_parents.constEnd())
        return *found;
    int parent = readOr(0, [&] { return storage->parentNode(NodeId{node}).internalId(); });
    if (Ids::isPageRange(parent))
        parent = 0;
    m_parents.insert(node, parent);
    return parent;
}

// The result is not inserted here, since readNodeKind stores what it has worked out itself.
NodeKindInfo LayersTreeModel::nodeKind(int node) const
{
    if (auto found = m_kinds.constFind(node); found != m_kinds.constEnd())
        return *found;
    return readOr(NodeKindInfo{}, [&] { return readNodeKind(node); });
}

// Tries the node's traits first, then the type of the object, then the type's prototypes.
// Components and instances set the component flag themselves and return early; all other nodes
// take the flag from their parent at the end.
NodeKindInfo LayersTreeModel::readNodeKind(int node) const
{
    NodeKindInfo info;
    ProjectStorageInterface *storage = m_model.projectStorage();
    if (!storage || node <= 0)
        return info;
    const NodeKind traits = storage->nodeKind(NodeId{node});
    if (traits == NodeKind::Frame) {
        info.kind = 1;
    } else if (traits == NodeKind::ExportedOnlyComponent || traits == NodeKind::Component) {
        info.kind = 10;
        info.component = true;
        m_kinds.insert(node, info);
        return info;
    } else {
        const int type = Ids::isObjectRange(node) ? storage->objectType(ObjectId{node}).internalId() : 0;
        if (type >= componentTypeStart) {
            info.kind = 11;
            info.component = true;
            m_kinds.insert(node, info);
            return info;
        }
        if (type > 0) {
            const TypeIds chain = storage->typeAndPrototypeIds(TypeId{type});
            // The first link of the chain that has an entry in kindTypes decides. A type without
            // an entry of its own thus gets the kind of a built-in type it derives from, and one
            // without any match keeps the default kind.
            for (TypeId link : chain) {
                const auto match = std::find_if(std::begin(kindTypes), std::end(kindTypes), [&](const KindType &entry) {
                    return entry.type == link.internalId();
                });
                if (match != std::end(kindTypes)) {
                    info.kind = match->kind;
                    break;
                }
            }
        }
    }
    // Everything inside a component is flagged as well. A text in a frame in a component asks the
    // frame, which asks the component; the flag comes back down and each step is cached. Pages and
    // page groups end the recursion, as they have no flag to hand on.
    const int parent = storage->parentNode(NodeId{node}).internalId();
    if (parent > 0 && parent != m_pageManager.currentPage() && !Ids::isPageRange(parent)
        && !Ids::isPageGroupRange(parent))
        info.component = nodeKind(parent).component;
    m_kinds.insert(node, info);
    return info;
}

// Only column 0 has children, as the Qt item model convention asks; rowCount keeps to the same
// rule.
int LayersTreeModel::columnCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : 3;
}

// A detached model shows no rows, whatever its caches hold. An invalid parent is the root and
// counts the children of the current page.
int LayersTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!m_attached || parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return int(childNodes(0).size());
    const int node = int(parent.internalId());
    return node > 0 ? int(childNodes(node).size()) : 0;
}

// The row counts from the end of the child list. With children 10, 11 and 12, row 0 is node 12 and
// row 2 is node 10. The node id itself is stored in the index, so an index leads back to its node
// without a pointer that could dangle.
QModelIndex LayersTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    const ChildList &children = childNodes(parent.isValid() ? int(parent.internalId()) : 0);
    const int node = children.at(children.size() - 1 - row);
    const QModelIndex result = createIndex(row, column, quintptr(node));
    // Only column 0 is remembered, because parent() and indexOfNode() must hand out indexes of
    // that column.
    if (column == 0)
        m_indexes.insert(node, result);
    return result;
}

// Answers from the index cache where it can and otherwise searches the parent among its own
// siblings. A top-level layer gives an invalid index, as does a parent missing from its siblings'
// list.
QModelIndex LayersTreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const int parent = parentNode(int(index.internalId()));
    if (parent <= 0)
        return {};
    if (auto found = m_indexes.constFind(parent); found != m_indexes.constEnd())
        return *found;
    const ChildList &siblings = childNodes(parentNode(parent));
    const auto position = std::find(siblings.begin(), siblings.end(), parent);
    if (position == siblings.end())
        return {};
    // The same reversal as in index(): with siblings 10, 11 and 12, node 10 is at position 0 and
    // so in row 3 - 0 - 1 = 2.
    const QModelIndex result = createIndex(int(siblings.end() - position) - 1, 0, quintptr(parent));
    m_indexes.insert(parent, result);
    return result;
}

// Gives the column 0 index, or an invalid one when the node is not among the children of its
// parent.
QModelIndex LayersTreeModel::indexOfNode(int node) const
{
    if (node <= 0)
        return {};
    if (auto found = m_indexes.constFind(node); found != m_indexes.constEnd())
        return *found;
    // All siblings at once: showing a selection of thousands of rows asks
    // for each of them, and a search per row would be quadratic.
    const ChildList &siblings = childNodes(parentNode(node));
    const int count = int(siblings.size());
    QModelIndex result;
    for (int position = 0; position < count; ++position) {
        const int sibling = siblings.at(position);
        const QModelIndex index = createIndex(count - 1 - position, 0, quintptr(sibling));
        m_indexes.insert(sibling, index);
        if (sibling == node)
            result = index;
    }
    return result;
}

QVariant LayersTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int node = int(index.internalId());
    if (node <= 0)
        return {};
    // These roles describe the node and not a cell, so they are answered before the column is
    // looked at and are the same in all three columns.
    switch (role) {
    case NodeIdRole:
        return QVariant::fromValue(NodeId{node});
    case LockedRole:
        return m_locked.contains(node);
    case HiddenRole:
        return hidden(node);
    case InSelectedSubtreeRole:
        return m_selectedSubtree.contains(node);
    case ComponentRole:
        return nodeKind(node).component;
    default:
        break;
    }
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole) {
            ProjectStorageInterface *storage = m_model.projectStorage();
            return storage ? readOr(QString(), [&] { return toQString(storage->displayName(NodeId{node})); })
                           : QString();
        }
        if (role == Qt::ToolTipRole)
            return defaultNameOf(node);
        if (role == Qt::DecorationRole)
            return kindIcon(nodeKind(node));
        // Without the component flag this falls through to an empty value, which leaves the text
        // colour to the view.
        if (role == Qt::ForegroundRole && nodeKind(node).component)
            return tokenColor(Utils::Theme::Token_Canvas_Component_Label);
        return {};
    case 1:
        if (role == Qt::ToolTipRole)
            return tr("Toggle hide / show.");
        // 2 and 0 are the values of Qt::Checked and Qt::Unchecked.
        if (role == Qt::CheckStateRole)
            return hidden(node) ? 2 : 0;
        return {};
    case 2:
        if (role == Qt::ToolTipRole)
            return tr("Toggle lock / unlock.");
        if (role == Qt::CheckStateRole)
            return m_locked.contains(node) ? 2 : 0;
        return {};
    default:
        return {};
    }
}

bool LayersTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The internal id is unsigned; the cast to int also turns away values that would become
    // negative node ids.
    if (!index.isValid() || index.internalId() == 0 || int(index.internalId()) <= 0)
        return false;
    const int node = int(index.internalId());
    ProjectStorageInterface *storage = m_model.projectStorage();
    if (!storage)
        return false;
    if (index.column() == 0 && role == Qt::DisplayRole) {
        if (!renameNode(m_model, this, node, value, "node", [&] { return defaultNameOf(node); }))
            return false;
        emit dataChanged(index, index, {Qt::DisplayRole});
        return true;
    }
    // The value passed in is not read: a check state request flips the present state. No
    // dataChanged is sent from here; refreshSelectionSets and visibilityChanged send it for the
    // rows they find affected.
    if (role == Qt::CheckStateRole && (index.column() == 1 || index.column() == 2)) {
        const NodeId page{m_pageManager.currentPage()};
        if (index.column() == 1 && !m_hidden.contains(node) && ownInvisible(node)) {
            // Hidden by its own value (an agent's, another file's): shown
            // by writing it, since the hidden set has nothing to give back.
            const PropertyId visible{ObjectId{node}, BuiltinIds::Property::Item::visible};
            ProjectModelTransaction transaction{m_model, std::format("Set property {} visible", node)};
            m_model.writeProperty(visible, QVariant(true));
        } else if (index.column() == 1) {
            m_model.toggleHidden(page, NodeId{node});
        } else
            m_model.toggleLocked(page, NodeId{node});
        return true;
    }
    return false;
}

QStringList LayersTreeModel::mimeTypes() const
{
    static const QStringList types{QString::fromLatin1(nodeListMimeType)};
    return types;
}

// The view may pass several columns of one row, so each node is written once. The ids stay in the
// order of the indexes, and dropMimeData sorts them later. The caller takes ownership of the
// returned object.
QMimeData *LayersTreeModel::mimeData(const QModelIndexList &indexes) const
{
    std::vector<int> ids;
    QSet<int> seen;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid())
            continue;
        const int node = int(index.siblingAtColumn(0).internalId());
        if (seen.contains(node))
            continue;
        seen.insert(node);
        ids.push_back(node);
    }
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(nodeListMimeType), writeNodeIdPayload(ids));
    // Goes with readOwnDragIds in acceptedDrop, which reads the ids back.
    markAsOwnDrag(*data);
    return data;
}

// Returns the dragged ids if all of them may go under the parent, otherwise nothing: a single
// unfit node refuses the whole drop. Both canDropMimeData and dropMimeData ask here, so what is
// shown as possible while hovering matches what the drop does.
std::optional<std::vector<int>> LayersTreeModel::acceptedDrop(const QMimeData *data, const QModelIndex &parent) const
{
    ProjectStorageInterface *storage = m_model.projectStorage();
    const int page = m_pageManager.currentPage();
    if (!storage || page <= 0)
        return std::nullopt;
    std::optional<std::vector<int>> ids = readOwnDragIds(data, QString::fromLatin1(nodeListMimeType));
    if (!ids || ids->empty())
        return std::nullopt;
    // An invalid parent means the empty area or the top level, so the page itself is the target.
    const int target = parent.isValid() ? int(parent.siblingAtColumn(0).internalId()) : page;
    const QSet<int> dragged(ids->begin(), ids->end());
    // Nothing dragged may hold the target; a parent cycle ends the walk.
    bool intoItself = dragged.contains(target);
    // Dragging frame 5 onto a layer 9 nested in it is refused, because the walk up from 9 meets 5.
    // The check before the walk covers a drop of 5 onto itself.
    DesignerCore::walkAncestors(
        NodeId{target}, [&](NodeId node) { return storage->parentNode(node); },
        [&](NodeId node) {
            intoItself = intoItself || dragged.contains(node.internalId());
            return !intoItself;
        });
    if (intoItself)
        return std::nullopt;
    const NodeKind targetKind = storage->nodeKind(NodeId{target});
    for (int node : *ids) {
        // Only layers of this page; anything else is another project's or
        // another tree's id.
        if (!Ids::isObjectRange(node) || !canContain(targetKind, storage->nodeKind(NodeId{node})))
            return std::nullopt;
        if (pageOf(*storage, node) != page)
            return std::nullopt;
    }
    return ids;
}

bool LayersTreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) const
{
    return acceptedDrop(data, resolveDropTarget(m_view, row, parent).parent).has_value();
}

// Resolves the target in the same way as canDropMimeData, checks the ids again, and turns the row
// into the sibling to insert before. Ignored actions count as handled and change nothing.
bool LayersTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                   const QModelIndex &hovered)
{
    if (action == Qt::IgnoreAction)
        return true;
    const DropTarget resolved = resolveDropTarget(m_view, row, hovered);
    row = resolved.row;
    const QModelIndex parent = resolved.parent;
    std::optional<std::vector<int>> accepted = acceptedDrop(data, parent);
    if (!accepted)
        return false;
    // Sorted so that the moved layers do not depend on the order in which they were selected.
    const std::vector<int> ids = sortInTreeOrder(std::move(*accepted));
    const int target = parent.isValid() ? int(parent.siblingAtColumn(0).internalId()) : m_pageManager.currentPage();
    const QSet<int> moved(ids.begin(), ids.end());

    // 0 means that there is no sibling to insert before, as for a drop onto an item, where the row
    // is negative.
    int before = 0;
    if (row >= 0) {
        const ChildList children = childNodes(target);
        const int count = int(children.size());
        // A gap above row r is position count - r in storage order. With children 10, 11 and 12, a
        // drop at row 1 starts at position 2 and goes before 12, between 12 and 11. Row 0 starts
        // at position 3, finds nothing and leaves before at 0. The clamp keeps a row outside the
        // list within its bounds.
        for (int position = std::clamp(count - row, 0, count); position < count; ++position) {
            // A node that is itself being moved cannot mark the place, so the next one that stays
            // is taken.
            if (!moved.contains(children.at(position))) {
                before = children.at(position);
                break;
            }
        }
    }
    // Asks for the target to be expanded only if it is a layer whose row is closed; the page has
    // no row. Without a view the row counts as closed.
    const bool expand = parent.isValid() && !(m_view && m_view->isExpanded(parent.siblingAtColumn(0)));
    return moveDropped(ids, target, before, expand, "nodes");
}

void LayersTreeModel::performMove(const std::vector<NodeId> &nodes, NodeId newParent, const std::function<void()> &move)
{
    moveKeepingPlacement(nodes, newParent, move);
}

// Keeps the layers where they are on the canvas when their parent changes. The placements must be
// collected before move() runs, since they describe the old parents, and the new parent's
// transform is taken after it.
void LayersTreeModel::moveKeepingPlacement(const std::vector<NodeId> &nodes,
                                           NodeId newParent,
                                           const std::function<void()> &move)
{
    ProjectStorageInterface &storage = *m_model.projectStorage();
    std::vector<NodeId> reparented;
    for (NodeId node : nodes) {
        // A node that only changes its order under the same parent keeps its coordinates and needs
        // no new placement.
        if (storage.parentNode(node) != newParent)
            reparented.push_back(node);
    }
    // A null page keeps every node in, top-level ones included.
    const auto placements = CommonProjectModelActions::collectScenePlacements(m_model, reparented, NodeId{});
    move();
    const QTransform parentTransform = CommonProjectModelActions::sceneTransformOf(m_model, newParent);
    for (const auto &placement : placements) {
        // Same place on the canvas under the new parent: nothing to rewrite,
        // and no puppet-reported geometry is taken for a stored value.
        if (bool invertible = false; (placement.localTransform.inverted(&invertible) * placement.sceneTransform)
                                         == parentTransform)
            continue;
        m_model.setProperties(InfinityCanvas::decomposeTransform(placement, parentTransform));
    }
}

// Gives sortByTreePath, for each node, its parent and its position there, from which the sort
// builds the path. Without storage the order is returned unchanged.
std::vector<int> LayersTreeModel::sortInTreeOrder(std::vector<int> nodes) const
{
    ProjectStorageInterface *storage = m_model.projectStorage();
    if (!storage)
        return nodes;
    // Each parent's children read once for the whole sort: a call that moved
    // thousands of layers into one frame read them again for every layer.
    struct Places
    {
        QHash<int, int> positions;
        int count = 0;
    };
    QHash<int, Places> children;
    return sortByTreePath(std::move(nodes), [&](int node) {
        // A page is the root of a path, so it has no parent and no position among siblings.
        if (Ids::isPageRange(node))
            return std::pair{0, -1};
        const int parent = storage->parentNode(NodeId{node}).internalId();
        auto found = children.find(parent);
        if (found == children.end()) {
            Places places;
            const NodeIds siblings = storage->childNodes(NodeId{parent});
            places.count = int(siblings.size());
            places.positions.reserve(siblings.size());
            for (int position = 0; position < places.count; ++position)
                places.positions.insert(siblings[position].internalId(), position);
            found = children.insert(parent, std::move(places));
        }
        // The path ends below the page.
        return std::pair{Ids::isPageRange(parent) ? 0 : parent, found->positions.value(node, found->count)};
    });
}

// Records in the project that a row was opened or closed, per page. It does nothing while
// m_expandSuspended is set, so expansion changes made in that state are not written back.
void LayersTreeModel::setNodeExpanded(int node, bool expanded)
{
    if (m_expandSuspended || node <= 0)
        return;
    const NodeId nodes[] = {NodeId{node}};
    const NodeId page{m_pageManager.currentPage()};
    if (expanded)
        m_model.addSelectionMembers(SelectionKind::ExpandedNodes, page, nodes);
    else
        m_model.removeSelectionMembers(SelectionKind::ExpandedNodes, page, nodes);
}

Qt::ItemFlags LayersTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const int node = int(index.internalId());
    ProjectStorageInterface *storage = m_model.projectStorage();
    if (!storage || node <= 0)
        return Qt::ItemIsDropEnabled;
    // From the kinds the rows' icons read too: the view asks for the flags
    // of every row at each layout, and a read of the file for each made a
    // relayout of a large page take seconds.
    const int kind = nodeKind(node).kind;
    Qt::ItemFlags result;
    // Only frames and components accept drops and may have children. All other kinds are marked as
    // never having children, which spares the view from asking for their rows.
    if (kind == 1 || kind == 10)
        result = Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    else
        result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Renaming and dragging belong to the name column; the other two hold the hide and lock
    // toggles.
    if (index.column() == 0)
        result |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    else
        result |= Qt::ItemIsUserCheckable;
    return result;
}

// Kinds and own visibility are cached by this class, so they have to be dropped here along with
// what the base class keeps.
void LayersTreeModel::clearCaches()
{
    HierarchyTreeModel::clearCaches();
    m_kinds.clear();
    m_ownInvisible.clear();
}

// Tells whether the node's own visible property is stored as false, without regard to its parents.
// A missing value or one that is not a bool counts as visible. The answer is cached until
// visibilityChanged or clearCaches removes it.
bool LayersTreeModel::ownInvisible(int node) const
{
    if (auto found = m_ownInvisible.constFind(node); found != m_ownInvisible.constEnd())
        return *found;
    ProjectStorageInterface *storage = m_model.projectStorage();
    if (!storage || !Ids::isObjectRange(node))
        return false;
    const bool invisible = readOr(false, [&] {
        const PropertyValue value = storage->fetchPropertyValue(
            PropertyId{ObjectId{node}, BuiltinIds::Property::Item::visible});
        const bool *flag = std::get_if<bool>(&value);
        return flag && !*flag;
    });
    m_ownInvisible.insert(node, invisible);
    return invisible;
}

bool LayersTreeModel::hiddenByValue(int node) const
{
    // Up to the page; a parent cycle of a damaged file ends the walk.
    if (node <= 0)
        return false;
    bool hidden = ownInvisible(node);
    DesignerCore::walkAncestors(
        NodeId{node}, [&](NodeId of) { return NodeId{parentNode(of.internalId())}; },
        [&](NodeId ancestor) {
            hidden = ownInvisible(ancestor.internalId());
            return !hidden;
        });
    return hidden;
}

// Only the given nodes lose their cached value, since it covers a node's own property alone. The
// rows of their whole subtrees are still repainted, because a layer's hidden state can depend on
// its ancestors.
void LayersTreeModel::visibilityChanged(const std::vector<int> &nodes)
{
    QSet<int> changed;
    for (int node : nodes) {
        m_ownInvisible.remove(node);
        changed.insert(node);
        collectSubtree(node, changed);
    }
    for (int node : changed) {
        const QModelIndex index = indexOfNode(node);
        if (index.isValid())
            emit dataChanged(index.siblingAtColumn(1), index.siblingAtColumn(1));
    }
    if (m_view && !changed.isEmpty())
        m_view->viewport()->update();
}

void LayersTreeModel::clearState()
{
    m_selectedSubtree.clear();
    m_hidden.clear();
    m_locked.clear();
}

// Finds the new place of an index after the tree has changed, by the node id stored in it. The
// column is kept, and an invalid index says that the row is gone.
QModelIndex LayersTreeModel::relaidIndex(const QModelIndex &index) const
{
    const int page = m_pageManager.currentPage();
    ProjectStorageInterface *storage = m_model.projectStorage();
    const int node = int(index.internalId());
    // A node that went to another page has no row here, nested or not.
    const int top = storage ? pageOf(*storage, node) : 0;
    const QModelIndex moved = top == page && page > 0 ? indexOfNode(node) : QModelIndex();
    return moved.isValid() ? moved.siblingAtColumn(index.column()) : QModelIndex();
}

// Carries the project's selection to the view. The layer actions are updated after that, as they
// depend on the current index, which showing the selection may change.
void LayersTreeModel::syncSelectionToView()
{
    ProjectStorageInterface *storage = m_model.projectStorage();
    const int page = m_pageManager.currentPage();
    if (!m_view || !m_view->selectionModel() || !storage)
        return;
    showSelectionInView(canvasSelection());
    if (page > 0)
        updateLayersActions(m_view->currentIndex());
}

void LayersTreeModel::selectNodesFromView()
{
    if (m_pageManager.currentPage() <= 0)
        return;
    // The page is read again inside the callback, and the selection is replaced as a whole within
    // one transaction.
    selectFromView("nodes", [this](const std::vector<NodeId> &ids) {
        ProjectModelTransaction transaction{m_model, std::format("Select {} nodes", ids.size())};
        m_model.replaceSelection(NodeId{m_pageManager.currentPage()}, ids);
    });
}

std::vector<int> LayersTreeModel::expandedNodes(ProjectStorageInterface &storage) const
{
    std::vector<int> ids;
    if (const int page = m_pageManager.currentPage(); page > 0) {
        for (NodeId node : storage.selection(SelectionKind::ExpandedNodes, NodeId{page}))
            ids.push_back(node.internalId());
    }
    return ids;
}

void LayersTreeModel::expansionRestored()
{
    emit expandStateRestored();
}

// Adds all descendants but not the node itself; callers that want the node insert it on their own.
void LayersTreeModel::collectSubtree(int node, QSet<int> &into) const
{
    for (int child : childNodes(node)) {
        into.insert(child);
        collectSubtree(child, into);
    }
}

// Builds the three sets anew from the storage, compares them with the old ones and repaints the
// difference. Without storage or a page the new sets are empty, so every row that had a state
// loses it.
void LayersTreeModel::refreshSelectionSets()
{
    QSet<int> subtree;
    QSet<int> hidden;
    QSet<int> locked;
    ProjectStorageInterface *storage = m_model.projectStorage();
    const int page = m_pageManager.currentPage();
    if (storage && page > 0) {
        const auto fill = [&](SelectionKind kind, QSet<int> &set, bool withRoots) {
            for (NodeId node : storage->selection(kind, NodeId{page})) {
                if (withRoots)
                    set.insert(node.internalId());
                collectSubtree(node.internalId(), set);
            }
        };
        // Hidden and locked include the listed nodes themselves, while the selected subtree holds
        // only what lies below a selected node.
        fill(SelectionKind::HiddenNodes, hidden, true);
        fill(SelectionKind::LockedNodes, locked, true);
        fill(SelectionKind::Nodes, subtree, false);
        // A selected layer inside another selected one was added as a descendant. With frame 5 and
        // its child 6 both selected, 6 is taken out again, so it shows as selected and not as part
        // of a selected subtree.
        for (NodeId node : storage->selection(SelectionKind::Nodes, NodeId{page}))
            subtree.remove(node.internalId());
    }
    // Only the rows whose state changed are repainted.
    QSet<int> changed;
    const auto difference = [&](const QSet<int> &before, const QSet<int> &after) {
        for (int node : before) {
            if (!after.contains(node))
                changed.insert(node);
        }
        for (int node : after) {
            if (!before.contains(node))
                changed.insert(node);
        }
    };
    // The comparison must come before the moves below, which overwrite the old sets.
    difference(m_selectedSubtree, subtree);
    difference(m_hidden, hidden);
    difference(m_locked, locked);
    m_selectedSubtree = std::move(subtree);
    m_hidden = std::move(hidden);
    m_locked = std::move(locked);
    // The members already hold the new sets here, so a view that reads data() in answer to the
    // signal gets the new state.
    for (int node : changed) {
        const QModelIndex index = indexOfNode(node);
        if (index.isValid())
            emit dataChanged(index, index.siblingAtColumn(2));
    }
    if (m_view && !changed.isEmpty())
        m_view->viewport()->update();
}

} // namespace Hierarchy
