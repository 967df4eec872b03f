#pragma once

#include "modelids.h"
#include "placement.h"

#include <sqlite/sqliteexception.h>

#include <QString>

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace DesignerCore {

// Failures of the model that carry where they were raised.
class Exception : public Sqlite::Exception
{
public:
    using MessageHandler = std::function<void(std::string_view title, std::string_view text)>;

    explicit Exception(const Sqlite::SourceLocation &location = Sqlite::SourceLocation::current())
        : Sqlite::Exception(location)
    {
        writeDetails();
    }

    const char *what() const noexcept override { return "DesignerCore::Exception"; }

    virtual QString type() const;
    virtual QString description() const;

    // Process-wide: while on, every exception writes its details to the debug
    // log when it is constructed.
    static void setDetailsOutput(bool on);
    static bool detailsOutput();

    // Process-wide: how a caught exception is shown to the user.
    static void setMessageHandler(MessageHandler handler);
    // Calls the installed handler; does nothing without one.
    static void showMessage(std::string_view title, std::string_view text);

protected:
    struct NoDetails
    {};
    // For derived classes, which write the details once they are complete.
    Exception(NoDetails, const Sqlite::SourceLocation &location)
        : Sqlite::Exception(location)
    {}

    void writeDetails() const;
};

class InvalidArgumentException : public Exception
{
public:
    explicit InvalidArgumentException(QString argument,
                                      const Sqlite::SourceLocation &location = Sqlite::SourceLocation::current())
        : Exception(NoDetails{}, location)
        , m_argument(std::move(argument))
    {
        writeDetails();
    }

    const char *what() const noexcept override { return "DesignerCore::InvalidArgumentException"; }

    QString type() const override;
    QString description() const override;
    const QString &argument() const noexcept { return m_argument; }

private:
    QString m_argument;
};

// Rule violations: what() is a complete sentence naming the entities.
class ConstraintViolation : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class NodeDoesNotExist : public ConstraintViolation
{
public:
    explicit NodeDoesNotExist(NodeId node);
    explicit NodeDoesNotExist(PageId page);
};

class AssetDoesNotExist : public ConstraintViolation
{
public:
    explicit AssetDoesNotExist(AssetId asset);
};

// A delete the file refuses: properties still show the asset.
class AssetInUse : public ConstraintViolation
{
public:
    explicit AssetInUse(AssetId asset);
};

class ComponentDoesNotExist : public ConstraintViolation
{
public:
    explicit ComponentDoesNotExist(ComponentId component);
};

class TypeDoesNotExist : public ConstraintViolation
{
public:
    TypeDoesNotExist(std::string_view operation, TypeId type);
};

class PropertyDeclarationDoesNotExist : public ConstraintViolation
{
public:
    PropertyDeclarationDoesNotExist(PropertyDeclarationId declaration, ObjectId object);
};

class PropertyDeclarationNotInType : public ConstraintViolation
{
public:
    PropertyDeclarationNotInType(std::string_view ownerTypeName,
                                 TypeId ownerType,
                                 std::string_view propertyName,
                                 PropertyDeclarationId declaration,
                                 ObjectId object,
                                 std::string_view objectTypeName,
                                 TypeId objectType);
};

class PropertyNotWritable : public ConstraintViolation
{
public:
    PropertyNotWritable(std::string_view propertyName,
                        PropertyDeclarationId declaration,
                        std::string_view typeName,
                        TypeId type,
                        ObjectId object);
};

class PropertyValueTypeMismatch : public ConstraintViolation
{
public:
    PropertyValueTypeMismatch(std::string_view valueDescription,
                              std::string_view propertyName,
                              PropertyDeclarationId declaration,
                              std::string_view typeName,
                              TypeId type,
                              ObjectId object);
};

class InvalidParentKind : public ConstraintViolation
{
public:
    using ConstraintViolation::ConstraintViolation;

    // "a node of kind {} cannot be created as an object"
    static InvalidParentKind notCreatableAsObject(unsigned kind);
    // "a node of kind {} cannot be a child"
    static InvalidParentKind notAChild(unsigned kind);
    // "{} cannot contain {}" with the kind descriptions
    static InvalidParentKind cannotContain(NodeKind parent, NodeKind child);
    // "{} cannot own hierarchy children"
    static InvalidParentKind cannotOwnHierarchyChildren(NodeKind node);
    // "property object {} can only be changed through its property"
    static InvalidParentKind propertyObject(NodeId node);
    // The containment message of checkCanContain.
    static InvalidParentKind containment(NodeId parent, NodeKind parentKind, NodeKind childKind);
};

class InvalidKindChange : public ConstraintViolation
{
public:
    using ConstraintViolation::ConstraintViolation;

    // "node {} is not an object"
    static InvalidKindChange notAnObject(ObjectId node);
    // "node {} cannot be changed to {}"
    static InvalidKindChange cannotChangeTo(ObjectId node, NodeKind kind);
};

class ParentingCycle : public ConstraintViolation
{
public:
    explicit ParentingCycle(NodeId newParent);
};

// A project file holding an id beyond what the program's 32-bit ids can
// continue from; such a file is not opened.
class IdOutOfRange : public ConstraintViolation
{
public:
    IdOutOfRange(std::string_view table, long long id);
};

// A file that is not opened as a project. Nothing has been written to it.
class ProjectFileRefused : public std::runtime_error
{
public:
    // InUse: by another Orvex window; Busy: another program holds a lock
    // on it; Missing: gone since it was listed.
    enum class Reason { NotAProject, Damaged, NewerVersion, IdsOutOfRange, InUse, ReadOnly, Busy, Missing };

    ProjectFileRefused(Reason reason, std::string_view detail);

    Reason reason() const noexcept { return m_reason; }

private:
    Reason m_reason;
};

// A write that would take a tree or a chain past the bound every reader of
// it relies on: what the designer asked for is refused with the bound named.
class BoundExceeded : public ConstraintViolation
{
public:
    using ConstraintViolation::ConstraintViolation;
};

// A placement that would put a node deeper in the tree than any may sit.
class NestingTooDeep : public BoundExceeded
{
public:
    NestingTooDeep(NodeId parent, int deepestLevel);
};

// A node that is its own ancestor: only a damaged project file holds one.
class NodeTreeCycle : public ConstraintViolation
{
public:
    explicit NodeTreeCycle(NodeId node);
};

class BindingCycle : public ConstraintViolation
{
public:
    BindingCycle(PropertyId property, PropertyId target);
};

// A component that would be based on more components, one on the next,
// than any may be.
class ComponentBasesTooDeep : public BoundExceeded
{
public:
    ComponentBasesTooDeep(TypeId base, int deepestBases);
};

// A binding that would make a chain of bindings longer than any may be.
class BindingChainTooLong : public BoundExceeded
{
public:
    BindingChainTooLong(std::string_view refused, int longestChain);
};

// A binding, or a value reaching properties bound to it, that the bound
// property would not take written directly; what() names the property and
// its range.
class ValueOutOfRange : public ConstraintViolation
{
public:
    using ConstraintViolation::ConstraintViolation;
};

class InstantiationCycle : public ConstraintViolation
{
public:
    InstantiationCycle(NodeId newParent, ComponentId component);
};

class DuplicateLocalObject : public ConstraintViolation
{
public:
    explicit DuplicateLocalObject(LocalObjectId localObject);
};

class UnknownLocalObject : public ConstraintViolation
{
public:
    explicit UnknownLocalObject(LocalObjectId localObject);
};

// A name that breaks the naming rules; carries the offending name.
class InvalidName : public ConstraintViolation
{
public:
    const std::string &name() const noexcept { return m_name; }

protected:
    InvalidName(std::string message, std::string_view name);

private:
    std::string m_name;
};

// A name already in use; carries both names.
class DuplicateName : public ConstraintViolation
{
public:
    const std::string &requestedName() const noexcept { return m_requestedName; }
    const std::string &existingName() const noexcept { return m_existingName; }

protected:
    DuplicateName(std::string message, std::string_view requestedName, std::string_view existingName);

private:
    std::string m_requestedName;
    std::string m_existingName;
};

// The longest page or component name in bytes: names are type and file
// names of the export.
inline constexpr std::size_t LongestTypeName = 1024;

// A name as a message quotes it: control characters as escapes, since a
// message travels as a C string that a NUL would cut, and a long name cut
// after a few dozen bytes.
std::string shownName(std::string_view name);

class InvalidPageName : public InvalidName
{
public:
    static InvalidPageName notCapitalized(std::string_view name);
    static InvalidPageName reservedPrefix(std::string_view name);
    static InvalidPageName reservedDeviceName(std::string_view name);
    static InvalidPageName invalidCharacters(std::string_view name);
    static InvalidPageName tooLong(std::string_view name);

private:
    using InvalidName::InvalidName;
};

class DuplicatePageName : public DuplicateName
{
public:
    DuplicatePageName(std::string_view existingName, std::string_view requestedName);
};

class InvalidComponentName : public InvalidName
{
public:
    static InvalidComponentName notCapitalized(std::string_view name);
    static InvalidComponentName reservedDeviceName(std::string_view name);
    static InvalidComponentName invalidCharacters(std::string_view name);
    static InvalidComponentName tooLong(std::string_view name);

private:
    using InvalidName::InvalidName;
};

// A property declaration's name must be a QML identifier: it is written into
// exported and previewed QML as it is.
class InvalidPropertyName : public InvalidName
{
public:
    static InvalidPropertyName notAnIdentifier(std::string_view name);

private:
    using InvalidName::InvalidName;
};

class DuplicateComponentName : public DuplicateName
{
public:
    DuplicateComponentName(std::string_view existingName, std::string_view requestedName);
};

class ComponentPageDoesNotExist : public ConstraintViolation
{
public:
    explicit ComponentPageDoesNotExist(PageId page);
};

// Placements that name no usable sibling.
class InvalidPlacement : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

class NullSibling : public InvalidPlacement
{
public:
    NullSibling();
};

class UnknownSibling : public InvalidPlacement
{
public:
    explicit UnknownSibling(NodeId sibling);
};

// A parent, or the object of a property, that is not there before the
// placement: the row being written must not stand in for it.
class UnknownPlacementTarget : public InvalidPlacement
{
public:
    explicit UnknownPlacementTarget(std::string_view target);
};

class SiblingInMovingSpan : public InvalidPlacement
{
public:
    SiblingInMovingSpan(std::string_view siblingName, NodeId sibling);
};

// Programming errors of the caller.
class RecursiveWriteForbidden : public std::logic_error
{
public:
    RecursiveWriteForbidden();
};

class StorageAlreadyAttached : public std::logic_error
{
public:
    StorageAlreadyAttached();
};

// A transaction began while another, a gesture's, is still open.
class TransactionInProgress : public std::runtime_error
{
public:
    TransactionInProgress();
};

class ReplayForbiddenDuringTransaction : public std::logic_error
{
public:
    static ReplayForbiddenDuringTransaction undo();
    static ReplayForbiddenDuringTransaction redo();

private:
    using std::logic_error::logic_error;
};

// The parent-kind rule: which kind of node may hold which.
bool canContain(NodeKind parent, NodeKind child) noexcept;
// Passes when canContain holds or either kind is none; else throws the
// containment message.
void checkCanContain(NodeId parent, NodeKind parentKind, NodeKind childKind);
// A type id names a system type (1..613) or a component (above 0xFFFFF);
// else TypeDoesNotExist with the operation text.
void checkTypeId(TypeId type, std::string_view operation);

// Value descriptions for PropertyValueTypeMismatch.
std::string_view enumeratorValueDescription() noexcept;
std::string objectValueDescription(std::string_view qualifiedTypeName);
std::string bindingValueDescription(std::string_view typeName);

// "parent {}", "sibling {}", "property {} of {}"
std::string formatPlacementTarget(const Placement &placement);
// "under {}", "before {}", "in property {} of {}"
std::string formatPlacementPosition(const Placement &placement);
// For placements that cannot be in a property.
std::string formatPlacementPosition(NodeId anchor, bool beforeSibling);
// "Cannot create {}: unknown type '{}' ({})"
std::string formatUnknownTypeCreation(std::string_view position, std::string_view qualifiedTypeName, ModuleId module);
// "Cannot create '{}': {} does not exist"
std::string formatMissingTargetCreation(std::string_view typeName, std::string_view target);

struct QualifiedTypeName
{
    std::string_view moduleName;
    std::string_view typeName;
};
// Splits at the last dot; without a dot the module name is empty.
QualifiedTypeName splitQualifiedTypeName(std::string_view qualifiedName) noexcept;

} // namespace DesignerCore

namespace Ids {

class InvalidSelectionScope : public std::invalid_argument
{
public:
    InvalidSelectionScope();
};

class NodeNotSelectable : public std::invalid_argument
{
public:
    NodeNotSelectable();
};

} // namespace Ids

namespace DesignerCore {

// Argument checks of every selection write, before anything changes: a
// scoped kind needs a scope above 0 ...
void checkSelectionScope(SelectionKind kind, NodeId scope);
// ... and the members added or set must suit the kind. Removing members
// checks only the scope.
void checkSelectionMembers(SelectionKind kind, std::span<const NodeId> nodes);

} // namespace DesignerCore
