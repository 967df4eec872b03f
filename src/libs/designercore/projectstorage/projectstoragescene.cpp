#include "projectstorage.h"

#include "nodeplacement.h"
#include "projectstoragedata.h"
#include "propertywriter.h"

#include <designercore/model/valueranges.h>

#include <QLoggingCategory>

#include <cstdint>
#include <format>
#include <variant>

namespace DesignerCore {

namespace {

Q_LOGGING_CATEGORY(sceneLog, "zel.designercore.scene", QtWarningMsg)

ProjectStorage::Data &dataOf(void *context) noexcept
{
    return *static_cast<ProjectStorage::Data *>(context);
}

// Only objects have a parent object; a page or a page group counts as none.
ObjectId parentObjectOf(long long parentId) noexcept
{
    const NodeId parent = parentNodeOf(static_cast<std::uint64_t>(parentId));
    if (nodeKindOfId(parent) != NodeKind::Object)
        return {};
    return ObjectId{parent.internalId()};
}

bool isHidden(const ProjectStorage::Data &data, ObjectId object)
{
    return !data.hiddenObjects.empty() && data.hiddenObjects.contains(object.internalId());
}

std::optional<SceneObject> nextSceneObject(void *context)
{
    const ProjectStorage::Data &data = dataOf(context);
    const auto &statement = data.selectSceneObjectsStatement;
    do {
        if (!statement.next(Sqlite::SourceLocation{__FILE__, "nextSceneObject", __LINE__}))
            return std::nullopt;
    } while (isHidden(data, statement.fetchValue<ObjectId>(0)));
    const long long parentId = statement.fetchLongLongValue(2);
    ObjectId parentObject = parentObjectOf(parentId);
    // A layer a damaged tree strands stands at the top of the page it is
    // shown on, as in the child lists; under its stored parent a cycle
    // would break wherever its last row came.
    if (parentObject.isValid() && !data.strandedRoots.empty() && data.isStranded(statement.fetchValue<ObjectId>(0)))
        parentObject = {};
    // A property object (a gradient, say) belongs to its property, not to
    // the parent's children.
    const std::uint32_t parentProperty = parentObject.isValid() ? static_cast<std::uint32_t>(parentId) : 0;
    return SceneObject{statement.fetchValue<ObjectId>(0),
                       statement.fetchValue<TypeId>(1),
                       parentObject,
                       statement.fetchDoubleValue(3),
                       parentProperty};
}

// The view must outlive the decoded value: a text points into the statement's
// row and a list into the storage's list buffer, both valid until the next
// step.
PropertyValueView sceneValueView(ProjectStorage::Data &data,
                                 const PropertyValue &decoded,
                                 const Sqlite::ValueView &stored)
{
    if (std::holds_alternative<Utils::ShortString>(decoded)) {
        if (stored.type() == Sqlite::ValueType::Text)
            return PropertyValueView{std::in_place_type<std::string_view>, stored.toStringView()};
        return {};
    }
    if (const auto *numbers = std::get_if<QList<double>>(&decoded)) {
        data.listBuffer.assign(numbers->begin(), numbers->end());
        return PropertyValueView{std::in_place_type<std::span<const double>>, data.listBuffer};
    }
    return viewOf(decoded);
}

std::optional<SceneProperty> nextSceneProperty(void *context)
{
    ProjectStorage::Data &data = dataOf(context);
    const auto &statement = data.selectScenePropertiesStatement;
    do {
        if (!statement.next(Sqlite::SourceLocation{__FILE__, "nextSceneProperty", __LINE__}))
            return std::nullopt;
    } while (isHidden(data, ObjectId{statement.fetchValue<PropertyId>(0).highPart()}));
    const Sqlite::ValueView kind = statement.fetchValueView(1);
    const Sqlite::ValueView stored = statement.fetchValueView(2);
    const PropertyId property = statement.fetchValue<PropertyId>(0);
    // A number out of its property's range is drawn as the nearest one in
    // range, as every read shows it.
    const PropertyValue decoded = keptValue(property.declarationId(), propertyValueFromStorage(kind, stored));
    const PropertyValueView value = sceneValueView(data, decoded, stored);
    // A stored value that its kind cannot read (a number as text, a colour
    // blob of the wrong size, an invalid colour, which is never written) is
    // as wrong as one its property cannot take.
    const bool isChildObject = kind.type() == Sqlite::ValueType::Integer
                               && kind.toInteger() == static_cast<long long>(PropertyKind::ChildObject);
    const auto *colour = std::get_if<QColor>(&decoded);
    const bool unreadable = (std::holds_alternative<std::monostate>(decoded) && stored.type() != Sqlite::ValueType::Null
                             && !isChildObject)
                            || (colour && !colour->isValid());
    // A hand-edited file can hold any value; a render process must not get
    // one its property cannot take.
    if (unreadable || !valueFitsDeclaration(data, property, value)) {
        if (data.wrongTypedProperties.insert(property.internalId()).second) {
            const auto record = data.storage.fetchPropertyDeclaration(property.declarationId());
            qCWarning(sceneLog).noquote() << QString::fromStdString(
                std::format("property '{}' ({}) of object {} holds a value of the wrong type in the project file; "
                            "it is left unset",
                            record ? std::string_view(record->name) : std::string_view("<unknown>"),
                            property.declarationId(),
                            ObjectId{property.highPart()}));
        }
        return SceneProperty{property, PropertyValueView{}};
    }
    return SceneProperty{property, value};
}

std::optional<SceneAsset> nextSceneAsset(void *context)
{
    const auto &statement = dataOf(context).selectSceneAssetsStatement;
    if (!statement.next(Sqlite::SourceLocation{__FILE__, "nextSceneAsset", __LINE__}))
        return std::nullopt;
    return SceneAsset{statement.fetchValue<AssetId>(0), statement.fetchValue<AssetContentId>(1)};
}

void closeSceneObjects(void *context)
{
    dataOf(context).selectSceneObjectsStatement.reset();
}

void closeSceneProperties(void *context)
{
    ProjectStorage::Data &data = dataOf(context);
    data.selectScenePropertiesStatement.reset();
    data.listBuffer.clear();
}

void closeSceneAssets(void *context)
{
    dataOf(context).selectSceneAssetsStatement.reset();
}

} // namespace

SceneObjectStream ProjectStorage::sceneObjects()
{
    return {&data(), nextSceneObject, closeSceneObjects};
}

ScenePropertyStream ProjectStorage::sceneProperties()
{
    return {&data(), nextSceneProperty, closeSceneProperties};
}

SceneAssetStream ProjectStorage::sceneAssets()
{
    return {&data(), nextSceneAsset, closeSceneAssets};
}

} // namespace DesignerCore
