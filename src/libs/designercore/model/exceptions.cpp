/*
 * Builds the texts and checks behind the model's refusals: an exception's constructor or named
 * factory formats a full sentence from ids, names and kinds, and the check functions throw some of
 * them before a write happens. Names pass through shownName on their way into page, component and
 * property name messages, while the exception keeps the raw name beside the text. The format
 * helpers at the end produce phrases that fit into the constructors' sentences, so the wording on
 * both sides must stay matched. Two process-wide settings, the details flag and the message
 * handler, are shared by every Exception.
 */
#include "exceptions.h"

#include <systemstorage/systemstorage.h>

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <atomic>

#include <format>
#include <limits>

namespace DesignerCore {

namespace {

// Atomic because an exception may be constructed on one thread while another thread switches the
// output.
std::atomic_bool s_detailsOutput = false;

// Handed out by reference so that setMessageHandler can assign to the same object showMessage
// reads. As a function-local static it is created on first use, so code running during static
// initialisation can already install a handler.
Exception::MessageHandler &messageHandler()
{
    static Exception::MessageHandler handler;
    return handler;
}

} // namespace

void Exception::setDetailsOutput(bool on)
{
    s_detailsOutput = on;
}

bool Exception::detailsOutput()
{
    return s_detailsOutput;
}

// Replaces the previous handler. Passing an empty one turns messages off again.
void Exception::setMessageHandler(MessageHandler handler)
{
    messageHandler() = std::move(handler);
}

void Exception::showMessage(std::string_view title, std::string_view text)
{
    // An empty std::function tests false; calling it unchecked would throw std::bad_function_call.
    if (const MessageHandler &handler = messageHandler())
        handler(title, text);
}

// Calls the virtual type() and description(), which during construction resolve to the class whose
// constructor is running. A derived class therefore starts from the NoDetails constructor and
// calls this in its own body, once its members are set; otherwise the base text would be logged
// and the derived one lost.
void Exception::writeDetails() const
{
    if (!s_detailsOutput)
        return;
    const Sqlite::SourceLocation &where = location();
    // The three strings fill %1 to %3 in one call, which leaves %4 as the marker for the line
    // number. Null names from the location become empty strings.
    QString message = QStringLiteral("Exception: %1\nFunction:  %2\nFile:      %3\nLine:      %4\n")
                          .arg(type(),
                               QString::fromUtf8(where.functionName ? where.functionName : ""),
                               QString::fromUtf8(where.fileName ? where.fileName : ""))
                          .arg(where.line);
    const QString text = description();
    if (!text.isEmpty())
        message += text + '\n';
    // Without noquote, QDebug would wrap the text in quotes and escape its line breaks.
    qDebug().noquote() << message;
}

QString Exception::type() const
{
    return QStringLiteral("Exception");
}

// Fallback text made of the source location alone, for classes with nothing better to tell the
// user. Derived versions can return to it, as InvalidArgumentException does.
QString Exception::description() const
{
    const Sqlite::SourceLocation &where = location();
    return QStringLiteral("file: %1, function: %2, line: %3")
        .arg(QString::fromUtf8(where.fileName), QString::fromUtf8(where.functionName))
        .arg(where.line);
}

QString InvalidArgumentException::type() const
{
    return QStringLiteral("InvalidArgumentException");
}

// The text depends on where the exception was raised: only a location inside a function called
// createNode yields the translated sentence about the item type. Renaming that function silently
// switches users to the plain location text.
QString InvalidArgumentException::description() const
{
    // Comparing as string_view compares characters, not pointers. A null name is replaced first,
    // since a string_view must not be built from a null pointer.
    if (std::string_view(location().functionName ? location().functionName : "") == "createNode")
        return QCoreApplication::translate("Zel::DesignerCore", "Failed to create item of type %1.").arg(m_argument);
    return Exception::description();
}

NodeDoesNotExist::NodeDoesNotExist(NodeId node)
    : ConstraintViolation(std::format("node {} does not exist", node))
{}

// Worded like the NodeId overload, so a missing page is also reported as a node.
NodeDoesNotExist::NodeDoesNotExist(PageId page)
    : ConstraintViolation(std::format("node {} does not exist", page))
{}

AssetDoesNotExist::AssetDoesNotExist(AssetId asset)
    : ConstraintViolation(std::format("asset {} does not exist", asset))
{}

AssetInUse::AssetInUse(AssetId asset)
    : ConstraintViolation(std::format("asset {} is still in use", asset))
{}

ComponentDoesNotExist::ComponentDoesNotExist(ComponentId component)
    : ConstraintViolation(std::format("component {} does not exist", component))
{}

// The operation text leads the sentence, so "create" gives "create: type ... does not exist".
TypeDoesNotExist::TypeDoesNotExist(std::string_view operation, TypeId type)
    : ConstraintViolation(std::format("{}: type {} does not exist", operation, type))
{}

PropertyDeclarationDoesNotExist::PropertyDeclarationDoesNotExist(PropertyDeclarationId declaration, ObjectId object)
    : ConstraintViolation(std::format("property declaration {} does not exist for object {}", declaration, object))
{}

// Gives both name and id for the declaring type and the object's type, since two types may share a
// name. ownerType and objectType have the same C++ type, so swapping them compiles and only makes
// the message wrong.
PropertyDeclarationNotInType::PropertyDeclarationNotInType(std::string_view ownerTypeName,
                                                           TypeId ownerType,
                                                           std::string_view propertyName,
                                                           PropertyDeclarationId declaration,
                                                           ObjectId object,
                                                           std::string_view objectTypeName,
                                                           TypeId objectType)
    : ConstraintViolation(
          std::format("'{}' ({}) property declaration '{}' ({}) does not belong to object {} of type '{}' ({})",
                      ownerTypeName,
                      ownerType,
                      propertyName,
                      declaration,
                      object,
                      objectTypeName,
                      objectType))
{}

PropertyNotWritable::PropertyNotWritable(std::string_view propertyName,
                                         PropertyDeclarationId declaration,
                                         std::string_view typeName,
                                         TypeId type,
                                         ObjectId object)
    : ConstraintViolation(std::format("cannot write to property '{}' ({}) of type '{}' ({}) on object {}: it is read only",
                                      propertyName,
                                      declaration,
                                      typeName,
                                      type,
                                      object))
{}

// valueDescription is a noun phrase with its article, as the ...ValueDescription helpers below
// return it: "cannot write an enumerator into property ...".
PropertyValueTypeMismatch::PropertyValueTypeMismatch(std::string_view valueDescription,
                                                     std::string_view propertyName,
                                                     PropertyDeclarationId declaration,
                                                     std::string_view typeName,
                                                     TypeId type,
                                                     ObjectId object)
    : ConstraintViolation(std::format("cannot write {} into property '{}' ({}) of type '{}' ({}) on object {}",
                                      valueDescription,
                                      propertyName,
                                      declaration,
                                      typeName,
                                      type,
                                      object))
{}

// Takes the raw number instead of a NodeKind, so a value that matches no enumerator can still be
// reported.
InvalidParentKind InvalidParentKind::notCreatableAsObject(unsigned kind)
{
    return InvalidParentKind(std::format("a node of kind {} cannot be created as an object", kind));
}

InvalidParentKind InvalidParentKind::notAChild(unsigned kind)
{
    return InvalidParentKind(std::format("a node of kind {} cannot be a child", kind));
}

// Names the kinds only. Use containment() where the parent's id is known and the reader needs
// advice on what to do instead.
InvalidParentKind InvalidParentKind::cannotContain(NodeKind parent, NodeKind child)
{
    return InvalidParentKind(
        std::format("{} cannot contain {}", nodeKindDescription(parent), nodeKindDescription(child)));
}

InvalidParentKind InvalidParentKind::cannotOwnHierarchyChildren(NodeKind node)
{
    return InvalidParentKind(std::format("{} cannot own hierarchy children", nodeKindDescription(node)));
}

InvalidParentKind InvalidParentKind::propertyObject(NodeId node)
{
    return InvalidParentKind(std::format("property object {} can only be changed through its property", node));
}

// The sentence restates the rules of canContain and names the operations that get around the
// refusal, so a change to those rules or operation names has to be made here too. A parent of kind
// None does not reach this text through checkCanContain, which is why it can say that only a page
// group holds pages.
InvalidParentKind InvalidParentKind::containment(NodeId parent, NodeKind parentKind, NodeKind childKind)
{
    return InvalidParentKind(std::format(
        "{} is {} and cannot contain {}. Only a frame, a component or a page can contain objects, and only a page "
        "group can contain pages. To group existing objects, create a frame with create_object kind 'frame' and "
        "reparent them into it, or turn the intended parent into a frame with change_to_frame.",
        parent,
        nodeKindDescription(parentKind),
        nodeKindDescription(childKind)));
}

InvalidKindChange InvalidKindChange::notAnObject(ObjectId node)
{
    return InvalidKindChange(std::format("node {} is not an object", node));
}

InvalidKindChange InvalidKindChange::cannotChangeTo(ObjectId node, NodeKind kind)
{
    return InvalidKindChange(std::format("node {} cannot be changed to {}", node, nodeKindDescription(kind)));
}

ParentingCycle::ParentingCycle(NodeId newParent)
    : ConstraintViolation(std::format("reparenting under {} would create a cycle", newParent))
{}

// The limit is one below the int maximum, 2147483646, so that the next id, 2147483647, still fits.
// The id comes as long long because an offending one may not fit an int at all.
IdOutOfRange::IdOutOfRange(std::string_view table, long long id)
    : ConstraintViolation(std::format("table {} holds the id {}, beyond the largest id {} the project can continue from",
                                      table,
                                      id,
                                      std::numeric_limits<int>::max() - 1))
{}

namespace {

// Turns the reason into a phrase and puts the detail in brackets behind it: Damaged with the
// detail "nodes" reads "damaged (nodes)". The switch has no default, so a compiler can warn when a
// new reason lacks its text; until then the phrase would be empty.
std::string refusalText(ProjectFileRefused::Reason reason, std::string_view detail)
{
    std::string_view text;
    switch (reason) {
    case ProjectFileRefused::Reason::NotAProject:
        text = "not an Orvex project";
        break;
    case ProjectFileRefused::Reason::Damaged:
        text = "damaged";
        break;
    case ProjectFileRefused::Reason::NewerVersion:
        text = "made by a newer version of Orvex";
        break;
    case ProjectFileRefused::Reason::IdsOutOfRange:
        text = "ids out of range";
        break;
    case ProjectFileRefused::Reason::InUse:
        text = "already open in another Orvex window";
        break;
    case ProjectFileRefused::Reason::ReadOnly:
        text = "read-only";
        break;
    case ProjectFileRefused::Reason::Busy:
        text = "another program is using the file; close it and try again";
        break;
    case ProjectFileRefused::Reason::Missing:
        text = "the file is no longer there; it was moved, renamed or deleted";
        break;
    }
    // Keeps an empty pair of brackets out of the message.
    if (detail.empty())
        return std::string(text);
    return std::format("{} ({})", text, detail);
}

} // namespace

// The text is made from the parameter, not m_reason, because the base class is initialised before
// the member. Being a plain runtime_error, this is not caught by handlers for ConstraintViolation.
ProjectFileRefused::ProjectFileRefused(Reason reason, std::string_view detail)
    : std::runtime_error(refusalText(reason, detail))
    , m_reason(reason)
{}

// deepestLevel is the allowed limit, not the level the placement would have reached.
NestingTooDeep::NestingTooDeep(NodeId parent, int deepestLevel)
    : BoundExceeded(
          std::format("placing under {} would nest layers deeper than {} levels", parent, deepestLevel))
{}

NodeTreeCycle::NodeTreeCycle(NodeId node)
    : ConstraintViolation(std::format("{} is its own ancestor: the project file's node tree is damaged", node))
{}

BindingCycle::BindingCycle(PropertyId property, PropertyId target)
    : ConstraintViolation(std::format("binding {} to {} would create a binding cycle", property, target))
{}

ComponentBasesTooDeep::ComponentBasesTooDeep(TypeId base, int deepestBases)
    : BoundExceeded(std::format("basing a component on {} would build it on more than {} components, one on the "
                                      "next",
                                      base, deepestBases))
{}

// The refused text opens the sentence, followed by the limit itself rather than the length that
// was attempted.
BindingChainTooLong::BindingChainTooLong(std::string_view refused, int longestChain)
    : BoundExceeded(std::format("{}: the chain of bindings would be longer than {} links", refused, longestChain))
{}

InstantiationCycle::InstantiationCycle(NodeId newParent, ComponentId component)
    : ConstraintViolation(
          std::format("inserting under {} would create an instantiation cycle in component {}", newParent, component))
{}

DuplicateLocalObject::DuplicateLocalObject(LocalObjectId localObject)
    : ConstraintViolation(std::format("Cannot create object: local object {} is used more than once", localObject))
{}

UnknownLocalObject::UnknownLocalObject(LocalObjectId localObject)
    : ConstraintViolation(
          std::format("Cannot create object: binding refers to the unknown local object {}", localObject))
{}

// Copies the name, since the view may point into a string that is destroyed while the exception
// travels up. The copy is complete and unescaped, unlike the quote inside the message.
InvalidName::InvalidName(std::string message, std::string_view name)
    : ConstraintViolation(std::move(message))
    , m_name(name)
{}

// Takes the requested name before the existing one, the reverse of the duplicate page and
// component constructors below. Both are string_views, so a mix-up compiles.
DuplicateName::DuplicateName(std::string message, std::string_view requestedName, std::string_view existingName)
    : ConstraintViolation(std::move(message))
    , m_requestedName(requestedName)
    , m_existingName(existingName)
{}

// Cuts first and escapes afterwards, so the limit counts bytes of the name, not of the result: 64
// control characters become 256 characters of escapes. Bytes from 0x80 up pass unchanged, which
// keeps UTF-8 text readable.
std::string shownName(std::string_view name)
{
    constexpr std::size_t Shown = 64;
    // A name of up to 64 bytes is kept whole, and the loop below never reads past its end. In a
    // longer one, a two-byte character at offsets 63 and 64 makes the cut step back to 63,
    // dropping the character entirely. If the bytes up to the cut are all continuation bytes,
    // nothing but the dots remains.
    std::size_t shown = std::min(Shown, name.size());
    // Not inside a character: UTF-8 continuation bytes are 10xxxxxx.
    while (shown < name.size() && shown > 0 && (static_cast<unsigned char>(name[shown]) & 0xC0) == 0x80)
        --shown;
    std::string out;
    for (const char c : name.substr(0, shown)) {
        // char may be signed; without the cast, bytes from 0x80 up would be negative, compare
        // below 0x20 and be escaped as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            out += std::format("\\x{:02x}", byte);
        else
            out += c;
    }
    if (shown < name.size())
        out += "...";
    return out;
}

// The factories hand over the finished sentence with the quoted name, then the raw name for
// name().
InvalidPageName InvalidPageName::notCapitalized(std::string_view name)
{
    return {std::format("a page name must start with a capital letter, but '{}' does not", shownName(name)), name};
}

InvalidPageName InvalidPageName::reservedPrefix(std::string_view name)
{
    return {std::format("a page name must not start with 'Qt' or 'QML', but '{}' does", shownName(name)), name};
}

InvalidPageName InvalidPageName::reservedDeviceName(std::string_view name)
{
    return {std::format("a page name must not be a reserved device name, but '{}' is", shownName(name)), name};
}

InvalidPageName InvalidPageName::invalidCharacters(std::string_view name)
{
    return {std::format("a page name must only contain ASCII letters, digits and underscores, but '{}' does not", shownName(name)),
            name};
}

// Prints the real size because the quote is shortened: a name of 1025 bytes shows 64 of them at
// most. The size counts bytes, so a name with non-ASCII letters reaches the limit with fewer
// characters.
InvalidPageName InvalidPageName::tooLong(std::string_view name)
{
    return {std::format("a page name takes at most {} bytes, but '{}' has {}", LongestTypeName, shownName(name), name.size()),
            name};
}

// The message mentions the existing name first, then the arguments are swapped into the order
// DuplicateName expects.
DuplicatePageName::DuplicatePageName(std::string_view existingName, std::string_view requestedName)
    : DuplicateName(std::format("a page named '{}' already exists, so '{}' cannot be used", shownName(existingName), shownName(requestedName)),
                    requestedName,
                    existingName)
{}

InvalidComponentName InvalidComponentName::notCapitalized(std::string_view name)
{
    return {std::format("a component name must start with a capital letter, but '{}' does not", shownName(name)), name};
}

InvalidComponentName InvalidComponentName::reservedDeviceName(std::string_view name)
{
    return {std::format("a component name must not be a reserved device name, but '{}' is", shownName(name)), name};
}

InvalidComponentName InvalidComponentName::invalidCharacters(std::string_view name)
{
    return {std::format("a component name must only contain ASCII letters, digits and underscores, but '{}' does not",
                        shownName(name)),
            name};
}

InvalidComponentName InvalidComponentName::tooLong(std::string_view name)
{
    return {std::format("a component name takes at most {} bytes, but '{}' has {}",
                        LongestTypeName,
                        shownName(name),
                        name.size()),
            name};
}

// Unlike page and component names, a property name may start with a lowercase letter or an
// underscore.
InvalidPropertyName InvalidPropertyName::notAnIdentifier(std::string_view name)
{
    return {std::format("a property name must be a letter or underscore followed by letters, digits and "
                        "underscores, but '{}' is not",
                        shownName(name)),
            name};
}

DuplicateComponentName::DuplicateComponentName(std::string_view existingName, std::string_view requestedName)
    : DuplicateName(
          std::format("a component named '{}' already exists, so '{}' cannot be used",
                      shownName(existingName),
                      shownName(requestedName)),
          requestedName,
          existingName)
{}

ComponentPageDoesNotExist::ComponentPageDoesNotExist(PageId page)
    : ConstraintViolation(std::format("a component must be created on a page, but node {} is not a page", page))
{}

// For a placement whose sibling id is itself invalid; UnknownSibling is for an id that leads to no
// node. Both derive from std::invalid_argument, so catching ConstraintViolation misses them.
NullSibling::NullSibling()
    : InvalidPlacement("a before-sibling placement requires a valid sibling id")
{}

UnknownSibling::UnknownSibling(NodeId sibling)
    : InvalidPlacement(std::format("before-sibling {} does not refer to an existing node", sibling))
{}

// Expects a phrase such as formatPlacementTarget returns, giving "parent ... does not exist".
UnknownPlacementTarget::UnknownPlacementTarget(std::string_view target)
    : InvalidPlacement(std::format("{} does not exist", target))
{}

SiblingInMovingSpan::SiblingInMovingSpan(std::string_view siblingName, NodeId sibling)
    : InvalidPlacement(std::format("before-sibling '{}' ({}) may not be one of the moved nodes", siblingName, sibling))
{}

RecursiveWriteForbidden::RecursiveWriteForbidden()
    : std::logic_error("observers must not write back into the project model")
{}

StorageAlreadyAttached::StorageAlreadyAttached()
    : std::logic_error("clear the storages before attaching new ones")
{}

// A runtime_error, unlike the logic errors around it: this can happen in ordinary use and passes
// once the other change ends.
TransactionInProgress::TransactionInProgress()
    : std::runtime_error("another change to the project is still in progress, such as a drag on the canvas; try "
                         "again once it has ended")
{}

ReplayForbiddenDuringTransaction ReplayForbiddenDuringTransaction::undo()
{
    return ReplayForbiddenDuringTransaction("undo would be recorded into the open transaction");
}

ReplayForbiddenDuringTransaction ReplayForbiddenDuringTransaction::redo()
{
    return ReplayForbiddenDuringTransaction("redo would be recorded into the open transaction");
}

// A parent of None means the top level, which takes pages and page groups only. Components sit
// directly on a page, never inside a frame or another component, and page groups do not nest. A
// child of None is refused under every parent.
bool canContain(NodeKind parent, NodeKind child) noexcept
{
    switch (parent) {
    case NodeKind::None:
        return child == NodeKind::Page || child == NodeKind::PageGroup;
    case NodeKind::Frame:
    case NodeKind::ExportedOnlyComponent:
    case NodeKind::Component:
        return child == NodeKind::Object || child == NodeKind::Frame || child == NodeKind::ExportedOnlyComponent;
    case NodeKind::Page:
        return child == NodeKind::Object || child == NodeKind::Frame || child == NodeKind::ExportedOnlyComponent
               || child == NodeKind::Component;
    case NodeKind::PageGroup:
        return child == NodeKind::Page;
    case NodeKind::Object:
        return false;
    }
    // Reached only by a value outside the enumerators, which may contain nothing.
    return false;
}

void checkCanContain(NodeId parent, NodeKind parentKind, NodeKind childKind)
{
    // None on either side passes here although canContain may refuse it: an Object under None
    // gives false there but does not throw here. A caller that needs the top-level rule has to ask
    // canContain itself.
    if (parentKind == NodeKind::None || childKind == NodeKind::None || canContain(parentKind, childKind))
        return;
    throw InvalidParentKind::containment(parent, parentKind, childKind);
}

// Judges the number alone, so passing does not prove that a component with this id exists in the
// project.
void checkTypeId(TypeId type, std::string_view operation)
{
    const int id = type.internalId();
    if (SystemStorage::isTypeId(id) || Ids::isProjectId(id))
        return;
    throw TypeDoesNotExist(operation, type);
}

std::string_view enumeratorValueDescription() noexcept
{
    return "an enumerator";
}

std::string objectValueDescription(std::string_view qualifiedTypeName)
{
    return std::format("an object of type '{}'", qualifiedTypeName);
}

std::string bindingValueDescription(std::string_view typeName)
{
    return std::format("a binding to '{}'", typeName);
}

// The mode decides which anchor is read: the node anchor for a parent or sibling, the property
// anchor otherwise. InProperty leaves the switch for the shared return at the end.
std::string formatPlacementTarget(const Placement &placement)
{
    switch (placement.mode) {
    case PlacementMode::UnderParent:
        return std::format("parent {}", placement.anchorNode());
    case PlacementMode::BeforeSibling:
        return std::format("sibling {}", placement.anchorNode());
    case PlacementMode::InProperty:
        break;
    }
    return std::format("property {}", placement.anchorProperty());
}

std::string formatPlacementPosition(const Placement &placement)
{
    // Handled before delegating, because the overload taking a node can only choose between
    // "before" and "under".
    if (placement.mode == PlacementMode::InProperty)
        return std::format("in property {}", placement.anchorProperty());
    return formatPlacementPosition(placement.anchorNode(), placement.mode == PlacementMode::BeforeSibling);
}

std::string formatPlacementPosition(NodeId anchor, bool beforeSibling)
{
    return beforeSibling ? std::format("before {}", anchor) : std::format("under {}", anchor);
}

// position is meant to be a phrase like those of formatPlacementPosition, giving "Cannot create
// under ...: unknown type ...".
std::string formatUnknownTypeCreation(std::string_view position, std::string_view qualifiedTypeName, ModuleId module)
{
    return std::format("Cannot create {}: unknown type '{}' ({})", position, qualifiedTypeName, module);
}

std::string formatMissingTargetCreation(std::string_view typeName, std::string_view target)
{
    return std::format("Cannot create '{}': {} does not exist", typeName, target);
}

// "QtQuick.Controls.Button" splits into "QtQuick.Controls" and "Button". Both parts are views into
// the argument, so the string behind it must outlive the result.
QualifiedTypeName splitQualifiedTypeName(std::string_view qualifiedName) noexcept
{
    const auto dot = qualifiedName.rfind('.');
    if (dot == std::string_view::npos)
        return {{}, qualifiedName};
    // With a trailing dot, dot + 1 equals the length, which substr accepts, and the type name
    // comes out empty.
    return {qualifiedName.substr(0, dot), qualifiedName.substr(dot + 1)};
}

void checkSelectionScope(SelectionKind kind, NodeId scope)
{
    // Kinds without a scope accept any scope value, valid or not.
    if (isScopedSelectionKind(kind) && !scope.isValid())
        throw Ids::InvalidSelectionScope();
}

void checkSelectionMembers(SelectionKind kind, std::span<const NodeId> nodes)
{
    // Throws at the first node that does not suit; an empty span passes for every kind.
    auto allOf = [&](auto &&suits) {
        for (NodeId node : nodes) {
            if (!suits(node.internalId()))
                throw Ids::NodeNotSelectable();
        }
    };

    switch (kind) {
    case SelectionKind::Nodes:
    case SelectionKind::ExpandedNodes:
    case SelectionKind::HiddenNodes:
    case SelectionKind::LockedNodes:
        allOf([](int id) { return Ids::isObjectRange(id); });
        break;
    // Page groups can be selected alongside pages, but below they cannot be the active page.
    case SelectionKind::Pages:
        allOf([](int id) { return Ids::isPageRange(id) || Ids::isPageGroupRange(id); });
        break;
    case SelectionKind::ActivePage:
        // An id not above 0 clears the active page.
        allOf([](int id) { return id <= 0 || Ids::isPageRange(id); });
        break;
    // Only groups are accepted, as they are the nodes that hold pages.
    case SelectionKind::ExpandedPages:
        allOf([](int id) { return Ids::isPageGroupRange(id); });
        break;
    // Nothing is checked for None, whatever ids are given.
    case SelectionKind::None:
        break;
    }
}

} // namespace DesignerCore

namespace Ids {

// Lives in Ids although DesignerCore's checkSelectionScope throws it, so a handler must name it as
// Ids::InvalidSelectionScope.
InvalidSelectionScope::InvalidSelectionScope()
    : std::invalid_argument("a scoped selection requires a valid scope")
{}

NodeNotSelectable::NodeNotSelectable()
    : std::invalid_argument("selection contains a node of the wrong kind")
{}

} // namespace Ids
