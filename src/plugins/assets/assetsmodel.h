/*
 * Declares the asset tree behind the panel and the two classes that serve it. Nodes are plain
 * values: a section owns its assets in a vector, and a child can point back to its section through
 * a raw pointer. AssetsModel holds the root nodes and offers them to views through roles, with
 * separate calls for replacing the tree and for changing it piece by piece. AssetsModelObserver
 * receives the project's notifications and holds the back end and the model they concern.
 */
#pragma once

#include <designercore/model/modelids.h>
#include <designercore/model/projectmodelobserver.h>
#include <designercore/model/projectstoragetypes.h>

#include <QAbstractItemModel>
#include <QCollator>
#include <QMetaType>
#include <QString>

#include <optional>
#include <vector>

namespace DesignerCore {
class ProjectModel;
class ProjectStorageInterface;
} // namespace DesignerCore

namespace Assets {

class AssetsBackend;

class AssetNode
{
    Q_GADGET
    Q_PROPERTY(QString display READ display WRITE setDisplay)
    Q_PROPERTY(QString assetType READ assetType WRITE setAssetType)
    Q_PROPERTY(QString previewSource READ previewSource WRITE setPreviewSource)
    Q_PROPERTY(int assetId READ assetIdValue WRITE setAssetIdValue)
    Q_PROPERTY(int childCount READ childCount CONSTANT)
    Q_PROPERTY(bool isSection READ isSection CONSTANT)

public:
    QString display() const { return m_display; }
    void setDisplay(const QString &display) { m_display = display; }
    QString assetType() const { return m_assetType; }
    void setAssetType(const QString &type) { m_assetType = type; }
    QString previewSource() const { return m_previewSource; }
    void setPreviewSource(const QString &source) { m_previewSource = source; }
    DesignerCore::AssetId assetId() const { return m_assetId; }
    void setAssetId(DesignerCore::AssetId id) { m_assetId = id; }
    // Gives 0 both for a plain asset and for an empty section, so use isSection() to tell them
    // apart.
    int childCount() const { return m_children ? int(m_children->size()) : 0; }
    bool isSection() const { return m_children.has_value(); }

    int assetIdValue() const { return m_assetId.internalId(); }
    void setAssetIdValue(int id) { m_assetId = DesignerCore::AssetId::create(id); }

    AssetNode *parent() const { return m_parent; }
    void setParent(AssetNode *parent) { m_parent = parent; }
    std::optional<std::vector<AssetNode>> &children() { return m_children; }
    const std::optional<std::vector<AssetNode>> &children() const { return m_children; }

    static AssetNode section(const QString &title, std::vector<AssetNode> children);

private:
    QString m_display;
    QString m_assetType;
    QString m_previewSource;
    DesignerCore::AssetId m_assetId;
    // Not owned, and copied as it is with the node. When a section moves in memory, as when its
    // vector grows, its children still hold the old address until setParent() is called again.
    AssetNode *m_parent = nullptr;
    // Unset for an asset, set but possibly empty for a section: with two assets childCount() is 2,
    // with an empty vector it is 0 and isSection() stays true.
    std::optional<std::vector<AssetNode>> m_children;
};

// The collators that order names in the panels: numeric, of the user's
// locale (English under the C locale), kept for the program's life.
const QCollator &nameCollator(bool caseSensitive);
bool assetNodeLessThan(const AssetNode &first, const AssetNode &second);
AssetNode assetNodeOf(const DesignerCore::ProjectStorageInterface &storage, const DesignerCore::AssetRecord &record);
QString displayTextOf(std::string_view name);

// The tree of the assets panel: one section "Images" while a project is
// attached, none otherwise. Roles are named after the node's properties.
class AssetsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The values run on from Qt::UserRole (256): AssetTypeRole is 257 and NodeRole, the last, is
    // 262. A new role put in the middle shifts those after it.
    enum Roles { DisplayRole = Qt::DisplayRole, AssetTypeRole = Qt::UserRole + 1, PreviewSourceRole,
                 AssetIdRole, ChildCountRole, IsSectionRole, NodeRole };

    explicit AssetsModel(DesignerCore::ProjectModel *projectModel, std::vector<AssetNode> rootNodes = {},
                         QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRootNodes(std::vector<AssetNode> nodes);
    // An optional, because 0 is a valid row and cannot stand for an absent asset.
    std::optional<int> rowOfAsset(DesignerCore::AssetId id) const;
    void sectionChanged();

    DesignerCore::ProjectModel *projectModel() const { return m_projectModel; }
    const std::vector<AssetNode> &rootNodes() const { return m_rootNodes; }

    // The incremental changes.
    void insertSorted(std::vector<AssetNode> nodes);
    void removeAssets(std::span<const DesignerCore::AssetId> ids);
    void changePreviewSource(DesignerCore::AssetId id, const QString &source);
    void rename(DesignerCore::AssetId id, const QString &display);

private:
    const AssetNode *nodeOf(const QModelIndex &index) const;

    DesignerCore::ProjectModel *m_projectModel;
    std::vector<AssetNode> m_rootNodes;
};

// Keeps the model and the back end in step with the open project.
class AssetsModelObserver : public DesignerCore::ProjectModelObserver
{
public:
    // Takes both pointers without owning them; they must stay valid for as long as the observer
    // can be notified.
    AssetsModelObserver(AssetsBackend *backend, AssetsModel *model)
        : m_backend(backend)
        , m_model(model)
    {}

    void projectAttached() override;
    void projectDetached() override;
    void assetsAdded(std::span<const DesignerCore::AssetId> assets) override;
    void assetContentsChanged(std::span<const DesignerCore::AssetContentChange> changes) override;
    void assetsRemoved(std::span<const DesignerCore::AssetId> assets) override;
    void assetDisplayNamesChanged(std::span<const DesignerCore::AssetDisplayNameChange> changes) override;

private:
    const DesignerCore::ProjectStorageInterface *storage() const;

    AssetsBackend *m_backend;
    AssetsModel *m_model;
};

} // namespace Assets

// Lets a node travel in a QVariant. The copy takes a section's whole subtree along, but the copied
// children still point to the section they were copied from.
Q_DECLARE_METATYPE(Assets::AssetNode)
