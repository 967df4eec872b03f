/*
 * Hands out shared records of property values and object names and keeps them in step with the
 * project. The handles own the records: the registry's two lists hold a raw pointer and a weak
 * pointer for each, and the deleter of the last handle takes the entry out through release.
 * Notifications about a property go through refreshProperty, which updates the matching records
 * under their write guard, while those about new nodes or changed components make the registry
 * read the model again. On destruction or when the project is detached, cutOffRecords clears the
 * records' model pointer, so handles that live on no longer reach back.
 */
#include "projectvalueregistry.h"

#include "projectmodel.h"
#include <designercore/model/propertyvalue.h>

#include <designercore/projectstorage/projectstorageinterface.h>
#include <systemstorage/builtinids.h>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace DesignerCore {

namespace {

using PuppetValue = QmlPuppetCommunication::PropertyValue;

// Only monostate counts as no value; a stored 0, false or empty string is a value and must not be
// replaced by a default.
bool hasValue(const PuppetValue &value) noexcept
{
    return !std::holds_alternative<std::monostate>(value);
}

// Looks at the value, not at the declared type: a property of an enumeration type yields false
// while nothing is stored for it.
bool holdsEnumerator(const PuppetValue &value) noexcept
{
    return std::holds_alternative<EnumeratorId>(value);
}

// The fallback is used for a missing value only: with a fallback of 1.0, a stored 0.0 stays 0.0.
QVariant variantOr(const PuppetValue &value, const QVariant &fallback)
{
    return hasValue(value) ? puppetValueToVariant(value) : fallback;
}

// Declarations outside both id ranges, or ones the storage lost, read as
// unknown rather than throwing out of a QML binding.
std::optional<PropertyDeclarationRecord> declarationOf(const ProjectStorageInterface &storage,
                                                       PropertyDeclarationId declaration)
{
    if (!isKnownPropertyDeclarationId(declaration))
        return std::nullopt;
    try {
        // Only out_of_range is read as an unknown declaration; other exceptions from the storage
        // reach the caller.
        return storage.fetchPropertyDeclaration(declaration);
    } catch (const std::out_of_range &) {
        return std::nullopt;
    }
}

// The zero of each listed builtin type, already in that type, so that a binding gets a colour or a
// point rather than undefined. A type that is not listed gives an invalid QVariant.
QVariant defaultValueOf(TypeId declaredType)
{
    if (declaredType == BuiltinIds::Type::Color)
        return QColor();
    if (declaredType == BuiltinIds::Type::Point)
        return QPointF(0, 0);
    if (declaredType == BuiltinIds::Type::Rect)
        return QRectF(0, 0, 0, 0);
    // Width and height of -1 make an invalid QSizeF, the same as a default constructed one, which
    // differs from an empty size of 0 by 0.
    if (declaredType == BuiltinIds::Type::Size)
        return QSizeF(-1, -1);
    if (declaredType == BuiltinIds::Type::String)
        return QString();
    if (declaredType == BuiltinIds::Type::Url)
        return QUrl();
    if (declaredType == BuiltinIds::Type::Bool)
        return false;
    if (declaredType == BuiltinIds::Type::Double)
        return 0.0;
    // A long long, so the variant holds a 64 bit integer and not an int.
    if (declaredType == BuiltinIds::Type::Int)
        return QVariant::fromValue(0LL);
    return {};
}

// What a property without a stored value shows until the render process
// reports its instance: the item's own default where QML's is not the zero
// of the type (a fresh layer is drawn opaque and visible, not at 0 %).
QVariant defaultValueOf(const std::optional<PropertyDeclarationRecord> &declaration)
{
    if (!declaration)
        return {};
    // The names count only where Item itself declares the property. Item's scale defaults to 1.0;
    // a Double named scale that another type declares falls through to 0.0.
    if (declaration->ownerTypeId == BuiltinIds::Type::Item) {
        const std::string_view name(declaration->name);
        if (name == "opacity" || name == "scale")
            return 1.0;
        if (name == "visible" || name == "enabled")
            return true;
        if (name == "transformOrigin")
            return QVariant::fromValue(EnumeratorId{BuiltinIds::Type::Item_TransformOrigin,
                                                    BuiltinIds::Enumerator::Center});
    }
    return defaultValueOf(declaration->propertyTypeId);
}

// An id below 1 is answered without asking the storage. Missing traits and a type the storage
// reports as out of range both count as no enumeration.
bool isEnumerationType(const ProjectStorageInterface &storage, TypeId type)
{
    if (type.internalId() < 1)
        return false;
    try {
        const std::optional<std::uint32_t> traits = storage.typeTraits(type);
        return traits && (*traits & SystemStorage::enumerationTypeTrait);
    } catch (const std::out_of_range &) {
        return false;
    }
}

// Made without the deleter that propertyRecord and objectRecord attach, so an empty record never
// calls release and is never listed.
template<typename Record>
std::shared_ptr<Record> makeEmptyRecord()
{
    return std::make_shared<Record>();
}

} // namespace

ProjectValueRegistry::ProjectValueRegistry(ProjectModel &model)
    : m_model(model)
{}

ProjectValueRegistry::~ProjectValueRegistry()
{
    // Handles may outlive the model; their records must not reach back.
    cutOffRecords();
}

// The same record is handed out for each invalid property or missing project, so nothing specific
// to one property may be written into it.
const std::shared_ptr<ProjectPropertyValueData> &ProjectValueRegistry::emptyPropertyRecord()
{
    // Leaked on purpose: handles in static storage may die after it.
    static const auto *record = new std::shared_ptr<ProjectPropertyValueData>(
        makeEmptyRecord<ProjectPropertyValueData>());
    return *record;
}

const std::shared_ptr<ProjectObjectValueData> &ProjectValueRegistry::emptyObjectRecord()
{
    static const auto *record = new std::shared_ptr<ProjectObjectValueData>(makeEmptyRecord<ProjectObjectValueData>());
    return *record;
}

// The default alone, whether or not a value is stored; an invalid QVariant without a storage or a
// known declaration.
QVariant ProjectValueRegistry::defaultValue(PropertyId property) const
{
    const ProjectStorageInterface *storage = m_model.projectStorage();
    if (!storage)
        return {};
    return defaultValueOf(declarationOf(*storage, property.declarationId()));
}

// Asking twice for a property while a handle lives gives the same record, so all its handles see
// one value. Otherwise a record is built, filled from the model and listed.
std::shared_ptr<ProjectPropertyValueData> ProjectValueRegistry::propertyRecord(PropertyId property)
{
    if (!property.isValid() || !m_model.hasProject())
        return emptyPropertyRecord();

    // The loop below reads through the raw pointers, so entries whose record has no owner left go
    // first.
    std::erase_if(m_propertyRecords, [](const auto &entry) { return entry.weak.expired(); });
    for (const auto &entry : m_propertyRecords) {
        if (entry.record->propertyId == property) {
            if (auto record = entry.weak.lock())
                return record;
        }
    }

    const ProjectStorageInterface &storage = *m_model.projectStorage();
    const auto declaration = declarationOf(storage, property.declarationId());
    const TypeId declaredType = declaration ? declaration->propertyTypeId : TypeId{};
    const QVariant fallback = defaultValueOf(declaration);
    const PuppetValue stored = toPuppetValue(viewOf(m_model.propertyValue(property)));
    const PuppetValue instance = m_model.instancePropertyValue(property);

    // The last handle to go runs this: the entry has to leave the list before the memory is freed,
    // as the list keeps the raw pointer. After cutOffRecords the model is null and only the delete
    // remains. If filling the record throws before it is listed, release finds nothing to erase.
    std::shared_ptr<ProjectPropertyValueData> record(new ProjectPropertyValueData, [](ProjectPropertyValueData *data) {
        if (data->model)
            data->model->valueRegistry().release(data);
        delete data;
    });
    record->propertyId = property;
    record->model = &m_model;
    // Both the storage's traits and the builtin check have to agree; otherwise enumerationTypeId
    // keeps its initial value.
    if (isEnumerationType(storage, declaredType) && isBuiltinEnumerationType(declaredType).isValid())
        record->enumerationTypeId = declaredType;
    // The value shown and its presence are kept apart. For Item's opacity with nothing stored,
    // value is 1.0 and exists is false; with 0.5 stored, they are 0.5 and true.
    record->value.setValue(variantOr(stored, fallback));
    record->exists.setValue(hasValue(stored));
    record->holdsEnumeration.setValue(holdsEnumerator(stored));
    if (declaration)
        record->name.setValue(QString::fromUtf8(std::string_view(declaration->name)));
    // Without an instance value this falls back to the declared default, not to the stored value.
    record->instanceValue.setValue(variantOr(instance, fallback));

    // Listed through a weak pointer, so the registry does not keep the record alive.
    m_propertyRecords.push_back({record.get(), record});
    return record;
}

std::shared_ptr<ProjectObjectValueData> ProjectValueRegistry::objectRecord(ObjectId object)
{
    if (!m_model.hasProject())
        return emptyObjectRecord();

    std::erase_if(m_objectRecords, [](const auto &entry) { return entry.weak.expired(); });
    // Records are shared for valid ids only; each call with an invalid id builds a record of its
    // own.
    if (object.isValid()) {
        for (const auto &entry : m_objectRecords) {
            if (entry.record->objectId == object) {
                if (auto record = entry.weak.lock())
                    return record;
            }
        }
    }

    std::shared_ptr<ProjectObjectValueData> record(new ProjectObjectValueData, [](ProjectObjectValueData *data) {
        if (data->model)
            data->model->valueRegistry().release(data);
        delete data;
    });
    record->objectId = object;
    record->model = &m_model;
    record->displayName.setValue(QString::fromUtf8(std::string_view(m_model.objectDisplayName(object))));
    m_objectRecords.push_back({record.get(), record});
    return record;
}

// Called from the deleter while the record still exists. It compares addresses, so only this
// record's entry goes.
void ProjectValueRegistry::release(const ProjectPropertyValueData *record) noexcept
{
    std::erase_if(m_propertyRecords, [&](const auto &entry) { return entry.record == record; });
}

void ProjectValueRegistry::release(const ProjectObjectValueData *record) noexcept
{
    std::erase_if(m_objectRecords, [&](const auto &entry) { return entry.record == record; });
}

// The records keep their last values; only the way back to the model is cut.
void ProjectValueRegistry::cutOffRecords() noexcept
{
    // Taken out of the lists first: a record that dies while it is cut off
    // finds no model and leaves the lists alone.
    auto propertyRecords = std::exchange(m_propertyRecords, {});
    auto objectRecords = std::exchange(m_objectRecords, {});
    for (const auto &entry : propertyRecords) {
        if (auto record = entry.weak.lock())
            record->model = nullptr;
    }
    for (const auto &entry : objectRecords) {
        if (auto record = entry.weak.lock())
            record->model = nullptr;
    }
}

// The records are held while they refresh: a binding that drops the last
// handle must not take a record away under the loop.
template<typename Refresh>
void ProjectValueRegistry::refreshProperty(PropertyId property, Refresh &&refresh)
{
    if (!property.isValid())
        return;
    // Collected before anything is set, since the bindings that then run may request or drop
    // records and so change m_propertyRecords.
    std::vector<std::shared_ptr<ProjectPropertyValueData>> records;
    for (const auto &entry : m_propertyRecords) {
        if (entry.record->propertyId == property) {
            if (auto record = entry.weak.lock())
                records.push_back(std::move(record));
        }
    }
    // A property that no handle shows ends here, before its declaration is looked up.
    if (records.empty())
        return;

    const QVariant fallback = defaultValue(property);
    for (const auto &record : records) {
        // All members of a record change together, and the guard stays up
        // until their observers have run, so the change handler sees a
        // refresh and writes nothing back.
        const bool idle = record->writeGuard == 0;
        // A count rather than a flag: a refresh that arrives with the guard at 1 raises it to 2
        // and leaves it at 1, so the outer holder's guard stays up.
        ++record->writeGuard;
        Qt::beginPropertyUpdateGroup();
        refresh(*record, fallback, idle);
        Qt::endPropertyUpdateGroup();
        --record->writeGuard;
    }
}

void ProjectValueRegistry::propertyChanged(PropertyId property, const PuppetValue &value)
{
    refreshProperty(property, [&](ProjectPropertyValueData &record, const QVariant &fallback, bool idle) {
        // With the guard already up, the value is left as it is; the two flags below follow the
        // model in either case.
        if (idle)
            record.value.setValue(variantOr(value, fallback));
        record.exists.setValue(hasValue(value));
        record.holdsEnumeration.setValue(holdsEnumerator(value));
    });
}

// Back to the default: when a stored 0.5 is removed from Item's opacity, value becomes 1.0 and
// exists false.
void ProjectValueRegistry::propertyRemoved(PropertyId property)
{
    refreshProperty(property, [&](ProjectPropertyValueData &record, const QVariant &fallback, bool idle) {
        if (idle)
            record.value.setValue(fallback);
        record.exists.setValue(false);
        record.holdsEnumeration.setValue(false);
    });
}

// Touches the instance value only; the stored value and its flags stay. An empty value shows the
// default.
void ProjectValueRegistry::instanceValueChanged(PropertyId property, const PuppetValue &value)
{
    refreshProperty(property, [&](ProjectPropertyValueData &record, const QVariant &fallback, bool idle) {
        if (idle)
            record.instanceValue.setValue(variantOr(value, fallback));
    });
}

void ProjectValueRegistry::displayNameChanged(NodeId node, std::string_view displayName)
{
    if (!node.isValid())
        return;
    std::vector<std::shared_ptr<ProjectObjectValueData>> records;
    for (const auto &entry : m_objectRecords) {
        // The notification names a node and the records are kept by object, so the internal ids
        // are compared.
        if (entry.record->objectId.internalId() == node.internalId()) {
            if (auto record = entry.weak.lock())
                records.push_back(std::move(record));
        }
    }
    const QString name = QString::fromUtf8(displayName);
    for (const auto &record : records)
        record->displayName.setValue(name);
}

void ProjectValueRegistry::nodesCreated(std::span<const NodeId>)
{
    rereadRecords();
}

void ProjectValueRegistry::componentsChanged(std::span<const ComponentId>)
{
    rereadRecords();
}

// Reads the instance values again for those shown properties whose node is among the created
// objects; the stored values are not touched here.
void ProjectValueRegistry::objectsCreated(std::span<const CreatedObject> objects, std::span<const WrittenProperty>)
{
    if (m_propertyRecords.empty() || objects.empty() || !m_model.hasProject())
        return;
    std::vector<NodeId> created;
    created.reserve(objects.size());
    for (const CreatedObject &object : objects)
        created.push_back(object.id);
    // binary_search below needs the ids in order.
    std::ranges::sort(created);
    std::vector<PropertyId> properties;
    for (const auto &entry : m_propertyRecords) {
        const PropertyId property = entry.record->propertyId;
        // Each property is taken once, as refreshProperty reaches all records of it.
        if (!entry.weak.expired() && std::ranges::binary_search(created, property.nodeId())
            && std::ranges::find(properties, property) == properties.end())
            properties.push_back(property);
    }
    // Runs on the collected ids, not on the list, which bindings may change during the updates.
    for (PropertyId property : properties)
        instanceValueChanged(property, m_model.instancePropertyValue(property));
}

// Every live record rather than those under the nodes: the records are the
// few that panels show, and finding a record's ancestors costs more reads.
// An unchanged value notifies no binding.
void ProjectValueRegistry::rereadRecords()
{
    if (!m_model.hasProject() || (m_propertyRecords.empty() && m_objectRecords.empty()))
        return;
    std::vector<PropertyId> properties;
    for (const auto &entry : m_propertyRecords) {
        if (!entry.weak.expired() && std::ranges::find(properties, entry.record->propertyId) == properties.end())
            properties.push_back(entry.record->propertyId);
    }
    for (PropertyId property : properties) {
        // Stored values only; the instance values are not read again here.
        const PuppetValue stored = toPuppetValue(viewOf(m_model.propertyValue(property)));
        if (hasValue(stored))
            propertyChanged(property, stored);
        else
            propertyRemoved(property);
    }
    // Held by shared pointers while the names are set, so a binding that drops the last handle
    // does not end a record inside the loop.
    std::vector<std::shared_ptr<ProjectObjectValueData>> objects;
    for (const auto &entry : m_objectRecords) {
        if (auto record = entry.weak.lock())
            objects.push_back(std::move(record));
    }
    for (const auto &record : objects)
        record->displayName.setValue(QString::fromUtf8(std::string_view(m_model.objectDisplayName(record->objectId))));
}

// Handles given out before stay cut off even if a project is attached later; a new request then
// builds a new record, as the lists are empty.
void ProjectValueRegistry::projectDetached()
{
    cutOffRecords();
}

} // namespace DesignerCore
