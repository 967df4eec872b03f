/*
 * Creates the tables and indexes of a project file where they do not exist yet. Several integer
 * columns pack two ids or hold an id whose meaning depends on another column. Virtual generated
 * columns take these apart and yield null where a reference does not apply, so that SQLite's
 * foreign keys can work on them. Cascading references remove the rows that belong to a deleted
 * row, plain ones do not, and partial indexes over the generated columns leave the null rows out.
 */
#include "projectstorageschema.h"

#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqliteschemabuilder.h>

namespace DesignerCore {

namespace {

using Sqlite::Collate;
using Sqlite::ForeignKey;
using Sqlite::ForeignKeyAction;
using Sqlite::GeneratedAlways;
using Sqlite::GeneratedAlwaysStorage;
using Sqlite::PrimaryKey;
using Sqlite::StrictColumnType;
using Sqlite::StrictTable;

constexpr auto Integer = StrictColumnType::Integer;
constexpr auto Real = StrictColumnType::Real;
constexpr auto Text = StrictColumnType::Text;
constexpr auto Blob = StrictColumnType::Blob;
constexpr auto Any = StrictColumnType::Any;

// Deleting the referenced row deletes the rows that refer to it. The empty column name makes the
// reference point at the table's primary key.
ForeignKey cascadingReference(std::string_view table)
{
    return ForeignKey{Utils::ShortString(table), {}, ForeignKeyAction::NoAction, ForeignKeyAction::Cascade};
}

// Nothing cascades here: with foreign keys enforced, a row that is still referred to cannot be
// deleted for good until its referrers are gone or point elsewhere. A null refers to nothing and
// holds nothing back.
ForeignKey plainReference(std::string_view table)
{
    return ForeignKey{Utils::ShortString(table), {}};
}

// A virtual column is computed when it is read and takes no room in the table, only in an index
// over it. Statements cannot write it; they write the columns it is derived from.
GeneratedAlways generated(std::string_view expression)
{
    return GeneratedAlways{Utils::ShortString(expression), GeneratedAlwaysStorage::Virtual};
}

StrictTable table(std::string_view name)
{
    StrictTable table(name);
    // An existing table is kept as it stands, so a column changed in this code does not reach a
    // project file that already has the table.
    table.setUseIfNotExists(true);
    return table;
}

void createNodesTable(Sqlite::SingleThreadedDatabase &database)
{
    StrictTable nodes = table("nodes");
    nodes.addColumn("id", Integer, {PrimaryKey{}});
    // Packs the parent node into the high 32 bits and, for a node held by a property, the
    // property's declaration into the low 32. With node 5 and declaration 7 the value is
    // 21474836487: parent_node_id is 5 and parent_property_id is the whole number. With a low half
    // of 0 the node is a direct child and parent_property_id is null.
    nodes.addColumn("parent_id", Integer);
    // A real number leaves room between two siblings, such as 1.5 between 1 and 2.
    const auto &orderIndex = nodes.addColumn("order_index", Real);
    nodes.addColumn("traits", Integer);
    nodes.addColumn("display_name", Text);
    const auto &parentNodeId = nodes.addColumn("parent_node_id",
                                               Integer,
                                               {generated("parent_id >> 32"), cascadingReference("nodes")});
    const auto &parentPropertyId = nodes.addColumn(
        "parent_property_id",
        Integer,
        {generated("CASE WHEN (parent_id & 0xFFFFFFFF) <> 0 THEN parent_id END"), cascadingReference("properties")});
    // For one parent node and one parent property, this index yields the children already in their
    // order.
    nodes.addIndex({parentNodeId, parentPropertyId, orderIndex});
    // Deleting a property has to find the nodes it holds; this index spares that cascade a scan of
    // the table.
    nodes.addIndex({parentPropertyId}, "parent_property_id IS NOT NULL");
    nodes.initialize(database);
}

void createPagesTable(Sqlite::SingleThreadedDatabase &database)
{
    StrictTable pages = table("pages");
    pages.addColumn("id", Integer, {PrimaryKey{}, cascadingReference("nodes")});
    const auto &name = pages.addColumn("name", Text, {Collate{"NOCASE"}});
    // Nulls never clash in a SQLite unique index, so many pages can be unnamed; the condition only
    // keeps their rows out of the index.
    pages.addUniqueIndex({name}, "name IS NOT NULL");
    pages.initialize(database);
}

void createObjectsTable(Sqlite::SingleThreadedDatabase &database)
{
    StrictTable objects = table("objects");
    objects.addColumn("id", Integer, {PrimaryKey{}, cascadingReference("nodes")});
    objects.addColumn("type_id", Integer);
    // Type ids from 1048576 up are component ids. A type_id of 1048580 refers to that component,
    // while 12 gives null and refers to nothing. The reference is plain, so deleting a component
    // does not silently delete the objects that use it as their type.
    const auto &componentTypeId = objects.addColumn(
        "component_type_id",
        Integer,
        {generated("CASE WHEN type_id >= 1048576 THEN type_id END"), plainReference("components")});
    objects.addIndex({componentTypeId}, "component_type_id IS NOT NULL");
    objects.initialize(database);
}

void createComponentsTable(Sqlite::SingleThreadedDatabase &database)
{
    StrictTable components = table("components");
    components.addColumn("id", Integer, {PrimaryKey{}, cascadingReference("nodes")});
    const auto &name = components.addColumn("name", Text, {Collate{"NOCASE"}});
    // Names are unique among components only; the tables do not stop a page from having the same
    // name.
    components.addUniqueIndex({name}, "name IS NOT NULL");
    components.initialize(database);
}

void createPropertyDeclarationsTable(Sqlite::SingleThreadedDatabase &database)
{
    StrictTable declarations = table("property_declarations");
    declarations.addColumn("id", Integer, {PrimaryKey{}});
    const auto &componentId = declarations.addColumn("component_id", Integer, {cascadingReference("components")});
    const auto &name = declarations.addColumn("name", Text);
    declarations.addColumn("property_type_id", Integer);
    declarations.addColumn("traits", Integer);
    // Splits off component types at the same bound as the objects table does, here for a property
    // whose type is a component.
    const auto &componentPropertyTypeId = declarations.addColumn(
        "component_property_type_id",
        Integer,
        {generated("CASE WHEN property_type_id >= 1048576 THEN property_type_id END"), plainReference("components")});
    // A component declares a name once. Unlike page and component names, these are compared with
    // case, so "width" and "Width" are two properties.
    declarations.addUniqueIndex({componentId, name});
    declarations.addIndex({componentPropertyTypeId}, "component_property_type_id IS NOT NULL");
    declarations.initialize(database);
}

void createPropertiesTable(Sqlite::SingleThreadedDatabase &database)
{
    StrictTable properties = table("properties");
    // The id packs the node and the declaration as nodes.parent_id does, which is why
    // parent_property_id can refer to it. The schema does not tie it to the two columns below, so
    // a writer has to keep them in step.
    properties.addColumn("id", Integer, {PrimaryKey{}});
    const auto &nodeId = properties.addColumn("node_id", Integer, {cascadingReference("nodes")});
    const auto &declarationId = properties.addColumn("property_declaration_id", Integer);
    properties.addColumn("kind", Integer);
    // In a strict table an Any column keeps a value in the type it was bound with, so text that
    // looks like a number stays text.
    properties.addColumn("value", Any);
    // A row of kind 4 is a binding, and its value is the packed id of the target property. The
    // value 38655754244 splits into object 9 and declaration 1048580. A declaration below 1048576
    // has no row to refer to, so the declaration column is null and only the object is referenced.
    const auto &bindingTargetObjectId = properties.addColumn(
        "binding_target_object_id",
        Integer,
        {generated("CASE WHEN kind = 4 THEN (value >> 32) END"), plainReference("objects")});
    const auto &bindingTargetDeclarationId = properties.addColumn(
        "binding_target_property_declaration_id",
        Integer,
        {generated("CASE WHEN kind = 4 AND (value & 0xFFFFFFFF) >= 1048576 THEN (value & 0xFFFFFFFF) END"),
         plainReference("property_declarations")});
    const auto &componentDeclarationId = properties.addColumn(
        "component_property_declaration_id",
        Integer,
        {generated("CASE WHEN property_declaration_id >= 1048576 THEN property_declaration_id END"),
         plainReference("property_declarations")});
    // For kind 11 the value is an asset id, so an asset in use cannot be deleted from under its
    // property.
    const auto &assetId = properties.addColumn("asset_id",
                                               Integer,
                                               {generated("CASE WHEN kind = 11 THEN value END"),
                                                plainReference("asset")});
    // A node has at most one value for a declaration. As node_id comes first, the index also
    // serves the cascade from nodes.
    properties.addUniqueIndex({nodeId, declarationId});
    properties.addIndex({bindingTargetObjectId}, "binding_target_object_id IS NOT NULL");
    properties.addIndex({bindingTargetDeclarationId}, "binding_target_property_declaration_id IS NOT NULL");
    properties.addIndex({componentDeclarationId}, "component_property_declaration_id IS NOT NULL");
    properties.addIndex({assetId}, "asset_id IS NOT NULL");
    properties.initialize(database);
}

void createAnnotationsTable(Sqlite::SingleThreadedDatabase &database)
{
    StrictTable annotations = table("annotations");
    annotations.setUseWithoutRowId(true);
    const auto &scopeKind = annotations.addColumn("scope_kind", Integer);
    const auto &scopeId = annotations.addColumn("scope_id", Integer);
    const auto &keyId = annotations.addColumn("key_id", Integer);
    annotations.addColumn("value", Any);
    // A foreign key names one table, but scope_id can mean a node or a property, so each meaning
    // gets a column of its own. With another scope_kind both are null and no cascade removes the
    // annotation.
    const auto &nodeScopeId = annotations.addColumn(
        "node_scope_id",
        Integer,
        {generated("CASE WHEN scope_kind = 1 THEN scope_id END"), cascadingReference("nodes")});
    const auto &propertyScopeId = annotations.addColumn(
        "property_scope_id",
        Integer,
        {generated("CASE WHEN scope_kind = 2 THEN scope_id END"), cascadingReference("properties")});
    annotations.addPrimaryKeyConstraint({scopeKind, scopeId, keyId});
    annotations.addIndex({nodeScopeId}, "node_scope_id IS NOT NULL");
    annotations.addIndex({propertyScopeId}, "property_scope_id IS NOT NULL");
    annotations.initialize(database);

    // An index over an expression, which the builder cannot describe.
    database.execute(
        "CREATE INDEX IF NOT EXISTS index_annotations_group ON annotations (scope_kind, scope_id, key_id >> 32)");
}

void createSelectionsTable(Sqlite::SingleThreadedDatabase &database)
{
    StrictTable selections = table("selections");
    selections.setUseWithoutRowId(true);
    const auto &selectionId = selections.addColumn("selection_id", Integer);
    const auto &nodeId = selections.addColumn("node_id", Integer, {cascadingReference("nodes")});
    // The selection id holds the kind in the high 32 bits and the scope node in the low 32. For
    // kind 1 and node 5 it is 4294967301, and deleting node 5 deletes that selection's rows. Other
    // kinds give null.
    const auto &scopeNodeId = selections.addColumn(
        "scope_node_id",
        Integer,
        {generated("CASE WHEN (selection_id >> 32) = 1 THEN (selection_id & 0xFFFFFFFF) END"),
         cascadingReference("nodes")});
    selections.addPrimaryKeyConstraint({selectionId, nodeId});
    // The primary key starts with selection_id, so finding the selections of a deleted node needs
    // this index.
    selections.addIndex({nodeId});
    selections.addIndex({scopeNodeId}, "scope_node_id IS NOT NULL");
    selections.initialize(database);
}

void createAssetContentTable(Sqlite::SingleThreadedDatabase &database)
{
    StrictTable assetContent = table("asset_content");
    assetContent.addColumn("id", Integer, {PrimaryKey{}});
    assetContent.addColumn("content", Blob);
    const auto &hash = assetContent.addColumn("hash", Blob);
    assetContent.addColumn("last_touched", Integer);
    // Two rows cannot have the same hash, so equal content is kept once, and several assets can
    // refer to it through content_id.
    assetContent.addUniqueIndex({hash});
    assetContent.initialize(database);
}

void createAssetTable(Sqlite::SingleThreadedDatabase &database)
{
    StrictTable asset = table("asset");
    asset.addColumn("id", Integer, {PrimaryKey{}});
    const auto &mimeType = asset.addColumn("mime_type", Text);
    const auto &mimeSubtype = asset.addColumn("mime_subtype", Text);
    asset.addColumn("content_id", Integer, {plainReference("asset_content")});
    const auto &displayName = asset.addColumn("display_name", Text);
    asset.addIndex({mimeType, mimeSubtype, displayName});
    asset.initialize(database);
}

void createHistoryTable(Sqlite::SingleThreadedDatabase &database)
{
    StrictTable history = table("history");
    history.addColumn("id", Integer, {PrimaryKey{}});
    history.addColumn("changeset", Blob);
    history.addColumn("description", Text);
    const auto &createdAt = history.addColumn("created_at", Integer);
    history.addIndex({createdAt});
    history.initialize(database);
}

} // namespace

void ProjectStorageSchema::initialize(Sqlite::SingleThreadedDatabase &database)
{
    // The order of these calls is free: SQLite accepts a reference to a table that does not exist
    // yet, as nodes refers to properties here. The tables have to exist only once rows are
    // written.
    createNodesTable(database);
    createPagesTable(database);
    createObjectsTable(database);
    createComponentsTable(database);
    createPropertyDeclarationsTable(database);
    createPropertiesTable(database);
    createAnnotationsTable(database);
    createSelectionsTable(database);
    createAssetContentTable(database);
    createAssetTable(database);
    createHistoryTable(database);
}

} // namespace DesignerCore
