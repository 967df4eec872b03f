// The designer tools called as tools/call calls them, over a project file.
#include "projectfixture.h"

#include <designercore/instances/puppetanswerhandler.h>

#include <mcpserver/toolcallqueue.h>
#include <mcpserver/tools.h>

#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <posthog/telemetry.h>
#include <systemstorage/builtinids.h>
#include <systemstorage/systemstorage.h>

#include <testsupport/imagebytes.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTimer>
#include <QUtf8StringView>

#include <sqlite/sqliteexception.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <thread>

#include <sys/stat.h>

using namespace McpTest;

namespace {

// Changes name a type together with its module. A bare name such as 'Text' is refused as unknown,
// as OnlyTheDesignersTypesAreCreated shows, while some error texts quote just the last part,
// 'RectangleShape'.
constexpr std::string_view Rectangle = "QtQuick.Shapes.DesignHelpers.RectangleShape";

// The default sides differ, 4 by 3, so that a test reading the size back notices width and height
// being swapped.
QByteArray pngBytes(int width = 4, int height = 3)
{
    return TestSupport::imageFileBytes(QSize(width, height), Qt::red);
}

std::string base64(const QByteArray &bytes)
{
    return bytes.toBase64().toStdString();
}

// Gives one create_object change as JSON text, without the list around it, so that callers can
// join several with commas. Nothing is escaped: `name` lands inside quotes as it is, which lets a
// test pass a JSON escape, and `properties` must already be a JSON object. The doubled braces are
// std::format's way of writing a single one.
std::string rectangle(int parent, std::string_view name, std::string_view properties = "{}",
                      std::string_view kind = "object")
{
    return std::format(R"({{"op":"create_object","typeName":"{}","displayName":"{}","parentId":{},"kind":"{}","properties":{}}})",
                       Rectangle, name, parent, kind, properties);
}

// Sets a variable for the length of a block. The destructor removes it and restores no earlier
// value, and just the pointer to the name is kept, so the name must outlive the object, as a
// string literal does.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const char *value)
        : m_name(name)
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment() { qunsetenv(m_name); }

private:
    const char *m_name;
};

// Adds two views of a page's top layers to the project fixture: rootNodeIds asks the tool,
// storedRoots asks the database. The tool may answer from what it kept between calls, so comparing
// the two shows whether that has gone stale.
class Tools : public ProjectFixture
{
protected:
    // The top-level layers get_pages lists for the page at the index.
    std::vector<int> rootNodeIds(int index = 0)
    {
        // The index is the page's place in the answer, not its id. An index past the end yields an
        // undefined JSON value and so an empty list, which looks the same as a page without
        // layers.
        std::vector<int> ids;
        for (const QJsonValue id : succeed("get_pages")["pages"][index]["rootNodeIds"].toArray())
            ids.push_back(id.toInt());
        return ids;
    }

    // What the file holds, read past the storage.
    std::vector<int> storedRoots(int page)
    {
        // The parent column holds the parent's id in its upper 32 bits, so page 3 is looked up as
        // 12884901888. The cast comes before the shift because an int cannot hold the result.
        // Layers with equal order indexes are told apart by their ids, the order the tool has to
        // give as well.
        std::vector<int> ids;
        for (const std::string &id : rows(std::format(
                 "SELECT id FROM nodes WHERE parent_id={} ORDER BY order_index, id", (long long)page << 32)))
            ids.push_back(std::stoi(id));
        return ids;
    }
};

TEST_F(Tools, WithoutAnOpenProjectEveryToolRefusesAndEachCallIsReported)
{
    // Keeps each event as its name, a space and the properties, so a whole report can be compared
    // as one string.
    struct Recorder final : TelemetryInterface
    {
        void capture(QStringView event, std::string properties) override
        {
            events.push_back(event.toString().toStdString() + " " + properties);
        }
        std::vector<std::string> events;
    } recorder;
    std::vector<std::string> &events = recorder.events;
    // The interface is global and points to a local object, so it has to be reset before this test
    // ends; otherwise later calls would report to a recorder that is gone.
    Telemetry::setTelemetryInterface(&recorder);
    access.open = false;
    for (std::string_view name : {"get_pages", "get_node", "apply_changes", "create_page", "get_active_page",
                                  "get_selection", "get_instance_image", "list_assets", "get_asset_image"}) {
        // The arguments are deliberately not JSON. The answer still speaks of the missing project,
        // which shows that the project is looked for before the arguments are read.
        const CallAnswer answer = call(name, "not even JSON");
        EXPECT_TRUE(answer.isError()) << name;
        EXPECT_EQ(answer.text(), R"({"error":"No project is open. Ask the user to open a project first."})");
        EXPECT_FALSE(answer.object.contains("structuredContent"));
    }
    // A name that is no tool gets its own error although no project is open, so the name is looked
    // up first. The next call differs from a real tool by one capital letter: names are compared
    // exactly.
    const CallAnswer unknown = call("get_projects");
    EXPECT_EQ(unknown.error(), "Tool not found: 'get_projects'");
    EXPECT_TRUE(unknown.isError());
    EXPECT_EQ(call("Get_pages").error(), "Tool not found: 'Get_pages'");
    Telemetry::setTelemetryInterface(nullptr);

    // Nine tools and two unknown names make eleven events. Index 9 is therefore the first unknown
    // one, and it is reported as "unknown", not with the name the client sent.
    ASSERT_EQ(events.size(), 11u);
    EXPECT_EQ(events.front(), R"(mcp_tool_called {"tool_name":"get_pages","is_error":true})");
    EXPECT_EQ(events[9], R"(mcp_tool_called {"tool_name":"unknown","is_error":true})");
}

TEST_F(Tools, ASuccessCarriesItsResultAsTextAndAsStructuredContent)
{
    // get_pages accepts a member it does not know, unlike the changes of apply_changes, where a
    // foreign member is an error. The result must arrive twice with equal content, and a success
    // leaves out `isError` instead of setting it to false.
    const CallAnswer answer = call("get_pages", R"({"unknown":[1,2]})");
    EXPECT_EQ(answer.text(), R"({"pages":[]})");
    EXPECT_EQ(answer.object["structuredContent"].toObject(), answer.result());
    EXPECT_FALSE(answer.object.contains("isError"));
    EXPECT_EQ(answer.content().size(), 1);
    EXPECT_EQ(answer.content().at(0).toObject().keys(), QStringList({"text", "type"}));
}

TEST_F(Tools, ParameterFailuresUseTheSharedTexts)
{
    // Three different causes get three texts: the member is absent, its value cannot be an id, or
    // it could be one but no node has it. The id 33554999 serves throughout these tests as one
    // that names nothing.
    EXPECT_EQ(call("get_node", "{}").error(), "Missing parameter 'nodeId': It is required.");
    EXPECT_EQ(call("get_node", R"({"nodeId":0})").error(), "Invalid parameter 'nodeId': It must be positive.");
    EXPECT_EQ(call("get_node", R"({"nodeId":33554999})").error(),
              "Invalid parameter 'nodeId': It does not name an existing node.");
    // Only the start of the text is compared where JSON of the wrong shape is given, because the
    // rest comes from the JSON reader.
    EXPECT_TRUE(call("get_node", "[]").error().startsWith("Cannot read the tool parameters: read_json error: "));
    EXPECT_TRUE(call("create_page", R"({"displayName":5})")
                    .error()
                    .startsWith("Cannot read the tool parameters: read_json error: "));
    EXPECT_EQ(call("list_assets", "{}").error(), "Missing parameter 'mimeType': It is required.");
    EXPECT_EQ(call("get_instance_image", R"({"nodeId":-1})").error(),
              "Invalid parameter 'nodeId': It must be positive.");
    // A page is a node with a valid id, so it passes the checks above and is refused later for its
    // kind.
    const int page = createPage("Home");
    EXPECT_EQ(call("get_instance_image", std::format(R"({{"nodeId":{}}})", page)).error(),
              "Invalid parameter 'nodeId': node is not an object");
}

TEST_F(Tools, PagesActivePageAndSelection)
{
    EXPECT_EQ(call("get_selection").text(), R"({"nodeIds":[]})");
    EXPECT_EQ(call("get_active_page").text(), R"({"displayName":""})");

    const int first = createPage("First");
    const int home = createPage("Home");
    // Each page created through the tool is one undo step, and the history lists the oldest first.
    EXPECT_EQ(history(), (std::vector<std::string>{"Create page 'First'", "Create page 'Home'"}));
    const QJsonArray pages = succeed("get_pages")["pages"].toArray();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[1].toObject(), QJsonObject({{"id", home}, {"name", "Home"}, {"rootNodeIds", QJsonArray()}}));

    const std::vector<int> ids = apply(rectangle(first, "A") + "," + rectangle(first, "B"));
    {
        DesignerCore::ProjectModelTransaction transaction(model, "Select");
        model.setActivePage(DesignerCore::NodeId{first});
        // The selection is handed over as B, then A, while the tool is expected to answer A, then
        // B. With the ids in document order here the test could not tell the two orders apart.
        const DesignerCore::NodeId selected[] = {DesignerCore::NodeId{ids[1]}, DesignerCore::NodeId{ids[0]}};
        model.replaceSelection(DesignerCore::NodeId{first}, selected);
    }
    EXPECT_EQ(call("get_active_page").text(), QString(R"({"pageId":%1,"displayName":"First"})").arg(first));
    // In the store's order.
    EXPECT_EQ(succeed("get_selection")["nodeIds"].toArray(), QJsonArray({ids[0], ids[1]}));
    EXPECT_EQ(succeed("get_pages")["pages"].toArray()[0].toObject()["rootNodeIds"].toArray(),
              QJsonArray({ids[0], ids[1]}));
}

TEST_F(Tools, GetNodeShowsTypesKindsValuesAndTheDepthLimit)
{
    const int page = createPage("Home");
    // The values are chosen to change or survive in a visible way: the colour comes back as
    // '#ffff0000', with its alpha written out, 120.5 stays a fraction, and the label's pixel size
    // of 12.9 comes back as 12, cut and not rounded.
    const int frame = apply(rectangle(page, "Frame", R"({"fillColor":"#ff0000","width":120.5,"visible":true})", "frame"))
                          .front();
    const int child = apply(std::format(
                                R"({{"op":"create_object","typeName":"QtQuick.Text","displayName":"Label","parentId":{},)"
                                R"("properties":{{"text":"Hi","horizontalAlignment":"AlignHCenter","font.pixelSize":12.9}}}})",
                                frame))
                          .front();

    const QJsonObject tree = node(frame);
    EXPECT_EQ(tree["typeName"].toString(), Rectangle);
    EXPECT_EQ(tree["kind"].toString(), "frame");
    EXPECT_EQ(tree["properties"].toObject(),
              QJsonObject({{"fillColor", "#ffff0000"}, {"width", 120.5}, {"visible", true}}));
    const QJsonObject text = tree["children"].toArray().at(0).toObject();
    EXPECT_EQ(text["id"].toInt(), child);
    EXPECT_EQ(text["typeName"].toString(), "QtQuick.Text");
    EXPECT_EQ(text["properties"].toObject(),
              QJsonObject({{"text", "Hi"}, {"horizontalAlignment", "AlignHCenter"}, {"font.pixelSize", 12}}));

    // A page has no type and no properties, yet the answer keeps both members, so a client can
    // read each node in the same way.
    const QJsonObject pageNode = node(page);
    EXPECT_EQ(pageNode["kind"].toString(), "page");
    EXPECT_EQ(pageNode["typeName"].toString(), "");
    EXPECT_EQ(pageNode["properties"].toObject(), QJsonObject());

    // Depth counts node levels; out-of-range depths read 100 levels.
    const QJsonObject alone = node(frame, 1);
    EXPECT_EQ(alone["children"].toArray(), QJsonArray());
    EXPECT_TRUE(alone["truncated"].toBool());
    EXPECT_FALSE(node(child, 1).contains("truncated"));
    for (int depth : {0, -3, 1000})
        EXPECT_EQ(node(page, depth)["children"].toArray()[0].toObject()["children"].toArray().size(), 1) << depth;
}

// The tree as ids, each node's children in brackets; "+" marks a node
// whose children the depth limit left out.
static std::string treeShape(const QJsonObject &node)
{
    // A frame 5 with the layers 6 and 7, where the children of 6 were cut off, reads "5[6+,7]".
    // Because the order of the children is part of the text, one string comparison covers ids,
    // nesting, order and truncation.
    std::string out = std::to_string(node["id"].toInt());
    if (node["truncated"].toBool())
        out += '+';
    const QJsonArray children = node["children"].toArray();
    if (children.isEmpty())
        return out;
    out += '[';
    for (qsizetype index = 0; index < children.size(); ++index)
        out += (index ? "," : "") + treeShape(children[index].toObject());
    return out + ']';
}

// Several parents on each level, children in an order their ids do not have.
TEST_F(Tools, GetNodeKeepsEachParentsChildrenInTheirOrderOnEveryLevel)
{
    const int page = createPage("Home");
    const int empty = createPage("Empty");
    const int a = apply(rectangle(page, "A", "{}", "frame")).front();
    const int b = apply(rectangle(page, "B", "{}", "frame")).front();
    const int a1 = apply(rectangle(a, "A1", "{}", "frame")).front();
    const int a2 = apply(rectangle(a, "A2")).front();
    const int b1 = apply(rectangle(b, "B1")).front();
    // Placed in front of B1 although made after it, so B's children must come back as B2, B1,
    // against the order of their ids.
    const int b2 = apply(std::format(R"({{"op":"create_object_before","typeName":"{}","displayName":"B2","beforeSibling":{}}})",
                                     Rectangle, b1))
                       .front();
    const int inner = apply(rectangle(a1, "Inner", "{}", "frame")).front();
    const int deep = apply(rectangle(inner, "Deep")).front();
    // B moves in front of A, which turns the order on the first level round as well. The gradient
    // belongs to A2 through its property, so the expected shapes below show A2 without children.
    apply(std::format(R"({{"op":"move_node_before","nodeId":{},"beforeSibling":{}}},)"
                      R"({{"op":"create_property_object","typeName":"QtQuick.Shapes.RadialGradient","objectId":{},)"
                      R"("propertyName":"fillGradient","displayName":"Glow"}})",
                      b, a, a2));

    // Without a given depth four levels are read: the page, A, A1 and Inner. Deep is on the fifth,
    // so Inner carries the mark here and loses it in the next line, where five levels are asked
    // for.
    EXPECT_EQ(treeShape(node(page)), std::format("{}[{}[{},{}],{}[{}[{}+],{}]]", page, b, b2, b1, a, a1, inner, a2));
    EXPECT_EQ(treeShape(node(page, 5)), std::format("{}[{}[{},{}],{}[{}[{}[{}]],{}]]", page, b, b2, b1, a, a1, inner, deep, a2));
    EXPECT_EQ(treeShape(node(a, 2)), std::format("{}[{}+,{}]", a, a1, a2));
    EXPECT_EQ(treeShape(node(deep)), std::to_string(deep));
    EXPECT_EQ(node(empty), QJsonObject({{"id", empty}, {"displayName", "Empty"}, {"typeName", ""}, {"kind", "page"},
                                        {"properties", QJsonObject()}, {"children", QJsonArray()}}));
}

// Nodes of another page made in between: neither a level nor the tree's
// properties lie in one run of ids.
TEST_F(Tools, GetNodeReadsEveryNodeWhenAnotherPagesNodesLieBetweenTheirIds)
{
    const int page = createPage("Home");
    const int other = createPage("Other");
    // Each layer gets a width of its own, in order of creation. X with 2 and X1 with 5 are on the
    // other page, so a read that takes a whole run of ids would bring in one of these numbers.
    const int a = apply(rectangle(page, "A", R"({"width":1})", "frame")).front();
    const int x = apply(rectangle(other, "X", R"({"width":2})", "frame")).front();
    const int b = apply(rectangle(page, "B", R"({"width":3})", "frame")).front();
    const int a1 = apply(rectangle(a, "A1", R"({"width":4})")).front();
    apply(rectangle(x, "X1", R"({"width":5})"));
    const int b1 = apply(rectangle(b, "B1", R"({"width":6})")).front();

    const QJsonObject tree = node(page);
    EXPECT_EQ(treeShape(tree), std::format("{}[{}[{}],{}[{}]]", page, a, a1, b, b1));
    const QJsonArray top = tree["children"].toArray();
    const auto width = [](const QJsonValue &each) { return each["properties"]["width"].toDouble(); };
    // Read in tree order, A, A1, B, B1, the widths are 1, 4, 3, 6. Values attached to the wrong
    // node would show as another order.
    EXPECT_EQ((std::vector<double>{width(top[0]), width(top[0]["children"][0]), width(top[1]),
                                   width(top[1]["children"][0])}),
              (std::vector<double>{1, 4, 3, 6}));
}

// A node kind outside the schema's names is reported as an error naming the
// node, not written as a number the client's schema check refuses.
TEST_F(Tools, AnUnknownNodeKindIsAnErrorNamingTheNode)
{
    const int page = createPage("Home");
    const int object = apply(rectangle(page, "A")).front();
    // Written by SQL because the tools offer no way to store such a kind. The page is then read,
    // not the object: one child that cannot be described fails the whole answer, and the text must
    // name the child so that the agent can avoid it.
    execute(std::format("UPDATE nodes SET traits=9 WHERE id={}", object));
    const CallAnswer answer = call("get_node", std::format(R"({{"nodeId":{}}})", page));
    EXPECT_TRUE(answer.isError());
    EXPECT_EQ(answer.error().toStdString(),
              std::format("Cannot read Node({}): its stored kind 9 is not one this tool knows. Read another node "
                          "instead.",
                          object));
}

// Names another program wrote into the file as bytes that are no UTF-8 are
// read with U+FFFD in their place, so the answer is still JSON and a result.
TEST_F(Tools, NamesThatAreNoUtf8InTheFileAreReadWithReplacementCharacters)
{
    const int page = createPage("Home");
    const int object = apply(rectangle(page, "A")).front();
    // The three bytes are an x, a byte that no UTF-8 text contains, and a z. Both the page and its
    // layer get the name, so that get_pages and get_node each have to deal with it.
    execute(std::format("UPDATE nodes SET display_name=CAST(X'78FF7A' AS TEXT) WHERE id IN ({}, {})", page, object));
    const QString replaced = QString::fromUtf8("x\xef\xbf\xbdz");
    for (const auto &[tool, arguments] : {std::pair{"get_node", std::format(R"({{"nodeId":{}}})", page)},
                                          std::pair{"get_pages", std::string("{}")}}) {
        // The tool is called directly, without the fixture's helper, because the raw bytes must be
        // examined before a JSON parser has had a chance to replace or reject them.
        const std::string answer = Mcp::callTool(commands, tool, arguments);
        ASSERT_TRUE(QUtf8StringView(answer).isValidUtf8()) << tool;
        const QJsonObject parsed = QJsonDocument::fromJson(QByteArray::fromStdString(answer)).object();
        EXPECT_FALSE(parsed["isError"].toBool()) << answer;
        ASSERT_TRUE(parsed.contains("structuredContent")) << answer;
    }
    EXPECT_EQ(node(page)["displayName"].toString(), replaced);
    EXPECT_EQ(node(page)["children"][0]["displayName"].toString(), replaced);
}

// The empty transaction is committed; the history keeps no entry for a
// commit that changed nothing, so undo does not stop at it.
TEST_F(Tools, AnEmptyChangeListAnswersThreeEmptyLists)
{
    createPage("Home");
    EXPECT_EQ(call("apply_changes", R"({"changes":[]})").text(), R"({"created":[],"assets":[],"removed":[]})");
    EXPECT_FALSE(model.isInTransaction());
    EXPECT_EQ(history(), std::vector<std::string>{"Create page 'Home'"});
}

// get_pages keeps a page's layers between calls and mends them after small
// changes; every way the file's layers change must show in the next call.
TEST_F(Tools, GetPagesShowsEachChangeToAPagesLayersInTheNextCall)
{
    const int page = createPage("Home");
    const int other = createPage("Other");
    EXPECT_EQ(rootNodeIds(), std::vector<int>{});
    // One call with three changes gives three ids, in the order of the changes. The reads after
    // each following step matter as much as the steps: each one leaves the tool with a list to
    // keep, which the next change then has to alter.
    const std::vector<int> drawn = apply(rectangle(page, "A") + "," + rectangle(page, "B") + "," + rectangle(page, "C"));
    const int a = drawn[0], b = drawn[1], c = drawn[2];
    EXPECT_EQ(rootNodeIds(), (std::vector<int>{a, b, c}));
    apply(std::format(R"({{"op":"remove_node","nodeId":{}}})", a));
    EXPECT_EQ(rootNodeIds(), (std::vector<int>{b, c}));
    model.undo();
    EXPECT_EQ(rootNodeIds(), (std::vector<int>{a, b, c}));
    model.redo();
    EXPECT_EQ(rootNodeIds(), (std::vector<int>{b, c}));
    apply(std::format(R"({{"op":"move_node_before","nodeId":{},"beforeSibling":{}}})", c, b));
    EXPECT_EQ(rootNodeIds(), (std::vector<int>{c, b}));

    // Into a frame, onto the other page, and in front of a layer there.
    const int frame = apply(rectangle(page, "Frame", "{}", "frame")).front();
    const int loose = apply(rectangle(other, "Loose")).front();
    EXPECT_EQ(rootNodeIds(1), std::vector<int>{loose});
    // The changes of one call run in order. C goes into the frame, B goes to the other page and
    // only then can B be put in front of the layer there. The first page is left with the frame
    // alone, and both pages have to be mended from one commit.
    apply(std::format(R"({{"op":"reparent_node","nodeId":{},"newParentId":{}}},)"
                      R"({{"op":"reparent_node","nodeId":{},"newParentId":{}}},)"
                      R"({{"op":"move_node_before","nodeId":{},"beforeSibling":{}}})",
                      c, frame, b, other, b, loose));
    EXPECT_EQ(rootNodeIds(), std::vector<int>{frame});
    EXPECT_EQ(rootNodeIds(1), (std::vector<int>{b, loose}));

    // More changes in one call than are mended.
    std::string many;
    // Eighty new layers and the frame make 81. The expected list is read from the database, since
    // the new ids are of no interest in themselves.
    for (int index = 0; index < 80; ++index)
        many += (index ? "," : "") + rectangle(page, "R");
    apply(many);
    EXPECT_EQ(rootNodeIds(), storedRoots(page));
    EXPECT_EQ(rootNodeIds().size(), 81u);

    {
        // Drawn, removed and moved, read inside the transaction, then taken
        // back: the rows changed before each read inside are put back too.
        using DesignerCore::NodeId;
        DesignerCore::ProjectModelTransaction transaction{model, "Draw"};
        DesignerCore::ObjectCreationRequest request;
        request.typeId = DesignerCore::TypeId{BuiltinIds::Type::RectangleShape};
        request.placement = DesignerCore::Placement::under(NodeId{other});
        request.displayName = "Taken back";
        model.createObjects(request);
        // Read inside the open transaction, so the tool sees rows that are not committed. The page
        // then holds B, Loose and the new layer, which is why index 2 below names the new one.
        const std::vector<int> drawnInside = rootNodeIds(1);
        ASSERT_EQ(drawnInside.size(), 3u);
        model.removeNode(NodeId{loose});
        const NodeId moved[] = {NodeId{frame}};
        model.moveNodesUnder(moved, NodeId{other});
        const NodeId front[] = {NodeId{drawnInside[2]}};
        model.moveNodesBefore(front, NodeId{b});
        // Loose is gone, the frame has come over from the first page and the new layer stands in
        // front of B. The first page has lost its frame, so 80 of its 81 layers remain.
        EXPECT_EQ(rootNodeIds(1), (std::vector<int>{drawnInside[2], b, frame}));
        EXPECT_EQ(rootNodeIds().size(), 80u);
        // After this the lists must be those from before the block, although the tool has answered
        // from the changed rows twice in between.
        transaction.rollback();
    }
    EXPECT_EQ(rootNodeIds(1), (std::vector<int>{b, loose}));
    EXPECT_EQ(rootNodeIds(), storedRoots(page));
    EXPECT_EQ(rootNodeIds().front(), frame);

    // Another program moves the loose layer in front of B.
    sqlite3 *program = nullptr;
    // A second connection to the same file plays the other program. The busy timeout lets it wait
    // up to ten seconds for a lock instead of failing at once.
    ASSERT_EQ(sqlite3_open(path.c_str(), &program), SQLITE_OK);
    sqlite3_busy_timeout(program, 10000);
    // One less than the smallest order index in the whole table puts the layer in front on
    // whatever page it lies.
    const std::string moveFront = std::format(
        "PRAGMA locking_mode=normal; UPDATE nodes SET order_index=(SELECT MIN(order_index) - 1 FROM nodes) WHERE id={}",
        loose);
    EXPECT_EQ(sqlite3_exec(program, moveFront.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(program);
    sqlite3_close(program);
    EXPECT_EQ(rootNodeIds(1), (std::vector<int>{loose, b}));

    // SQL on the program's own connection, outside the model: the same order
    // index as B, which the id then decides.
    execute(std::format("UPDATE nodes SET order_index=(SELECT order_index FROM nodes WHERE id={}) WHERE id={}", b,
                        loose));
    EXPECT_EQ(rootNodeIds(1), (std::vector<int>{b, loose}));
    // Moves B by SQL to the first page. Both pages are read afterwards, since one has to lose the
    // layer and the other has to gain it.
    execute(std::format("UPDATE nodes SET parent_id={} WHERE id={}", (long long)page << 32, b));
    EXPECT_EQ(rootNodeIds(1), std::vector<int>{loose});
    EXPECT_EQ(rootNodeIds(), storedRoots(page));
}

// Another program's commit that wrote no index page keeps the page's layers
// as read; every commit of it that changes them must show in the next call,
// also after a kept one, after the program's own edits and after the log
// began anew.
TEST_F(Tools, GetPagesShowsEachOfAnotherProgramsChangesToAPagesLayers)
{
    const int page = createPage("Home");
    const int other = createPage("Other");
    const std::vector<int> drawn = apply(rectangle(page, "A") + "," + rectangle(page, "B") + "," + rectangle(page, "C"));
    const int a = drawn[0], b = drawn[1], c = drawn[2];
    sqlite3 *program = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &program), SQLITE_OK);
    sqlite3_busy_timeout(program, 10000);
    ASSERT_EQ(sqlite3_exec(program, "PRAGMA locking_mode=normal", nullptr, nullptr, nullptr), SQLITE_OK);
    // No transaction is opened by hand, so SQLite commits each statement on its own, and each call
    // is one commit of the other program.
    const auto commit = [&](const std::string &sql) {
        ASSERT_EQ(sqlite3_exec(program, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(program);
    };
    const auto rename = [&](int node) { commit(std::format("UPDATE nodes SET display_name='Renamed' WHERE id={}", node)); };
    const auto under = [](int of) { return (long long)of << 32; };
    EXPECT_EQ(rootNodeIds(0), (std::vector<int>{a, b, c}));

    // A new name touches neither the parent nor the order, so the list has to stay as it was. The
    // node itself is read as well, to show that the commit did arrive.
    rename(a);
    EXPECT_EQ(rootNodeIds(0), (std::vector<int>{a, b, c}));
    EXPECT_EQ(node(a)["displayName"].toString(), "Renamed");
    commit(std::format("UPDATE nodes SET order_index=(SELECT MIN(order_index) - 1 FROM nodes) WHERE id={}", c));
    EXPECT_EQ(rootNodeIds(0), (std::vector<int>{c, a, b}));
    rename(b);
    EXPECT_EQ(rootNodeIds(0), (std::vector<int>{c, a, b}));
    // Takes A to the other page right after a rename that left the list alone. A tool that stopped
    // looking after such a commit would still show A here.
    commit(std::format("UPDATE nodes SET parent_id={} WHERE id={}", under(other), a));
    EXPECT_EQ(rootNodeIds(0), (std::vector<int>{c, b}));
    EXPECT_EQ(rootNodeIds(1), std::vector<int>{a});

    // The designer's own edit, mended, then the program's.
    apply(std::format(R"({{"op":"move_node_before","nodeId":{},"beforeSibling":{}}})", b, c));
    EXPECT_EQ(rootNodeIds(0), (std::vector<int>{b, c}));
    rename(c);
    EXPECT_EQ(rootNodeIds(0), (std::vector<int>{b, c}));
    // The id is one above the highest and the order index one above the largest, so the layer
    // comes last. Its id is chosen by the statement and therefore taken from the tool's answer;
    // the checks below pin the two layers before it.
    commit(std::format("INSERT INTO nodes(id, parent_id, order_index, traits, display_name) "
                       "SELECT MAX(id) + 1, {}, (SELECT MAX(order_index) + 1 FROM nodes), 4, 'Added' FROM nodes",
                       under(page)));
    const std::vector<int> added = rootNodeIds(0);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0], b);
    EXPECT_EQ(added[1], c);

    // The log written back into the file and begun anew.
    commit("PRAGMA wal_checkpoint(TRUNCATE)");
    rename(b);
    EXPECT_EQ(rootNodeIds(0), added);
    // Removes the layer added above. The order from before the insertion must be back, which also
    // shows that the emptied log is followed and not just tolerated.
    commit(std::format("DELETE FROM nodes WHERE id={}", added[2]));
    EXPECT_EQ(rootNodeIds(0), (std::vector<int>{b, c}));
    sqlite3_close(program);
}

// On a page whose layers fill many index pages, another program's moves,
// additions and layers taken to another page are mended from the file's log,
// also between the designer's own edits.
TEST_F(Tools, GetPagesFollowsAnotherProgramsChangesOnAPageOfManyLayers)
{
    const int page = createPage("Home");
    const int other = createPage("Other");
    {
        // One transaction around all 3000 creations makes them a single commit and a single undo
        // step; a commit for each would also make the setup much slower.
        DesignerCore::ProjectModelTransaction transaction{model, "Draw"};
        for (int index = 0; index < 3000; ++index) {
            DesignerCore::ObjectCreationRequest request;
            request.typeId = DesignerCore::TypeId{BuiltinIds::Type::RectangleShape};
            request.placement = DesignerCore::Placement::under(DesignerCore::NodeId{page});
            request.displayName = "Rectangle";
            model.createObjects(request);
        }
    }
    sqlite3 *program = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &program), SQLITE_OK);
    sqlite3_busy_timeout(program, 10000);
    ASSERT_EQ(sqlite3_exec(program, "PRAGMA locking_mode=normal", nullptr, nullptr, nullptr), SQLITE_OK);
    // The fixed seed gives the same picks on each run with the same standard library, so a failing
    // step can be repeated.
    std::mt19937 random(11);
    // The list must not be empty: its size less one is the upper bound, and for an empty list that
    // would wrap to a huge index.
    const auto anyOf = [&](const std::vector<int> &ids) {
        return ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random)];
    };
    // This first read gives the tool a list to keep before the changes start. Without it, the
    // first step would be a plain read and no mending.
    ASSERT_EQ(rootNodeIds(), storedRoots(page));
    std::vector<int> drawn = storedRoots(page);
    // Sorted for the binary search in the last case, which needs to tell the layers the model drew
    // from those the other program adds later.
    std::ranges::sort(drawn);
    for (int step = 0; step < 120; ++step) {
        const std::vector<int> layers = storedRoots(page);
        std::string sql;
        switch (step % 5) {
        case 0:
            sql = std::format("UPDATE nodes SET order_index=(SELECT MIN(order_index) - 1 FROM nodes) WHERE id={}",
                              anyOf(layers));
            break;
        case 1:
            // Half a step behind a picked layer, so the change falls somewhere inside the page's
            // order and not just at an end. The two picks may be the same layer, which then simply
            // moves on by half a step.
            sql = std::format("UPDATE nodes SET order_index=(SELECT order_index FROM nodes WHERE id={}) + 0.5 "
                              "WHERE id={}",
                              anyOf(layers), anyOf(layers));
            break;
        // With 120 steps and five cases this one runs 24 times, each time taking one layer from
        // the first page to the second.
        case 2:
            sql = std::format("UPDATE nodes SET parent_id={} WHERE id={}", (long long)other << 32, anyOf(layers));
            break;
        case 3:
            sql = std::format("INSERT INTO nodes(id, parent_id, order_index, traits, display_name) SELECT MAX(id) + "
                              "1, {}, (SELECT order_index FROM nodes WHERE id={}) + 0.25, 4, 'Added' FROM nodes",
                              (long long)page << 32, anyOf(layers));
            break;
        default: {
            // The designer's own edit, of layers the model drew.
            std::vector<int> own;
            std::ranges::copy_if(layers, std::back_inserter(own),
                                 [&](int id) { return std::ranges::binary_search(drawn, id); });
            const int moved = anyOf(own);
            int before = anyOf(own);
            // Picks again until the two differ, so that the change never names a layer as its own
            // sibling. It ends because far more than two of the drawn layers stay on the page: 24
            // at most leave it.
            while (before == moved)
                before = anyOf(own);
            apply(std::format(R"({{"op":"move_node_before","nodeId":{},"beforeSibling":{}}})", moved, before));
        }
        }
        // The last case leaves the statement empty, as it has already made its change through the
        // tool.
        if (!sql.empty()) {
            ASSERT_EQ(sqlite3_exec(program, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(program);
        }
        // Checked after each step and not once at the end, because a wrong list could be put right
        // by a later full read. The step and its SQL are printed so that the cause can be seen.
        ASSERT_EQ(rootNodeIds(0), storedRoots(page)) << step << ": " << sql;
        ASSERT_EQ(rootNodeIds(1), storedRoots(other)) << step << ": " << sql;
    }
    sqlite3_close(program);
}

TEST_F(Tools, AFailingChangeTakesTheWholeCallBack)
{
    const int page = createPage("Home");
    const auto historyBefore = history();
    // The first change is valid and has drawn its layer when the second fails; the third is never
    // reached. The checks below want the layer gone and the history without an entry, so the call
    // is one unit. Changes are counted from 1 in the text.
    const CallAnswer answer = call(
        "apply_changes",
        std::format(R"({{"changes":[{},{{"op":"set_property","objectId":33554999,"name":"x","value":1}},)"
                    R"({{"op":"set_display_name","nodeId":{},"displayName":"Renamed"}}]}})",
                    rectangle(page, "Gone"),
                    page));
    EXPECT_TRUE(answer.isError());
    EXPECT_EQ(answer.error(),
              "Change 2 of 3 ('set_property') failed: Cannot set property 'x' on Object(33554999): no such object "
              "exists; it may have been removed, by the designer or another agent. Read the page again with get_node "
              "for the ids it holds now");
    EXPECT_EQ(succeed("get_pages")["pages"].toArray()[0].toObject()["rootNodeIds"].toArray(), QJsonArray());
    EXPECT_EQ(history(), historyBefore);
}

// Turns the database read-only while a change runs, so the commit that
// records the history entry fails.
class ReadOnlyOnCreation : public DesignerCore::ProjectModelObserver
{
public:
    explicit ReadOnlyOnCreation(Sqlite::SingleThreadedDatabase &database)
        : m_database(database)
    {}
    void nodesCreated(std::span<const DesignerCore::NodeId>) override { m_database.execute("PRAGMA query_only=1"); }

private:
    Sqlite::SingleThreadedDatabase &m_database;
};

TEST_F(Tools, AFailedCommitIsReportedWithTheStoragesMessageAndChangesNothing)
{
    const int page = createPage("Home");
    const auto historyBefore = history();
    ReadOnlyOnCreation readOnly(resources->projectDatabase());
    model.addObserver(&readOnly);
    const CallAnswer answer = call("apply_changes", "{\"changes\":[" + rectangle(page, "A") + "]}");
    model.removeObserver(&readOnly);
    execute("PRAGMA query_only=0");

    EXPECT_TRUE(answer.error().startsWith("Applying changes failed: ")) << answer.text().toStdString();
    EXPECT_TRUE(answer.error().contains("The project file is read-only")) << answer.text().toStdString();
    EXPECT_FALSE(model.isInTransaction());
    EXPECT_EQ(succeed("get_pages")["pages"].toArray()[0].toObject()["rootNodeIds"].toArray(), QJsonArray());
    EXPECT_EQ(history(), historyBefore);
    // The failed commit must leave no half-open state behind: the same page takes a new layer
    // straight away.
    EXPECT_EQ(apply(rectangle(page, "B")).size(), 1u);
}

// The designer drags a value: the first step commits plainly, each later one
// folds into the step before. An agent's call that lands between two steps
// must stay an undo step of its own, and the drag's undo must not take it.
TEST_F(Tools, AnAgentsCallBetweenTwoStepsOfADragStaysItsOwnUndoStep)
{
    using DesignerCore::ProjectModelTransaction;
    const int page = createPage("Home");
    const DesignerCore::NodeId pageNode{page};
    model.transact("Drag", [&] { model.setDisplayName(pageNode, "One"); });
    apply(std::format(R"({{"op":"set_display_name","nodeId":{},"displayName":"Agent"}})", page));
    // Asks to be folded into the step before it. That step is now the agent's and not the drag's
    // first one, so a separate "Drag" entry is expected and the history holds four.
    model.transact("Drag", [&] { model.setDisplayName(pageNode, "Two"); }, ProjectModelTransaction::Commit::Merged);

    EXPECT_EQ(history(), (std::vector<std::string>{"Create page 'Home'", "Drag", "Apply 1 changes", "Drag"}));
    // The first undo takes back "Two" and has to stop at the agent's name; the second takes back
    // the agent's and shows the drag's first value. Folding into the wrong step would skip one of
    // them.
    model.undo();
    EXPECT_EQ(rows("SELECT display_name FROM nodes"), std::vector<std::string>{"Agent"});
    model.undo();
    EXPECT_EQ(rows("SELECT display_name FROM nodes"), std::vector<std::string>{"One"});
}

// A canvas drag keeps its transaction open from press to release; an agent's
// call meanwhile is refused without touching the drag, and the designer is not
// told of a save that never failed.
TEST_F(Tools, AnAgentsCallDuringAnOpenDragIsRefusedAndTheDragGoesOn)
{
    const int page = createPage("Home");
    std::vector<std::string> saveFailures;
    // The handler refers to the local list, so it is replaced by an empty one before the test
    // ends.
    model.setSaveFailureHandler([&](const std::exception &error) { saveFailures.emplace_back(error.what()); });
    DesignerCore::ProjectModelGesture drag{model};
    // From here the gesture's transaction is open until the commit below, and the rename is
    // written inside it. Both calls arrive in between, which is what makes them fail.
    drag.begin();
    model.setDisplayName(DesignerCore::NodeId{page}, "Dragged");

    const CallAnswer answer = call("apply_changes", "{\"changes\":[" + rectangle(page, "A") + "]}");
    const CallAnswer pageAnswer = call("create_page", R"({"displayName":"Other"})");

    EXPECT_EQ(answer.error().toStdString(),
              "Applying changes failed: another change to the project is still in progress, such as a drag on "
              "the canvas; try again once it has ended");
    EXPECT_TRUE(pageAnswer.isError());
    // The message is only built when the check fails, so front() is not reached for an empty list.
    EXPECT_TRUE(saveFailures.empty()) << saveFailures.front();
    EXPECT_TRUE(model.isInTransaction());
    drag.commit("Drag");
    model.setSaveFailureHandler({});
    EXPECT_EQ(history(), (std::vector<std::string>{"Create page 'Home'", "Drag"}));
    EXPECT_EQ(rows("SELECT display_name FROM nodes"), std::vector<std::string>{"Dragged"});
}

// The counters start above the ids the file holds when it opens; an undo or
// a redo after that can put back rows with higher ids, which the next
// creation must not be handed again.
TEST_F(Tools, IdsThatAReplayPutsBackAfterReopeningAreNotHandedOutAgain)
{
    const std::string png = base64(pngBytes());
    const auto addAsset = [&](std::string_view name) {
        return std::format(R"({{"op":"add_asset","mimeType":"image","mimeSubtype":"png","displayName":"{}","content":"{}"}})",
                           name, png);
    };
    const int page = createPage("Home");
    const int removed = apply(rectangle(page, "Removed")).front();
    const int asset = succeed("apply_changes", "{\"changes\":[" + addAsset("Logo") + "]}")["assets"][0]["assetId"].toInt();
    // Both removals go into one call and so into one undo step. The single undo after reopening
    // can then bring back the layer and the asset together.
    apply(std::format(R"({{"op":"remove_node","nodeId":{}}},{{"op":"remove_asset","assetId":{}}})", removed, asset));
    const int undone = apply(rectangle(page, "Undone")).front();
    model.undo();
    // By now the file holds neither the removed layer nor the undone one, so counters derived from
    // its rows start low when it opens again. The history is still there, and replaying it is what
    // brings the higher ids back.
    close();
    open();

    model.redo(); // the last rectangle comes back and goes again
    model.undo();
    model.undo(); // the removal: the first rectangle and the asset are back
    const QJsonObject created = succeed(
        "apply_changes", "{\"changes\":[" + rectangle(page, "New") + "," + addAsset("New logo") + "]}");
    const int object = created["created"][0].toInt();
    const int newAsset = created["assets"][0]["assetId"].toInt();
    // The undone layer has no row at this point, yet its id must not be used again: the redo above
    // put it back for a moment, and that has to raise the counter. The removed asset's row is
    // back, so a second one with its id would collide.
    EXPECT_GT(object, undone);
    EXPECT_GT(newAsset, asset);
    EXPECT_EQ(rows("SELECT display_name FROM nodes ORDER BY id"),
              (std::vector<std::string>{"Home", "Removed", "New"}));
    EXPECT_EQ(rows("SELECT display_name FROM asset ORDER BY id"), (std::vector<std::string>{"Logo", "New logo"}));
}

TEST_F(Tools, TheChangeListIsReadWholeBeforeAnythingRuns)
{
    const int page = createPage("Home");
    // The two valid changes stand in front, so a tool that ran changes while reading them would
    // have drawn two layers before it met the bad one. The op differs from a known one by its
    // capital letter alone.
    const CallAnswer unknown = call(
        "apply_changes",
        std::format(R"({{"changes":[{},{},{{"op":"Remove_node","nodeId":1}}]}})", rectangle(page, "A"),
                    rectangle(page, "B")));
    EXPECT_TRUE(unknown.error().startsWith("Invalid parameter 'changes': change 3 of 3 has the unknown op"));
    EXPECT_TRUE(unknown.error().endsWith(
        "supported types: create_object, create_object_before, create_property_object, remove_node, set_property, "
        "reparent_node, move_node_before, remove_property, set_display_name, change_to_frame, "
        "change_to_exported_only_component, change_to_component, add_asset, update_asset, remove_asset, "
        "set_asset_display_name. Nothing was applied."))
        << unknown.error().toStdString();
    EXPECT_EQ(call("apply_changes", "{}").error(), "Missing parameter 'changes': It is required.");
    // A member missing inside a change is reported in the same words as one missing from the call
    // itself, without the number of the change.
    EXPECT_EQ(call("apply_changes", R"({"changes":[{"op":"create_object","displayName":"A","parentId":3}]})").error(),
              "Missing parameter 'typeName': It is required.");
    EXPECT_TRUE(call("apply_changes", R"({"changes":{}})").error().startsWith("Invalid parameter 'changes': read_json error: "));
    EXPECT_EQ(succeed("get_pages")["pages"].toArray()[0].toObject()["rootNodeIds"].toArray(), QJsonArray());
}

// How one element of the list is recognised and read. A change must name
// its op and hold only that op's members: one that does not is refused with
// its index, and nothing of the call runs.
TEST_F(Tools, ChangesAreReadByTheirOpAndHoldOnlyItsMembers)
{
    const int page = createPage("Home");
    const int kept = apply(rectangle(page, "Kept")).front();
    struct Case
    {
        std::string change;
        std::string answer; // the error, or what a successful read then fails with
    };
    // An expected answer that begins with this text is not compared as a whole, because the JSON
    // reader adds words of its own. The loop below splits it off and looks for the rest anywhere
    // in the error.
    const std::string invalid = "Invalid parameter 'changes': read_json error: ";
    const std::string second = "Invalid parameter 'changes': change 2 of 2 ";
    const std::string operations =
        "create_object, create_object_before, create_property_object, remove_node, set_property, reparent_node, "
        "move_node_before, remove_property, set_display_name, change_to_frame, change_to_exported_only_component, "
        "change_to_component, add_asset, update_asset, remove_asset, set_asset_display_name";
    const std::string noOp = second + "has no \"op\": name what it does, one of " + operations + ". Nothing was applied.";
    const std::string rest = ". Nothing was applied.";
    // The first entry is well formed, with its op in second place, and fails only when it runs;
    // that shows the order of members does not matter. The others fail while being read: without
    // an op, with an unknown one, with a member of another op, with an unknown or doubled member,
    // or with a value of the wrong kind, such as 5.0 for an id.
    const std::vector<Case> cases = {
        {R"({"nodeId":7,"op":"remove_node"})", "Change 2 of 2 ('remove_node') failed: Cannot remove node Node(7): it does not exist"},
        {std::format(R"({{"nodeId":{}}})", kept), noOp},
        {R"({"objectId":0,"name":"x"})", noOp},
        {"{}", noOp},
        {R"({"op":"Remove_node","nodeId":1})", second + "has the unknown op \"Remove_node\"; supported types: " + operations + rest},
        {R"({"op":5,"nodeId":1})", second + "has the unknown op 5; supported types: " + operations + rest},
        {R"({"op":"set_property","typeName":"x","objectId":0,"name":"x","value":true})",
         second + "('set_property') has the member 'typeName', which belongs to another op; set_property takes objectId, "
                  "name, value" + rest},
        {std::format(R"({{"op":"set_display_name","nodeId":{},"displayName":"B","parentId":3}})", kept),
         second + "('set_display_name') has the member 'parentId', which belongs to another op; set_display_name takes "
                  "nodeId, displayName" + rest},
        {R"({"op":"remove_node","nodeId":7,"dryRun":true})",
         invalid + "'dryRun' is no member this tool takes: see its input schema"},
        {R"({"op":"remove_node","nodeId":7,"nodeId":8})", invalid + "the member 'nodeId' is given twice"},
        {R"({"op":"reparent_node","nodeId":5})", "Missing parameter 'newParentId': It is required."},
        {R"({"op":"create_object","typeName":"A","displayName":"A","parentId":3,"kind":"Frame"})", invalid + "unexpected_enum"},
        {R"({"op":"set_property","objectId":5,"name":"x","value":null})", invalid + "no_matching_variant_type"},
        {R"({"op":"set_property","objectId":5,"name":"x","value":{"a":1}})",
         second + "gives 'x' the value {\"a\":1}, which is no property value: write a boolean, a number, a string, an "
                  "array of numbers, an asset reference {\"asset\": <id>} or a binding {\"object\": <id>, \"property\": "
                  "\"<name>\"}" + rest},
        {std::format(R"({{"op":"create_object","typeName":"{}","displayName":"Deep","parentId":{},"kind":"frame",)"
                     R"("children":[{{"typeName":"T","displayName":"C","properties":{{"width":{{}}}}}}]}})",
                     Rectangle, page),
         second + "gives 'width' the value {}, which is no property value: write a boolean, a number, a string, an "
                  "array of numbers, an asset reference {\"asset\": <id>} or a binding {\"object\": <id>, \"property\": "
                  "\"<name>\"}" + rest},
        {R"({"op":"add_asset","mimeType":"image","mimeSubtype":"png","displayName":"A","content":5})",
         invalid + "no_matching_variant_type"},
        {R"({"op":"remove_node","nodeId":"5"})", invalid},
        {R"({"op":"remove_node","nodeId":5.0})", invalid},
    };
    const auto historyBefore = history();
    for (const Case &entry : cases) {
        // Each case comes second, behind a valid creation. The texts can therefore say "2 of 2",
        // and a layer named First on the page would betray that part of a refused call was run.
        const std::string changes = "{\"changes\":[" + rectangle(page, "First") + "," + entry.change + "]}";
        const std::string error = call("apply_changes", changes).error().toStdString();
        // An answer that is just the prefix leaves nothing to look for, so for those cases the
        // prefix alone is checked.
        if (entry.answer.starts_with(invalid))
            EXPECT_TRUE(error.starts_with(invalid) && error.contains(entry.answer.substr(invalid.size())))
                << entry.change << ": " << error;
        else
            EXPECT_EQ(error, entry.answer) << entry.change;
    }
    EXPECT_EQ(history(), historyBefore);
    EXPECT_EQ(succeed("get_pages")["pages"].toArray()[0].toObject()["rootNodeIds"].toArray(), QJsonArray({kept}));
}

TEST_F(Tools, PropertyValuesAreConvertedByThePropertysType)
{
    const int page = createPage("Home");
    const int shape = apply(rectangle(page, "Shape")).front();
    const int text = apply(std::format(R"({{"op":"create_object","typeName":"QtQuick.Text","displayName":"T","parentId":{}}})", page))
                         .front();
    const int picture = apply(std::format(R"({{"op":"create_object","typeName":"QtQuick.Image","displayName":"P","parentId":{}}})", page))
                            .front();
    // Taken before the cases run, so that the comparison after them shows a refused value that was
    // stored after all, also under a name that no case mentions.
    const QJsonObject before = node(shape)["properties"].toObject();
    const QJsonObject pictureBefore = node(picture)["properties"].toObject();

    struct Case
    {
        int object;
        std::string name;
        std::string value;
        std::string failure; // empty: succeeds
    };
    // The type of the property decides what a JSON value may become. A bool takes no number, not
    // even 1, an enumerator must match in case, and an object-valued property cannot be pointed at
    // an object. The dash pattern is the one entry that is taken.
    const std::vector<Case> cases = {
        {text, "font.pixelSize", "-3.7", "Cannot set 'font.pixelSize' to -3.7: it takes a whole number from 1 to 1000"},
        {shape, "visible", "1", "Cannot set a bool property from the number 1: write true or false instead"},
        {shape, "visible", "0.5", "Cannot set a bool property from the number 0.5: write true or false instead"},
        {text, "horizontalAlignment", R"("alignhcenter")", "'alignhcenter' is not an enumerator of 'Text.HAlignment'"},
        {shape, "fillGradient", R"({"nodeId":9})",
         "Cannot set a property to object Object(9): an object-valued property such as a shape's 'fillGradient' owns "
         "the object filling it, so create that object with a create_property_object op, and remove_property deletes "
         "it again"},
        {text, "wrapMode", R"("WordWrap")",
         "Cannot change property 'wrapMode' of 'Text': the designer cannot edit this property. Use one of the "
         "properties listed in the properties description, or a property this project declares."},
        {page, "x", "1", std::format("Cannot set property 'x' on Node({}): it is not an object", page)},
        {text, "nothing", "1", std::format("Cannot set property 'nothing' on Object({}): type 'Text' Type(489) has no "
                                           "such property",
                                           text)},
        // A binding names a property that is there; a url comes only from
        // an asset, so that an agent cannot have a file or an address read.
        {shape, "x", R"({"object":33554999,"property":"width"})",
         "Cannot bind 'x' to property 'width' of Object(33554999): no such object exists"},
        {shape, "x", std::format(R"({{"object":{},"property":"nothing"}})", text),
         std::format("Cannot bind 'x' to property 'nothing' of Object({}): type 'Text' Type(489) has no such property",
                     text)},
        {picture, "source", R"("file:///etc/passwd")",
         "Cannot set a url property from the string 'file:///etc/passwd': name an asset instead"},
        {shape, "dashPattern", "[4,2]", ""},
    };
    // Each case is a call of its own, since a refused change takes its whole call back and the
    // cases would otherwise undo each other.
    for (const Case &entry : cases) {
        const CallAnswer answer = call("apply_changes",
                                       std::format(R"({{"changes":[{{"op":"set_property","objectId":{},"name":"{}","value":{}}}]}})",
                                                   entry.object, entry.name, entry.value));
        if (entry.failure.empty())
            EXPECT_FALSE(answer.isError()) << entry.name << ": " << answer.text().toStdString();
        else
            EXPECT_EQ(answer.error().toStdString(), "Change 1 of 1 ('set_property') failed: " + entry.failure);
    }
    // Just the dash pattern may differ from what was read before the loop.
    QJsonObject expected = before;
    expected["dashPattern"] = QJsonArray({4, 2});
    EXPECT_EQ(node(shape)["properties"].toObject(), expected);
    EXPECT_EQ(node(picture)["properties"].toObject(), pictureBefore);

    // Entries apply in document order, a repeated name twice.
    const int twice = apply(rectangle(page, "Twice", R"({"width":1,"width":2})")).front();
    EXPECT_EQ(node(twice)["properties"].toObject()["width"].toDouble(), 2);
    // Both names are unknown, and the error must be about 'zzz', which stands first in the text
    // though not in the alphabet. A reader that sorts the members would report 'aaa'.
    EXPECT_TRUE(call("apply_changes", "{\"changes\":[" + rectangle(page, "Bad", R"({"zzz":1,"aaa":1})") + "]}")
                    .error()
                    .endsWith(QString("Cannot assign property 'zzz': type '%1' Type(397) has no such property")
                                  .arg(QString::fromUtf8(Rectangle.data(), Rectangle.size()))));

    {
        // While the variable is set, a property outside the designer's list can be changed. This
        // is the 'wrapMode' change that was refused in the cases above, and it is stored now.
        ScopedEnvironment all("ALLOW_ALL_MCP_TYPES", "");
        apply(std::format(R"({{"op":"set_property","objectId":{},"name":"wrapMode","value":"WordWrap"}})", text));
    }
    EXPECT_EQ(node(text)["properties"].toObject()["wrapMode"].toString(), "WordWrap");
}

// A value is checked against what its property takes before anything is
// stored: the inspector's field ranges, what the render process draws, and
// texts it can hold. The ends of each range are taken.
TEST_F(Tools, ValuesOutsideWhatThePropertyTakesAreRefusedAndNothingIsStored)
{
    const int page = createPage("Home");
    const int shape = apply(rectangle(page, "Shape")).front();
    const int text = apply(std::format(R"({{"op":"create_object","typeName":"QtQuick.Text","displayName":"T","parentId":{}}})", page))
                         .front();
    const int polygon = apply(std::format(R"({{"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.RegularPolygonShape",)"
                                          R"("displayName":"P","parentId":{}}})",
                                          page))
                            .front();
    const int star = apply(std::format(R"({{"op":"create_object","typeName":"QtQuick.Shapes.DesignHelpers.StarShape",)"
                                       R"("displayName":"S","parentId":{}}})",
                                       page))
                         .front();
    const int gradient = apply(std::format(R"({{"op":"create_property_object","typeName":"QtQuick.Shapes.LinearGradient",)"
                                           R"("objectId":{},"propertyName":"fillGradient","displayName":"G"}})",
                                           shape))
                             .front();
    // Five times 1048576 is 5242880 bytes, the number the expected error quotes. The limit is
    // 1048576, so the text is refused for its size alone.
    const std::string longText(5 * 1024 * 1024, 'a');

    struct Case
    {
        int object;
        std::string name;
        std::string value;
        std::string failure; // empty: taken
    };
    const std::string whole = "it takes a whole number from ";
    const std::string number = "it takes a number from ";
    // Where a range is tested at its end, the end itself is taken and a value beyond it is
    // refused: a width of 65535 goes in, -100 does not. A side count of 1000.5 is taken because it
    // is cut to 1000 first, as the check after the loop confirms.
    const std::vector<Case> cases = {
        {shape, "fillColor", R"("banana")",
         "Cannot set 'fillColor' to 'banana': it takes a colour such as '#ff0000', '#80ff0000' (alpha first) or a "
         "colour name such as 'red'"},
        {shape, "fillColor", R"("transparent")", ""},
        {shape, "width", "-100", "Cannot set 'width' to -100: " + number + "0 to 65535"},
        {shape, "width", "1e308", "Cannot set 'width' to 1e+308: " + number + "0 to 65535"},
        {shape, "width", "65535", ""},
        {shape, "height", "-1e9", "Cannot set 'height' to -1000000000: " + number + "0 to 65535"},
        {shape, "opacity", "7", "Cannot set 'opacity' to 7: " + number + "0 to 1"},
        {shape, "opacity", "1", ""},
        {shape, "rotation", "1e300", "Cannot set 'rotation' to 1e+300: " + number + "-65535 to 65535"},
        {shape, "strokeWidth", "-5", "Cannot set 'strokeWidth' to -5: " + number + "0 to 100"},
        {shape, "radius", "-20", "Cannot set 'radius' to -20: " + whole + "0 to 1000"},
        {shape, "dashPattern", "[4,-2]", "Cannot set 'dashPattern' to a list holding -2: its numbers must lie from 0 to 16777216"},
        {text, "font.pixelSize", "0", "Cannot set 'font.pixelSize' to 0: " + whole + "1 to 1000"},
        {text, "font.pixelSize", "-3", "Cannot set 'font.pixelSize' to -3: " + whole + "1 to 1000"},
        {text, "font.pixelSize", "100000", "Cannot set 'font.pixelSize' to 100000: " + whole + "1 to 1000"},
        {text, "font.pixelSize", "1", ""},
        {polygon, "sideCount", "1e7", "Cannot set 'sideCount' to 10000000: " + whole + "3 to 1000"},
        {polygon, "sideCount", "1000.5", ""},
        {star, "pointCount", "2", "Cannot set 'pointCount' to 2: " + whole + "3 to 1000"},
        {gradient, "x1", "16777217", "Cannot set 'x1' to 16777217: " + number + "-16777216 to 16777216"},
        {gradient, "x1", "-16777216", ""},
        {text, "text", R"("a\u0000b")", "Cannot set 'text' to 'a\\0b': it takes a text without NUL characters"},
        {text, "text", "\"" + longText + "\"", "Cannot set 'text' to a text of 5242880 bytes: it takes at most 1048576 bytes"},
    };
    const auto historyBefore = history();
    int taken = 0;
    for (const Case &entry : cases) {
        // Read anew for each case, because the entries that are taken change the same objects in
        // between.
        const QJsonObject before = node(entry.object)["properties"].toObject();
        const CallAnswer answer = call("apply_changes",
                                       std::format(R"({{"changes":[{{"op":"set_property","objectId":{},"name":"{}","value":{}}}]}})",
                                                   entry.object, entry.name, entry.value));
        if (entry.failure.empty()) {
            EXPECT_FALSE(answer.isError()) << entry.name << " " << entry.value << ": " << answer.text().toStdString();
            ++taken;
            continue;
        }
        EXPECT_EQ(answer.error().toStdString(), "Change 1 of 1 ('set_property') failed: " + entry.failure);
        // The value is shortened for the message, since one of them is five megabytes long.
        EXPECT_EQ(node(entry.object)["properties"].toObject(), before) << entry.name << " " << entry.value.substr(0, 20);
    }
    // Six of the cases are taken, and each is a call and an undo step of its own. The refused ones
    // must add nothing, so the history grows by exactly that number.
    EXPECT_EQ(history().size(), historyBefore.size() + taken);
    EXPECT_EQ(node(polygon)["properties"].toObject()["sideCount"].toInt(), 1000);

    // The same rules hold for the properties a new object is made with, and
    // for display names wherever one enters.
    const auto rootsBefore = succeed("get_pages")["pages"].toArray()[0].toObject()["rootNodeIds"].toArray();
    EXPECT_EQ(call("apply_changes", "{\"changes\":[" + rectangle(page, "Bad", R"({"opacity":7})") + "]}").error(),
              "Change 1 of 1 ('create_object') failed: Cannot set 'opacity' to 7: it takes a number from 0 to 1");
    // The JSON escape for a NUL character is passed on unread by C++ and turned into a real one by
    // the JSON reader. The name enters by three ways, a creation, a rename and a new page, and
    // must be refused on each.
    const std::string nulName = "Cannot set 'displayName' to 'a\\0b': it takes a text without NUL characters";
    EXPECT_EQ(call("apply_changes", "{\"changes\":[" + rectangle(page, "a\\u0000b") + "]}").error().toStdString(),
              "Change 1 of 1 ('create_object') failed: " + nulName);
    EXPECT_EQ(call("apply_changes",
                   std::format(R"({{"changes":[{{"op":"set_display_name","nodeId":{},"displayName":"a\u0000b"}}]}})", shape))
                  .error()
                  .toStdString(),
              "Change 1 of 1 ('set_display_name') failed: " + nulName);
    EXPECT_EQ(call("create_page", R"({"displayName":"a\u0000b"})").error().toStdString(), nulName);
    // One byte above the limit of 1024. A name is allowed far less than a text property, which may
    // have 1048576 bytes.
    EXPECT_EQ(call("create_page", "{\"displayName\":\"" + std::string(1025, 'n') + "\"}").error().toStdString(),
              "Cannot set 'displayName' to a text of 1025 bytes: it takes at most 1024 bytes");
    EXPECT_EQ(succeed("get_pages")["pages"].toArray().size(), 1);
    EXPECT_EQ(succeed("get_pages")["pages"].toArray()[0].toObject()["rootNodeIds"].toArray(), rootsBefore);
    EXPECT_EQ(node(shape)["displayName"].toString(), "Shape");
}

// A failure's text can quote what the agent sent: cut inside a character,
// or bytes that are no UTF-8 at all, the answer would not read as JSON and
// the failure would be taken for a result.
TEST_F(Tools, AFailureThatQuotesTheAgentsTextIsAnErrorInValidUtf8)
{
    const int page = createPage("Home");
    const int shape = apply(rectangle(page, "Shape")).front();
    // Each accented letter takes two bytes in UTF-8, so the forty make 80, enough for the quote to
    // be shortened.
    std::string accents;
    for (int i = 0; i < 40; ++i)
        accents += "\u00e9";
    // The first quote has the letter a and 62 bytes of accents, that is 31 whole letters and 63
    // bytes; one byte more would split the next accent. The second change holds two bytes that are
    // no UTF-8, so it is refused while being read and only the start of its text is known.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::format(R"({{"op":"set_property","objectId":{},"name":"fillColor","value":"a{}"}})", shape, accents),
         "Change 1 of 1 ('set_property') failed: Cannot set 'fillColor' to 'a" + accents.substr(0, 62)
             + "...': it takes a colour such as '#ff0000', '#80ff0000' (alpha first) or a colour name such as 'red'"},
        {std::format("{{\"op\":\"set_display_name\",\"nodeId\":{},\"displayName\":\"x\xff\xfey\"}}", shape),
         "Invalid parameter 'changes': read_json error: "},
    };
    const auto historyBefore = history();
    for (const auto &[change, failure] : cases) {
        // Calls the tool without the helper, to examine the raw answer. Valid UTF-8 comes first,
        // then the error mark in the parsed object, since an answer that does not parse would have
        // no mark at all.
        const std::string answer = Mcp::callTool(commands, "apply_changes", "{\"changes\":[" + change + "]}");
        EXPECT_TRUE(QUtf8StringView(answer).isValidUtf8()) << answer;
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(answer)).object();
        EXPECT_TRUE(object["isError"].toBool()) << answer;
        EXPECT_FALSE(object.contains("structuredContent")) << answer;
        const CallAnswer parsed{object};
        EXPECT_TRUE(parsed.error().startsWith(QString::fromStdString(failure))) << answer;
    }
    EXPECT_EQ(history(), historyBefore);
    EXPECT_EQ(node(shape)["displayName"].toString(), "Shape");
}

// Turns every write of new objects into the file system's refusal.
class WriteRefusedOnCreation : public DesignerCore::ProjectModelObserver
{
public:
    // Thrown from inside the change, after the model has made the node, so the error travels
    // through the open transaction and the layer has to vanish again.
    void nodesCreated(std::span<const DesignerCore::NodeId>) override { throw Sqlite::InputOutputCannotWrite(); }
};

// The storage's failures reach the agent as what happened and what to do,
// never as the name of an exception.
TEST_F(Tools, StorageFailuresAreToldAsTheirCause)
{
    const int page = createPage("Home");
    const auto rootsOf = [&] { return succeed("get_pages")["pages"].toArray()[0].toObject()["rootNodeIds"].toArray(); };
    // A million bytes stay just under the 1048576 a text may have, so the value check lets it
    // pass, while the database needs many new pages to store it.
    const std::string bigText = std::format(
        R"({{"op":"create_object","typeName":"QtQuick.Text","displayName":"Big","parentId":{},"properties":{{"text":"{}"}}}})",
        page,
        std::string(1000000, 'x'));

    // The file may not grow: the disk is full as far as SQLite can tell.
    const std::string pages = rows("SELECT page_count FROM pragma_page_count()").front();
    // The limit is set to the pages the file has now, so SQLite reports a full disk as soon as it
    // needs another one. It is raised again right after the call, before the next failure is
    // tried.
    rows("PRAGMA max_page_count=" + pages);
    const QString full = call("apply_changes", "{\"changes\":[" + bigText + "]}").error();
    rows("PRAGMA max_page_count=1073741823");
    EXPECT_TRUE(full.contains("The disk holding the project file is full. Nothing of this call was saved. Ask the "
                              "user to free disk space, then try again."))
        << full.toStdString();
    // The text must speak to the agent's user, so the C++ namespace of the exceptions may not
    // appear in it.
    EXPECT_FALSE(full.contains("Sqlite::")) << full.toStdString();
    EXPECT_EQ(rootsOf(), QJsonArray());

    WriteRefusedOnCreation refused;
    model.addObserver(&refused);
    const QString cannotWrite = call("apply_changes", "{\"changes\":[" + rectangle(page, "A") + "]}").error();
    model.removeObserver(&refused);
    EXPECT_TRUE(cannotWrite.contains("The project file could not be written or read: the disk or its file system "
                                     "refused it (it may be read-only, full or failing)."))
        << cannotWrite.toStdString();
    EXPECT_EQ(rootsOf(), QJsonArray());

    // The file is deleted under the open project.
    std::filesystem::remove(path);
    const QString moved = call("apply_changes", "{\"changes\":[" + rectangle(page, "B") + "]}").error();
    EXPECT_TRUE(moved.contains("The project file was moved, renamed or deleted while it is open, so no change can be "
                               "saved to it. Nothing of this call was saved. Ask the user to reopen the project or "
                               "save it again."))
        << moved.toStdString();
}

// Another program cut the open file short or wrote over it: the agent used
// to hear that it was moved, renamed or deleted.
TEST_F(Tools, AFileAnotherProgramChangedIsToldAsWhatHappened)
{
    // Each entry pairs the words that the error must contain with the act that causes it. The
    // words are put into the sentence as they stand, so they have to read on after "The" and
    // before "by another program".
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"project file was cut short", [&] { std::filesystem::resize_file(path, 0); }},
        {"project file's log was deleted", [&] { std::filesystem::remove(path + "-wal"); }},
        {"project file was written over", [&] {
             // Of another size: the clock may not have moved since the last write.
             QFile file(QString::fromStdString(path));
             // An assertion that fails in here leaves just the lambda; the test goes on with the
             // call and then fails there too.
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             QByteArray bytes = file.readAll();
             bytes.append(QByteArray(4096, '\0'));
             ASSERT_TRUE(file.seek(0));
             ASSERT_EQ(file.write(bytes), bytes.size());
         }}};
    for (const auto &[how, change] : cases) {
        SCOPED_TRACE(how);
        // The case before has ruined its file, so each one starts with a new file. The project has
        // to be closed first, and the log and the shared memory file must go as well, since SQLite
        // would otherwise find them beside the new database.
        close();
        for (const char *suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
        open();
        const int page = createPage("Home");
        // Brings the page from the log into the database file, so that the file has content of its
        // own before it is cut, overwritten or parted from its log.
        resources->projectDatabase().walCheckpointFull();
        change();

        const QString error = call("apply_changes", "{\"changes\":[" + rectangle(page, "A") + "]}").error();

        EXPECT_EQ(error.toStdString(),
                  std::format("Applying changes failed: The {} by another program while it is open, so no change "
                              "can be saved to it. Nothing of this call was saved. Ask the user to close the project "
                              "and open it again.",
                              how));
    }
}

TEST(EditableProperties, EveryListedPropertyNamesADeclarationOfItsType)
{
    // The number is pinned, so a change to the set of editable properties shows up here and has to
    // be made in both places.
    EXPECT_EQ(Mcp::editablePropertyCount(), 127u);
}

TEST_F(Tools, OnlyTheDesignersTypesAreCreated)
{
    const int page = createPage("Home");
    // This type exists and is spelled correctly, but it is not among those the designer offers.
    // The bare 'Text' further down fails in another way, as a type that cannot be found at all,
    // and the two texts must differ.
    const std::string plain = std::format(
        R"({{"op":"create_object","typeName":"QtQuick.Rectangle","displayName":"R","parentId":{}}})", page);
    EXPECT_EQ(call("apply_changes", "{\"changes\":[" + plain + "]}").error(),
              "Change 1 of 1 ('create_object') failed: Cannot create 'QtQuick.Rectangle': the designer cannot place or "
              "edit this type. Use one of the types listed in the typeName description, or a component of this project.");
    EXPECT_EQ(call("apply_changes",
                   std::format(R"({{"changes":[{{"op":"create_object","typeName":"Text","displayName":"R","parentId":{}}}]}})", page))
                  .error()
                  .toStdString(),
              std::format("Change 1 of 1 ('create_object') failed: Cannot create under Node({}): unknown type 'Text' "
                          "(Module(null))",
                          page));
    // A child's type is checked as the object's is.
    EXPECT_EQ(call("apply_changes",
                   std::format(R"({{"changes":[{{"op":"create_object","typeName":"{}","displayName":"R","parentId":{},)"
                               R"("kind":"frame","children":[{{"typeName":"Nothing.Here","displayName":"C"}}]}}]}})",
                               Rectangle, page))
                  .error()
                  .toStdString(),
              "Change 1 of 1 ('create_object') failed: Cannot create child: unknown type 'Nothing.Here'");
    {
        // The same change that was refused at the top of this test goes through while the variable
        // is set. The block ends its effect, so the checks below run under the normal rule again.
        ScopedEnvironment all("ALLOW_ALL_MCP_TYPES", "1");
        EXPECT_EQ(apply(plain).size(), 1u);
    }

    // A plain object holds nothing; a frame does.
    const int object = apply(rectangle(page, "Leaf")).front();
    EXPECT_TRUE(call("apply_changes", "{\"changes\":[" + rectangle(object, "Inner") + "]}")
                    .error()
                    .contains(QString("Node(%1) is an object and cannot contain an object.").arg(object)));
    // A parent that does not exist is told apart from one that may not hold children, so the agent
    // knows whether to read the page again or to choose another parent.
    EXPECT_EQ(call("apply_changes", "{\"changes\":[" + rectangle(33554999, "Inner") + "]}").error().toStdString(),
              std::format("Change 1 of 1 ('create_object') failed: Cannot create '{}': parent Node(33554999) does not "
                          "exist",
                          Rectangle));
}

TEST_F(Tools, AShapeIsCreatedWithItsGradientAndStopsInOneChange)
{
    const int page = createPage("Home");
    // The placeholder is filled by QString's arg and not by std::format, which would need each
    // brace of the JSON doubled. The two stops differ in their position alone, 0 and 1.
    const std::string stop = R"({"typeName":"QtQuick.GradientStop","displayName":"Stop","properties":{"position":%1,"color":"#ff00ff00"}})";
    const std::vector<int> created = apply(std::format(
        R"({{"op":"create_object","typeName":"{}","displayName":"Sky","parentId":{},"children":[)"
        R"({{"typeName":"QtQuick.Shapes.LinearGradient","displayName":"Fill","propertyName":"fillGradient",)"
        R"("properties":{{"y2":100}},"children":[{},{}]}}]}})",
        Rectangle,
        page,
        QString::fromStdString(stop).arg(0).toStdString(),
        QString::fromStdString(stop).arg(1).toStdString()));
    // Four objects are made, the shape, its gradient and two stops, but the answer lists just the
    // one the change names. The others are found by reading it.
    ASSERT_EQ(created.size(), 1u);

    const QJsonObject shape = node(created.front());
    EXPECT_EQ(shape["children"].toArray(), QJsonArray());
    // A gradient filling a property is not among the shape's children. The property's value
    // carries its id, and that id can be read like any other node.
    const int gradient = shape["properties"].toObject()["fillGradient"].toObject()["nodeId"].toInt();
    ASSERT_GT(gradient, 0);
    const QJsonObject fill = node(gradient);
    EXPECT_EQ(fill["typeName"].toString(), "QtQuick.Shapes.LinearGradient");
    // The gradient was made with children and is a frame for that reason. One made without them is
    // a plain object, as PlacementsComponentsAndBindings shows.
    EXPECT_EQ(fill["kind"].toString(), "frame");
    EXPECT_EQ(fill["properties"].toObject()["y2"].toDouble(), 100);
    ASSERT_EQ(fill["children"].toArray().size(), 2);
    EXPECT_EQ(fill["children"].toArray()[1].toObject()["properties"].toObject()["position"].toDouble(), 1);

    // A child property the holder does not have fails before anything exists.
    const CallAnswer wrong = call("apply_changes",
                                  std::format(R"({{"changes":[{{"op":"create_object","typeName":"{}","displayName":"S",)"
                                              R"("parentId":{},"children":[{{"typeName":"QtQuick.Shapes.LinearGradient",)"
                                              R"("displayName":"F","propertyName":"strokeGradient"}}]}}]}})",
                                              Rectangle,
                                              page));
    EXPECT_EQ(wrong.error().toStdString(),
              std::format("Change 1 of 1 ('create_object') failed: Cannot create 'QtQuick.Shapes.LinearGradient' in "
                          "property 'strokeGradient': type 'RectangleShape' Type(397) has no such property"));
}

TEST_F(Tools, StructureKindsAndNames)
{
    const int page = createPage("Home");
    const int frame = apply(rectangle(page, "Frame", "{}", "frame")).front();
    const int first = apply(rectangle(frame, "First")).front();
    const int second = apply(rectangle(frame, "Second")).front();
    const int loose = apply(rectangle(page, "Loose")).front();

    // An object is a leaf until it becomes a frame.
    EXPECT_TRUE(call("apply_changes",
                     std::format(R"({{"changes":[{{"op":"reparent_node","nodeId":{},"newParentId":{}}}]}})", loose, first))
                    .error()
                    .contains("is an object and cannot contain an object"));
    // The order matters: First must be a frame before Loose can move into it. Second is then put
    // in front of First and loses its name, which is allowed.
    apply(std::format(R"({{"op":"change_to_frame","objectId":{}}},{{"op":"reparent_node","nodeId":{},"newParentId":{}}},)"
                      R"({{"op":"move_node_before","nodeId":{},"beforeSibling":{}}},)"
                      R"({{"op":"set_display_name","nodeId":{},"displayName":""}})",
                      first, loose, first, second, first, second));
    QJsonObject tree = node(frame);
    EXPECT_EQ(tree["children"].toArray()[0].toObject()["id"].toInt(), second);
    EXPECT_EQ(tree["children"].toArray()[0].toObject()["displayName"].toString(), "");
    EXPECT_EQ(tree["children"].toArray()[1].toObject()["kind"].toString(), "frame");
    EXPECT_EQ(call("apply_changes", std::format(R"({{"changes":[{{"op":"change_to_frame","objectId":{}}}]}})", page))
                  .error()
                  .toStdString(),
              std::format("Change 1 of 1 ('change_to_frame') failed: node Object({}) is not an object", page));
    EXPECT_EQ(call("apply_changes", std::format(R"({{"changes":[{{"op":"change_to_component","objectId":{},"name":"Card"}}]}})", page))
                  .error()
                  .toStdString(),
              std::format("Change 1 of 1 ('change_to_component') failed: node Object({}) cannot be changed to a component",
                          page));

    const QJsonObject removed = succeed("apply_changes",
                                        std::format(R"({{"changes":[{{"op":"remove_node","nodeId":{}}}]}})", frame));
    // Removing the frame takes all below it: the frame, First, Second and Loose, which lies inside
    // First by now. The node that was named comes first in the list.
    EXPECT_EQ(removed["removed"].toArray().size(), 4);
    EXPECT_EQ(removed["removed"].toArray()[0].toInt(), frame);
    // An id of 0 stands for no node and is printed as null. It passes the reading of the change
    // and fails when the change runs, hence the prefix with the number of the change.
    EXPECT_EQ(call("apply_changes", R"({"changes":[{"op":"remove_node","nodeId":0}]})").error(),
              "Change 1 of 1 ('remove_node') failed: Cannot remove Node(null): it is not a valid node");
    EXPECT_EQ(call("apply_changes", R"({"changes":[{"op":"set_display_name","nodeId":0,"displayName":"x"}]})").error(),
              "Change 1 of 1 ('set_display_name') failed: Cannot set the display name of Node(null): it is not a valid "
              "node");
}

// Each move or insert in front of one layer halves the gap below it, so a
// run of them makes room again and again; the layers keep the order asked
// for, in one undo step.
TEST_F(Tools, ARunOfMovesAndInsertsInFrontOfOneLayerKeepsTheirOrder)
{
    constexpr int Count = 1000; // far more than the halvings one gap takes
    const int page = createPage("Home");
    const int frame = apply(rectangle(page, "Frame", "{}", "frame")).front();
    const int front = apply(rectangle(frame, "Front")).front();
    std::string created;
    for (int i = 0; i < Count; ++i)
        created += (i ? "," : "") + rectangle(frame, std::format("L{}", i));
    const std::vector<int> layers = apply(created);
    // A depth of 2 gives the frame and its children and nothing below them, which is all the order
    // needs.
    const auto childIds = [&] {
        std::vector<int> ids;
        for (const QJsonValue child : node(frame, 2)["children"].toArray())
            ids.push_back(child.toObject()["id"].toInt());
        return ids;
    };
    const std::vector<int> before = childIds();

    // Every seventh layer in turn goes in front of the front layer; after
    // every tenth move a new layer goes in front of the one just moved.
    std::string changes;
    std::vector<int> moved;
    for (int i = 0; i < Count; ++i) {
        // Seven and 1000 have no common factor, so the index visits each layer exactly once: 0, 7,
        // 14 and so on to 994, then 1, 8 and further.
        const int layer = layers[(i * 7) % Count];
        changes += std::format(R"({}{{"op":"move_node_before","nodeId":{},"beforeSibling":{}}})", i ? "," : "", layer,
                               front);
        moved.push_back(layer);
        if (i % 10 == 9) {
            changes += std::format(R"(,{{"op":"create_object_before","typeName":"{}","displayName":"N{}","beforeSibling":{}}})",
                                   Rectangle, i, layer);
            // The new layer belongs just before the one moved last, but its id is known only after
            // the call. A 0, which is no valid id, holds its place until then.
            moved.insert(moved.end() - 1, 0);
        }
    }
    const std::vector<int> inserted = apply(changes);
    ASSERT_EQ(inserted.size(), std::size_t(Count / 10));
    auto next = inserted.begin();
    // The ids come back in the order of the creations, which is also the order of the
    // placeholders, so they are filled from front to back. There are 100 of each, one for every
    // tenth of the 1000 moves.
    for (int &id : moved) {
        if (id == 0)
            id = *next++;
    }
    // Each move lands directly in front of this layer and so behind all earlier ones. The expected
    // order is therefore the order of the moves, with the front layer at the end.
    moved.push_back(front);
    EXPECT_EQ(childIds(), moved);

    // One undo has to take back 1000 moves and 100 creations, including whatever order indexes
    // were rewritten to make room.
    model.undo();
    EXPECT_EQ(childIds(), before);
}

TEST_F(Tools, PlacementsComponentsAndBindings)
{
    const int page = createPage("Home");
    const int frame = apply(rectangle(page, "Frame", "{}", "frame")).front();
    const int last = apply(rectangle(frame, "Last")).front();
    // Made second but placed before its sibling, so it must be the frame's first child.
    const int first = apply(std::format(R"({{"op":"create_object_before","typeName":"{}","displayName":"First","beforeSibling":{}}})",
                                        Rectangle, last))
                          .front();
    EXPECT_EQ(node(frame)["children"].toArray()[0].toObject()["id"].toInt(), first);

    const int gradient = apply(std::format(R"({{"op":"create_property_object","typeName":"QtQuick.Shapes.RadialGradient",)"
                                           R"("objectId":{},"propertyName":"fillGradient","displayName":"Glow"}})",
                                           last))
                             .front();
    EXPECT_EQ(node(last)["properties"].toObject()["fillGradient"].toObject(), QJsonObject({{"nodeId", gradient}}));
    EXPECT_EQ(node(gradient)["kind"].toString(), "object");
    // The error for a missing object speaks of the property, because the new gradient is to be
    // placed in a property of that object.
    EXPECT_EQ(call("apply_changes",
                   R"({"changes":[{"op":"create_property_object","typeName":"QtQuick.Shapes.RadialGradient","objectId":33554999,"propertyName":"fillGradient","displayName":"G"}]})")
                  .error(),
              "Change 1 of 1 ('create_property_object') failed: Cannot create 'QtQuick.Shapes.RadialGradient': "
              "Object(33554999) has no property 'fillGradient'");

    // Binds the x of one layer to the width of the other. It is read back in the form it was
    // written in, so an agent can copy a value from get_node into a change.
    apply(std::format(R"({{"op":"set_property","objectId":{},"name":"x","value":{{"object":{},"property":"width"}}}})",
                      first, last));
    EXPECT_EQ(node(first)["properties"].toObject()["x"].toObject(), QJsonObject({{"object", last}, {"property", "width"}}));

    const int component = apply(rectangle(page, "Card", "{}", "component")).front();
    EXPECT_EQ(node(component)["kind"].toString(), "component");
    // The same kind is accepted directly on the page a few lines above; inside a frame it is
    // refused.
    EXPECT_TRUE(call("apply_changes", "{\"changes\":[" + rectangle(frame, "Inner", "{}", "component") + "]}")
                    .error()
                    .contains("is a frame and cannot contain a component."));

    EXPECT_EQ(call("apply_changes",
                   std::format(R"({{"changes":[{{"op":"move_node_before","nodeId":{},"beforeSibling":33554999}}]}})", first))
                  .error(),
              "Change 1 of 1 ('move_node_before') failed: before-sibling Node(33554999) does not refer to an existing node");
}

TEST_F(Tools, AssetsAreCheckedStoredListedAndShown)
{
    const std::string png = base64(pngBytes());
    // A real PNG declared as JPEG. The type is found from the bytes, and the declaration must
    // agree with it.
    EXPECT_EQ(call("apply_changes",
                   std::format(R"({{"changes":[{{"op":"add_asset","mimeType":"image","mimeSubtype":"jpeg","displayName":"Logo","content":"{}"}}]}})",
                               png))
                  .error(),
              "Change 1 of 1 ('add_asset') failed: The asset content is an image/png image, but the asset is declared "
              "as image/jpeg");
    EXPECT_EQ(call("apply_changes",
                   R"({"changes":[{"op":"add_asset","mimeType":"image","mimeSubtype":"png","displayName":"L","content":"a*b"}]})")
                  .error(),
              "Change 1 of 1 ('add_asset') failed: The asset content is not valid base64");
    EXPECT_EQ(call("apply_changes",
                   std::format(R"({{"changes":[{{"op":"add_asset","mimeType":"image","mimeSubtype":"png","displayName":"L","content":"{}"}}]}})",
                               base64("just text")))
                  .error(),
              "Change 1 of 1 ('add_asset') failed: The asset content is not a supported image. Use a PNG, JPEG, SVG or "
              "WebP image");

    // Two assets are added in one call, one with a `ref`. It comes back with the new id, so the
    // agent can tell which asset is which.
    const QJsonObject added = succeed(
        "apply_changes",
        std::format(R"({{"changes":[{{"op":"add_asset","mimeType":"image","mimeSubtype":"png","displayName":"Company logo dark","content":"{}","ref":"a"}},)"
                    R"({{"op":"add_asset","mimeType":"image","mimeSubtype":"png","displayName":"Other","content":"{}"}}]}})",
                    png,
                    png));
    const QJsonArray assets = added["assets"].toArray();
    ASSERT_EQ(assets.size(), 2);
    EXPECT_EQ(assets[0].toObject()["ref"].toString(), "a");
    EXPECT_EQ(assets[1].toObject()["ref"].toString(), "");
    const int logo = assets[0].toObject()["assetId"].toInt();

    // The filter finds a part of the name regardless of case, so 'LOGO' matches 'Company logo
    // dark' and leaves out 'Other'. The two type arguments are exact instead: 'PNG' and 'Image'
    // find nothing.
    const QJsonArray listed = succeed("list_assets", R"({"mimeType":"image","nameFilter":"LOGO"})")["assets"].toArray();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].toObject(), QJsonObject({{"assetId", logo}, {"displayName", "Company logo dark"},
                                                 {"mimeType", "image"}, {"mimeSubtype", "png"}}));
    EXPECT_EQ(succeed("list_assets", R"({"mimeType":"image","mimeSubtype":"PNG"})")["assets"].toArray().size(), 0);
    EXPECT_EQ(succeed("list_assets", R"({"mimeType":"Image"})")["assets"].toArray().size(), 0);
    EXPECT_EQ(succeed("list_assets", R"({"mimeType":"image","mimeSubtype":null,"nameFilter":""})")["assets"].toArray().size(), 2);

    // The answer has two parts, the numbers as text and the picture itself. The picture is decoded
    // again, to show that it is a whole image of the stated 4 by 3 pixels.
    const CallAnswer image = call("get_asset_image", std::format(R"({{"assetId":{}}})", logo));
    EXPECT_EQ(image.text(), R"({"hasImage":true,"width":4,"height":3})");
    ASSERT_EQ(image.content().size(), 2);
    const QJsonObject item = image.content()[1].toObject();
    EXPECT_EQ(item["type"].toString(), "image");
    EXPECT_EQ(item["mimeType"].toString(), "image/png");
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(item["data"].toString().toLatin1())).size(), QSize(4, 3));
    EXPECT_EQ(call("get_asset_image", R"({"assetId":0})").error(),
              "Invalid parameter 'assetId': No asset with id Asset(null)");

    // In use by a property, the asset stays.
    const int page = createPage("Home");
    // The image refers to the asset in its source, and this reference is what makes the removal
    // below fail.
    const int picture = apply(std::format(R"({{"op":"create_object","typeName":"QtQuick.Image","displayName":"P","parentId":{},"properties":{{"source":{{"asset":{}}}}}}})",
                                          page, logo))
                            .front();
    EXPECT_EQ(node(picture)["properties"].toObject()["source"].toObject(), QJsonObject({{"asset", logo}}));
    EXPECT_EQ(call("apply_changes", std::format(R"({{"changes":[{{"op":"remove_asset","assetId":{}}}]}})", logo))
                  .error()
                  .toStdString(),
              std::format("Change 1 of 1 ('remove_asset') failed: Cannot remove asset Asset({}): it is still in use by "
                          "a property. Remove those references first.",
                          logo));
    // Both the id and the content are wrong. The missing asset is reported, so it is looked up
    // before the content is decoded.
    EXPECT_EQ(call("apply_changes", R"({"changes":[{"op":"update_asset","assetId":77,"content":"***"}]})").error(),
              "Change 1 of 1 ('update_asset') failed: Cannot update asset Asset(77): it does not exist");

    // New content must be of the type the asset was stored with.
    QByteArray jpeg;
    {
        // Qt encodes the same picture as a JPEG, so the two files differ in format and not in what
        // they show.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImage::fromData(pngBytes()).save(&buffer, "JPEG"));
    }
    const int photo = succeed("apply_changes",
                              std::format(R"({{"changes":[{{"op":"add_asset","mimeType":"image","mimeSubtype":"jpeg","displayName":"Photo","content":"{}"}}]}})",
                                          base64(jpeg)))["assets"]
                          .toArray()[0]
                          .toObject()["assetId"]
                          .toInt();
    // An update has no type of its own to declare, so the content is held against the one stored
    // with the asset. The line after it sends a JPEG, which is taken.
    EXPECT_EQ(call("apply_changes",
                   std::format(R"({{"changes":[{{"op":"update_asset","assetId":{},"content":"{}"}}]}})", photo, png))
                  .error(),
              "Change 1 of 1 ('update_asset') failed: The asset content is an image/png image, but the asset is "
              "declared as image/jpeg");
    apply(std::format(R"({{"op":"update_asset","assetId":{},"content":"{}"}})", photo, base64(jpeg)));
}

TEST_F(Tools, OnlyPngJpegSvgAndWebpAreAcceptedUnderTheirOwnSubtypes)
{
    const auto add = [&](const QByteArray &bytes, std::string_view subtype) {
        return call("apply_changes",
                    std::format(R"({{"changes":[{{"op":"add_asset","mimeType":"image","mimeSubtype":"{}","displayName":"F","content":"{}"}}]}})",
                                subtype, base64(bytes)))
            .error()
            .toStdString();
    };
    // Declared correctly as a GIF and still refused: the format itself is not accepted, however
    // honest the declaration.
    const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    EXPECT_EQ(add(gif, "gif"),
              "Change 1 of 1 ('add_asset') failed: The asset content is not a supported image. Use a PNG, JPEG, SVG or "
              "WebP image");
    // Without the plugin Qt cannot read SVG and the checks below would fail for a reason that has
    // nothing to do with the tool.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("svg")) << "the SVG image plugin is missing: run tools/setup";
    // The registered subtype of SVG is 'svg+xml'. The short form 'svg' is treated as a wrong
    // declaration, and the error names the right one.
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";
    EXPECT_EQ(add(svg, "svg"),
              "Change 1 of 1 ('add_asset') failed: The asset content is an image/svg+xml image, but the asset is "
              "declared as image/svg");
    EXPECT_EQ(add(svg, "svg+xml"), "");
}

TEST_F(Tools, AssetFilesAreReadOnlyWhenTheyAreRegularFilesWithinTheLimit)
{
    // Here the content is an object with a path and not a base64 string, so the program reads the
    // file by itself.
    const auto addFrom = [&](const QString &path) {
        return call("apply_changes",
                    std::format(R"({{"changes":[{{"op":"add_asset","mimeType":"image","mimeSubtype":"png","displayName":"F","content":{{"path":"{}"}}}}]}})",
                                path.toStdString()))
            .error()
            .toStdString();
    };

    const QString png = dir.filePath("picture.png");
    {
        QFile file(png);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes());
    }
    EXPECT_EQ(addFrom(png), "");

    const QString missing = dir.filePath("missing.png");
    EXPECT_EQ(addFrom(missing),
              "Change 1 of 1 ('add_asset') failed: Cannot read the asset content from '" + missing.toStdString() + "'");

    // A FIFO with no writer would block a plain open for ever.
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(addFrom(fifo),
              "Change 1 of 1 ('add_asset') failed: Cannot read the asset content from '" + fifo.toStdString() + "'");
    // A directory gets the same text as the missing file and the FIFO, so the agent hears that the
    // path cannot be used but not what lies there.
    EXPECT_EQ(addFrom(dir.path()),
              "Change 1 of 1 ('add_asset') failed: Cannot read the asset content from '" + dir.path().toStdString() + "'");

    // Sparse files: the size is refused before anything is read.
    const QString large = dir.filePath("large.png");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes());
        // 31 MiB are 32505856 bytes, and this is one more. Growing the file adds a hole behind the
        // picture's bytes, so it takes hardly any disk space and still begins as a proper PNG; at
        // exactly the limit it is therefore accepted.
        ASSERT_TRUE(file.resize(32505857));
    }
    EXPECT_EQ(addFrom(large),
              "Change 1 of 1 ('add_asset') failed: The file '" + large.toStdString() + "' is larger than 31 MiB");
    ASSERT_TRUE(QFile(large).resize(32505856));
    EXPECT_EQ(addFrom(large), "");
}

TEST_F(Tools, RenamesAndRemovals)
{
    const int page = createPage("Home");
    const int shape = apply(rectangle(page, "S", R"({"x":5})")).front();
    const QJsonObject added = succeed(
        "apply_changes",
        std::format(R"({{"changes":[{{"op":"add_asset","mimeType":"image","mimeSubtype":"png","displayName":"A","content":"{}"}}]}})",
                    base64(pngBytes())));
    const int asset = added["assets"].toArray()[0].toObject()["assetId"].toInt();

    // The shape has an x but never had a y. Removing a property that is not set is no error, so
    // the call succeeds as a whole and the shape ends without properties.
    apply(std::format(R"({{"op":"remove_property","objectId":{},"name":"x"}},{{"op":"remove_property","objectId":{},"name":"y"}},)"
                      R"({{"op":"set_asset_display_name","assetId":{},"displayName":"Renamed"}})",
                      shape, shape, asset));
    EXPECT_EQ(node(shape)["properties"].toObject(), QJsonObject());
    EXPECT_EQ(succeed("list_assets", R"({"mimeType":"image"})")["assets"].toArray()[0].toObject()["displayName"].toString(),
              "Renamed");

    EXPECT_EQ(call("apply_changes", R"({"changes":[{"op":"remove_property","objectId":0,"name":"x"}]})").error(),
              "Change 1 of 1 ('remove_property') failed: Cannot remove property 'x' from Object(null): it is not an object");
    EXPECT_EQ(call("apply_changes", R"({"changes":[{"op":"remove_asset","assetId":0}]})").error(),
              "Change 1 of 1 ('remove_asset') failed: Cannot remove asset Asset(null): it does not exist");
    EXPECT_EQ(call("apply_changes", R"({"changes":[{"op":"set_asset_display_name","assetId":999,"displayName":"X"}]})")
                  .error(),
              "Change 1 of 1 ('set_asset_display_name') failed: Cannot rename asset Asset(999): it does not exist");
    // A missing member is found while the list is read, so this text has no number of a change,
    // unlike the three before it, which fail when the change runs.
    EXPECT_EQ(call("apply_changes", R"({"changes":[{"op":"set_asset_display_name","assetId":4}]})").error(),
              "Missing parameter 'displayName': It is required.");
    apply(std::format(R"({{"op":"remove_asset","assetId":{}}})", asset));
    EXPECT_EQ(succeed("list_assets", R"({"mimeType":"image"})")["assets"].toArray().size(), 0);
}

// Rendered images reach the cache the way the rendering process's answers
// bring them: one pass through the program's answer side.
class InstanceImages : public ProjectFixture
{
protected:
    // Plays one pass of the rendering process for one node: an image, its bounds and, where given,
    // the two values that decide how it is composed. Colours stand in for real content, so a test
    // can tell from one pixel whose image lies there.
    void rendered(int node, QRectF bounds, QColor color, double ratio = 1, std::optional<double> z = {},
                  std::optional<bool> visible = {}, QSize pixels = {})
    {
        namespace Puppet = QmlPuppetCommunication;
        Instances::PuppetAnswerHandler answers;
        // Store and model must be set before the pass begins, and the image, the bounds and the
        // values must all arrive before it is finished, because the end of the pass is when they
        // are expected in the cache.
        answers.setStore(&resources->cacheStorage());
        answers.setModel(&model);
        answers.imageBatchStarted();
        // Without an explicit size the image gets the bounds times the ratio: 400 by 300 at a
        // ratio of 2 becomes 800 by 600. An explicit size lets a test claim huge bounds without
        // painting them.
        if (!pixels.isValid())
            pixels = QSize(int(bounds.width() * ratio), int(bounds.height() * ratio));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(color);
        answers.imageRendered(node, image);
        Puppet::Information information;
        information.boundingRect = bounds;
        answers.informationChanged(Puppet::InformationChanged{{{node, information}}});
        const auto key = [&](std::string_view name) {
            return Puppet::makePropertyKey(node, std::int32_t(SystemStorage::propertyDeclarationId(BuiltinIds::Type::Item, name)));
        };
        Puppet::ValuesChanged values;
        // A value that is not given is not sent at all, which differs from sending a default.
        if (z)
            values.values.push_back({key("z"), *z});
        if (visible)
            values.values.push_back({key("visible"), *visible});
        answers.valuesChanged(values);
        answers.imageBatchFinished();
        // The pass's images are in the cache's table once the pass ends, not
        // only when the project lets go of its cache.
        DesignerCore::ProjectCacheStorage table{resources->cacheStorage().database()};
        table.createData();
        // Reads the table through an object of its own, so the answer cannot come from what the
        // handler keeps in memory. An image with no width is null in Qt and must be missing from
        // the table too.
        EXPECT_EQ(table.fetchInstanceImage(DesignerCore::NodeId{node}).isNull(), image.isNull());
        answers.setStore(nullptr);
    }

    // The attached picture, or a null image.
    QImage picture(int node, QJsonObject *result = nullptr)
    {
        // What the next open shows: the cache's tables, nothing kept in memory.
        close();
        open();
        const CallAnswer answer = call("get_instance_image", std::format(R"({{"nodeId":{}}})", node));
        EXPECT_FALSE(answer.isError()) << answer.text().toStdString();
        // Filled before the picture is looked for, so a test can check the numbers also when no
        // image is attached.
        if (result)
            *result = answer.result();
        if (answer.content().size() < 2)
            return {};
        const QJsonObject item = answer.content()[1].toObject();
        EXPECT_EQ(item["mimeType"].toString(), "image/png");
        return QImage::fromData(QByteArray::fromBase64(item["data"].toString().toLatin1()), "PNG");
    }
};

TEST_F(InstanceImages, TheNodeIsComposedFromItsAndItsChildrensImages)
{
    const int page = createPage("Home");
    const int frame = apply(rectangle(page, "Frame", "{}", "frame")).front();
    // Below and Above come in this order in the tree, and Hidden is last. What decides the picture
    // is their z and their visibility: Below has a z of -1, and Hidden is sent as invisible.
    const std::vector<int> children = apply(rectangle(frame, "Below") + "," + rectangle(frame, "Above") + ","
                                            + rectangle(frame, "Hidden"));
    rendered(frame, {0, 0, 400, 300}, Qt::red, 2);
    rendered(children[0], {0, 0, 400, 150}, Qt::blue, 1, -1.0);
    rendered(children[1], {0, 150, 200, 150}, Qt::green, 1, 0.0);
    rendered(children[2], {200, 150, 200, 150}, Qt::yellow, 1, {}, false);

    QJsonObject result;
    const QImage image = picture(frame, &result);
    EXPECT_EQ(result, QJsonObject({{"hasImage", true}, {"width", 800}, {"height", 600}}));
    ASSERT_EQ(image.size(), QSize(800, 600));
    // The frame's ratio of 2 makes the picture 800 by 600, so the points are in doubled
    // coordinates. This one lies in Below's area, the next in Above's, which starts at 300, and
    // the last in Hidden's, from 400 and 300 on.
    EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::red)) << "z -1 is drawn below the frame's own image";
    EXPECT_EQ(image.pixelColor(100, 500), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(700, 500), QColor(Qt::red)) << "an invisible child is left out";

    // The longer side is brought down to 1024 and the other follows: 3000 by 1500 becomes 1024 by
    // 512.
    rendered(children[0], {0, 0, 3000, 1500}, Qt::blue);
    EXPECT_EQ(picture(children[0]).size(), QSize(1024, 512));

    // A huge object is painted at the delivered size, never at its own.
    rendered(children[0], {0, 0, 100000, 100000}, Qt::blue, 1, {}, {}, QSize(100, 100));
    QJsonObject huge;
    const QImage hugePicture = picture(children[0], &huge);
    EXPECT_EQ(huge, QJsonObject({{"hasImage", true}, {"width", 1024}, {"height", 1024}}));
    EXPECT_EQ(hugePicture.pixelColor(512, 512), QColor(Qt::blue));

    // Bounds without a width give no image. The tool still succeeds and says so in its numbers
    // instead of reporting an error.
    rendered(children[1], {0, 0, 0, 150}, Qt::green);
    QJsonObject empty;
    EXPECT_TRUE(picture(children[1], &empty).isNull());
    EXPECT_EQ(empty, QJsonObject({{"hasImage", false}, {"width", 0}, {"height", 0}}));
}

// Layers deeper than a frame's children are drawn too, also in a file whose
// tree the open shows altered (a parent cycle another program wrote), where
// the tree is read a parent at a time.
TEST_F(InstanceImages, LayersAtEveryDepthAreDrawnAlsoInAFileWithAParentCycle)
{
    const int page = createPage("Home");
    const int frame = apply(rectangle(page, "Frame", "{}", "frame")).front();
    const int inner = apply(rectangle(frame, "Inner", "{}", "frame")).front();
    const int deep = apply(rectangle(inner, "Deep")).front();
    // At a ratio of 2, Inner covers the first 400 by 300 pixels and Deep the square from 200, 100
    // to 400, 300. The three points checked below lie in Inner alone, in Deep, and outside both.
    rendered(frame, {0, 0, 400, 300}, Qt::red, 2);
    rendered(inner, {0, 0, 200, 150}, Qt::blue);
    rendered(deep, {100, 50, 100, 100}, Qt::green);

    const auto expectLayers = [&](const char *file) {
        const QImage image = picture(frame);
        ASSERT_EQ(image.size(), QSize(800, 600)) << file;
        EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::blue)) << file;
        EXPECT_EQ(image.pixelColor(300, 200), QColor(Qt::green)) << file;
        EXPECT_EQ(image.pixelColor(600, 500), QColor(Qt::red)) << file;
    };
    expectLayers("as written");

    const int other = createPage("Other");
    const std::vector<int> looped = apply(rectangle(other, "First", "{}", "frame"));
    const int second = apply(rectangle(looped.front(), "Second", "{}", "frame")).front();
    // Second already lies in First, and this puts First into Second, so neither leads to a page
    // any more. The loop is made of nodes that the drawn frame does not contain, and the frame's
    // picture must come out as before.
    execute(std::format("UPDATE nodes SET parent_id = {} << 32 WHERE id = {}", second, looped.front()));
    expectLayers("with a parent cycle");
}

// A removed layer has no picture while the project stays open, though the
// cache keeps its images until the project closes, for an undo that brings
// it back: the picture is of what the file holds.
TEST_F(InstanceImages, ARemovedLayerHasNoPicture)
{
    const int page = createPage("Home");
    const int frame = apply(rectangle(page, "Frame", "{}", "frame")).front();
    rendered(frame, {0, 0, 400, 300}, Qt::red);
    // Asks the tool without closing the project first, unlike picture(), because the cache that
    // still holds the images of a removed layer is what this test is about.
    const auto image = [&](int node) { return call("get_instance_image", std::format(R"({{"nodeId":{}}})", node)); };
    constexpr std::string_view none = R"({"hasImage":false,"width":0,"height":0})";
    for (const std::string_view way : {"removed", "its making undone"}) {
        const int child = apply(rectangle(frame, "Child")).front();
        rendered(child, {0, 0, 200, 150}, Qt::blue);
        // The layer must have a picture at first; otherwise its absence after the removal would
        // say nothing.
        ASSERT_EQ(image(child).content().size(), 2) << way;
        if (way == "removed")
            apply(std::format(R"({{"op":"remove_node","nodeId":{}}})", child));
        else
            model.undo();
        const CallAnswer removed = image(child);
        EXPECT_EQ(removed.text(), none) << way;
        EXPECT_EQ(removed.content().size(), 1) << way;
    }
}

TEST_F(Tools, WithoutRenderedImagesThereIsNoInstancePicture)
{
    const int page = createPage("Home");
    const int shape = apply(rectangle(page, "S")).front();
    const CallAnswer answer = call("get_instance_image", std::format(R"({{"nodeId":{}}})", shape));
    EXPECT_EQ(answer.text(), R"({"hasImage":false,"width":0,"height":0})");
    EXPECT_EQ(answer.content().size(), 1);
}

// The calls the queue's thread is asked to run, but for those to one object.
class PostedCalls : public QObject
{
public:
    // A filter on the application object sees the events of all objects in the main thread before
    // they are delivered. The one object left out is the context of the test's own posted work,
    // which would spoil the count.
    explicit PostedCalls(const QObject &besides)
        : m_besides(&besides)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PostedCalls() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A queued call arrives as a MetaCall event. It is counted and passed on, since returning
        // true would swallow the call.
        if (event->type() == QEvent::MetaCall && watched != m_besides)
            ++count;
        return false;
    }

private:
    const QObject *m_besides;
};

// What waited for a call's transaction runs once the call is over, before
// the next call and before the event loop delivers anything more: the
// designer's keys and clicks that the call held back come at that next
// turn, and so does the quit the call held.
TEST_F(Tools, WorkWaitingForACallRunsOnceItIsOverBeforeWhatComesNext)
{
    Mcp::ToolCallQueue queue;
    QObject context;
    PostedCalls posted(context);
    std::vector<std::string> order;
    const std::function<std::string()> next = [&] {
        order.push_back("next call");
        return std::string("{}");
    };
    // Declared outside the work on purpose. The destructor of a future from std::async waits for
    // its thread, and that thread waits for the next call, which cannot run until this work has
    // returned.
    std::future<std::string> nextAnswer;
    const std::function<std::string()> work = [&] {
        {
            // The inner block ends the transaction before the work returns. The project is then
            // free while the call is still running, so the test can tell whether the waiting task
            // runs at the right moment.
            DesignerCore::ProjectModelTransaction transaction(model, "Held");
            DesignerCore::runOnceProjectIsFree(model, &context, [&] { order.push_back("waited"); });
            // The next call comes while this one holds the project, and a
            // turn of the event loop takes its request: the work has looked
            // then too, and waits on.
            posted.count = 0;
            nextAnswer = std::async(std::launch::async, [&] { return queue.run(next); });
            // Lets events through until a queued call has been seen, which means that the request
            // of the other thread has reached the queue. The pause gives that thread time to get
            // there.
            while (posted.count == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                queue.letEventsThrough();
            }
        }
        // Queued while the call is still running, so it is already waiting in the event loop when
        // the call ends. The waiting task and the next call must both come before it.
        QMetaObject::invokeMethod(&context, [&] { order.push_back("next event"); }, Qt::QueuedConnection);
        return std::string("{}");
    };
    // The call is made from another thread, as run() waits for the answer while this thread has to
    // keep processing events for the work to be carried out.
    std::future<std::string> answer = std::async(std::launch::async, [&] { return queue.run(work); });
    while (order.size() < 3)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(answer.get(), "{}");
    EXPECT_EQ(nextAnswer.get(), "{}");
    EXPECT_EQ(order, (std::vector<std::string>{"waited", "next call", "next event"}));
}

} // namespace
