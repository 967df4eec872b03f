/*
 * Gives scripts and C++ a handle on one project object, backed by a shared record from the
 * project's value registry. Id and display name come straight from that record, while the type and
 * the property declarations are looked up in the project storage on each call. The registry's
 * empty record stands in where there is none, so the methods dereference the pointer unchecked;
 * the record's model can still be null and is tested first.
 */
#include "projectobjectvalue.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectvalueregistry.h>
#include <designercore/projectstorage/projectstorageinterface.h>

#include <stdexcept>

namespace QmlModelIntegration {

using DesignerCore::ProjectValueRegistry;

namespace {

Ids::TypeId typeOfObject(const DesignerCore::ProjectModel &model, Ids::ObjectId object)
{
    const DesignerCore::ProjectStorageInterface *storage = model.projectStorage();
    // Ids below 1 never reach the storage; they get the default type id, as does a model without
    // storage.
    if (object.internalId() < 1 || !storage)
        return {};
    return storage->objectType(object);
}

} // namespace

ProjectObjectValue::ProjectObjectValue()
    : d(ProjectValueRegistry::emptyObjectRecord())
{}

ProjectObjectValue::ProjectObjectValue(std::shared_ptr<DesignerCore::ProjectObjectValueData> record)
    : d(record ? std::move(record) : ProjectValueRegistry::emptyObjectRecord())
{}

// Declaring the copy operations suppresses the implicit moves, so moving a handle copies it and
// the source keeps its record.
ProjectObjectValue::ProjectObjectValue(const ProjectObjectValue &) = default;
ProjectObjectValue &ProjectObjectValue::operator=(const ProjectObjectValue &) = default;
ProjectObjectValue::~ProjectObjectValue() = default;

ProjectPropertyValue ProjectObjectValue::property(const QString &name) const
{
    DesignerCore::ProjectModel *model = d->model;
    if (!model || !model->projectStorage())
        return {};
    const Ids::TypeId type = typeOfObject(*model, d->objectId);
    // Needs a name of its own: the string view passed below points into these bytes.
    const QByteArray utf8 = name.toUtf8();
    // Keeps its default value when the lookup throws, and the handle is then built from the object
    // id and that default.
    Ids::PropertyDeclarationId declaration;
    try {
        declaration = DesignerCore::guardedPropertyDeclarationId(*model->projectStorage(),
                                                                 type,
                                                                 std::string_view(utf8.constData(), utf8.size()));
    } catch (const std::out_of_range &) {
        // A type id the tables do not know declares nothing.
    }
    return ProjectPropertyValue(Ids::PropertyId(d->objectId, declaration), model);
}

bool ProjectObjectValue::isValid() const
{
    return d->objectId.isValid();
}

QString ProjectObjectValue::displayName() const
{
    return d->displayName.value();
}

QBindable<QString> ProjectObjectValue::bindableDisplayName() const
{
    return QBindable<QString>(&d->displayName);
}

ObjectTypeValue ProjectObjectValue::type() const
{
    if (!d->model)
        return {};
    // The type access goes along so that equal type ids from two projects do not compare equal.
    return ObjectTypeValue(typeOfObject(*d->model, d->objectId), d->model->typeAccess());
}

Ids::ObjectId ProjectObjectValue::objectId() const
{
    return d->objectId;
}

bool operator==(const ProjectObjectValue &first, const ProjectObjectValue &second)
{
    // An invalid handle is unequal even to itself.
    return first.d->objectId.isValid() && first.d->objectId == second.d->objectId;
}

} // namespace QmlModelIntegration

namespace DesignerCore {

QmlModelIntegration::ProjectObjectValue ProjectModel::projectObjectValue(ObjectId object)
{
    return QmlModelIntegration::ProjectObjectValue(m_valueRegistry.objectRecord(object));
}

} // namespace DesignerCore
