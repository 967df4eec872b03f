/*
 * Pins the JSON schemas generated from the record types, and the list of tools that carries them.
 * Small documents are compared as full text, so that order and spacing count; large ones are
 * parsed and checked at chosen places, with some comparisons of their raw text. Shared types are
 * found under $defs and referred to by $ref, while others are written out where they are used. The
 * last test covers the small writers and the error check for tool answers.
 */
#include "mcptestsupport.h"

#include <mcpserver/records.h>
#include <mcpserver/schema.h>
#include <mcpserver/toolrecords.h>
#include <mcpserver/tooltable.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Mcp;

namespace {

// A parse error fails the test but does not end it; the caller then goes on with an empty object,
// and its own checks fail too.
QJsonObject parsed(const std::string &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

QStringList keys(const QJsonObject &object)
{
    return object.keys(); // QJsonObject sorts them, as the writer does
}

// Within properties the members are sorted by name, while required keeps another order:
// InstanceImageResult lists hasImage, height, width in the first and hasImage, width, height in
// the second.
TEST(Schema, DocumentsGivenInFull)
{
    // Without members there is no required list, and without shared types no $defs: both keys are
    // left out rather than written empty.
    EXPECT_EQ(jsonSchema<EmptyParams>(),
              R"({"type":"object","properties":{},"additionalProperties":false,"title":"EmptyParams"})");
    // NodeId keeps its definition although this document refers to it once.
    EXPECT_EQ(jsonSchema<SelectionResult>(),
              R"({"type":"object","properties":{"nodeIds":{"type":"array","items":{"$ref":"#/$defs/NodeId"},)"
              R"("description":"The nodes currently selected on the canvas, possibly empty. Resolve them with get_node."}},)"
              R"("additionalProperties":false,"$defs":{"NodeId":{"type":"integer","minimum":0}},"required":["nodeIds"],"title":"SelectionResult"})");
    EXPECT_EQ(jsonSchema<CreatePageSuccess>(),
              R"({"type":"object","properties":{"pageId":{"$ref":"#/$defs/PageId","description":"The new page. Works directly as parentId in apply_changes create_object ops."}},)"
              R"("additionalProperties":false,"$defs":{"PageId":{"type":"integer","minimum":0}},"required":["pageId"],"title":"CreatePageSuccess"})");
    // The optional maxDepth is a choice between the number and null and is missing from required;
    // nodeId is a plain reference with its description beside it.
    EXPECT_EQ(jsonSchema<GetNodeParams>(),
              R"({"type":"object","properties":{"maxDepth":{"anyOf":[{"$ref":"#/$defs/int32_t"},{"type":"null"}],)"
              R"("description":"Optional recursion limit: 1 = the node alone, 2 = node plus direct children, 0 = up to 100 levels. Defaults to 4 levels when absent. Nodes with children cut off are marked \"truncated\": true."},)"
              R"("nodeId":{"$ref":"#/$defs/NodeId","description":"Root of the subtree to fetch. Use a rootNodeId from get_pages, or any nested node id seen in a previous get_node call."}},)"
              R"("additionalProperties":false,"$defs":{"NodeId":{"type":"integer","minimum":0},"int32_t":{"type":"integer","minimum":-2147483648,"maximum":2147483647}},)"
              R"("required":["nodeId"],"title":"GetNodeParams"})");
    EXPECT_EQ(jsonSchema<InstanceImageResult>(),
              R"({"type":"object","properties":{"hasImage":{"type":"boolean","description":"False when the item has no rendered image yet; then no image is attached and the remaining fields are zero."},)"
              R"("height":{"$ref":"#/$defs/int32_t","description":"Height of the attached PNG in pixels."},"width":{"$ref":"#/$defs/int32_t","description":"Width of the attached PNG in pixels."}},)"
              R"("additionalProperties":false,"$defs":{"int32_t":{"type":"integer","minimum":-2147483648,"maximum":2147483647}},"required":["hasImage","width","height"],"title":"InstanceImageResult"})");
}

// Which definitions each document keeps after single-use ones are folded in.
TEST(Schema, DefinitionsKeptAfterFolding)
{
    // The names have to be listed in sorted order, in which capitals come before small letters:
    // that is why double and int32_t stand last. An empty list also matches a document that has no
    // $defs at all.
    const std::pair<SchemaFunction, QStringList> expected[] = {
        {&jsonSchema<EmptyParams>, {}},
        {&jsonSchema<PagesResult>, {"NodeId", "PageId"}},
        {&jsonSchema<GetNodeParams>, {"NodeId", "int32_t"}},
        {&jsonSchema<NodeResult>, {"AssetId", "Node", "NodeId", "ObjectId", "Value", "double"}},
        {&jsonSchema<CreatePageParams>, {}},
        {&jsonSchema<CreatePageSuccess>, {"PageId"}},
        {&jsonSchema<ActivePageResult>, {"PageId"}},
        {&jsonSchema<SelectionResult>, {"NodeId"}},
        {&jsonSchema<ApplySuccess>, {"AssetId", "NodeId", "NodeIds"}},
        {&jsonSchema<NodeIdParams>, {"NodeId"}},
        {&jsonSchema<InstanceImageResult>, {"int32_t"}},
        {&jsonSchema<ListAssetsParams>, {}},
        {&jsonSchema<AssetsResult>, {"AssetId"}},
        {&jsonSchema<AssetIdParams>, {"AssetId"}},
        {&jsonSchema<AssetImageResult>, {"int32_t"}},
        {&jsonSchema<ApplyChangesParams>,
         {"AssetContent", "AssetId", "CreateKind", "CreatedObjects", "NodeId", "ObjectId", "Properties", "Value", "double"}},
    };
    for (const auto &[schema, definitions] : expected) {
        const std::string text = schema();
        const QJsonObject document = parsed(text);
        EXPECT_EQ(keys(document.value("$defs").toObject()), definitions) << text;
        // A second run has to give the same text, so nothing in it may depend on state left by the
        // first.
        EXPECT_EQ(text, schema()) << "generated twice, byte for byte";
    }
}

TEST(Schema, NodeResultRefersToNodeTwiceAndFoldsTheRest)
{
    const QJsonObject document = parsed(jsonSchema<NodeResult>());
    // The tree is a bare reference. Node has to remain a definition because its children refer
    // back to it, and a type that contains itself cannot be written out in place.
    EXPECT_EQ(document["properties"]["tree"].toObject(), QJsonObject({{"$ref", "#/$defs/Node"}}));
    const QJsonObject node = document["$defs"]["Node"].toObject();
    EXPECT_EQ(node["properties"]["children"].toObject(),
              QJsonObject({{"type", "array"}, {"items", QJsonObject({{"$ref", "#/$defs/Node"}})}}));
    // The kinds are a choice of constants, seven in all, with page_group last.
    EXPECT_EQ(node["properties"]["kind"]["oneOf"].toArray().size(), 7);
    EXPECT_EQ(node["properties"]["kind"]["oneOf"][6].toObject(),
              QJsonObject({{"title", "page_group"}, {"const", "page_group"}}));
    EXPECT_EQ(node["properties"]["properties"]["additionalProperties"].toObject(),
              QJsonObject({{"$ref", "#/$defs/Value"}}));
    // An optional member of a plain type lists null among its types, and truncated is accordingly
    // absent from the required names below.
    EXPECT_EQ(node["properties"]["truncated"]["type"].toArray(), QJsonArray({"boolean", "null"}));
    EXPECT_EQ(node["required"].toArray(),
              QJsonArray({"id", "displayName", "typeName", "kind", "properties", "children"}));
    EXPECT_FALSE(node["properties"]["id"].toObject().contains("description"));
    EXPECT_FALSE(node["properties"]["children"].toObject().contains("description"));

    const QJsonObject value = document["$defs"]["Value"].toObject();
    // Seven forms share five JSON types: Binding, AssetReference and PropertyObject are all
    // objects, so that type is named once.
    EXPECT_EQ(value["type"].toArray(), QJsonArray({"number", "string", "boolean", "object", "array"}));
    const QJsonArray forms = value["oneOf"].toArray();
    ASSERT_EQ(forms.size(), 7);
    QStringList titles;
    for (const QJsonValue &form : forms)
        titles << form["title"].toString();
    EXPECT_EQ(titles, QStringList({"bool", "double", "string", "Binding", "AssetReference", "PropertyObject", "numbers"}));
    EXPECT_EQ(forms[3].toObject(),
              parsed(R"({"type":"object","properties":{"object":{"$ref":"#/$defs/ObjectId"},"property":{"type":"string"}},"additionalProperties":false,"required":["object","property"],"title":"Binding"})"));
    EXPECT_EQ(forms[6].toObject(),
              parsed(R"({"type":"array","items":{"$ref":"#/$defs/double"},"title":"numbers"})"));
}

TEST(Schema, ValueIsTheSameTextInBothDocuments)
{
    // Cuts out the text of the Value definition. It relies on the sorted order, in which double
    // follows Value directly in both documents. If Value were missing, substr would throw and fail
    // the test.
    const auto valueText = [](const std::string &document) {
        const std::size_t start = document.find(R"("Value":{)");
        const std::size_t end = document.find(R"(,"double":)", start);
        return document.substr(start, end - start);
    };
    EXPECT_EQ(valueText(jsonSchema<NodeResult>()), valueText(jsonSchema<ApplyChangesParams>()));
    // The bounds are the finite range of a double, written with a capital E and all 17 digits.
    EXPECT_NE(jsonSchema<ApplyChangesParams>().find(R"("double":{"type":"number","minimum":-1.7976931348623157E308,"maximum":1.7976931348623157E308})"),
              std::string::npos);
}

TEST(Schema, OptionalMembers)
{
    // Two ways to say optional: a member of a shared type becomes anyOf with the reference and
    // null, a plain string gets the type list string and null. Neither is named in required.
    const QJsonObject activePage = parsed(jsonSchema<ActivePageResult>());
    EXPECT_EQ(activePage["properties"]["pageId"]["anyOf"].toArray(),
              QJsonArray({QJsonObject({{"$ref", "#/$defs/PageId"}}), QJsonObject({{"type", "null"}})}));
    EXPECT_EQ(activePage["required"].toArray(), QJsonArray({"displayName"}));
    const QJsonObject listAssets = parsed(jsonSchema<ListAssetsParams>());
    EXPECT_EQ(listAssets["properties"]["mimeSubtype"]["type"].toArray(), QJsonArray({"string", "null"}));
    EXPECT_EQ(listAssets["required"].toArray(), QJsonArray({"mimeType"}));
    EXPECT_FALSE(listAssets.contains("$defs"));

    const QJsonObject applySuccess = parsed(jsonSchema<ApplySuccess>());
    // Both lists of nodes refer to one shared NodeIds, whereas the entry type of assets is written
    // out in place.
    EXPECT_EQ(applySuccess["properties"]["created"]["$ref"].toString(), "#/$defs/NodeIds");
    EXPECT_EQ(applySuccess["properties"]["removed"]["$ref"].toString(), "#/$defs/NodeIds");
    EXPECT_EQ(applySuccess["properties"]["assets"]["items"]["required"].toArray(), QJsonArray({"ref", "assetId"}));
}

TEST(Schema, ChangeOperations)
{
    const std::string text = jsonSchema<ApplyChangesParams>();
    // The document is long, so only its beginning and its end are compared as text, and a failure
    // prints the first 300 characters.
    EXPECT_TRUE(text.starts_with(R"({"type":"object","properties":{"changes":{"type":"array","items":{"type":"object","oneOf":[{"type":"object","properties":{"children":{"$ref":"#/$defs/CreatedObjects","description":"Child object specs appended)"))
        << text.substr(0, 300);
    EXPECT_TRUE(text.ends_with(R"("required":["changes"],"title":"ApplyChangesParams"})"));
    const QJsonObject document = parsed(text);
    const QJsonArray operations = document["properties"]["changes"]["items"]["oneOf"].toArray();
    // The order counts: the checks below pick operations by index, such as 4 for set_property and
    // 12 for add_asset.
    const QStringList tags{"create_object", "create_object_before", "create_property_object", "remove_node",
                           "set_property", "reparent_node", "move_node_before", "remove_property",
                           "set_display_name", "change_to_frame", "change_to_exported_only_component",
                           "change_to_component", "add_asset", "update_asset", "remove_asset",
                           "set_asset_display_name"};
    // Asserted before the loop, which uses one index for both lists.
    ASSERT_EQ(operations.size(), tags.size());
    for (qsizetype i = 0; i < tags.size(); ++i) {
        const QJsonObject operation = operations[i].toObject();
        EXPECT_EQ(operation["title"].toString(), tags[i]);
        // The constant in op is what tells the operations apart, so it has to equal the title, and
        // op has to be required.
        EXPECT_EQ(operation["properties"]["op"].toObject(), QJsonObject({{"const", tags[i]}}));
        EXPECT_EQ(operation["required"].toArray().last().toString(), "op");
        // The default of true makes a missing additionalProperties fail as well, not only one that
        // allows more members.
        EXPECT_FALSE(operation["additionalProperties"].toBool(true));
    }
    EXPECT_EQ(operations[0]["required"].toArray(), QJsonArray({"typeName", "displayName", "parentId", "op"}));
    EXPECT_EQ(operations[4]["required"].toArray(), QJsonArray({"objectId", "name", "value", "op"}));
    EXPECT_EQ(operations[1]["properties"]["beforeSibling"]["$ref"].toString(), "#/$defs/ObjectId");
    EXPECT_EQ(operations[12]["properties"]["ref"]["type"].toArray(), QJsonArray({"string", "null"}));
    // Both operations have a children member, but each keeps a description of its own.
    EXPECT_NE(operations[2]["properties"]["children"]["description"], operations[0]["properties"]["children"]["description"]);

    const QJsonObject definitions = document["$defs"].toObject();
    // A list whose items refer back to the list itself, so objects can be nested to any depth.
    // Unlike create_object, an item needs no parentId, as its place in the list gives the parent.
    const QJsonObject createdObject = definitions["CreatedObjects"]["items"].toObject();
    EXPECT_EQ(createdObject["required"].toArray(), QJsonArray({"typeName", "displayName"}));
    EXPECT_EQ(createdObject["properties"]["kind"]["oneOf"].toArray().size(), 2);
    EXPECT_EQ(createdObject["properties"]["children"]["$ref"].toString(), "#/$defs/CreatedObjects");
    // Content is either a plain string or an object with a path; the two JSON types tell the forms
    // apart.
    EXPECT_EQ(definitions["AssetContent"].toObject(),
              parsed(R"({"type":["string","object"],"oneOf":[{"type":"string","title":"string"},{"type":"object","properties":{"path":{"type":"string","description":"Filesystem path to read the asset bytes from."}},"additionalProperties":false,"required":["path"],"title":"FilePath"}]})"));
}

TEST(ToolList, NineToolsInOrderWithTheirHints)
{
    // The text must be the same on a repeated call and for either value of the argument.
    const std::string text = listTools(false);
    EXPECT_EQ(text, listTools(false));
    EXPECT_EQ(text, listTools(true));
    const QJsonArray tools = QJsonDocument::fromJson(QByteArray::fromStdString(text)).array();
    const QStringList names{"get_pages", "get_node", "create_page", "get_active_page", "get_selection",
                            "apply_changes", "get_instance_image", "list_assets", "get_asset_image"};
    // Asserted so that the loop does not index past the list; the order of the tools is part of
    // what is checked.
    ASSERT_EQ(tools.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QJsonObject tool = tools[i].toObject();
        EXPECT_EQ(tool.value("name").toString(), names[i]);
        EXPECT_EQ(tool.value("inputSchema")["type"].toString(), "object");
        EXPECT_EQ(tool.value("outputSchema")["type"].toString(), "object");
    }
    EXPECT_TRUE(text.starts_with(
        R"([{"name":"get_pages","title":"List pages","description":"Returns the pages in the project with their top-level nodes. Use create_page to add a new page. Always call this first to orient yourself in the project.","inputSchema":{"type":"object","properties":{},"additionalProperties":false,"title":"EmptyParams"},"outputSchema":{)"));
    // Hints that are not set are left out, but one set to false is written: the three texts cover
    // reading tools, changing ones that destroy nothing, and destructive ones.
    EXPECT_NE(text.find(R"(,"annotations":{"readOnlyHint":true,"openWorldHint":false}})"), std::string::npos);
    EXPECT_NE(text.find(R"(,"annotations":{"destructiveHint":false,"openWorldHint":false}})"), std::string::npos);
    EXPECT_NE(text.find(R"(,"annotations":{"destructiveHint":true,"openWorldHint":false}})"), std::string::npos);
    EXPECT_NE(text.find("either every op commits, or \u2014 on any failure"), std::string::npos);
}

TEST(ToolRecords, ErrorAnswersAndContentItems)
{
    // Only a string under error at the top level marks an error: null, an object, broken JSON and
    // empty text do not. Of two error members the last one counts, so "a" followed by null is no
    // error and null followed by "a" is one. The nested error in the last case does not hide the
    // outer one.
    const std::pair<const char *, bool> cases[] = {
        {R"({"error":"Tool not found"})", true}, {R"({"error":null})", false},
        {R"({"error":{"code":1}})", false},      {R"({"pages":[]})", false},
        {"[]", false},                           {R"({"error":"x")", false},
        {R"({"error":"a","error":null})", false}, {R"({"error":null,"error":"a"})", true},
        {"", false},                             {R"({"other":[1,{"error":2}],"error":"e"})", true},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(isToolError(text), expected) << text;

    // The newline in the message comes out as the two characters of its escape, since a raw line
    // break is not allowed in a JSON string.
    EXPECT_EQ(writeToolError("say \"hi\"\nnow"), R"({"error":"say \"hi\"\nnow"})");
    std::string item;
    ContentItem content;
    // Only type and text are set, and the members left unset do not appear in the output.
    content.type = "text";
    content.text = "t";
    writeContentItem(item, content);
    EXPECT_EQ(item, R"({"type":"text","text":"t"})");
    std::string annotations;
    // The writers append to the string they are given: two calls on the same one leave {} followed
    // by the second object. It also shows that no hint gives an empty object, while a hint set to
    // false is written.
    writeToolAnnotations(annotations, ToolAnnotations{});
    ToolAnnotations destructive;
    destructive.destructiveHint = false;
    writeToolAnnotations(annotations, destructive);
    EXPECT_EQ(annotations, R"({}{"destructiveHint":false})");
}

} // namespace
