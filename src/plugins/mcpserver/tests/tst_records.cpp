/*
 * Checks both directions between JSON text and the records of the tools. Reading fills a record
 * passed by the caller and returns an error or nothing, so a false result means success; the error
 * names a missing member separately from its description. Writing gives compact text that is
 * compared character by character. The tests go from flat arguments over the nested list of
 * changes to results.
 */
#include <mcpserver/records.h>

#include <gtest/gtest.h>

using namespace Mcp;

namespace {

TEST(Records, ArgumentsReadAsTheirRecord)
{
    NodeIdParams nodeParams;
    EXPECT_FALSE(readRecord(R"({"nodeId":12})", nodeParams));
    EXPECT_EQ(nodeParams.nodeId.value, 12);
    // A member the record does not have, or one given twice, would make the
    // call do what the client did not mean.
    const struct
    {
        const char *json;
        const char *description;
    } refused[] = {
        {R"({"nodeId":12,"extra":{"a":[1]}})", "'extra' is no member this tool takes: see its input schema"},
        {R"({"extra":1,"nodeId":12})", "'extra' is no member this tool takes: see its input schema"},
        {R"({"nodeId":12,"nodeId":13})", "the member 'nodeId' is given twice"},
        {R"({"nodeId":12,"node\u0049d":13})", "the member 'nodeId' is given twice"},
    };
    for (const auto &entry : refused) {
        NodeIdParams params;
        const auto error = readRecord(entry.json, params);
        ASSERT_TRUE(error) << entry.json;
        EXPECT_EQ(error->description, entry.description) << entry.json;
    }
    // A whole number may be written with an exponent: 1e2 is read as 100.
    EXPECT_FALSE(readRecord(R"({"nodeId":1e2})", nodeParams));
    EXPECT_EQ(nodeParams.nodeId.value, 100);
    // In turn: a leading zero is no JSON, 1.5 is not whole, 2147483648 is one above the largest
    // 32-bit integer, "1" is a string, and [] is no object. None of them lacks a member, so
    // missingMember stays empty.
    for (const char *bad : {R"({"nodeId":012})", R"({"nodeId":1.5})", R"({"nodeId":2147483648})", R"({"nodeId":"1"})", "[]"}) {
        NodeIdParams params;
        const auto error = readRecord(bad, params);
        ASSERT_TRUE(error) << bad;
        EXPECT_TRUE(error->missingMember.empty()) << bad;
        EXPECT_FALSE(error->description.empty()) << bad;
    }

    GetNodeParams nodeTree;
    const auto missing = readRecord("{}", nodeTree);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->missingMember, "nodeId");
    EmptyParams empty;
    EXPECT_FALSE(readRecord("{}", empty));

    ListAssetsParams assets;
    // A null given for an optional member counts the same as leaving it out.
    EXPECT_FALSE(readRecord(R"({"mimeType":"image","mimeSubtype":null})", assets));
    EXPECT_EQ(assets.mimeType, "image");
    EXPECT_FALSE(assets.mimeSubtype);
    EXPECT_FALSE(assets.nameFilter);
}

TEST(Records, ChangesAreToldApartByTheirOpAndValuesByTheirMembers)
{
    ApplyChangesParams params;
    // The second change carries its op last, so the kind of a change cannot depend on op being
    // read first.
    const auto error = readRecord(
        R"({"changes":[{"op":"set_property","objectId":3,"name":"x","value":{"asset":7}},)"
        R"({"objectId":3,"name":"y","value":{"object":4,"property":"width"},"op":"set_property"},)"
        R"({"op":"set_property","objectId":3,"name":"z","value":[1,2.5]},)"
        R"({"op":"add_asset","mimeType":"image","mimeSubtype":"png","displayName":"Logo","content":{"path":"/tmp/a.png"}},)"
        R"({"op":"create_object","typeName":"QtQuick.Text","displayName":"Title","parentId":2,"kind":"frame","children":[{"typeName":"QtQuick.Text","displayName":"T"}]}]})",
        params);
    // The description is evaluated only if the assertion fails, so the empty optional is not
    // dereferenced on success.
    ASSERT_FALSE(error) << error->description;
    ASSERT_EQ(params.changes.size(), 5u);
    // The members decide the type of a value: asset gives a reference, object with property a
    // binding, and an array a list of numbers.
    EXPECT_EQ(std::get<AssetReference>(std::get<SetProperty>(params.changes[0]).value).asset.value, 7);
    const Binding binding = std::get<Binding>(std::get<SetProperty>(params.changes[1]).value);
    EXPECT_EQ(binding.object.value, 4);
    EXPECT_EQ(binding.property, "width");
    EXPECT_EQ(std::get<std::vector<double>>(std::get<SetProperty>(params.changes[2]).value),
              (std::vector<double>{1, 2.5}));
    const AddAsset asset = std::get<AddAsset>(params.changes[3]);
    EXPECT_EQ(std::get<FilePath>(asset.content).path, "/tmp/a.png");
    EXPECT_FALSE(asset.ref);
    const CreateObject create = std::get<CreateObject>(params.changes[4]);
    EXPECT_EQ(create.kind, CreateKind::frame);
    ASSERT_TRUE(create.children);
    EXPECT_EQ(create.children->front().displayName, "T");
    EXPECT_FALSE(create.properties);
}

TEST(Records, ResultsLeaveAbsentOptionalsOut)
{
    Node child{NodeId{5}, "Child", "QtQuick.Text", NodeTraits::object, {{"text", Value{std::string("a\"b")}}}, {}, true};
    NodeResult result{Node{NodeId{4}, "Root", "QtQuick.Item", NodeTraits::frame, {{"x", Value{1.5}}}, {child}, std::nullopt}};
    // The child's empty list is still written as [], its truncated flag appears because it is set,
    // and the root's unset one is left out. The quote in a"b comes out escaped.
    EXPECT_EQ(writeRecord(result),
              R"({"tree":{"id":4,"displayName":"Root","typeName":"QtQuick.Item","kind":"frame","properties":{"x":1.5},)"
              R"("children":[{"id":5,"displayName":"Child","typeName":"QtQuick.Text","kind":"object","properties":{"text":"a\"b"},"children":[],"truncated":true}]}})");
    EXPECT_EQ(writeRecord(ActivePageResult{std::nullopt, "Home"}), R"({"displayName":"Home"})");
    EXPECT_EQ(writeRecord(ToolCallEvent{"get_pages", true}), R"({"tool_name":"get_pages","is_error":true})");
}

} // namespace
