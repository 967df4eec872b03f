/*
 * Declares the components list as a tree model for QML, the observer that keeps it current and the
 * provider that draws its previews. Rows are plain values held by the model: top-level nodes own
 * their children in a vector, and children point back to the section. The observer turns project
 * notifications into rebuild(), clear() or synchronize() calls and delays the last of these while
 * a transaction runs. The rows' preview addresses carry the id and name that the provider draws
 * from, so it needs no access to the model.
 */
#pragma once

#include <designercore/model/modelids.h>
#include <designercore/model/projectmodelobserver.h>

#include <QAbstractItemModel>
#include <QQuickImageProvider>
#include <QString>

#include <optional>
#include <vector>

namespace DesignerCore {
class ProjectModel;
}

namespace Components {

// One row of the components tree: the section "Local Library" or one
// component in it.
class ComponentNode
{
    Q_GADGET
    Q_PROPERTY(QString display READ display WRITE setDisplay)
    Q_PROPERTY(QString previewSource READ previewSource WRITE setPreviewSource)
    Q_PROPERTY(int componentId READ componentIdValue)
    Q_PROPERTY(int childCount READ childCount CONSTANT)
    Q_PROPERTY(bool isSection READ isSection CONSTANT)

public:
    QString display() const { return m_display; }
    void setDisplay(const QString &display) { m_display = display; }
    QString previewSource() const { return m_previewSource; }
    void setPreviewSource(const QString &source) { m_previewSource = source; }
    DesignerCore::ComponentId componentId() const { return m_componentId; }
    void setComponentId(DesignerCore::ComponentId id) { m_componentId = id; }
    int componentIdValue() const { return m_componentId.internalId(); }
    // 0 for a component and also for an empty section; isSection() tells the two apart.
    int childCount() const { return m_children ? int(m_children->size()) : 0; }
    // Depends on whether a children vector exists, not on whether it holds anything.
    bool isSection() const { return m_children.has_value(); }

    // Null for the section and for rows fresh from buildTree(); set once the row is in the tree.
    ComponentNode *parent() const { return m_parent; }
    void setParent(ComponentNode *parent) { m_parent = parent; }
    std::optional<std::vector<ComponentNode>> &children() { return m_children; }
    const std::optional<std::vector<ComponentNode>> &children() const { return m_children; }

private:
    QString m_display;
    QString m_previewSource;
    DesignerCore::ComponentId m_componentId;
    // Not owned. It points to an element of the model's m_rows and is valid until the next reset.
    ComponentNode *m_parent = nullptr;
    // Engaged for a section, even an empty one; unset for a component.
    std::optional<std::vector<ComponentNode>> m_children;
};

// By name (numeric, case-insensitive, then case-sensitive, then code
// units), then by id: a total order.
bool componentLessThan(const ComponentNode &first, const ComponentNode &second);
// "image://components/<id>/<percent-encoded name>"
QString componentPreviewSource(DesignerCore::ComponentId id, const QString &display);

// The components of the open project under one section, sorted by name;
// no rows while no project is attached.
class ComponentsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // DisplayRole keeps Qt's own value, so data() without a role gives the name; the others count
    // up from Qt::UserRole + 1.
    enum Roles { DisplayRole = Qt::DisplayRole, PreviewSourceRole = Qt::UserRole + 1, ComponentIdRole,
                 ChildCountRole, IsSectionRole };

    explicit ComponentsModel(DesignerCore::ProjectModel *projectModel, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces the tree by a model reset and marks the model as attached; synchronize() has no
    // effect before this.
    void rebuild();
    void clear();
    // Keeps the rows that have not changed, so views do not lose selection or scroll position as
    // they would on a reset.
    void synchronize();
    // A fresh sorted list of component rows; refreshes the known ids.
    std::vector<ComponentNode> buildTree();

    bool isAttached() const { return m_attached; }
    bool knowsComponent(DesignerCore::NodeId id) const;
    // The ids must be in ascending order; otherwise a match can be missed.
    bool knowsAnyComponent(std::span<const DesignerCore::NodeId> sortedIds) const;
    const std::vector<ComponentNode> &rows() const { return m_rows; }

private:
    // Null for an invalid or foreign index and for a row that no longer exists.
    const ComponentNode *nodeOf(const QModelIndex &index) const;
    void resetRows(std::vector<ComponentNode> rows);

    // Not owned, and dereferenced without a check whenever the list is built, so it must outlive
    // its use here.
    DesignerCore::ProjectModel *m_projectModel;
    // Holds the one section while attached and is empty otherwise.
    std::vector<ComponentNode> m_rows;
    // Ascending ids of the components read last, with which the observer decides whether a change
    // concerns the list.
    std::vector<int> m_componentIds;
    bool m_attached = false;
};

// Brings the model in line with the project once per transaction.
class ComponentsModelObserver : public DesignerCore::ProjectModelObserver
{
public:
    explicit ComponentsModelObserver(ComponentsModel *model)
        : m_model(model)
    {}

    // Creations are not looked up among the known ids, since a new component cannot be there yet.
    // If the list turns out unchanged, synchronize() sends no signal.
    void pageCreated(DesignerCore::PageId) override { update(); }
    void pageGroupCreated(DesignerCore::PageGroupId) override { update(); }
    void nodesCreated(std::span<const DesignerCore::NodeId>) override { update(); }
    void componentsChanged(std::span<const DesignerCore::ComponentId>) override { update(); }
    void nodesRemoved(const DesignerCore::NodeRemoval &removal) override;
    void nodeKindChanged(DesignerCore::NodeId node, DesignerCore::NodeKind kind) override;
    void displayNameChanged(DesignerCore::NodeId node, std::string_view displayName) override;
    void projectAttached() override;
    void projectDetached() override;
    void transactionBegan() override;
    void transactionEnded() override;
    // Leaves the dirty mark alone and does not update the model itself.
    void transactionRolledBack() override;

    bool isDirty() const { return m_dirty; }

private:
    void update();

    ComponentsModel *m_model;
    bool m_inTransaction = false;
    // Set only during a transaction; it outlives a rollback and is cleared at the next begin or
    // end.
    bool m_dirty = false;
};

// Draws a component's placeholder preview: its first letter in white on a
// rounded rectangle whose hue follows the id.
class ComponentPreviewProvider : public QQuickImageProvider
{
public:
    ComponentPreviewProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {}

    // Qt Quick may call this from a loader thread. It works on its arguments and local objects
    // alone, and must not start reading the model.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace Components

// Stands outside the namespace with the full name, as the macro specializes a Qt template; it lets
// a QVariant hold a node.
Q_DECLARE_METATYPE(Components::ComponentNode)
