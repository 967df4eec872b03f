#pragma once

#include <designercore/model/modelids.h>
#include <designercore/model/projectmodelobserver.h>

#include <QProperty>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace DesignerCore {

class ProjectModel;

// The live state of one property, shared by every handle on it. Only the
// bindable members change after creation; the model is cut off (null) when
// the project is detached, so a stale handle can never write into the next
// project.
struct ProjectPropertyValueData
{
    PropertyId propertyId;
    ProjectModel *model = nullptr;
    TypeId enumerationTypeId;
    QProperty<QVariant> value;
    QProperty<bool> exists;
    QProperty<QString> name;
    QProperty<bool> holdsEnumeration;
    QProperty<QVariant> instanceValue;
    std::optional<QPropertyNotifier> valueChangeHandler;
    // Non-zero while the record writes itself or is refreshed by the model.
    unsigned writeGuard = 0;
};

struct ProjectObjectValueData
{
    ObjectId objectId;
    ProjectModel *model = nullptr;
    QProperty<QString> displayName;
};

// Keeps the live records of the model-integration handles up to date. It
// holds them weakly: a record dies with its last handle. The lists are
// searched linearly; dead entries go at every creation.
class ProjectValueRegistry final : public ProjectModelObserver
{
public:
    explicit ProjectValueRegistry(ProjectModel &model);
    ~ProjectValueRegistry() override;
    ProjectValueRegistry(const ProjectValueRegistry &) = delete;
    ProjectValueRegistry &operator=(const ProjectValueRegistry &) = delete;

    // The one record shared by every empty handle; never dies.
    static const std::shared_ptr<ProjectPropertyValueData> &emptyPropertyRecord();
    static const std::shared_ptr<ProjectObjectValueData> &emptyObjectRecord();

    // The live record of the property, or a new one read from the project.
    // The empty record for an invalid id or while no project is attached.
    std::shared_ptr<ProjectPropertyValueData> propertyRecord(PropertyId property);
    // The live record of the object, or a new one; an id below 1 is never
    // shared.
    std::shared_ptr<ProjectObjectValueData> objectRecord(ObjectId object);

    std::size_t propertyRecordCount() const noexcept { return m_propertyRecords.size(); }
    std::size_t objectRecordCount() const noexcept { return m_objectRecords.size(); }

    // The value a property shows when nothing is stored: chosen by its
    // declared type, invalid for types without one.
    QVariant defaultValue(PropertyId property) const;

    void propertyChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) override;
    void propertyRemoved(PropertyId property) override;
    void instanceValueChanged(PropertyId property, const QmlPuppetCommunication::PropertyValue &value) override;
    void displayNameChanged(NodeId node, std::string_view displayName) override;
    // Nodes that come back (a rollback, an undo of a removal, a redo of a
    // creation) bring their stored values and names without a change
    // notice of their own: the live records read them again.
    void nodesCreated(std::span<const NodeId> nodes) override;
    void componentsChanged(std::span<const ComponentId> components) override;
    // An id a rolled-back transaction handed out comes again with the next
    // object: what the render process reported of the old one is not the
    // new one's. The records of created objects read the cache again.
    void objectsCreated(std::span<const CreatedObject> objects, std::span<const WrittenProperty> properties) override;
    void projectDetached() override;

private:
    template<typename Record>
    struct Entry
    {
        const Record *record;
        std::weak_ptr<Record> weak;
    };

    void release(const ProjectPropertyValueData *record) noexcept;
    void release(const ProjectObjectValueData *record) noexcept;
    void cutOffRecords() noexcept;
    void rereadRecords();
    template<typename Refresh>
    void refreshProperty(PropertyId property, Refresh &&refresh);

    ProjectModel &m_model;
    std::vector<Entry<ProjectPropertyValueData>> m_propertyRecords;
    std::vector<Entry<ProjectObjectValueData>> m_objectRecords;
};

} // namespace DesignerCore
