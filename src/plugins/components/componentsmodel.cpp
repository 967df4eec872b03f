/*
 * Keeps a two-level tree, one section with the project's components below it, in line with the
 * project storage, and draws the placeholder previews. Attaching a project resets the whole tree;
 * later changes are gathered by the observer, and synchronize() then compares a freshly read list
 * with the shown rows and announces just the differences. That comparison needs both lists in the
 * same total order. The index of a component row carries the address of its section, so m_rows
 * itself is replaced only inside a model reset.
 */
#include "componentsmodel.h"

#include <assets/assetsmodel.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectstorageinterface.h>

#include <QCollatorSortKey>
#include <QColor>
#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Components {

namespace {

bool isValidComponent(const ComponentNode &node)
{
    return node.componentId().isValid();
}

} // namespace

// Two nodes compare as equal only if both name and id are equal, and synchronize() takes "neither
// is less" as "the same row". A looser order would let it keep a row whose name has changed. For
// example, "button" and "Button" tie in the first collation and are separated by a later step.
bool componentLessThan(const ComponentNode &first, const ComponentNode &second)
{
    // Equal texts are equal to every collator: only the ids can differ.
    if (first.display() == second.display())
        return first.componentId().internalId() < second.componentId().internalId();
    if (const int order = Assets::nameCollator(false).compare(first.display(), second.display()))
        return order < 0;
    if (const int order = Assets::nameCollator(true).compare(first.display(), second.display()))
        return order < 0;
    if (const int order = first.display().compare(second.display(), Qt::CaseSensitive))
        return order < 0;
    return first.componentId().internalId() < second.componentId().internalId();
}

// The encoded name is filled in last: in "My%20Button" the "%20" would itself be taken for a place
// marker by a further arg(). As the name is part of the address, a renamed component gets a new
// address and is not served the old picture from an image cache.
QString componentPreviewSource(DesignerCore::ComponentId id, const QString &display)
{
    return QStringLiteral("image://components/%1/%2")
        .arg(id.internalId())
        .arg(QString::fromLatin1(display.toUtf8().toPercentEncoding()));
}

ComponentsModel::ComponentsModel(DesignerCore::ProjectModel *projectModel, QObject *parent)
    : QAbstractItemModel(parent)
    , m_projectModel(projectModel)
{}

const ComponentNode *ComponentsModel::nodeOf(const QModelIndex &index) const
{
    // The internal pointer has a meaning only for indexes of this model; one from another model
    // would be cast to a wrong type.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    // A null pointer marks a top-level row, otherwise it is the section the row belongs to. The
    // row is checked against the current size, since an index may be older than a removal.
    if (const auto *section = static_cast<const ComponentNode *>(index.internalPointer())) {
        if (!section->children() || index.row() >= int(section->children()->size()))
            return nullptr;
        return &(*section->children())[size_t(index.row())];
    }
    return index.row() < int(m_rows.size()) ? &m_rows[size_t(index.row())] : nullptr;
}

QModelIndex ComponentsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column != 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, 0, nullptr);
    // nodeOf() cannot return null here: a missing node would have had a row count of 0 and been
    // refused above.
    return createIndex(row, 0, const_cast<ComponentNode *>(nodeOf(parent)));
}

QModelIndex ComponentsModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.model() != this)
        return {};
    const auto *section = static_cast<const ComponentNode *>(child.internalPointer());
    if (!section)
        return {};
    // The section is found again by its address, which holds because m_rows is not resized between
    // two resets.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (&m_rows[row] == section)
            return createIndex(int(row), 0, nullptr);
    }
    return {};
}

int ComponentsModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_rows.size());
    if (parent.column() != 0)
        return 0;
    // A component has no children vector and so counts 0 rows, which ends the tree at the second
    // level.
    const ComponentNode *node = nodeOf(parent);
    return node ? node->childCount() : 0;
}

int ComponentsModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ComponentsModel::data(const QModelIndex &index, int role) const
{
    const ComponentNode *node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case DisplayRole:
        return node->display();
    case PreviewSourceRole:
        return node->previewSource();
    case ComponentIdRole:
        return node->componentIdValue();
    case ChildCountRole:
        return node->childCount();
    case IsSectionRole:
        return node->isSection();
    default:
        return {};
    }
}

QHash<int, QByteArray> ComponentsModel::roleNames() const
{
    return {{DisplayRole, "display"},
            {PreviewSourceRole, "previewSource"},
            {ComponentIdRole, "componentId"},
            {ChildCountRole, "childCount"},
            {IsSectionRole, "isSection"}};
}

// Reads the components from storage and returns them sorted, with no parent set yet. As a side
// effect it replaces m_componentIds, the ids the observer filters by, so those always match the
// list read last. Without an open project both come out empty.
std::vector<ComponentNode> ComponentsModel::buildTree()
{
    const DesignerCore::ProjectStorageInterface *storage = m_projectModel->projectStorage();
    std::vector<ComponentNode> rows;
    std::vector<int> ids;
    if (storage) {
        const DesignerCore::ComponentIds components = storage->components();
        rows.reserve(size_t(components.size()));
        ids.reserve(size_t(components.size()));
        for (DesignerCore::ComponentId id : components) {
            ids.push_back(id.internalId());
            const Utils::ShortString name = storage->displayName(id);
            ComponentNode row;
            row.setDisplay(name.empty() ? tr("Component") : QString::fromUtf8(name.data(), qsizetype(name.size())));
            row.setComponentId(id);
            row.setPreviewSource(componentPreviewSource(id, row.display()));
            rows.push_back(std::move(row));
        }
    }
    // Sorted by number, apart from the rows' order by name, because knowsComponent() searches it
    // by halves and knowsAnyComponent() walks it upwards.
    std::ranges::sort(ids);
    m_componentIds = std::move(ids);

    // Sort keys once per row instead of a collation per comparison; the
    // order is componentLessThan's.
    struct Keyed
    {
        QCollatorSortKey insensitive;
        QCollatorSortKey sensitive;
        std::size_t row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row)
        keyed.push_back({Assets::nameCollator(false).sortKey(rows[row].display()),
                         Assets::nameCollator(true).sortKey(rows[row].display()), row});
    // The steps must stay the same as in componentLessThan(), with which synchronize() walks the
    // result; a difference would make it remove and insert rows that have not changed.
    std::ranges::sort(keyed, [&](const Keyed &first, const Keyed &second) {
        const ComponentNode &a = rows[first.row];
        const ComponentNode &b = rows[second.row];
        if (a.display() == b.display())
            return a.componentId().internalId() < b.componentId().internalId();
        if (const int order = first.insensitive.compare(second.insensitive))
            return order < 0;
        if (const int order = first.sensitive.compare(second.sensitive))
            return order < 0;
        if (const int order = a.display().compare(b.display(), Qt::CaseSensitive))
            return order < 0;
        return a.componentId().internalId() < b.componentId().internalId();
    });
    std::vector<ComponentNode> sorted;
    sorted.reserve(rows.size());
    // The rows are moved out only now, since the comparison above still reads their names and ids.
    for (const Keyed &entry : keyed)
        sorted.push_back(std::move(rows[entry.row]));
    return sorted;
}

// The parent pointers are set after the move, when the sections have reached their final
// addresses.
void ComponentsModel::resetRows(std::vector<ComponentNode> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    for (ComponentNode &section : m_rows) {
        if (section.children()) {
            for (ComponentNode &child : *section.children())
                child.setParent(&section);
        }
    }
    endResetModel();
}

void ComponentsModel::rebuild()
{
    m_attached = true;
    ComponentNode section;
    section.setDisplay(tr("Local Library"));
    // The children are set even when the project has no components, so the row still counts as a
    // section and synchronize() can dereference them.
    section.children() = buildTree();
    std::vector<ComponentNode> rows;
    rows.push_back(std::move(section));
    resetRows(std::move(rows));
}

void ComponentsModel::clear()
{
    // With the flag down and no rows left, a later synchronize() does nothing until the next
    // rebuild().
    m_attached = false;
    m_componentIds.clear();
    resetRows({});
}

// Updates the section's children in two passes: first rows that are gone are removed, then new
// ones are inserted. A renamed component shows up as both, because its old and new rows differ in
// the order. With A, B, D shown and A, C, D read, B is removed and then C is inserted at row 1.
void ComponentsModel::synchronize()
{
    if (!m_attached || m_rows.empty())
        return;
    const std::vector<ComponentNode> fresh = buildTree();
    ComponentNode &section = m_rows.front();
    std::vector<ComponentNode> &children = *section.children();
    const QModelIndex sectionIndex = index(0, 0);
    const std::size_t countBefore = children.size();

    // Both lists are sorted by the same order, so one walk over each finds
    // the rows without a match.
    {
        auto fresher = fresh.end();
        // Going from the last row to the first keeps the numbers of the rows still to be checked
        // valid after a removal.
        for (std::size_t row = children.size(); row-- > 0;) {
            const ComponentNode &child = children[row];
            // fresher steps back past the entries greater than the child, so the one before it is
            // the only candidate for a match. For child B and fresh A, C, D it stops after A,
            // which is less than B, and B goes.
            while (fresher != fresh.begin() && componentLessThan(child, *std::prev(fresher)))
                --fresher;
            const bool matched = fresher != fresh.begin() && !componentLessThan(*std::prev(fresher), child);
            if (!matched) {
                beginRemoveRows(sectionIndex, int(row), int(row));
                children.erase(children.begin() + std::ptrdiff_t(row));
                endRemoveRows();
            }
        }
    }

    std::size_t position = 0;
    for (const ComponentNode &row : fresh) {
        // After the first pass the remaining children all occur in the fresh list, so position is
        // either the matching row or the place where the new one belongs.
        while (position < children.size() && componentLessThan(children[position], row))
            ++position;
        const bool matched = position < children.size() && children[position].display() == row.display()
                             && children[position].componentId() == row.componentId()
                             && isValidComponent(children[position]);
        if (!matched) {
            // Each change to the vector sits between its begin and end call, as views and
            // persistent indexes rely on the row numbers given there.
            beginInsertRows(sectionIndex, int(position), int(position));
            auto inserted = children.insert(children.begin() + std::ptrdiff_t(position), row);
            // The fresh row was built without a parent; the copy in the tree gets it here.
            inserted->setParent(&section);
            endInsertRows();
        }
        ++position;
    }

    // The section's own child count is a role, and row signals do not announce a changed value.
    // One removal with one insertion leaves the count as it was, and no signal is sent.
    if (children.size() != countBefore)
        emit dataChanged(sectionIndex, sectionIndex, {});
}

bool ComponentsModel::knowsComponent(DesignerCore::NodeId id) const
{
    return std::ranges::binary_search(m_componentIds, id.internalId());
}

// One walk over both lists, so sortedIds must ascend by id. For known 3, 8 and asked 5, 8, the 5
// skips the 3 and stops at 8, and then the 8 matches.
bool ComponentsModel::knowsAnyComponent(std::span<const DesignerCore::NodeId> sortedIds) const
{
    auto known = m_componentIds.begin();
    for (DesignerCore::NodeId id : sortedIds) {
        while (known != m_componentIds.end() && *known < id.internalId())
            ++known;
        if (known == m_componentIds.end())
            return false;
        if (*known == id.internalId())
            return true;
    }
    return false;
}

// Outside a transaction the model is updated at once; inside one, the changes are only noted, and
// a single pass at its end covers them.
void ComponentsModelObserver::update()
{
    if (m_inTransaction)
        m_dirty = true;
    else
        m_model->synchronize();
}

void ComponentsModelObserver::nodesRemoved(const DesignerCore::NodeRemoval &removal)
{
    // The two lists are each sorted on their own, so they are walked separately. A component
    // created and removed within one transaction is not known here, but its creation has already
    // marked the model.
    if (m_model->knowsAnyComponent(removal.roots) || m_model->knowsAnyComponent(removal.others))
        update();
}

void ComponentsModelObserver::nodeKindChanged(DesignerCore::NodeId node, DesignerCore::NodeKind kind)
{
    // Covers both directions: a node becoming a component, and a listed component becoming
    // something else.
    if (kind == DesignerCore::NodeKind::Component || m_model->knowsComponent(node))
        update();
}

void ComponentsModelObserver::displayNameChanged(DesignerCore::NodeId node, std::string_view)
{
    if (m_model->knowsComponent(node))
        update();
}

void ComponentsModelObserver::projectAttached()
{
    m_model->rebuild();
}

void ComponentsModelObserver::projectDetached()
{
    m_model->clear();
}

void ComponentsModelObserver::transactionBegan()
{
    // A mark still set here was left by a transaction that was rolled back.
    if (m_dirty) {
        m_dirty = false;
        m_model->synchronize();
    }
    m_inTransaction = true;
}

void ComponentsModelObserver::transactionEnded()
{
    // The state is reset before synchronize() sends its signals, so a change reported during it is
    // handled as outside a transaction.
    const bool dirty = m_dirty;
    m_inTransaction = false;
    m_dirty = false;
    if (dirty)
        m_model->synchronize();
}

void ComponentsModelObserver::transactionRolledBack()
{
    // The pending update stays for the next transaction's begin or commit.
    m_inTransaction = false;
}

QImage ComponentPreviewProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // Splits at the first slash: "12/My%20Button" gives the number 12 and the name "My Button".
    // Without a slash or a decimal number the image is null.
    const qsizetype slash = id.indexOf(u'/');
    if (slash < 0)
        return {};
    bool ok = false;
    const qlonglong number = id.left(slash).toLongLong(&ok, 10);
    if (!ok)
        return {};
    const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(id.mid(slash + 1).toUtf8()));

    // A request without a usable width and height gets the default size.
    const QSize imageSize = requestedSize.width() >= 1 && requestedSize.height() >= 1 ? requestedSize
                                                                                       : QSize(128, 96);
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = imageSize.width(), h = imageSize.height();
    // Centred, covering 70 percent in each direction: for 128 x 96 it is 89.6 x 67.2 at (19.2,
    // 14.4).
    const QRectF rect((w - 0.7 * w) / 2, (h - 0.7 * h) / 2, 0.7 * w, 0.7 * h);
    QPainterPath path;
    path.addRoundedRect(rect, 4, 4);
    // The address is outside input: reduce before multiplying, so no id
    // overflows the product.
    painter.fillPath(path, QColor::fromHsv(int((number % 360 * 47 % 360 + 360) % 360), 140, 200, 255));
    if (!name.isEmpty()) {
        QFont font = painter.font();
        font.setWeight(QFont::Bold);
        // Half the rectangle's height, 33 pixels for the default size; at least 1, because Qt
        // rejects a pixel size of 0.
        font.setPixelSize(std::max(1, int(0.5 * rect.height())));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect, Qt::AlignCenter, name.left(1).toUpper());
    }
    // Painting ends before the image is returned, so the painter no longer refers to it.
    painter.end();
    if (size)
        *size = imageSize;
    return image;
}

} // namespace Components
