/*
 * Presents the project's image assets as a tree of two levels, a section with its assets sorted by
 * name, and keeps it in step with the project. The observer fills the model when a project is
 * attached, empties it on detach, and in between turns each notice of added, removed, renamed or
 * changed assets into the smallest matching model change. An empty list of root nodes stands for
 * "no project", while a project without images still has its section. Lookups and changes by asset
 * id concern the first section only, whose children must stay in the order of assetNodeLessThan.
 */
#include "assetsmodel.h"

#include "assetpreviews.h"
#include "assetsbackend.h"
#include "imagefiles.h"

#include <designercore/projectmodel/projectmodel.h>

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace Assets {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Assets::AssetsModel", text);
}

} // namespace

// Both collators are built on the first call and live until the program ends, so the reference may
// be kept, but a default locale set later has no effect on them.
const QCollator &nameCollator(bool caseSensitive)
{
    static const auto make = [](Qt::CaseSensitivity sensitivity) {
        // The C locale compares plainly, without numeric mode; its
        // language-neutral neighbour keeps "Item 9" before "Item 10".
        const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
        QCollator collator{locale};
        collator.setNumericMode(true);
        collator.setCaseSensitivity(sensitivity);
        return collator;
    };
    static const QCollator insensitive = make(Qt::CaseInsensitive);
    static const QCollator sensitive = make(Qt::CaseSensitive);
    return caseSensitive ? sensitive : insensitive;
}

AssetNode AssetNode::section(const QString &title, std::vector<AssetNode> children)
{
    AssetNode node;
    node.m_display = title;
    node.m_children = std::move(children);
    return node;
}

// Each step decides only what the one before left equal: "apple" and "Apple" tie without case and
// are parted by the second collator, a plain comparison parts texts that collate alike, and two
// assets both shown as "Logo" go by id. Distinct assets thus never tie, which gives every asset
// one definite row for the binary search in insertSorted.
bool assetNodeLessThan(const AssetNode &first, const AssetNode &second)
{
    const QString a = first.display();
    const QString b = second.display();
    if (const int order = nameCollator(false).compare(a, b))
        return order < 0;
    if (const int order = nameCollator(true).compare(a, b))
        return order < 0;
    if (const int order = a.compare(b, Qt::CaseSensitive))
        return order < 0;
    return first.assetId().internalId() < second.assetId().internalId();
}

QString displayTextOf(std::string_view name)
{
    if (name.empty())
        return tr("Untitled");
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

AssetNode assetNodeOf(const DesignerCore::ProjectStorageInterface &storage, const DesignerCore::AssetRecord &record)
{
    AssetNode node;
    node.setDisplay(displayTextOf(record.displayName));
    const std::string_view subtype = record.mimeSubtype;
    // This is the fallback for a subtype that the table of supported formats does not list: "xyz"
    // would be shown as "XYZ".
    QString type = QString::fromUtf8(subtype.data(), static_cast<qsizetype>(subtype.size())).toUpper();
    for (const ImageFormatInfo &info : supportedImageFormats) {
        if (info.mimeSubtype == subtype) {
            type = QString::fromLatin1(info.shortName.data(), static_cast<qsizetype>(info.shortName.size()));
            break;
        }
    }
    node.setAssetType(type);
    node.setPreviewSource(assetPreviewSource(storage, record.contentId));
    node.setAssetId(record.id);
    return node;
}

AssetsModel::AssetsModel(DesignerCore::ProjectModel *projectModel, std::vector<AssetNode> rootNodes, QObject *parent)
    : QAbstractItemModel(parent)
    , m_projectModel(projectModel)
{
    setRootNodes(std::move(rootNodes));
}

// An index stores its row and, as internal pointer, the section above it, or null for a section
// itself. The second asset of the first section is row 1 with the address of m_rootNodes[0].
// Children may therefore move in memory freely, but the sections may not: replacing m_rootNodes
// needs a model reset. Rows past the end give null.
const AssetNode *AssetsModel::nodeOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    if (const auto *section = static_cast<const AssetNode *>(index.internalPointer())) {
        if (!section->children() || index.row() >= int(section->children()->size()))
            return nullptr;
        return &(*section->children())[size_t(index.row())];
    }
    if (index.row() >= int(m_rootNodes.size()))
        return nullptr;
    return &m_rootNodes[size_t(index.row())];
}

QModelIndex AssetsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column != 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, 0, nullptr);
    return createIndex(row, 0, const_cast<AssetNode *>(nodeOf(parent)));
}

QModelIndex AssetsModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.model() != this)
        return {};
    const auto *section = static_cast<const AssetNode *>(child.internalPointer());
    if (!section)
        return {};
    // The section is found by comparing addresses, without reading through the pointer. Its own
    // index carries null, as index() gives it for a top-level row.
    const auto found = std::ranges::find_if(m_rootNodes, [&](const AssetNode &node) { return &node == section; });
    if (found == m_rootNodes.end())
        return {};
    return createIndex(int(found - m_rootNodes.begin()), 0, nullptr);
}

int AssetsModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_rootNodes.size());
    if (parent.column() != 0)
        return 0;
    const AssetNode *node = nodeOf(parent);
    return node ? node->childCount() : 0;
}

int AssetsModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant AssetsModel::data(const QModelIndex &index, int role) const
{
    const AssetNode *node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->display();
    case AssetTypeRole:
        return node->assetType();
    case PreviewSourceRole:
        return node->previewSource();
    case AssetIdRole:
        return node->assetIdValue();
    case ChildCountRole:
        return node->childCount();
    case IsSectionRole:
        return node->isSection();
    case NodeRole:
        // Puts a copy of the whole node into the variant, so it does not follow later changes of
        // the model.
        return QVariant::fromValue(*node);
    default:
        return {};
    }
}

QHash<int, QByteArray> AssetsModel::roleNames() const
{
    return {{DisplayRole, "display"},         {AssetTypeRole, "assetType"}, {PreviewSourceRole, "previewSource"},
            {AssetIdRole, "assetId"},         {ChildCountRole, "childCount"}, {IsSectionRole, "isSection"},
            {NodeRole, "modelData"}};
}

// Parents are linked only after the move, when the sections lie at the addresses that the children
// and the indexes refer to. All of it happens inside the reset, so no view sees half-linked nodes.
void AssetsModel::setRootNodes(std::vector<AssetNode> nodes)
{
    beginResetModel();
    m_rootNodes = std::move(nodes);
    for (AssetNode &section : m_rootNodes) {
        if (section.children()) {
            for (AssetNode &child : *section.children())
                child.setParent(&section);
        }
    }
    endResetModel();
}

// Searches one by one, since the children are ordered by name and not by id. The row counts within
// the first section; an invalid id, no project or an asset not shown gives no value.
std::optional<int> AssetsModel::rowOfAsset(DesignerCore::AssetId id) const
{
    if (!id.isValid() || m_rootNodes.empty() || !m_rootNodes.front().children())
        return std::nullopt;
    const auto &children = *m_rootNodes.front().children();
    const auto found = std::ranges::find_if(children, [&](const AssetNode &node) { return node.assetId() == id; });
    if (found == children.end())
        return std::nullopt;
    return int(found - children.begin());
}

// Row insertions and removals do not tell views that the section's own data, such as its child
// count, has changed. The empty list of roles means that any role may have.
void AssetsModel::sectionChanged()
{
    if (m_rootNodes.empty())
        return;
    const QModelIndex section = index(0, 0);
    emit dataChanged(section, section, {});
}

// The new nodes must already be sorted with assetNodeLessThan. The first loop computes each node's
// final row without moving anything; the second inserts runs of adjacent rows, so that each run
// costs one notification. The caller reports the changed child count through sectionChanged.
void AssetsModel::insertSorted(std::vector<AssetNode> nodes)
{
    if (m_rootNodes.empty() || !m_rootNodes.front().children() || nodes.empty())
        return;
    AssetNode &section = m_rootNodes.front();
    auto &children = *section.children();
    const QModelIndex sectionIndex = index(0, 0);
    std::vector<int> rows;
    rows.reserve(nodes.size());
    size_t existing = 0;
    for (size_t j = 0; j < nodes.size(); ++j) {
        // The children are sorted: find the end of those before the new node
        // by halving rather than one comparison per child.
        const auto from = children.begin() + qsizetype(existing);
        const auto end = std::partition_point(from, children.end(), [&](const AssetNode &child) {
            return assetNodeLessThan(child, nodes[j]);
        });
        // The final row is the number of old children before the node plus the number of new ones
        // before it. With A, C, E present and B, D new, B gets 1 + 0 = 1 and D gets 2 + 1 = 3. The
        // next search starts here because the new nodes ascend too.
        existing = size_t(end - children.begin());
        rows.push_back(int(existing + j));
    }
    // Runs go in from front to back: a final row is right only once all new nodes before it are in
    // place. Rows 1 and 3 make two runs, rows 1 and 2 a single one.
    for (size_t start = 0; start < nodes.size();) {
        size_t end = start + 1;
        while (end < nodes.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        const int first = rows[start];
        const int last = rows[end - 1];
        beginInsertRows(sectionIndex, first, last);
        for (size_t k = start; k < end; ++k)
            nodes[k].setParent(&section);
        children.insert(children.begin() + first, std::make_move_iterator(nodes.begin() + qsizetype(start)),
                        std::make_move_iterator(nodes.begin() + qsizetype(end)));
        endInsertRows();
        start = end;
    }
}

void AssetsModel::removeAssets(std::span<const DesignerCore::AssetId> ids)
{
    if (m_rootNodes.empty() || !m_rootNodes.front().children())
        return;
    // The sorted copy allows one pass over the children with a binary search for each, whatever
    // order the ids came in. Ids that are not shown match nothing.
    std::vector<DesignerCore::AssetId> sorted(ids.begin(), ids.end());
    std::ranges::sort(sorted);
    auto &children = *m_rootNodes.front().children();
    std::vector<int> rows;
    for (size_t row = 0; row < children.size(); ++row) {
        if (children[row].assetId().isValid() && std::ranges::binary_search(sorted, children[row].assetId()))
            rows.push_back(int(row));
    }
    if (rows.empty())
        return;
    const QModelIndex sectionIndex = index(0, 0);
    // Runs are removed from back to front, so the rows still to be handled keep their numbers.
    // Rows 1, 2 and 5 go as 5 to 5, then 1 to 2. The model call takes the last row inclusively,
    // while erase needs the position after it.
    for (size_t end = rows.size(); end > 0;) {
        size_t start = end - 1;
        while (start > 0 && rows[start - 1] == rows[start] - 1)
            --start;
        beginRemoveRows(sectionIndex, rows[start], rows[end - 1]);
        children.erase(children.begin() + rows[start], children.begin() + rows[end - 1] + 1);
        endRemoveRows();
        end = start;
    }
    sectionChanged();
}

// The preview plays no part in the order, so the row stays and a data change is enough.
void AssetsModel::changePreviewSource(DesignerCore::AssetId id, const QString &source)
{
    const std::optional<int> row = rowOfAsset(id);
    if (!row)
        return;
    (*m_rootNodes.front().children())[size_t(*row)].setPreviewSource(source);
    const QModelIndex changed = index(*row, 0, index(0, 0));
    emit dataChanged(changed, changed, {});
}

// A new name can belong at another row, so the node is taken out and inserted again. Views see a
// removal and an insertion even if the row stays the same, and persistent indexes to it become
// invalid. The child count ends as it was, so the section is not reported.
void AssetsModel::rename(DesignerCore::AssetId id, const QString &display)
{
    const std::optional<int> row = rowOfAsset(id);
    if (!row)
        return;
    auto &children = *m_rootNodes.front().children();
    // Copied before the erase, so that id, type and preview source survive it.
    AssetNode copy = children[size_t(*row)];
    copy.setDisplay(display);
    beginRemoveRows(index(0, 0), *row, *row);
    children.erase(children.begin() + *row);
    endRemoveRows();
    std::vector<AssetNode> nodes;
    nodes.push_back(std::move(copy));
    insertSorted(std::move(nodes));
}

const DesignerCore::ProjectStorageInterface *AssetsModelObserver::storage() const
{
    DesignerCore::ProjectModel *model = m_model->projectModel();
    return model && model->hasProject() ? model->projectStorage() : nullptr;
}

void AssetsModelObserver::projectAttached()
{
    // The reader is attached before the model is filled, because the reset can make views ask for
    // previews at once.
    m_backend->contentReader().setAttached(true);
    const DesignerCore::ProjectStorageInterface *projectStorage = storage();
    std::vector<AssetNode> nodes;
    if (projectStorage) {
        for (const DesignerCore::AssetRecord &record : projectStorage->fetchAssetsOfType("image"))
            nodes.push_back(assetNodeOf(*projectStorage, record));
    }
    std::ranges::sort(nodes, assetNodeLessThan);
    std::vector<AssetNode> roots;
    roots.push_back(AssetNode::section(tr("Images"), std::move(nodes)));
    m_model->setRootNodes(std::move(roots));
}

// The rename in progress ends first, while the nodes still exist. The empty root list then makes
// the other handlers return early until a project is attached again.
void AssetsModelObserver::projectDetached()
{
    m_backend->setRenamingAssetId({});
    m_backend->contentReader().setAttached(false);
    m_model->setRootNodes({});
}

void AssetsModelObserver::assetsAdded(std::span<const DesignerCore::AssetId> assets)
{
    const DesignerCore::ProjectStorageInterface *projectStorage = storage();
    if (m_model->rootNodes().empty() || !projectStorage)
        return;
    std::vector<AssetNode> nodes;
    for (DesignerCore::AssetId id : assets) {
        const auto record = projectStorage->fetchAsset(id);
        // Assets that can no longer be fetched, or are no images, are left out; if none remain,
        // the model is not touched.
        if (record && std::string_view(record->mimeType) == "image")
            nodes.push_back(assetNodeOf(*projectStorage, *record));
    }
    if (nodes.empty())
        return;
    // insertSorted relies on this order and does not check it.
    std::ranges::sort(nodes, assetNodeLessThan);
    m_model->insertSorted(std::move(nodes));
    m_model->sectionChanged();
}

void AssetsModelObserver::assetContentsChanged(std::span<const DesignerCore::AssetContentChange> changes)
{
    const DesignerCore::ProjectStorageInterface *projectStorage = storage();
    if (m_model->rootNodes().empty() || !projectStorage)
        return;
    for (const DesignerCore::AssetContentChange &change : changes) {
        // Tested first so that no preview source is worked out for an asset that the model does
        // not show.
        if (m_model->rowOfAsset(change.asset))
            m_model->changePreviewSource(change.asset, assetPreviewSource(*projectStorage, change.content));
    }
}

void AssetsModelObserver::assetsRemoved(std::span<const DesignerCore::AssetId> assets)
{
    if (m_model->rootNodes().empty())
        return;
    m_model->removeAssets(assets);
}

void AssetsModelObserver::assetDisplayNamesChanged(std::span<const DesignerCore::AssetDisplayNameChange> changes)
{
    if (m_model->rootNodes().empty())
        return;
    // Renames are applied one at a time, and each leaves the children sorted, as the next one
    // needs. A name that became empty is shown as "Untitled".
    for (const DesignerCore::AssetDisplayNameChange &change : changes)
        m_model->rename(change.asset, displayTextOf(change.displayName));
}

} // namespace Assets
