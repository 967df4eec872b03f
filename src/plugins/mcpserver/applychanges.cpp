// apply_changes: the change list read whole, then run in one transaction of
// the project model that is rolled back at the first failure.

#include "recordsjson_p.h"
#include "tools.h"
#include "valuerules.h"

#include <designercore/model/exceptions.h>
#include <designercore/projectmodel/projectmodel.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <format>
#include <optional>
#include <unordered_set>

namespace Mcp {

namespace {

namespace DC = DesignerCore;

using DC::PropertyDeclarationId;
using DC::PropertyId;
using DC::TypeId;

// Only the variable's presence counts: set to "0" or to nothing it still lifts the limits, on
// editable properties as well as on creatable types.
bool allowAllTypes()
{
    // Read at every check, as a switch for the session.
    return std::getenv("ALLOW_ALL_MCP_TYPES") != nullptr;
}

using Ids::isProjectId;

// Wraps the number and asks nothing: whether it is valid, and whether such a node exists, is for
// the caller to find out. objectId() does likewise.
DC::NodeId nodeId(std::int32_t id)
{
    return DC::NodeId{id};
}

DC::ObjectId objectId(std::int32_t id)
{
    return DC::ObjectId{id};
}

std::string text(const Utils::ShortString &value)
{
    return std::string(std::string_view(value));
}

// The declarations the designer itself edits, by declaring type.
struct EditableProperties
{
    std::string_view module;
    std::string_view type;
    std::vector<std::string_view> names;
};

// Built on the first call and kept. The set holds declaration ids, not names, so a property listed
// once for the type that declares it covers the types that inherit it: "width" under Item also
// serves Text and the shapes, and "source" under ImageBase serves Image. A name added here must
// therefore stand under its declaring type.
const std::unordered_set<int> &editableDeclarations()
{
    static const std::unordered_set<int> declarations = [] {
        const EditableProperties table[] = {
            {"QtQuick",
             "Item",
             {"x", "y", "z", "width", "height", "visible", "opacity", "rotation", "clip", "transformOrigin",
              "anchors.left", "anchors.right", "anchors.top", "anchors.bottom", "anchors.horizontalCenter",
              "anchors.verticalCenter", "anchors.leftMargin", "anchors.rightMargin", "anchors.topMargin",
              "anchors.bottomMargin", "anchors.horizontalCenterOffset", "anchors.verticalCenterOffset"}},
            {"QtQuick.Shapes.DesignHelpers",
             "RectangleShape",
             {"fillColor", "strokeColor", "strokeWidth", "strokeStyle", "dashPattern", "joinStyle", "borderMode",
              "fillGradient", "radius", "topLeftRadius", "topRightRadius", "bottomLeftRadius", "bottomRightRadius"}},
            {"QtQuick.Shapes.DesignHelpers",
             "EllipseShape",
             {"fillColor", "strokeColor", "strokeWidth", "strokeStyle", "dashPattern", "joinStyle", "borderMode",
              "fillGradient", "cornerRadius", "startAngle", "sweepAngle", "innerArcRatio"}},
            {"QtQuick.Shapes.DesignHelpers",
             "RegularPolygonShape",
             {"fillColor", "strokeColor", "strokeWidth", "strokeStyle", "dashPattern", "joinStyle", "fillGradient",
              "cornerRadius", "sideCount"}},
            {"QtQuick.Shapes.DesignHelpers",
             "StarShape",
             {"fillColor", "strokeColor", "strokeWidth", "strokeStyle", "dashPattern", "joinStyle", "fillGradient",
              "cornerRadius", "pointCount", "ratio"}},
            {"QtQuick", "GradientStop", {"position", "color"}},
            {"QtQuick.Shapes", "LinearGradient", {"x1", "y1", "x2", "y2"}},
            {"QtQuick.Shapes",
             "RadialGradient",
             {"centerX", "centerY", "centerRadius", "focalX", "focalY", "focalRadius"}},
            {"QtQuick.Shapes", "ConicalGradient", {"centerX", "centerY", "angle"}},
            {"QtQuick",
             "Text",
             {"text", "color", "styleColor", "horizontalAlignment", "verticalAlignment", "font.pixelSize",
              "font.weight", "font.letterSpacing", "font.wordSpacing", "font.family", "font.capitalization",
              "font.underline", "font.strikeout", "font.styleName", "style", "elide", "lineHeight", "lineHeightMode",
              "fontSizeMode"}},
            {"QtQuick",
             "TextInput",
             {"text", "color", "horizontalAlignment", "verticalAlignment", "font.pixelSize", "font.weight",
              "font.letterSpacing", "font.wordSpacing", "font.family", "font.capitalization", "font.underline",
              "font.strikeout", "font.styleName"}},
            {"QtQuick",
             "TextEdit",
             {"text", "color", "horizontalAlignment", "verticalAlignment", "font.pixelSize", "font.weight",
              "font.letterSpacing", "font.wordSpacing", "font.family", "font.capitalization", "font.underline",
              "font.strikeout", "font.styleName"}},
            {"QtQuick", "ImageBase", {"source"}},
        };
        std::unordered_set<int> ids;
        for (const EditableProperties &entry : table) {
            for (std::uint32_t declaration : builtinDeclarations(entry.module, entry.type, entry.names))
                ids.insert(int(declaration));
        }
        return ids;
    }();
    return declarations;
}

// The twelve types the designer places and edits.
constexpr std::array<int, 12> creatableTypes{
    BuiltinIds::Type::RectangleShape, BuiltinIds::Type::EllipseShape,    BuiltinIds::Type::RegularPolygonShape,
    BuiltinIds::Type::StarShape,      BuiltinIds::Type::Text,            BuiltinIds::Type::TextInput,
    BuiltinIds::Type::TextEdit,       BuiltinIds::Type::Image,           BuiltinIds::Type::LinearGradient,
    BuiltinIds::Type::RadialGradient, BuiltinIds::Type::ConicalGradient, BuiltinIds::Type::GradientStop,
};

// Carries out changes one at a time. run() picks the apply() for the change's type; that one
// checks what the change names, resolves it to the model's own ids and then calls the model, with
// what the answer needs going into the result. Each change reads the storage when its turn comes,
// so it sees what earlier ones wrote. A failure leaves as an exception; nothing is rolled back
// here, that is the caller's part.
class ChangeRunner
{
public:
    // Dereferences the storage, so a project must be open; applyChanges() checks that first. The
    // model and the result are held by reference and have to outlive the runner.
    ChangeRunner(DC::ProjectModel &model, ApplySuccess &result)
        : m_model(model)
        , m_storage(*model.projectStorage())
        , m_result(result)
    {}

    // The overload is chosen at compile time, so a new kind of change without its apply() does not
    // build.
    void run(const Change &change)
    {
        std::visit([&](const auto &operation) { apply(operation); }, change);
    }

private:
    // Property values.

    std::string typeNameOf(TypeId type) const { return text(m_storage.typeName(type)); }

    PropertyDeclarationId findDeclaration(TypeId type, std::string_view name) const
    {
        return DC::guardedPropertyDeclarationId(m_storage, type, name);
    }

    // An invalid or unknown declaration gives an invalid type instead of failing. The apply() for
    // SetProperty relies on that: it converts the value before it knows whether the property
    // exists.
    TypeId propertyTypeOf(PropertyDeclarationId declaration) const
    {
        if (!declaration.isValid())
            return {};
        const auto record = m_storage.fetchPropertyDeclaration(declaration);
        return record ? record->propertyTypeId : TypeId{};
    }

    TypeId declaringTypeOf(PropertyDeclarationId declaration) const
    {
        const auto record = m_storage.fetchPropertyDeclaration(declaration);
        return record ? record->ownerTypeId : TypeId{};
    }

    void checkEditableProperty(PropertyDeclarationId declaration, std::string_view name, std::string_view typeName) const
    {
        // Any one of three reasons is enough: the session switch, a declaration from the table, or
        // one declared by a type of the project itself. The storage is asked for the declaring
        // type only when the first two say no.
        if (allowAllTypes() || editableDeclarations().contains(declaration.internalId())
            || isProjectId(declaringTypeOf(declaration).internalId()))
            return;
        throw std::runtime_error(std::format(
            "Cannot change property '{}' of '{}': the designer cannot edit this property. Use one of the properties "
            "listed in the properties description, or a property this project declares.",
            name,
            typeName));
    }

    // The declaration of the object's property that set_property and
    // remove_property may change; failures read "Cannot <verb> property
    // '<name>' <preposition> <object>: ...".
    PropertyDeclarationId editableDeclaration(DC::ObjectId object,
                                              const std::string &name,
                                              std::string_view verb,
                                              std::string_view preposition) const
    {
        const TypeId type = m_storage.objectType(object);
        if (!type.isValid()) {
            throw std::runtime_error(std::format("Cannot {} property '{}' {} {}: no such object exists; it may have "
                                                 "been removed, by the designer or another agent. Read the page "
                                                 "again with get_node for the ids it holds now",
                                                 verb,
                                                 name,
                                                 preposition,
                                                 object));
        }
        const PropertyDeclarationId declaration = findDeclaration(type, name);
        const std::string typeName = typeNameOf(type);
        if (!declaration.isValid()) {
            throw std::runtime_error(std::format("Cannot {} property '{}' {} {}: type '{}' {} has no such property",
                                                 verb,
                                                 name,
                                                 preposition,
                                                 object,
                                                 typeName,
                                                 type));
        }
        // Asked last, so that a misspelt name is reported as no such property and not as one the
        // designer cannot edit.
        checkEditableProperty(declaration, name, typeName);
        return declaration;
    }

    // The value as the property stores it, checked against what the
    // property takes.
    DC::PropertyValue toPropertyValue(const Value &value,
                                      PropertyDeclarationId declaration,
                                      std::string_view name) const
    {
        // The declared type of the property decides how a number or a string is stored, so the
        // same text can become a colour, an enumerator or plain text.
        const TypeId type = propertyTypeOf(declaration);
        return std::visit(
            [&](const auto &alternative) -> DC::PropertyValue {
                using Type = std::decay_t<decltype(alternative)>;
                if constexpr (std::is_same_v<Type, bool>) {
                    return alternative;
                } else if constexpr (std::is_same_v<Type, double>) {
                    return fromNumber(alternative, type, declaration, name);
                } else if constexpr (std::is_same_v<Type, std::string>) {
                    return fromString(alternative, type, name);
                } else if constexpr (std::is_same_v<Type, Binding>) {
                    return toBinding(alternative, name);
                } else if constexpr (std::is_same_v<Type, AssetReference>) {
                    return DC::AssetId{alternative.asset.value};
                } else if constexpr (std::is_same_v<Type, PropertyObject>) {
                    throw std::runtime_error(std::format(
                        "Cannot set a property to object {}: an object-valued property such as a shape's "
                        "'fillGradient' owns the object filling it, so create that object with a "
                        "create_property_object op, and remove_property deletes it again",
                        objectId(alternative.nodeId.value)));
                } else {
                    // Whatever is not matched above lands here, which is the list of numbers. A
                    // new alternative of Value needs a branch of its own unless it can be read as
                    // a range of numbers.
                    checkNumberListValue(declaration.internalId(), name, alternative);
                    return QList<double>(alternative.begin(), alternative.end());
                }
            },
            value);
    }

    // The binding must name a property that is there before the call's
    // write; the model refuses one whose value the bound property, or one
    // bound to it, would not take written directly.
    PropertyId toBinding(const Binding &binding, std::string_view name) const
    {
        const DC::ObjectId target = objectId(binding.object.value);
        // The storage is asked only about a valid id; an invalid id and an unknown object end in
        // the same message.
        const TypeId targetType = target.isValid() ? m_storage.objectType(target) : TypeId{};
        if (!targetType.isValid()) {
            throw std::runtime_error(std::format("Cannot bind '{}' to property '{}' of {}: no such object exists",
                                                 name,
                                                 binding.property,
                                                 target));
        }
        const PropertyDeclarationId targetDeclaration = findDeclaration(targetType, binding.property);
        if (!targetDeclaration.isValid()) {
            throw std::runtime_error(std::format("Cannot bind '{}' to property '{}' of {}: type '{}' {} has no such "
                                                 "property",
                                                 name,
                                                 binding.property,
                                                 target,
                                                 typeNameOf(targetType),
                                                 targetType));
        }
        // The target need not be editable, as a binding only reads it; checkEditableProperty() is
        // applied to the property being bound.
        return PropertyId(target, targetDeclaration);
    }

    static DC::PropertyValue fromNumber(double number,
                                        TypeId type,
                                        PropertyDeclarationId declaration,
                                        std::string_view name)
    {
        if (type == BuiltinIds::Type::Bool) {
            throw std::runtime_error(
                std::format("Cannot set a bool property from the number {}: write true or false instead", number));
        }
        const bool isInt = type == BuiltinIds::Type::Int;
        // The check has to come before the cast, because converting a double outside the range of
        // long long is undefined. What it lets through is cut toward zero: 2.9 would become 2 and
        // -2.9 would become -2. A property of another type, or of none known, keeps the double.
        checkNumberValue(declaration.internalId(), name, number, isInt);
        if (isInt)
            return static_cast<long long>(std::trunc(number));
        return number;
    }

    DC::PropertyValue fromString(const std::string &value, TypeId type, std::string_view name) const
    {
        // QColor::fromString() answers text it cannot read with an invalid colour and no error, so
        // the text is checked first.
        if (type == BuiltinIds::Type::Color) {
            checkColorValue(name, value);
            return QColor::fromString(QString::fromStdString(value));
        }
        if (type == BuiltinIds::Type::Url)
            throw std::runtime_error(
                std::format("Cannot set a url property from the string '{}': name an asset instead", value));
        // The name has to match an enumerator of the property's own type exactly, case included.
        // What is stored is the enumerator's id, not the text; without a match the change fails.
        if (SystemStorage::isEnumerationType(type.internalId())) {
            for (std::uint64_t enumerator : SystemStorage::type(type.internalId()).enumeratorIds) {
                if (SystemStorage::enumeratorName(enumerator) == value)
                    return DC::EnumeratorId::create(static_cast<long long>(enumerator));
            }
            throw std::runtime_error(
                std::format("'{}' is not an enumerator of '{}'", value, typeNameOf(type)));
        }
        checkTextValue(name, value);
        return Utils::ShortString(std::string_view(value));
    }

    // For an object that is still to be created: there is a type to look in but no object id yet.
    // The type name is passed along as the agent wrote it, for the messages.
    DC::PropertyAssignment resolvePropertyAssignment(TypeId type,
                                                     std::string_view givenTypeName,
                                                     const std::string &name,
                                                     const Value &value) const
    {
        const PropertyDeclarationId declaration = findDeclaration(type, name);
        if (!declaration.isValid()) {
            throw std::runtime_error(std::format(
                "Cannot assign property '{}': type '{}' {} has no such property", name, givenTypeName, type));
        }
        checkEditableProperty(declaration, name, givenTypeName);
        return {declaration, toPropertyValue(value, declaration, name), {}};
    }

    // Without properties the list is empty, which is no error. The first property that does not
    // fit throws, and as this runs before the model is called, the object is not created at all.
    DC::PropertyAssignments resolveProperties(TypeId type,
                                              std::string_view givenTypeName,
                                              const std::optional<Properties> &properties) const
    {
        DC::PropertyAssignments assignments;
        if (!properties)
            return assignments;
        for (const auto &[name, value] : *properties)
            assignments.push_back(resolvePropertyAssignment(type, givenTypeName, name, value));
        return assignments;
    }

    void apply(const SetProperty &change)
    {
        const DC::ObjectId object = objectId(change.objectId.value);
        // The value is converted before the object is checked, so with both wrong the value's
        // error is the one reported. For an object that does not exist the type, the declaration
        // and the property type are invalid one after the other, and a number that passes its
        // check simply stays a double until the checks below refuse the change.
        const TypeId earlyType = object.isValid() ? m_storage.objectType(object) : TypeId{};
        const DC::PropertyValue value = toPropertyValue(change.value, findDeclaration(earlyType, change.name),
                                                        change.name);

        // An id can belong to a node that is no object; the message then shows it as the node it
        // is.
        if (!Ids::isObjectRange(object.internalId())) {
            throw std::runtime_error(std::format("Cannot set property '{}' on {}: it is not an object",
                                                 change.name,
                                                 nodeId(change.objectId.value)));
        }
        const PropertyDeclarationId declaration = editableDeclaration(object, change.name, "set", "on");
        try {
            // Only a refusal by a database constraint gets the property and the object put in
            // front of it; other errors go up as they are.
            m_model.setProperty(PropertyId(object, declaration), value);
        } catch (const Sqlite::ConstraintPreventsModification &error) {
            throw std::runtime_error(std::format(
                "Cannot set property '{}' on {}: {}", change.name, object, std::string_view(error.message())));
        }
    }

    // Object creation.

    struct ResolvedType
    {
        TypeId type;
        DC::ModuleId module;
    };

    ResolvedType resolveTypeName(std::string_view qualifiedName) const
    {
        const DC::QualifiedTypeName parts = DC::splitQualifiedTypeName(qualifiedName);
        const DC::ModuleId module = m_storage.moduleId(parts.moduleName);
        return {DC::guardedTypeId(m_storage, module, parts.typeName), module};
    }

    // Expects a type already known to be valid, since an unknown one would be called impossible to
    // place or edit instead of unknown. Passing takes the session switch, an entry in
    // creatableTypes or a type of the project.
    static void checkCreatableType(TypeId type, std::string_view givenTypeName)
    {
        if (allowAllTypes() || std::ranges::contains(creatableTypes, type.internalId())
            || isProjectId(type.internalId()))
            return;
        throw std::runtime_error(
            std::format("Cannot create '{}': the designer cannot place or edit this type. Use one of the types listed "
                        "in the typeName description, or a component of this project.",
                        givenTypeName));
    }

    // An ordinary child has no propertyName: it sits inside the object and does not fill one of
    // its properties. A shape whose one child is a LinearGradient for "fillGradient" therefore has
    // none.
    static bool hasOrdinaryChild(const std::optional<CreatedObjects> &children)
    {
        return children && std::ranges::any_of(*children, [](const CreatedObject &child) {
                   return !child.propertyName.has_value();
               });
    }

    // Builds the request for one child and, through buildChildRequests(), for everything below it.
    // Two types are in play: the holder's, in which the child's propertyName is looked up, and the
    // child's own, in which its properties are. Nothing is written here, so a mistake deep in the
    // tree throws before the model has made any part of it.
    DC::ChildCreationRequest buildChildRequest(const CreatedObject &spec, TypeId holder) const
    {
        const ResolvedType resolved = resolveTypeName(spec.typeName);
        if (!resolved.type.isValid())
            throw std::runtime_error(std::format("Cannot create child: unknown type '{}'", spec.typeName));
        checkCreatableType(resolved.type, spec.typeName);

        DC::ChildCreationRequest request;
        request.typeId = resolved.type;
        // Ordinary children make an object a frame even if its kind does not say so: a
        // RectangleShape with a Text inside becomes one, a RectangleShape with just a gradient in
        // "fillGradient" does not.
        request.isFrame = spec.kind == CreateChildKind::frame || hasOrdinaryChild(spec.children);
        // Without a propertyName the declaration keeps its default, and the child is an ordinary
        // one.
        if (spec.propertyName) {
            const PropertyDeclarationId declaration = findDeclaration(holder, *spec.propertyName);
            const std::string holderName = typeNameOf(holder);
            if (!declaration.isValid()) {
                throw std::runtime_error(std::format("Cannot create '{}' in property '{}': type '{}' {} has no such property",
                                                     spec.typeName,
                                                     *spec.propertyName,
                                                     holderName,
                                                     holder));
            }
            checkEditableProperty(declaration, *spec.propertyName, holderName);
            request.propertyDeclaration = declaration;
        }
        checkDisplayName(spec.displayName);
        request.displayName = Utils::ShortString(std::string_view(spec.displayName));
        request.properties = resolveProperties(resolved.type, spec.typeName, spec.properties);
        request.children = buildChildRequests(spec.children, resolved.type);
        return request;
    }

    std::vector<DC::ChildCreationRequest> buildChildRequests(const std::optional<CreatedObjects> &children,
                                                             TypeId holder) const
    {
        std::vector<DC::ChildCreationRequest> requests;
        if (!children)
            return requests;
        requests.reserve(children->size());
        for (const CreatedObject &child : *children)
            requests.push_back(buildChildRequest(child, holder));
        return requests;
    }

    // This kind serves the question whether the parent can contain the object; the kind that goes
    // into the creation request takes another way, as the number of the CreateKind.
    static DC::NodeKind nodeKindOf(CreateKind kind)
    {
        switch (kind) {
        case CreateKind::frame:
            return DC::NodeKind::Frame;
        case CreateKind::exported_only_component:
            return DC::NodeKind::ExportedOnlyComponent;
        case CreateKind::component:
            return DC::NodeKind::Component;
        case CreateKind::object:
            break;
        }
        return DC::NodeKind::Object;
    }

    // A change without a kind makes a plain object. The enumerator's number goes into the request
    // as it is, so the numbering of CreateKind must agree with the kinds the model expects. A
    // component also takes a call of its own in create().
    template<typename Create>
    void createTopLevel(const Create &change, DC::Placement placement)
    {
        const CreateKind kind = change.kind.value_or(CreateKind::object);
        createAt(change, placement, static_cast<std::uint32_t>(kind), kind == CreateKind::component);
    }

    // The object of a create change with its properties and children, at the
    // placement; its id goes into the result.
    template<typename Create>
    void createAt(const Create &change, DC::Placement placement, std::uint32_t kind, bool component)
    {
        const ResolvedType resolved = resolveTypeName(change.typeName);
        if (!resolved.type.isValid()) {
            throw std::runtime_error(
                DC::formatUnknownTypeCreation(DC::formatPlacementPosition(placement), change.typeName, resolved.module));
        }
        checkCreatableType(resolved.type, change.typeName);

        DC::ObjectCreationRequest request;
        request.typeId = resolved.type;
        request.kind = kind;
        request.placement = placement;
        checkDisplayName(change.displayName);
        request.displayName = Utils::ShortString(std::string_view(change.displayName));
        // Properties are sought in the new object's type, and that type is also the holder for the
        // first level of children. All of it is resolved before create() writes anything.
        request.properties = resolveProperties(resolved.type, change.typeName, change.properties);
        request.children = buildChildRequests(change.children, resolved.type);
        // Added after the model has succeeded, one entry for each create change: the id of the
        // outer object, without those of its children.
        m_result.created.push_back({create(request, change.typeName, component)});
    }

    // An absent target of the placement can come to light in two ways, as a broken foreign key in
    // the database or as the model's own exception; both give the same message.
    std::int32_t create(const DC::ObjectCreationRequest &request, std::string_view givenTypeName, bool component)
    {
        try {
            if (component)
                return m_model.createComponent(request).internalId();
            return m_model.createObjects(request).internalId();
        } catch (const Sqlite::ForeignKeyConstraintPreventsModification &) {
            throw std::runtime_error(
                DC::formatMissingTargetCreation(givenTypeName, DC::formatPlacementTarget(request.placement)));
        } catch (const DC::UnknownPlacementTarget &) {
            throw std::runtime_error(
                DC::formatMissingTargetCreation(givenTypeName, DC::formatPlacementTarget(request.placement)));
        }
    }

    void apply(const CreateObject &change)
    {
        const DC::NodeId parent = nodeId(change.parentId.value);
        const DC::NodeKind kind = nodeKindOf(change.kind.value_or(CreateKind::object));
        DC::checkCanContain(parent, m_storage.nodeKind(parent), kind);
        createTopLevel(change, DC::Placement::under(parent));
    }

    void apply(const CreateObjectBefore &change)
    {
        createTopLevel(change, DC::Placement::before(nodeId(change.beforeSibling.value)));
    }

    void apply(const CreatePropertyObject &change)
    {
        const DC::ObjectId object = objectId(change.objectId.value);
        // An invalid or unknown object leaves an invalid holder, in which no property is found, so
        // one message serves for a wrong object and a wrong name.
        const TypeId holder = object.isValid() ? m_storage.objectType(object) : TypeId{};
        const PropertyDeclarationId declaration = findDeclaration(holder, change.propertyName);
        if (!declaration.isValid()) {
            throw std::runtime_error(std::format(
                "Cannot create '{}': {} has no property '{}'", change.typeName, object, change.propertyName));
        }
        checkEditableProperty(declaration, change.propertyName, typeNameOf(holder));

        const DC::Placement placement = DC::Placement::inProperty(PropertyId(object, declaration));
        // No kind is read from the change, so the rule for children applies: with ordinary
        // children the kind is 1, as for a frame, otherwise 0. A component cannot be made this
        // way.
        createAt(change, placement, hasOrdinaryChild(change.children) ? 1 : 0, false);
    }

    // Structure.

    void apply(const RemoveNode &change)
    {
        // The model answers with the ids it removed, so the result can hold more than the node
        // that was named.
        for (DC::NodeId removed : m_model.removeNode(nodeId(change.nodeId.value)))
            m_result.removed.push_back({removed.internalId()});
    }

    void apply(const ReparentNode &change)
    {
        const DC::NodeId node = nodeId(change.nodeId.value);
        const DC::NodeId parent = nodeId(change.newParentId.value);
        // An invalid id is not looked up but gets the kind None, and checkCanContain() has the say
        // on it.
        const DC::NodeKind kind = node.isValid() ? m_storage.nodeKind(node) : DC::NodeKind::None;
        const DC::NodeKind parentKind = parent.isValid() ? m_storage.nodeKind(parent) : DC::NodeKind::None;
        DC::checkCanContain(parent, parentKind, kind);
        const DC::NodeId nodes[] = {node};
        m_model.moveNodesUnder(nodes, parent);
    }

    void apply(const MoveNodeBefore &change)
    {
        const DC::NodeId nodes[] = {nodeId(change.nodeId.value)};
        m_model.moveNodesBefore(nodes, nodeId(change.beforeSibling.value));
    }

    // Kinds.

    void apply(const ChangeToFrame &change) { m_model.changeToFrame(objectId(change.objectId.value)); }

    void apply(const ChangeToExportedOnlyComponent &change)
    {
        m_model.changeToExportedOnlyComponent(objectId(change.objectId.value));
    }

    void apply(const ChangeToComponent &change)
    {
        m_model.changeToComponent(objectId(change.objectId.value), change.name);
    }

    // Names and removals.

    void apply(const SetDisplayName &change)
    {
        const DC::NodeId node = nodeId(change.nodeId.value);
        if (!node.isValid())
            throw std::runtime_error(std::format("Cannot set the display name of {}: it is not a valid node", node));
        checkDisplayName(change.displayName);
        m_model.setDisplayName(node, change.displayName);
    }

    void apply(const RemoveProperty &change)
    {
        const DC::ObjectId object = objectId(change.objectId.value);
        if (!object.isValid()) {
            throw std::runtime_error(
                std::format("Cannot remove property '{}' from {}: it is not an object", change.name, object));
        }
        const PropertyDeclarationId declaration = editableDeclaration(object, change.name, "remove", "from");
        m_model.resetProperty(PropertyId(object, declaration));
    }

    void apply(const RemoveAsset &change)
    {
        const DC::AssetId asset{change.assetId.value};
        // The model has two ways to refuse: an exception for an asset still in use, and false for
        // one that is not there. Each gets its own message, as only the first can be helped by
        // removing references.
        bool removed = false;
        try {
            removed = m_model.removeAsset(asset);
        } catch (const DC::AssetInUse &) {
            throw std::runtime_error(std::format(
                "Cannot remove asset {}: it is still in use by a property. Remove those references first.", asset));
        }
        if (!removed)
            throw std::runtime_error(std::format("Cannot remove asset {}: it does not exist", asset));
    }

    void apply(const SetAssetDisplayName &change)
    {
        const DC::AssetId asset{change.assetId.value};
        if (!m_storage.fetchAsset(asset))
            throw std::runtime_error(std::format("Cannot rename asset {}: it does not exist", asset));
        checkDisplayName(change.displayName);
        m_model.setAssetDisplayName(asset, change.displayName);
    }

    // Assets.

    static std::span<const std::byte> bytesOf(const QByteArray &bytes)
    {
        // A view, not a copy: the QByteArray must stay alive and unchanged until the model's call
        // returns, which is why both callers keep it in a local variable.
        return {reinterpret_cast<const std::byte *>(bytes.constData()), std::size_t(bytes.size())};
    }

    void apply(const AddAsset &change)
    {
        checkDisplayName(change.displayName);
        const QByteArray bytes = readAssetContent(change.content, change.mimeType, change.mimeSubtype);
        DC::NewAsset asset;
        asset.mimeType = change.mimeType;
        asset.mimeSubtype = change.mimeSubtype;
        asset.content = bytesOf(bytes);
        asset.displayName = change.displayName;
        const DC::AssetId id = m_model.addAsset(asset);
        // The ref is the agent's own mark for the asset, handed back beside the new id so that
        // several assets of one call can be told apart; without one it is empty.
        m_result.assets.push_back({change.ref.value_or(std::string()), {id.internalId()}});
    }

    void apply(const UpdateAsset &change)
    {
        const DC::AssetId asset{change.assetId.value};
        const auto record = m_storage.fetchAsset(asset);
        if (!record)
            throw std::runtime_error(std::format("Cannot update asset {}: it does not exist", asset));
        // The types come from the stored asset because none are taken from the change. An update
        // thus replaces the content and leaves the type as it was.
        const QByteArray bytes = readAssetContent(change.content, std::string_view(record->mimeType), std::string_view(record->mimeSubtype));
        m_model.updateAssetContent(asset, bytesOf(bytes));
    }

    DC::ProjectModel &m_model;
    DC::ProjectStorageInterface &m_storage;
    ApplySuccess &m_result;
};

struct ReadFailure
{
    std::string text;
};

// What each change may hold, before it is read as its record: a change
// without an op, with an unknown one, or with members of another op says
// something other than what it would do, so the whole call is refused.

template<typename Record>
bool declaresMember(std::string_view member)
{
    // The member names come from the record itself, so a field added to a change is known here
    // without a list to keep up.
    return std::ranges::contains(glz::reflect<Record>::keys, member);
}

template<std::size_t... Index>
bool operationDeclares(std::size_t operation, std::string_view member, std::index_sequence<Index...>)
{
    // Turns an index known only at run time into a type: the fold compares the operation with each
    // alternative's index and runs the one branch that matches. With operation 2, only the third
    // alternative's members are searched; an index past the last one leaves the answer false.
    bool found = false;
    ((operation == Index ? (found = declaresMember<std::variant_alternative_t<Index, Change>>(member), true) : false),
     ...);
    return found;
}

bool operationDeclares(std::size_t operation, std::string_view member)
{
    return operationDeclares(operation, member, std::make_index_sequence<std::variant_size_v<Change>>{});
}

bool anyOperationDeclares(std::string_view member)
{
    // Counts over the names but looks up alternatives by the same number, so changeOperationNames
    // and Change must agree in length and order. The op lookup in changeProblem() and the error
    // text of applyChanges() rest on that too.
    for (std::size_t operation = 0; operation < changeOperationNames.size(); ++operation) {
        if (operationDeclares(operation, member))
            return true;
    }
    return false;
}

template<std::size_t... Index>
std::string operationMembers(std::size_t operation, std::index_sequence<Index...>)
{
    std::string members;
    const auto join = [&]<typename Record>() {
        for (std::string_view key : glz::reflect<Record>::keys)
            members += (members.empty() ? "" : ", ") + std::string(key);
    };
    ((operation == Index ? (join.template operator()<std::variant_alternative_t<Index, Change>>(), true) : false), ...);
    return members;
}

std::string operationList()
{
    std::string names;
    for (std::string_view name : changeOperationNames)
        names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

using JsonValue = glz::generic;

std::string jsonText(const JsonValue &value)
{
    std::string out;
    // write_json() returns an error that tests true on failure. The text is wanted for an error
    // message, so a question mark stands in for it and the real problem still gets reported.
    if (glz::write_json(value, out))
        return "?";
    return out;
}

// A property value object must say which kind it is by its members.
std::optional<std::string> valueObjectProblem(std::string_view property, const JsonValue &value)
{
    if (!value.is_object())
        return std::nullopt;
    // One known member is enough here. {"asset": 5} passes, {"colour": "red"} is reported; whether
    // the members make a complete value is left to the record reader.
    for (std::string_view member : {"asset", "nodeId", "object", "property"}) {
        if (value.get_object().contains(member))
            return std::nullopt;
    }
    return std::format("gives '{}' the value {}, which is no property value: write a boolean, a number, a "
                       "string, an array of numbers, an asset reference {{\"asset\": <id>}} or a binding "
                       "{{\"object\": <id>, \"property\": \"<name>\"}}",
                       property,
                       jsonText(value));
}

std::optional<std::string> propertiesProblem(const JsonValue &object)
{
    if (!object.is_object())
        return std::nullopt;
    // "properties" or "children" of the wrong shape is passed over here and left to the record
    // reader.
    if (const auto found = object.get_object().find("properties");
        found != object.get_object().end() && found->second.is_object()) {
        for (const auto &[name, value] : found->second.get_object()) {
            if (auto problem = valueObjectProblem(name, value))
                return problem;
        }
    }
    if (const auto found = object.get_object().find("children");
        found != object.get_object().end() && found->second.is_array()) {
        for (const JsonValue &child : found->second.get_array()) {
            // Calls itself for the children, so a bad value is found at any depth; the first one
            // met is the one reported.
            if (auto problem = propertiesProblem(child))
                return problem;
        }
    }
    return std::nullopt;
}

// Gives the rest of a sentence that checkChangeShapes() begins with, say, "change 2 of 5", or
// nothing if this change may go on to the record reader. The checks build on each other: the op
// must be known before its members can be judged.
std::optional<std::string> changeProblem(const JsonValue &change)
{
    if (!change.is_object())
        return std::nullopt;
    const auto &members = change.get_object();
    const auto op = members.find("op");
    if (op == members.end())
        return std::format("has no \"op\": name what it does, one of {}", operationList());
    const auto known = op->second.is_string() ? std::ranges::find(changeOperationNames, op->second.get_string())
                                              : changeOperationNames.end();
    if (known == changeOperationNames.end())
        return std::format("has the unknown op {}; supported types: {}", jsonText(op->second), operationList());
    const std::size_t operation = std::size_t(known - changeOperationNames.begin());
    for (const auto &[member, value] : members) {
        // Reported only if another op has the member. A name that no op has passes here and is
        // left to the record reader.
        if (member != "op" && !operationDeclares(operation, member) && anyOperationDeclares(member)) {
            return std::format("('{}') has the member '{}', which belongs to another op; {} takes {}",
                               *known,
                               member,
                               *known,
                               operationMembers(operation, std::make_index_sequence<std::variant_size_v<Change>>{}));
        }
    }
    if (*known == "set_property") {
        if (const auto value = members.find("value"); value != members.end()) {
            const auto name = members.find("name");
            const std::string property = name != members.end() && name->second.is_string() ? name->second.get_string()
                                                                                             : std::string("value");
            if (auto problem = valueObjectProblem(property, value->second))
                return problem;
        }
    }
    // Finds something only in changes with properties or children; other ops were already refused
    // if they had such members.
    return propertiesProblem(change);
}

} // namespace

// Outside the anonymous namespace: clang cannot reflect the members of a
// record of internal linkage through glaze.
inline namespace ApplyChangesRecords {
struct ChangeShapes
{
    std::vector<JsonValue> changes;
};
} // namespace ApplyChangesRecords

namespace {

// Elements that are not objects, and lists that do not read at all, are
// left to the record reader, which names what it met.
std::optional<ReadFailure> checkChangeShapes(std::string_view arguments)
{
    ChangeShapes shapes;
    constexpr glz::opts Options{.error_on_unknown_keys = false};
    if (glz::read<Options>(shapes, arguments))
        return std::nullopt;
    const std::size_t total = shapes.changes.size();
    for (std::size_t index = 0; index < total; ++index) {
        if (auto problem = changeProblem(shapes.changes[index])) {
            // Counts from 1 for the reader. The refusal comes before any transaction exists, so
            // "Nothing was applied" holds.
            return ReadFailure{invalidParameterText(
                "changes", std::format("change {} of {} {}. Nothing was applied.", index + 1, total, *problem))};
        }
    }
    return std::nullopt;
}

// The whole list is read before anything runs.
std::variant<ApplyChangesParams, ReadFailure> readChangeList(std::string_view arguments)
{
    ApplyChangesParams params;
    try {
        // Comes first because it can name the change by its number and say which member is at odds
        // with its op.
        if (auto failure = checkChangeShapes(arguments))
            return *failure;
        const auto error = readRecord(arguments, params);
        if (!error)
            return params;
        if (!error->missingMember.empty())
            return ReadFailure{missingParameterText(error->missingMember, RequiredReason)};
        return ReadFailure{invalidParameterText("changes", "read_json error: " + error->description)};
    } catch (const std::exception &error) {
        return ReadFailure{invalidParameterText("changes", error.what())};
    }
}

} // namespace

std::size_t editablePropertyCount()
{
    return editableDeclarations().size();
}

// The call in stages: read the whole list, require an open project, open a transaction, run the
// changes in order, commit. Up to the transaction a failure has nothing to undo; from there on a
// failed change rolls back all those before it, so the agent gets either every change or none.
ToolResult applyChanges(Commands &commands, std::string_view arguments)
{
    auto read = readChangeList(arguments);
    if (const ReadFailure *failure = std::get_if<ReadFailure>(&read))
        return {writeToolError(failure->text), {}};
    const std::vector<Change> &changes = std::get<ApplyChangesParams>(read).changes;
    const std::size_t total = changes.size();

    DC::ProjectModel &model = commands.projectModel();
    if (!model.projectStorage())
        return {writeToolError("No project is open. Ask the user to open a project first."), {}};
    // Optional so that it can be constructed inside one try block and still be there for the two
    // that follow.
    std::optional<DC::ProjectModelTransaction> transaction;
    try {
        // An agent's call is a step of its own, also when it lands between two
        // steps of the designer's drag.
        transaction.emplace(model,
                            std::format("Apply {} changes", total),
                            DC::ProjectModelTransaction::Commit::Apart);
    } catch (const std::exception &error) {
        return {writeToolError(std::format("Applying changes failed: {}", failureText(error))), {}};
    }

    // Filled as the changes run and dropped if one fails, so ids from a rolled-back call do not
    // reach the agent.
    ApplySuccess result;
    std::size_t number = 0;
    try {
        ChangeRunner runner(model, result);
        for (const Change &change : changes) {
            // Raised before the work, so in the handler it is the failing change counted from 1,
            // and number - 1 is its index: for the third change, 3 in the message and changes[2]
            // for its op.
            ++number;
            // Inside the try block, so an exception from here undoes the call as well.
            commands.betweenSteps();
            runner.run(change);
        }
    } catch (const std::exception &error) {
        transaction->rollback();
        return {writeToolError(std::format("Change {} of {} ('{}') failed: {}",
                                           number,
                                           total,
                                           changeOperationNames[changes[number - 1].index()],
                                           failureText(error))),
                {}};
    }

    // A failed commit leaves the project as it was (the model rolls back)
    // and is reported with the storage's own message.
    try {
        transaction->commit();
    } catch (const std::exception &error) {
        return {writeToolError(std::format("Applying changes failed: {}", failureText(error))), {}};
    }
    // Reached only after the commit, so the ids in the answer exist in the project.
    return {writeRecord(result), {}};
}

} // namespace Mcp
