// What the puppets are told when the project model changes.
#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <designercore/instances/instancenotifier.h>
#include <designercore/testsupport/layerorderways.h>
#include <designercore/testsupport/renderedscene.h>

#include <qmlpuppetcommunication/nodeinstanceserverinterface.h>
#include <systemstorage/builtinids.h>

#include <type_traits>

using namespace ProjectModelTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

namespace Puppet = QmlPuppetCommunication;

// The expected texts below write some of these ids as bare numbers: 204 is itemType, 396 is
// rectangleType, 786 is xDeclaration and 695 is sourceDeclaration. If a built-in id changes, those
// texts have to change with it.
constexpr TypeId imageType = BuiltinIds::Type::ImageBase;
constexpr TypeId itemType = BuiltinIds::Type::Item;
constexpr TypeId rectangleType = BuiltinIds::Type::Rectangle;
constexpr PropertyDeclarationId sourceDeclaration = BuiltinIds::Property::ImageBase::source;
constexpr PropertyDeclarationId xDeclaration = BuiltinIds::Property::Item::x;
constexpr PropertyDeclarationId yDeclaration = BuiltinIds::Property::Item::y;

// Takes the key apart into its instance id and property name id, so that a log line can be
// compared with plain ids. A key that names no parent reads as 0.0, and a plain child's parent key
// has 0 after the dot.
std::string keyText(Puppet::PropertyKey key)
{
    return std::format("{}.{}", Puppet::instanceIdOf(key), Puppet::propertyNameIdOf(key));
}

// Numbers and URLs are spelled out. Any other alternative becomes # and its index in the variant,
// so a text value reads as #4: a test can tell that such a value was sent, but not what it held.
std::string valueText(const Puppet::PropertyValue &value)
{
    if (const double *number = std::get_if<double>(&value))
        return std::format("{}", *number);
    if (const QUrl *url = std::get_if<QUrl>(&value))
        return url->toString().toStdString();
    return std::format("#{}", value.index());
}

// Keeps the order of the command, so the expected texts also fix the order in which values go out:
// a changed x comes before the y that is bound to it.
std::string entriesText(const std::vector<Puppet::PropertyEntry> &entries)
{
    std::vector<std::string> texts;
    for (const Puppet::PropertyEntry &entry : entries)
        texts.push_back(keyText(entry.key) + "=" + valueText(entry.value));
    return list(texts);
}

// Instances as "id:type", with the name a project type is sent with.
std::string instancesText(const std::vector<Puppet::InstanceEntry> &entries)
{
    std::vector<std::string> texts;
    for (const Puppet::InstanceEntry &entry : entries) {
        // A built-in type is sent without a name and reads like 7:204; an instance of a project
        // component reads like 7:5(Card).
        texts.push_back(entry.typeName.empty() ? std::format("{}:{}", entry.instanceId, entry.typeId)
                                               : std::format("{}:{}({})", entry.instanceId, entry.typeId, entry.typeName));
    }
    return list(texts);
}

// An entry reads as instance, old parent, new parent, sibling. Instance 9 put at the end of parent
// 4 gives "9 0.0>4.0 0": it had no parent before, it is a plain child, and there is no sibling it
// has to stand before.
std::string reparentsText(const std::vector<Puppet::ReparentEntry> &entries)
{
    std::vector<std::string> texts;
    for (const Puppet::ReparentEntry &entry : entries) {
        texts.push_back(std::format("{} {}>{} {}", entry.instanceId, keyText(entry.oldParent),
                                    keyText(entry.newParent), entry.siblingInstanceId));
    }
    return list(texts);
}

// Takes the place of the render processes: a command becomes one line in the log, in the order of
// the calls, so tests can check both what is sent and when. The log is held by reference and has
// to outlive this object.
class CommandLog final : public Puppet::NodeInstanceServerInterface
{
public:
    explicit CommandLog(Log &log)
        : m_log(log)
    {}

    void createScene(const Puppet::CreateScene &command) override
    {
        m_log.push_back(std::format("createScene {} objects", command.instances.size()));
        // The log line holds just the count, so the command is kept for the test that looks at its
        // instances. The next createScene overwrites it.
        lastScene = command;
    }
    void addToScene(const Puppet::AddToScene &command) override
    {
        // The three lists are instances, reparents and values, in this order. An empty one is
        // written as [], so a line also proves that no values went along.
        m_log.push_back(std::format("addToScene {} {} {}", instancesText(command.instances),
                                    reparentsText(command.reparents), entriesText(command.values)));
    }
    void reparentInstances(const Puppet::ReparentInstances &command) override
    {
        m_log.push_back("reparentInstances " + reparentsText(command.reparents));
    }
    void changeValues(const Puppet::ChangeValues &command) override
    {
        m_log.push_back("changeValues " + entriesText(command.values));
    }
    void removeInstances(const Puppet::RemoveInstances &command) override
    {
        m_log.push_back("removeInstances " + list(command.instanceIds));
    }
    void removeProperties(const Puppet::RemoveProperties &command) override
    {
        std::vector<std::string> keys;
        for (Puppet::PropertyKey key : command.keys)
            keys.push_back(keyText(key));
        m_log.push_back("removeProperties " + list(keys));
    }
    void synchronize(const Puppet::Synchronize &) override { m_log.push_back("synchronize"); }
    void addImage(const Puppet::AddImage &command) override
    {
        // The bytes are logged as text, which works because the tests use readable strings as
        // image content.
        m_log.push_back(std::format("addImage {} {}", command.imageId, command.bytes.toStdString()));
    }
    void removeImage(const Puppet::RemoveImage &command) override
    {
        m_log.push_back(std::format("removeImage {}", command.imageId));
    }

    Puppet::CreateScene lastScene;

private:
    Log &m_log;
};

// A real project and model whose instance notifier talks to `Server`, made
// with the log where it keeps one.
template<typename Server>
class NotifiedProject : public DesignerCoreTest::DatabaseTest
{
protected:
    // The order matters: the resources take the observers and the notifier, the notifier then gets
    // the storage the resources opened, and the model is attached once both are ready. With a
    // CommandLog this set-up leaves one line, "createScene 0 objects", because a page is no
    // instance.
    NotifiedProject()
    {
        resources = std::make_unique<ProjectResources>(filePath("Project.orvex"), &observers, &notifier, context);
        currentStorage = &resources->storage();
        notifier.setStorage(currentStorage);
        model.attachProject(resources->storage(), resources->cacheStorage());
        ProjectModelTransaction transaction{model, "Page"};
        page = model.createPage(pageRequest("Home"));
    }

    ~NotifiedProject() override
    {
        // A test may have detached the project itself. Otherwise it has to happen here: resources
        // is declared after model and is therefore destroyed before it, which would leave the
        // model attached to storages that are gone.
        if (model.hasProject())
            model.detachProject();
    }

    // Picks the constructor at compile time. The branch not taken is not instantiated for the
    // given Server, so a server without a constructor for a Log still compiles.
    static Server makeServer(Log &log)
    {
        if constexpr (std::is_constructible_v<Server, Log &>)
            return Server{log};
        else
            return Server{};
    }

    // Members are built in the order they are declared: the log before the server that may refer
    // to it, the server before the notifier that takes its address, and the storage pointer,
    // observers and hand-over before the model. Moving one of them would pass on a member that
    // does not exist yet.
    Log log;
    Server server = makeServer(log);
    Instances::InstanceNotifier notifier{&server, {"image/png"}};
    ProjectModelObservers observers;
    // The model is given the address of this pointer, not its value, so it sees the storage that
    // the constructor body sets after the model was built.
    ProjectStorageInterface *currentStorage = nullptr;
    SceneHandOver sceneHandOver{&notifier};
    ProjectModel model{&currentStorage, &observers, &sceneHandOver, &notifier};
    ProjectActivationContext context{std::filesystem::path(filePath("cache"))};
    std::unique_ptr<ProjectResources> resources;
    PageId page;
};

// The commands the notifier sends, as a log.
class InstanceNotifierTest : public NotifiedProject<CommandLog>
{
protected:
    // Opens no transaction of its own: the callers hold one, so that several objects can be made
    // in the same edit.
    ObjectId create(TypeId type, NodeId parent, NodeKind kind = NodeKind::None)
    {
        ObjectCreationRequest request;
        request.typeId = type;
        request.kind = static_cast<std::uint32_t>(kind);
        request.placement = Placement::under(parent);
        return model.createObjects(request);
    }
};

TEST_F(InstanceNotifierTest, StructureChangesBecomeSceneCommandsForObjectsOnly)
{
    ObjectId item, rectangle;
    {
        ProjectModelTransaction transaction{model, "Create"};
        item = create(itemType, page, NodeKind::Frame);
        rectangle = create(rectangleType, item);
    }
    // With the rectangle out of the item, the removal further down takes the item alone and the
    // rectangle stays on the page.
    const NodeId moved[] = {rectangle};
    {
        ProjectModelTransaction transaction{model, "Move"};
        model.moveNodesUnder(moved, page);
    }
    const NodeId removed[] = {item};
    {
        ProjectModelTransaction transaction{model, "Remove"};
        model.removeNodes(removed);
    }
    // Each step above had its own transaction, so this takes back just the removal. The item stood
    // before the rectangle, so it returns with the rectangle as its sibling instead of being
    // appended.
    model.undo();

    const int i = item.internalId();
    const int r = rectangle.internalId();
    EXPECT_THAT(log,
                ElementsAre("createScene 0 objects",
                            // An object on a page has no parent instance.
                            std::format("addToScene [{}:204] [] []", i),
                            std::format("addToScene [{}:396] [{} 0.0>{}.0 0] []", r, r, i),
                            std::format("reparentInstances [{} {}.0>0.0 0]", r, i),
                            std::format("removeInstances [{}]", i),
                            // Brought back before the rectangle, as the page has it.
                            std::format("addToScene [{}:204] [{} 0.0>0.0 {}] []", i, i, r)));
}

// Layers brought back at the end of their parent are appended in order, not
// each placed before the next: placing moves the parent's whole list.
TEST_F(InstanceNotifierTest, LayersBroughtBackAtTheEndAreAppendedAndOnesInTheMiddlePlaced)
{
    ObjectId frame, first, second, third;
    {
        ProjectModelTransaction transaction{model, "Create"};
        frame = create(itemType, page, NodeKind::Frame);
        first = create(rectangleType, frame);
        second = create(rectangleType, frame);
        third = create(rectangleType, frame);
    }
    // Removes the nodes in one transaction and undoes it. The log is cleared in between, so the
    // result holds the commands of the undo alone. It is returned as a copy, because the next call
    // clears the log again, and the undo leaves the frame complete for that call.
    const auto removeAndUndo = [&](std::vector<NodeId> nodes) {
        {
            ProjectModelTransaction transaction{model, "Remove"};
            model.removeNodes(nodes);
        }
        log.clear();
        model.undo();
        return log;
    };
    const int f = frame.internalId();
    const int s = second.internalId();
    const int t = third.internalId();
    // Nothing follows second and third in the frame, so both go with sibling 0 and in file order:
    // appending one after the other gives first, second, third again.
    EXPECT_THAT(removeAndUndo({second, third}),
                ElementsAre(std::format("addToScene [{}:396, {}:396] [{} 0.0>{}.0 0, {} 0.0>{}.0 0] []", s, t, s, f, t, f)));
    // Here third is still in place. Second is put before third, then first before second: the
    // reparents run backwards because a sibling must already stand in the parent when another
    // layer is placed before it. The instances themselves stay in file order.
    EXPECT_THAT(removeAndUndo({first, second}),
                ElementsAre(std::format("addToScene [{}:396, {}:396] [{} 0.0>{}.0 {}, {} 0.0>{}.0 {}] []",
                                        first.internalId(), s, s, f, t, first.internalId(), f, s)));
}

// The puppets follow no binding: a bound property goes as the value at its
// chain's end, and a write reaches every property bound to it.
TEST_F(InstanceNotifierTest, ValuesGoOutBoundOnesAsTheirChainsEndAndAssetsAsTheirImageAfterTheImage)
{
    const std::string logo = "logo bytes";
    const std::string newLogo = "new logo bytes";
    ProjectModelTransaction transaction{model, "Edit"};
    const ObjectId image = create(imageType, page);
    const PropertyId x(image, xDeclaration);
    const PropertyId y(image, yDeclaration);
    const PropertyId source(image, sourceDeclaration);
    // Drops the lines of the set-up and of the creation, so the expected list starts with the
    // first value.
    log.clear();

    model.setProperty(x, 12.5);
    // The binding itself is not sent. y goes out as 12.5, the value x holds at this moment, and
    // the next write to x puts both properties into one command.
    model.setProperty(y, x);
    model.setProperty(x, 3.0);
    model.resetProperty(x);
    const AssetId asset = model.addAsset({"image", "png", std::as_bytes(std::span(logo)), "Logo"});
    // The image address carries the content id, not the asset's id. It is read here because the
    // update below stores other content for the same asset.
    const AssetContentId content = resources->storage().fetchAsset(asset)->contentId;
    model.setProperty(source, asset);
    // One call leads to two commands. The new image goes first, so that the render processes
    // already hold it when the source changes to its address.
    const AssetContentId newContent = model.updateAssetContent(asset, std::as_bytes(std::span(newLogo)));

    const int o = image.internalId();
    const int yd = yDeclaration.internalId();
    EXPECT_THAT(log,
                ElementsAre(std::format("changeValues [{}.786=12.5]", o),
                            std::format("changeValues [{}.{}=12.5]", o, yd),
                            std::format("changeValues [{}.786=3, {}.{}=3]", o, o, yd),
                            // What was bound to x shows a default with it.
                            std::format("removeProperties [{}.786, {}.{}]", o, o, yd),
                            std::format("addImage {} logo bytes", content.internalId()),
                            std::format("changeValues [{}.695=image://assets/{}]", o, content.internalId()),
                            std::format("addImage {} new logo bytes", newContent.internalId()),
                            std::format("changeValues [{}.695=image://assets/{}]", o, newContent.internalId())));
}

// A file written elsewhere may bind a picture's address to a text, which the
// writer refuses: the text would reach the render processes as an address of
// anything (a loader's QML). The address shows nothing, whatever the text
// becomes, and when an undo brings the binding back.
TEST_F(InstanceNotifierTest, ABindingTheWriterRefusesSendsItsTargetNowhere)
{
    ObjectId text, image, other;
    {
        ProjectModelTransaction transaction{model, "Create"};
        text = create(BuiltinIds::Type::Text, page);
        image = create(imageType, page);
        other = create(imageType, page);
    }
    const PropertyId written(text, BuiltinIds::Property::Text::text);
    const PropertyId source(image, sourceDeclaration);
    {
        // The row goes straight into the database because the model would refuse this binding. Its
        // value column holds the id of the text property, which makes the picture's source point
        // at the text. The lock ends with this block, before the next transaction opens.
        Sqlite::DatabaseLockGuard lock{resources->projectDatabase()};
        resources->projectDatabase().execute(
            std::format("INSERT INTO properties(id, node_id, property_declaration_id, kind, value) "
                        "VALUES ({}, {}, {}, 4, {})",
                        source.internalId(), image.internalId(), sourceDeclaration.internalId(), written.internalId()));
    }
    const std::string logo = "logo bytes";
    AssetId asset;
    {
        ProjectModelTransaction transaction{model, "Edit"};
        asset = model.addAsset({"image", "png", std::as_bytes(std::span(logo)), "Logo"});
    }
    log.clear();

    {
        ProjectModelTransaction transaction{model, "Text"};
        // The text layer gets its new value, logged as #4, but nothing is sent for the source that
        // is bound to it.
        model.setProperty(written, Utils::ShortString("data:text/plain,import QtQuick"));
    }
    {
        ProjectModelTransaction transaction{model, "Source"};
        model.setProperty(source, asset);
    }
    // Takes back the asset and restores the binding row. The image is told that its source is
    // gone; the text is not sent in its place.
    model.undo();
    {
        // An address the writer binds to that one: its chain ends there.
        ProjectModelTransaction transaction{model, "Bind"};
        // The chain runs from other over source to the text. It ends at source, which has nothing
        // to show, so other is sent as a removed property as well.
        model.setProperty(PropertyId(other, sourceDeclaration), source);
    }

    const AssetContentId content = resources->storage().fetchAsset(asset)->contentId;
    const int i = image.internalId();
    const int s = sourceDeclaration.internalId();
    // There is no addImage line, because the asset's image went out before the log was cleared.
    EXPECT_THAT(log, ElementsAre(std::format("changeValues [{}.{}=#4]", text.internalId(),
                                             BuiltinIds::Property::Text::text.internalId()),
                                 std::format("changeValues [{}.{}=image://assets/{}]", i, s, content.internalId()),
                                 std::format("removeProperties [{}.{}]", i, s),
                                 std::format("removeProperties [{}.{}]", other.internalId(), s)));
}

// A render process that cannot build a component says which one it is.
TEST_F(InstanceNotifierTest, InstancesOfAComponentGoWithItsNameInANewSceneAndInAnEdit)
{
    ComponentId card;
    ObjectId instance;
    {
        ProjectModelTransaction transaction{model, "Create"};
        ObjectCreationRequest request;
        request.typeId = itemType;
        request.placement = Placement::under(page);
        request.componentName = "Card";
        card = model.createComponent(request);
        // A component's id also serves as the type id of its instances.
        instance = create(TypeId{card.internalId()}, page);
    }
    const int c = card.internalId();
    const int i = instance.internalId();
    EXPECT_EQ(log.back(), std::format("addToScene [{}:{}(Card)] [] []", i, c));

    {
        ProjectModelTransaction transaction{model, "Rename"};
        model.setComponentName(card, "Badge");
    }
    // Sends the whole scene anew, which fills lastScene. The earlier addToScene line still has the
    // old name, so the rename can be seen only here.
    sceneHandOver.run();
    // The component's own root is listed as a plain Item without a name. The instance carries
    // Badge, so the name is read when the scene is sent and not kept from the creation.
    EXPECT_EQ(instancesText(server.lastScene.instances),
              list(std::vector<std::string>{std::format("{}:204", c), std::format("{}:{}(Badge)", i, c)}));
}

TEST_F(InstanceNotifierTest, AnImageSharedByTwoAssetsGoesOnceAndDetachingClearsTheScene)
{
    const std::string bytes = "shared";
    {
        ProjectModelTransaction transaction{model, "Assets"};
        model.addAsset({"image", "png", std::as_bytes(std::span(bytes)), "One"});
        model.addAsset({"image", "png", std::as_bytes(std::span(bytes)), "Two"});
        // The media type image/x-raw is not in the list the notifier was made with, and no line is
        // expected for this asset.
        model.addAsset({"image", "x-raw", std::as_bytes(std::span(bytes)), "Unreadable"});
    }
    model.detachProject();

    // One line comes from the set-up, one is the single addImage for all three assets, and one
    // comes from detaching. The assertion ends the test here on any other count, so the indexes
    // below cannot run past the end.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[1].starts_with("addImage ")) << log[1];
    EXPECT_EQ(log[2], "synchronize");
}

// The render processes keep an image under its content id beyond the
// transaction that sent it. A rolled-back transaction handed its content id
// out again, and the next asset's image never went: its layers showed the
// image that was taken back.
TEST_F(InstanceNotifierTest, TheImageOfAnAssetAddedAfterARolledBackOneGoesOutUnderAnAddressOfItsOwn)
{
    const std::string gone = "gone bytes";
    const std::string kept = "kept bytes";
    AssetContentId goneContent;
    // The exception leaves the block before the transaction is completed, so destroying the
    // transaction rolls it back. The content id is saved outside the block for the comparison
    // further down.
    try {
        ProjectModelTransaction transaction{model, "Asset"};
        const AssetId asset = model.addAsset({"image", "png", std::as_bytes(std::span(gone)), "Gone"});
        goneContent = resources->storage().fetchAsset(asset)->contentId;
        throw std::runtime_error("refused");
    } catch (const std::runtime_error &) {
    }
    // The image was sent while the transaction was still open, and the rollback does not call it
    // back.
    ASSERT_EQ(log.back(), std::format("addImage {} gone bytes", goneContent.internalId()));
    log.clear();

    AssetId asset;
    {
        ProjectModelTransaction transaction{model, "Asset"};
        asset = model.addAsset({"image", "png", std::as_bytes(std::span(kept)), "Kept"});
    }
    const AssetContentId content = resources->storage().fetchAsset(asset)->contentId;
    // If the id were used twice, the new image would count as already sent and the render
    // processes would go on showing the old bytes under it.
    EXPECT_NE(content, goneContent);
    EXPECT_THAT(log, ElementsAre(std::format("addImage {} kept bytes", content.internalId())));
}

} // namespace

// An object held by a property reaches it through its placement; its
// property reads as no value, which would take the object away again.
TEST_F(InstanceNotifierTest, AnObjectBroughtBackIntoAPropertyIsNotTakenAwayByItsValue)
{
    ObjectId shape;
    {
        ProjectModelTransaction transaction{model, "Create"};
        shape = create(BuiltinIds::Type::RectangleShape, page);
    }
    const PropertyDeclarationId fillGradient = currentStorage->propertyDeclarationId(BuiltinIds::Type::RectangleShape,
                                                                                    "fillGradient");
    const PropertyId fill(shape, fillGradient);
    ObjectId gradient;
    {
        ProjectModelTransaction transaction{model, "Create gradient"};
        DesignerCore::ObjectDescription description;
        description.typeId = BuiltinIds::Type::LinearGradient;
        description.kind = 1;
        description.children.push_back({.typeId = BuiltinIds::Type::GradientStop});
        gradient = model.createObjectInProperty(fill, description);
    }
    {
        ProjectModelTransaction transaction{model, "Solid"};
        // Resetting the property takes away the gradient it holds, and the gradient's stop with
        // it.
        model.resetProperty(fill);
    }
    log.clear();
    // The first undo brings the gradient back, the redo removes it again, and the second undo must
    // send exactly what the first one sent.
    model.undo();
    model.redo();
    model.undo();

    const int g = gradient.internalId();
    const std::string shapeFill = std::format("{}.{}", shape.internalId(), fillGradient.internalId());
    // Both objects are made in one call, the gradient first, so its stop is expected under the
    // next id, g + 1. The gradient's parent key names the fill property, while the stop is a plain
    // child of the gradient. The closing [] says that no value is sent for the fill.
    const std::string added = std::format("addToScene [{}:231, {}:162] [{} 0.0>{} 0, {} 0.0>{}.0 0] []", g, g + 1,
                                          g, shapeFill, g + 1, g);
    const std::string removed = std::format("removeInstances [{}, {}]", g, g + 1);
    EXPECT_THAT(log, ElementsAre(added, removed, "removeProperties [" + shapeFill + "]", added));
}

namespace {

// What the render processes hold, built from the commands the notifier sends.
class RenderedSceneTest : public NotifiedProject<DesignerCoreTesting::RenderedScene>
{
protected:
    // Builds a request without creating anything, so a test can change it first, for example its
    // type, and use it for several objects.
    ObjectCreationRequest request(Placement placement, NodeKind kind = NodeKind::Object, int children = 0) const
    {
        ObjectCreationRequest made;
        made.typeId = BuiltinIds::Type::RectangleShape;
        made.kind = static_cast<std::uint32_t>(kind);
        made.placement = placement;
        for (int index = 0; index < children; ++index)
            made.children.push_back({.typeId = BuiltinIds::Type::RectangleShape});
        return made;
    }

    ObjectId create(Placement placement, NodeKind kind = NodeKind::Object, int children = 0)
    {
        ProjectModelTransaction transaction{model, "Create"};
        return model.createObjects(request(placement, kind, children));
    }

    // Compares the scene built up from the commands with what the storage holds now; an empty list
    // means they agree. This checks the outcome and leaves open which commands led to it.
    std::vector<std::string> differences() const
    {
        return DesignerCoreTesting::differencesFromTheFile(server, *currentStorage);
    }
};

} // namespace

// Whatever way a layer comes before others, made or brought back, the render
// processes stack it where the file does: a component's instances draw its
// layers in their order.
TEST_F(RenderedSceneTest, LayersMadeOrBroughtBackBeforeOthersStackWhereTheFileHasThem)
{
    const auto ways = DesignerCoreTesting::waysALayerComesBeforeOthers(model, page, BuiltinIds::Type::RectangleShape);
    // The layers set up for the steps must already agree with the file, or a difference from the
    // set-up would be blamed on the first step.
    ASSERT_THAT(differences(), IsEmpty());
    for (const DesignerCoreTesting::LayerOrderWay &entry : ways) {
        // The steps run one after another on the same project. A difference left by one may show
        // in those after it, so the first failing way is the one to look into.
        entry.step();
        EXPECT_THAT(differences(), IsEmpty()) << entry.way;
    }
}

// An image's new content reaches what shows it, and what is bound to that.
TEST_F(RenderedSceneTest, AnAssetsNewContentReachesThePropertiesBoundToOneShowingIt)
{
    const std::string logo = "logo bytes";
    ProjectModelTransaction transaction{model, "Edit"};
    ObjectCreationRequest image = request(Placement::under(page));
    image.typeId = imageType;
    // The three images come from the same request. They form a chain: shown holds the asset, bound
    // points at shown, and boundToBound points at bound.
    const PropertyId shown(model.createObjects(image), sourceDeclaration);
    const PropertyId bound(model.createObjects(image), sourceDeclaration);
    const PropertyId boundToBound(model.createObjects(image), sourceDeclaration);
    const AssetId asset = model.addAsset({"image", "png", std::as_bytes(std::span(logo)), "Logo"});
    model.setProperty(shown, asset);
    model.setProperty(bound, shown);
    model.setProperty(boundToBound, bound);
    ASSERT_THAT(differences(), IsEmpty());

    const std::string newLogo = "new logo bytes";
    // New content means a new image address, which has to reach all three sources. If the notifier
    // followed a single binding, boundToBound would keep the old address and show up as a
    // difference.
    model.updateAssetContent(asset, std::as_bytes(std::span(newLogo)));
    EXPECT_THAT(differences(), IsEmpty());
}

