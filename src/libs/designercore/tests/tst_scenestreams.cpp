/*
 * Tests how a stored project reaches the rendering process as a scene. The storage offers three
 * streams, for objects, properties and assets; SceneHandOver opens them, passes them to a receiver
 * and closes them again, and loadSceneInto turns them into commands for a server. The tests read
 * the streams directly, log their opening and closing through SceneStorage, or record the commands
 * in RecordingServer. Records and commands are compared as lines of text. Most tests start from
 * the rows fill() writes, and a hand-over needs setStorage before it does anything.
 */
#include <designercore/testsupport/designercoretesthelpers.h>

#include <designercore/model/projectmodelobserver.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/projectstoragedata.h>
#include <designercore/projectstorage/scenehandover.h>

#include <qmlpuppetcommunication/nodeinstanceserverinterface.h>

#include <gmock/gmock.h>

#include <format>
#include <functional>
#include <ranges>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

using namespace DesignerCore;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using DesignerCoreTest::bytesOf;
using DesignerCoreTest::Log;
using DesignerCoreTest::packed;

// The ids run against the order on purpose: firstChild has the higher id but the lower order
// index. A stream sorted by id would give 0x2000002 before 0x2000003, so the tests can tell the
// two sort orders apart.
constexpr int page = 0x200001;
constexpr int frame = 0x2000001;
constexpr int secondChild = 0x2000002;
constexpr int firstChild = 0x2000003;
constexpr int onPage = 0x2000004;
constexpr int propertyObject = 0x2000005;

// Builds the digits of an SQL blob literal from the bytes of the doubles as they lie in memory.
// Each number gives 16 digits, so {1, 2.5} gives 32 digits for a blob of 16 bytes. The padding to
// two digits matters, as a zero byte would otherwise shift the ones after it.
std::string numbersHex(std::initializer_list<double> numbers)
{
    std::string hex;
    for (double number : numbers) {
        for (std::byte byte : std::as_bytes(std::span(&number, 1)))
            hex += std::format("{:02X}", static_cast<unsigned>(byte));
    }
    return hex;
}

std::string text(const PropertyValueView &value)
{
    return std::visit(
        [&](const auto &alternative) -> std::string {
            using Type = std::decay_t<decltype(alternative)>;
            // The alternatives the tests compare are written out; the rest give just their index,
            // which is enough to see that a wrong kind was read. A double prints in its shortest
            // form, so 65535.0 becomes 65535.
            if constexpr (std::same_as<Type, std::monostate>)
                return "none";
            else if constexpr (std::same_as<Type, PropertyId>)
                return std::format("binding {:#x}/{}", alternative.highPart(), alternative.lowPart());
            else if constexpr (std::same_as<Type, double>)
                return std::format("{}", alternative);
            else if constexpr (std::same_as<Type, std::string_view>)
                return std::format("'{}'", alternative);
            else if constexpr (std::same_as<Type, std::span<const double>>)
                return std::format("{}", alternative);
            else if constexpr (std::same_as<Type, AssetId>)
                return std::format("{}", alternative);
            else
                return std::format("alternative {}", value.index());
        },
        value);
}

// Writes the puppet's variant in the same style as the model's view, so a number, text or list
// reads alike on both sides. A binding shows as one packed number here, not as its two halves.
std::string text(const QmlPuppetCommunication::PropertyValue &value)
{
    if (const auto *binding = std::get_if<QmlPuppetCommunication::Int64Record>(&value))
        return std::format("binding {:#x}", binding->value);
    if (const auto *number = std::get_if<double>(&value))
        return std::format("{}", *number);
    if (const auto *string = std::get_if<std::string>(&value))
        return std::format("'{}'", *string);
    if (const auto *url = std::get_if<QUrl>(&value))
        return url->toString().toStdString();
    if (const auto *numbers = std::get_if<QList<double>>(&value))
        return std::format("{}", std::vector<double>(numbers->begin(), numbers->end()));
    if (std::holds_alternative<std::monostate>(value))
        return "none";
    return std::format("alternative {}", value.index());
}

std::string text(const SceneObject &object)
{
    // The parent is printed as two parts, the object and the property it is held by. A child in
    // the ordinary order has 0 as the second part, and an object lying directly on the page prints
    // 0x0/0.
    return std::format("{:#x} type {} parent {:#x}/{} order {}",
                       object.id.internalId(),
                       object.typeId.internalId(),
                       object.parentObjectId.internalId(),
                       object.parentPropertyDeclaration,
                       object.orderIndex);
}

std::string text(const SceneProperty &property)
{
    return std::format("{:#x}/{} {}", property.id.highPart(), property.id.lowPart(), text(property.value));
}

std::string text(const SceneAsset &asset)
{
    return std::format("{} {}", asset.id.internalId(), asset.contentId.internalId());
}

// Reads the stream to its end and leaves it open, so the caller still has to close it. The text of
// a record is made inside the loop because a record may hold a view that ends with the next step.
template<typename Record>
std::vector<std::string> drain(const SceneStream<Record> &stream)
{
    std::vector<std::string> records;
    while (std::optional<Record> record = stream.next(stream.context))
        records.push_back(text(*record));
    return records;
}

// Takes a single step, which lets a test stop in the middle of a stream. An ended stream gives
// nullopt, which no record's text can be mistaken for.
template<typename Record>
std::optional<std::string> nextOf(const SceneStream<Record> &stream)
{
    if (std::optional<Record> record = stream.next(stream.context))
        return text(*record);
    return std::nullopt;
}

// Passes a storage stream through and writes its opening and closing into the log.
template<typename Record>
class LoggedStream
{
public:
    LoggedStream(Log &log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {}

    // The returned stream carries this object as its context, so the object must stay where it is
    // until the stream is closed. It holds one inner stream at a time; opening again replaces the
    // one before.
    SceneStream<Record> open(const SceneStream<Record> &stream)
    {
        m_inner = stream;
        m_log.push_back("open " + m_name);
        return {this, &next, &close};
    }

private:
    static std::optional<Record> next(void *context)
    {
        // The context is the pointer that open() put into the stream. The inner stream gets its
        // own context, not this one.
        auto &self = *static_cast<LoggedStream *>(context);
        return self.m_inner.next(self.m_inner.context);
    }
    static void close(void *context)
    {
        auto &self = *static_cast<LoggedStream *>(context);
        // The entry is written before the inner stream closes, so the log shows the order in which
        // the closings were asked for.
        self.m_log.push_back("close " + self.m_name);
        self.m_inner.close(self.m_inner.context);
    }

    Log &m_log;
    std::string m_name;
    SceneStream<Record> m_inner;
};

// The project's scene streams, with their opening and closing logged. Only
// the streams go through here; everything else reads the project's storage.
class SceneStorage final : public ProjectStorage
{
public:
    // The base class works on the same database, but the streams are taken from the storage that
    // the resources own. That one and the log are held by reference and have to outlive this
    // object.
    SceneStorage(ProjectResources &resources, Log &log)
        : ProjectStorage(resources.projectDatabase())
        , m_storage(resources.storage())
        , m_objects(log, "objects")
        , m_properties(log, "properties")
        , m_assets(log, "assets")
    {}

    SceneObjectStream sceneObjects() override { return m_objects.open(m_storage.sceneObjects()); }
    ScenePropertyStream sceneProperties() override { return m_properties.open(m_storage.sceneProperties()); }
    SceneAssetStream sceneAssets() override { return m_assets.open(m_storage.sceneAssets()); }

private:
    ProjectStorage &m_storage;
    LoggedStream<SceneObject> m_objects;
    LoggedStream<SceneProperty> m_properties;
    LoggedStream<SceneAsset> m_assets;
};

class TestReceiver final : public ProjectModelInstanceNotifier
{
public:
    explicit TestReceiver(Log &log)
        : m_log(log)
    {}

    void loadScene(const SceneObjectStream &objects,
                   const ScenePropertyStream &properties,
                   const SceneAssetStream &assets,
                   std::span<const NodeId> shownFirst) override
    {
        // Logged before the handler runs, so the entry is there even when the handler throws.
        // Without a handler the streams are handed over and left unread.
        m_log.push_back("loadScene");
        if (onLoadScene)
            onLoadScene(objects, properties, assets, shownFirst);
    }

    std::function<void(const SceneObjectStream &, const ScenePropertyStream &, const SceneAssetStream &, std::span<const NodeId>)>
        onLoadScene;

private:
    Log &m_log;
};

// Records the commands in the order they arrive. Commands that are not expected during a hand-over
// are noted by name too, so a comparison with the whole list of calls fails if one of them is
// sent. Scenes and additions are also kept as copies, for a look at their content after the
// hand-over has closed its streams.
class RecordingServer final : public QmlPuppetCommunication::NodeInstanceServerInterface
{
public:
    void createScene(const QmlPuppetCommunication::CreateScene &command) override
    {
        calls.push_back("createScene");
        scenes.push_back(command);
    }
    void addImage(const QmlPuppetCommunication::AddImage &command) override
    {
        // The image id and the bytes go into the entry, so a test sees which content was sent: the
        // shared content of the first two assets gives "addImage 2 PNG".
        calls.push_back(std::format("addImage {} {}", command.imageId, command.bytes.toStdString()));
    }
    void addToScene(const QmlPuppetCommunication::AddToScene &command) override
    {
        calls.push_back("addToScene");
        additions.push_back(command);
    }
    void reparentInstances(const QmlPuppetCommunication::ReparentInstances &) override
    {
        calls.push_back("reparentInstances");
    }
    void changeValues(const QmlPuppetCommunication::ChangeValues &) override { calls.push_back("changeValues"); }
    void removeInstances(const QmlPuppetCommunication::RemoveInstances &) override
    {
        calls.push_back("removeInstances");
    }
    void removeProperties(const QmlPuppetCommunication::RemoveProperties &) override
    {
        calls.push_back("removeProperties");
    }
    void synchronize(const QmlPuppetCommunication::Synchronize &) override { calls.push_back("synchronize"); }
    void removeImage(const QmlPuppetCommunication::RemoveImage &) override { calls.push_back("removeImage"); }

    Log calls;
    std::vector<QmlPuppetCommunication::CreateScene> scenes;
    std::vector<QmlPuppetCommunication::AddToScene> additions;
};

class SceneStreamsTest : public DesignerCoreTest::DatabaseTest
{
protected:
    // A frame with two children and an object held by one of its properties,
    // one more object on the page, values of several kinds, and three assets:
    // two with the same bytes and one in a format no image reader knows. Each
    // value fits its declaration (122 a number, 129 a text, 461 a list of
    // numbers, 463 an object, 467 bound, 14 a url), as a value that does not
    // reaches the scene unset.
    void fill()
    {
        storage().beginTransaction();
        // The assets get the ids 2, 3 and 4, and the rows for declaration 14 below rely on that.
        // The first two share content 2, the third has content 3.
        storage().addAsset({"image", "png", bytesOf("PNG"), "Logo"});
        storage().addAsset({"image", "png", bytesOf("PNG"), "Copy"});
        storage().addAsset({"image", "x-orvex-raw", bytesOf("RAW"), "Raw"});
        // The page gets a row in nodes but none in objects, so it does not appear in the object
        // stream itself. The rows go in as plain SQL, which also allows ones such as kind 99,
        // which reads as no value.
        execute({
            std::format("INSERT INTO nodes(id, order_index, traits) VALUES({}, 1, 5)", page),
            insertObject(frame, packed(page, 0), 1, 1, 76),
            insertObject(onPage, packed(page, 0), 2, 4, 77),
            insertObject(secondChild, packed(frame, 0), 2, 4, 78),
            insertObject(firstChild, packed(frame, 0), 1, 4, 79),
            insertProperty(frame, 122, 2, "1.5"),
            insertProperty(frame, 129, 3, "'Hello'"),
            insertProperty(frame, 461, 10, std::format("X'{}'", numbersHex({1, 2.5}))),
            insertProperty(frame, 463, 12, std::to_string(propertyObject)),
            insertObject(propertyObject, packed(frame, 463), 1, 4, 80),
            insertProperty(frame, 467, 4, std::to_string(packed(secondChild, 122))),
            insertProperty(firstChild, 14, 11, "2"),
            insertProperty(secondChild, 14, 11, "3"),
            insertProperty(onPage, 14, 11, "4"),
            insertProperty(onPage, 15, 99, "7"),
        });
        storage().commitTransaction("Fill");
    }

    // Gives two statements in one string, as an object needs a row in nodes and one in objects
    // with the same id. The node row comes first, and execute() takes the two apart at the
    // semicolon.
    static std::string insertObject(int object, long long parent, double orderIndex, int kind, int type)
    {
        return std::format("INSERT INTO nodes(id, parent_id, order_index, traits) VALUES({}, {}, {}, {});"
                           "INSERT INTO objects(id, type_id) VALUES({}, {})",
                           object,
                           parent,
                           orderIndex,
                           kind,
                           object,
                           type);
    }

    // The value is put into the statement as it stands, so the caller writes it as an SQL literal:
    // quotes around a text, X'...' around a blob. The row's id is the node and the declaration
    // packed into one number.
    static std::string insertProperty(int node, int declaration, int kind, std::string_view value)
    {
        return std::format(
            "INSERT INTO properties(id, node_id, property_declaration_id, kind, value) VALUES({}, {}, {}, {}, {})",
            packed(node, declaration),
            node,
            declaration,
            kind,
            value);
    }

    void execute(const std::vector<std::string> &statements)
    {
        for (const std::string &statement : statements) {
            // The split knows nothing of SQL quoting, so a semicolon inside a text value would cut
            // the statement in two. Values passed in here must not contain one.
            for (const auto part : std::views::split(statement, ';'))
                database().execute(std::string_view(part.begin(), part.end()));
        }
    }

    // The hand-over as the model runs it, with a receiver that sends the
    // scene to the rendering process.
    void handOverToServer(std::vector<NodeId> shownFirst = {})
    {
        // The handler stays in the receiver after this method returns. It uses only members of the
        // fixture and its own parameters, not the local vector, so a later run can still call it.
        receiver.onLoadScene = [&](const SceneObjectStream &objects,
                                   const ScenePropertyStream &properties,
                                   const SceneAssetStream &assets,
                                   std::span<const NodeId> shown) {
            loadSceneInto(server, storage(), feeder, objects, properties, assets, shown);
        };
        handOver.run(shownFirst);
    }

    // Takes a CreateScene as well as an AddToScene, since both have the same three lists.
    // Instances come first, then placements, then values; tests that look at the first lines or
    // sort lines by their start count on this.
    std::vector<std::string> sceneText(const auto &scene)
    {
        std::vector<std::string> lines;
        for (const auto &instance : scene.instances)
            lines.push_back(std::format("instance {:#x} type {}", instance.instanceId, instance.typeId));
        for (const auto &reparent : scene.reparents) {
            lines.push_back(std::format("reparent {:#x} from {:#x} to {:#x} before {:#x}",
                                        reparent.instanceId,
                                        reparent.oldParent,
                                        reparent.newParent,
                                        reparent.siblingInstanceId));
        }
        for (const auto &entry : scene.values) {
            lines.push_back(std::format("value {:#x}/{} {}",
                                        QmlPuppetCommunication::instanceIdOf(entry.key),
                                        QmlPuppetCommunication::propertyNameIdOf(entry.key),
                                        text(entry.value)));
        }
        return lines;
    }

    ProjectStorage &storage() { return resources.storage(); }
    Sqlite::SingleThreadedDatabase &database() { return resources.projectDatabase(); }

    // Members are built from top to bottom, and each one here uses some above it: the resources
    // need the context, the logged storage needs the resources and the log, the hand-over needs
    // the receiver, and the feeder reads from the resources' storage. Moving one above what it
    // refers to would hand it an object that does not exist yet.
    Log log;
    ProjectActivationContext context{std::filesystem::path(filePath("cache"))};
    ProjectResources resources{filePath("Project.orvex"), nullptr, nullptr, context};
    SceneStorage sceneStorage{resources, log};
    TestReceiver receiver{log};
    SceneHandOver handOver{&receiver};
    RecordingServer server;
    AssetContentFeeder feeder{storage(), {"image/png", "image/jpeg"}};
};

TEST_F(SceneStreamsTest, ObjectsComeByParentAndOrderWithTheObjectTheyLieIn)
{
    fill();
    const SceneObjectStream objects = storage().sceneObjects();

    // Objects directly on the page lead with parent 0. Below the frame, order index 1 comes before
    // 2 although its id is higher, and the object held by property 463 follows the children, whose
    // second part is 0.
    EXPECT_THAT(drain(objects),
                ElementsAre("0x2000001 type 76 parent 0x0/0 order 1",
                            "0x2000004 type 77 parent 0x0/0 order 2",
                            "0x2000003 type 79 parent 0x2000001/0 order 1",
                            "0x2000002 type 78 parent 0x2000001/0 order 2",
                            "0x2000005 type 80 parent 0x2000001/463 order 1"));
    objects.close(objects.context);
}

TEST_F(SceneStreamsTest, PropertiesComeByIdDecodedByTheirKind)
{
    fill();
    const ScenePropertyStream properties = storage().sceneProperties();

    // Each text and list is read before the next step, which is as long as
    // its view is valid.
    EXPECT_THAT(drain(properties),
                ElementsAre("0x2000001/122 1.5",
                            "0x2000001/129 'Hello'",
                            "0x2000001/461 [1, 2.5]",
                            "0x2000001/463 none",
                            "0x2000001/467 binding 0x2000002/122",
                            "0x2000002/14 Asset(3)",
                            "0x2000003/14 Asset(2)",
                            "0x2000004/14 Asset(4)",
                            "0x2000004/15 none"));
    properties.close(properties.context);
}

// A file another program wrote can hold numbers their properties refuse:
// every read, of a property, a node tree or the scene, gives the nearest
// number in range, and the row stays as written.
TEST_F(SceneStreamsTest, ANumberOutOfRangeReadsAsTheNearestInRangeWhereverItIsRead)
{
    constexpr int width = 785;
    constexpr int height = 751;
    storage().beginTransaction();
    execute({
        std::format("INSERT INTO nodes(id, order_index, traits) VALUES({}, 1, 5)", page),
        insertObject(frame, packed(page, 0), 1, 1, 396),
        insertProperty(frame, width, 2, "-100"),
        insertProperty(frame, height, 2, "9e999"),
    });
    storage().commitTransaction("Fill");
    const PropertyId widthId = PropertyId::create(packed(frame, width));
    const PropertyId heightId = PropertyId::create(packed(frame, height));

    EXPECT_EQ(storage().fetchPropertyValue(widthId), PropertyValue(0.0));
    EXPECT_EQ(storage().fetchPropertyValue(heightId), PropertyValue(65535.0));
    const std::optional<NodeTree> tree = storage().fetchNodeTree(NodeId{frame}, 1);
    ASSERT_TRUE(tree);
    std::vector<PropertyValue> values;
    for (const NodeTreeProperty &property : tree->properties)
        values.push_back(property.value);
    // The height comes first because its declaration 751 is lower than the width's 785, whichever
    // was inserted first.
    EXPECT_THAT(values, ElementsAre(PropertyValue(65535.0), PropertyValue(0.0)));
    const ScenePropertyStream properties = storage().sceneProperties();
    EXPECT_THAT(drain(properties), ElementsAre("0x2000001/751 65535", "0x2000001/785 0"));
    properties.close(properties.context);

    // Compares inside the database, past the code that brings numbers into range. A 1 for each of
    // the two rows means that reading has changed neither.
    EXPECT_THAT(DesignerCoreTest::queryTexts(database(), "SELECT value = 9e999 OR value = -100 FROM properties"),
                ElementsAre("1", "1"));
}

TEST_F(SceneStreamsTest, AssetsComeWithTheirContent)
{
    fill();
    const SceneAssetStream assets = storage().sceneAssets();

    // Each line is an asset id and its content id. The order is left open, as the test only needs
    // the right pairs.
    EXPECT_THAT(drain(assets), testing::UnorderedElementsAre("2 2", "3 2", "4 3"));
    assets.close(assets.context);
}

TEST_F(SceneStreamsTest, StreamsOfAnEmptyProjectEndAtOnce)
{
    const SceneObjectStream objects = storage().sceneObjects();
    const ScenePropertyStream properties = storage().sceneProperties();
    const SceneAssetStream assets = storage().sceneAssets();

    // All three streams are open at once here, as they are during a hand-over, and each one ends
    // without a record.
    EXPECT_EQ(nextOf(objects), std::nullopt);
    EXPECT_EQ(nextOf(properties), std::nullopt);
    EXPECT_EQ(nextOf(assets), std::nullopt);

    objects.close(objects.context);
    properties.close(properties.context);
    assets.close(assets.context);
}

TEST_F(SceneStreamsTest, AStreamOpenedAfterClosingStartsFromTheFirstRow)
{
    fill();
    const ScenePropertyStream properties = storage().sceneProperties();
    // The third row is the list 461, so after three steps the storage's buffer holds its numbers 1
    // and 2.5. A view of the list is good only as long as this buffer is left alone.
    nextOf(properties);
    nextOf(properties);
    nextOf(properties);
    EXPECT_THAT(storage().data().listBuffer, ElementsAre(1, 2.5));

    properties.close(properties.context);

    // Closing empties the buffer, so a view kept past the close would no longer find its numbers.
    // The next stream then starts at 122 again and not at the fourth row.
    EXPECT_THAT(storage().data().listBuffer, IsEmpty());
    const ScenePropertyStream again = storage().sceneProperties();
    EXPECT_EQ(nextOf(again), "0x2000001/122 1.5");
    again.close(again.context);
}

TEST_F(SceneStreamsTest, HandOverOpensAssetsFirstAndClosesInReverseOrder)
{
    handOver.setStorage(&sceneStorage);

    handOver.run();

    // No handler is set, so nothing reads the streams, and they are closed all the same. The
    // receiver is called only once all three are open.
    EXPECT_THAT(log,
                ElementsAre("open assets",
                            "open properties",
                            "open objects",
                            "loadScene",
                            "close objects",
                            "close properties",
                            "close assets"));
}

TEST_F(SceneStreamsTest, HandOverClosesTheStreamsWhenTheReceiverStopsEarlyOrThrows)
{
    fill();
    handOver.setStorage(&sceneStorage);
    receiver.onLoadScene = [](const SceneObjectStream &objects,
                              const ScenePropertyStream &properties,
                              const SceneAssetStream &assets,
                              std::span<const NodeId>) {
        // One record is read from each stream, which leaves all three in the middle when the
        // exception comes.
        nextOf(objects);
        nextOf(properties);
        nextOf(assets);
        throw std::runtime_error("receiver failed");
    };

    EXPECT_THROW(handOver.run(), std::runtime_error);
    // Stops the test if the log is too short, as the iterator three before the end would otherwise
    // lie outside it.
    ASSERT_GE(log.size(), 3u);
    EXPECT_THAT(std::vector(log.end() - 3, log.end()),
                ElementsAre("close objects", "close properties", "close assets"));

    // Every stream starts from its first row again.
    std::vector<std::size_t> counts;
    receiver.onLoadScene = [&](const SceneObjectStream &objects,
                               const ScenePropertyStream &properties,
                               const SceneAssetStream &assets,
                               std::span<const NodeId>) {
        counts = {drain(objects).size(), drain(properties).size(), drain(assets).size()};
    };
    handOver.run();
    // fill() writes five objects, nine properties and three assets. Streams that went on after the
    // one record read above would give 4, 8 and 2.
    EXPECT_THAT(counts, ElementsAre(5, 9, 3));
}

TEST_F(SceneStreamsTest, HandOverWithoutProjectDoesNothing)
{
    handOver.run();

    EXPECT_THAT(log, IsEmpty());
}

TEST_F(SceneStreamsTest, AnEmptyProjectGivesOneEmptySceneAndNoImage)
{
    handOver.setStorage(&sceneStorage);

    handOverToServer();

    // The scene is sent even when there is nothing in it, so the server gets one createScene for
    // an empty project too.
    EXPECT_THAT(server.calls, ElementsAre("createScene"));
    EXPECT_EQ(server.scenes.front(), QmlPuppetCommunication::CreateScene{});
}

TEST_F(SceneStreamsTest, SceneCarriesObjectsParentsAndValuesWithAssetsAsImageUrls)
{
    fill();
    handOver.setStorage(&sceneStorage);

    handOverToServer();

    // The two assets with the same bytes send them once; the format no
    // reader knows sends nothing, though its property still names the image.
    EXPECT_THAT(server.calls, ElementsAre("addImage 2 PNG", "createScene"));
    // The new parent is the parent's id and its property packed into one number: 0x2000001 in the
    // upper 32 bits and 463, or 0x1cf, in the lower ones. The two objects on the page have no
    // placement, as their parent is 0.
    EXPECT_THAT(sceneText(server.scenes.front()),
                ElementsAre("instance 0x2000001 type 76",
                            "instance 0x2000004 type 77",
                            "instance 0x2000003 type 79",
                            "instance 0x2000002 type 78",
                            "instance 0x2000005 type 80",
                            "reparent 0x2000003 from 0x0 to 0x200000100000000 before 0x0",
                            "reparent 0x2000002 from 0x0 to 0x200000100000000 before 0x0",
                            // A property object goes into its property, not among the children.
                            "reparent 0x2000005 from 0x0 to 0x2000001000001cf before 0x0",
                            "value 0x2000001/122 1.5",
                            "value 0x2000001/129 'Hello'",
                            "value 0x2000001/461 [1, 2.5]",
                            // The held object comes by its reparent entry, and
                            // nothing is sent for a row without a value, nor
                            // for a binding to one.
                            "value 0x2000002/14 image://assets/2",
                            "value 0x2000003/14 image://assets/2",
                            "value 0x2000004/14 image://assets/3"));
    // The feeder can still name an asset's content after the hand-over. Asset 3 gives content 2,
    // although those bytes were sent once for two assets, while the format that is not supported
    // gives the empty id.
    EXPECT_EQ(feeder.contentOf(AssetId{3}), AssetContentId{2});
    EXPECT_EQ(feeder.contentOf(AssetId{4}), AssetContentId{});
}

// The render processes follow no binding: a bound property goes as the
// value at its chain's end, whatever the order of the rows.
TEST_F(SceneStreamsTest, ABoundPropertyGoesAsTheValueAtItsChainsEnd)
{
    fill();
    storage().beginTransaction();
    // The frame's 122 holds 1.5, so both bound rows above it have to arrive as 1.5, one step and
    // two steps away. In the ring, 122 leads to 129 and back to 122, so a walk along the chain
    // needs an end of its own.
    execute({
        // 0x2000004's 122 -> 0x2000003's 122 -> the frame's 122, 1.5.
        insertProperty(onPage, 122, 4, std::to_string(packed(firstChild, 122))),
        insertProperty(firstChild, 122, 4, std::to_string(packed(frame, 122))),
        // A text bound to an asset's property, which the writer refuses:
        // the image address would reach a text. Nothing goes.
        insertProperty(onPage, 129, 4, std::to_string(packed(secondChild, 14))),
        // A ring of two, and one bound into the ring.
        insertProperty(secondChild, 122, 4, std::to_string(packed(secondChild, 129))),
        insertProperty(secondChild, 129, 4, std::to_string(packed(secondChild, 122))),
        insertProperty(firstChild, 129, 4, std::to_string(packed(secondChild, 122))),
    });
    storage().commitTransaction("Bind");
    handOver.setStorage(&sceneStorage);

    handOverToServer();

    std::vector<std::string> values;
    for (const std::string &line : sceneText(server.scenes.front())) {
        // The frame's values are left out, as its own rows are the same as before. Among the rest,
        // the three rows in or into the ring and the text bound to an image must be missing.
        if (line.starts_with("value") && !line.starts_with("value 0x2000001"))
            values.push_back(line);
    }
    EXPECT_THAT(values, ElementsAre("value 0x2000002/14 image://assets/2",
                                    "value 0x2000003/14 image://assets/2",
                                    "value 0x2000003/122 1.5",
                                    "value 0x2000004/14 image://assets/3",
                                    "value 0x2000004/122 1.5"));
}

// The render process draws in the order of the instances: those on screen
// lead, in the model's order as the others; the placements and their order
// stay as they were, and a shown node that is no object changes nothing.
TEST_F(SceneStreamsTest, TheShownObjectsLeadTheInstancesAndThePlacementsKeepTheirOrder)
{
    fill();
    handOver.setStorage(&sceneStorage);

    // The shown ids are given as 2, 4 with one between that names no object, but the instances
    // come as 4, 2. The position in the model decides, not the position in this list.
    handOverToServer({NodeId{0x2000002}, NodeId{12345}, NodeId{0x2000004}});

    const std::vector<std::string> lines = sceneText(server.scenes.front());
    // Five instances and three placements make the first eight lines; the values after them are
    // not part of this test. The scene stays whole here, as the two shown objects together need
    // all the others.
    EXPECT_THAT(std::vector(lines.begin(), lines.begin() + 8),
                ElementsAre("instance 0x2000004 type 77",
                            "instance 0x2000002 type 78",
                            "instance 0x2000001 type 76",
                            "instance 0x2000003 type 79",
                            "instance 0x2000005 type 80",
                            "reparent 0x2000003 from 0x0 to 0x200000100000000 before 0x0",
                            "reparent 0x2000002 from 0x0 to 0x200000100000000 before 0x0",
                            "reparent 0x2000005 from 0x0 to 0x2000001000001cf before 0x0"));
}

// The shown objects come first as a scene of their own, with what their
// images and geometry need: their ancestors, everything below them, and the
// siblings inside a frame, which may lay them out. The rest is added to it
// afterwards, each entry as the whole scene held it.
TEST_F(SceneStreamsTest, TheShownObjectsAreAScenePartOfTheirOwnAndTheRestIsAddedToIt)
{
    fill();
    handOver.setStorage(&sceneStorage);
    handOverToServer();
    const std::vector<std::string> whole = sceneText(server.scenes.front());
    // Cuts out the first id of a line, which is the object the line belongs to, also in a reparent
    // line with several ids. The nine characters fit the ids used here: "0x" and seven digits.
    const auto idOf = [](const std::string &line) { return line.substr(line.find("0x"), 9); };

    struct Case
    {
        // The first shown id must be a real object, as the test expects it at the head of the
        // scene. The set holds the ids expected in the first part; all other lines of the whole
        // scene belong to the addition.
        std::vector<NodeId> shown;
        std::set<std::string> lead;
    };
    const Case cases[] = {
        {{NodeId{0x2000004}}, {"0x2000004"}},
        // A child brings its frame, its sibling and the frame's property object.
        {{NodeId{0x2000003}}, {"0x2000001", "0x2000002", "0x2000003", "0x2000005"}},
        {{NodeId{0x2000005}, NodeId{12345}}, {"0x2000001", "0x2000002", "0x2000003", "0x2000005"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(*c.lead.begin());
        // Each case looks at the front of these lists, so what an earlier hand-over left there has
        // to go first.
        server.calls.clear();
        server.scenes.clear();
        server.additions.clear();
        handOverToServer(c.shown);
        ASSERT_THAT(server.calls, ElementsAre("addImage 2 PNG", "createScene", "addToScene"));
        const std::vector<std::string> lead = sceneText(server.scenes.front());
        const std::vector<std::string> rest = sceneText(server.additions.front());
        EXPECT_EQ(idOf(lead.front()), std::format("{:#x}", c.shown.front().internalId()));
        std::vector<std::string> expectedLead;
        std::vector<std::string> expectedRest;
        // Every line of the whole scene goes to exactly one side, so a line lost or sent twice
        // would show. With 0x2000003 shown, the lines of 0x2000004 are the rest and those of the
        // other four objects lead.
        for (const std::string &line : whole)
            (c.lead.contains(idOf(line)) ? expectedLead : expectedRest).push_back(line);
        // The shown lead the instances; the rest keeps the model's order.
        std::ranges::stable_partition(expectedLead, [&](const std::string &line) {
            return line.starts_with("instance " + idOf(lead.front()));
        });
        EXPECT_EQ(lead, expectedLead);
        EXPECT_EQ(rest, expectedRest);
    }

    // Shown objects that need every other object send the scene whole: a
    // child brings its frame, and a value naming a property of the frame
    // brings it too.
    for (const bool named : {false, true}) {
        if (named) {
            storage().beginTransaction();
            execute({insertProperty(onPage, 467, 4, std::to_string(packed(frame, 122)))});
            storage().commitTransaction("Name");
        }
        server.calls.clear();
        handOverToServer(named ? std::vector<NodeId>{NodeId{onPage}}
                               : std::vector<NodeId>{NodeId{onPage}, NodeId{secondChild}});
        EXPECT_THAT(server.calls, ElementsAre("addImage 2 PNG", "createScene")) << named;
    }
}

TEST_F(SceneStreamsTest, ARenewedHandOverSendsTheImagesAgain)
{
    fill();
    handOver.setStorage(&sceneStorage);
    handOverToServer();
    server.calls.clear();

    // As after a restart of the rendering process, which starts with no images.
    handOverToServer();

    // The same feeder serves both runs, and it gives each content only once until it is cleared.
    // The image in the second list shows that a hand-over does not build on what an earlier one
    // has sent.
    EXPECT_THAT(server.calls, ElementsAre("addImage 2 PNG", "createScene"));
}

TEST_F(SceneStreamsTest, FeederHandsOutEachSupportedContentOnce)
{
    fill();

    // The order of these calls matters: asset 2 uses up content 2, so asset 3 with the same bytes
    // gets nothing. Asset 4 is refused for its format, which is not among the two the feeder was
    // given, and 9 is the id of no asset.
    const auto first = feeder.feed(AssetId{2});
    const auto sameBytes = feeder.feed(AssetId{3});
    const auto unsupported = feeder.feed(AssetId{4});
    const auto unknown = feeder.feed(AssetId{9});

    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, AssetContentId{2});
    EXPECT_EQ(first->bytes, QByteArray("PNG"));
    EXPECT_EQ(sameBytes, std::nullopt);
    EXPECT_EQ(unsupported, std::nullopt);
    EXPECT_EQ(unknown, std::nullopt);

    // After clearing, asset 3 can be the one to hand out the shared content, so the feeder keeps
    // track of the content and not of the asset that brought it.
    feeder.clear();
    EXPECT_TRUE(feeder.feed(AssetId{3}));
}

} // namespace
