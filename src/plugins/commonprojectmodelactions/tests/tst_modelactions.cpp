/*
 * Runs the copy, cut, paste, hide, lock and ordering actions against a real project model, and
 * judges them by the history, the database rows and the failure messages they leave. The fixture
 * wires a ModelActions to the model through an observer, so a changed selection or a rollback
 * reaches the state that the actions read. Data goes from the model to the system clipboard as
 * encoded records and back through paste; some tests write those records themselves, as another
 * program could. CrossProjectPasteTest adds further project files opened in the same model, where
 * equal ids may name different things. Most tests read the history size just before the action, so
 * that steps made while setting up are not counted.
 */
#include <commonprojectmodelactions/clipboardrecord.h>
#include <commonprojectmodelactions/modelactions.h>

#include <designercore/model/valueranges.h>
#include <designercore/projectstorage/nodeplacement.h>
#include <designercore/projectstorage/propertywriter.h>
#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <testsupport/imagebytes.h>

#include <QApplication>
#include <QImage>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

#include <sys/stat.h>
#include <systemstorage/builtinids.h>

using namespace ProjectModelTest;
using namespace CommonProjectModelActions;
using testing::ElementsAre;

namespace {

constexpr TypeId itemType = BuiltinIds::Type::Item;
constexpr TypeId rectangleType = BuiltinIds::Type::Rectangle;

class ModelActionsTest : public ModelTest
{
protected:
    ModelActionsTest()
    {
        // The clipboard belongs to the whole process, so what an earlier test copied would still
        // be there and could enable paste in this one.
        QGuiApplication::clipboard()->clear();
        page = createPage("Home");
        {
            ProjectModelTransaction transaction{model, "Set up"};
            model.activateAndSelectPage(page);
            frame = create(itemType, page, 1);
            rectangle = create(rectangleType, page);
            inner = create(rectangleType, frame);
        }
        // Added after the set-up transaction, when the page is already active. From here on the
        // actions' state follows the model.
        model.addObserver(&modelObserver);
    }

    // The model belongs to the base class and outlives this class's members, so the observer has
    // to be taken out before modelObserver is destroyed, or the model would keep a pointer to a
    // dead object.
    ~ModelActionsTest() override { model.removeObserver(&modelObserver); }

    // Opens no transaction itself: callers hold one around it, which lets several objects become
    // one step. Kind 1 makes a frame, the kind of parent that the paste tests nest into.
    ObjectId create(TypeId type, NodeId parent, std::uint32_t kind = 0)
    {
        ObjectCreationRequest request;
        request.typeId = type;
        request.kind = kind;
        request.placement = Placement::under(parent);
        return model.createObjects(request);
    }

    void select(std::initializer_list<NodeId> nodes)
    {
        ProjectModelTransaction transaction{model, "Select"};
        model.replaceSelection(page, std::vector<NodeId>(nodes));
    }

    std::vector<std::string> historySince(std::size_t start)
    {
        auto all = history();
        std::vector<std::string> result;
        // Drops everything up to the first space of an entry, so that only the step's description
        // is compared. An entry without a space is kept whole, because npos + 1 is 0.
        for (std::size_t i = start; i < all.size(); ++i)
            result.push_back(all[i].substr(all[i].find(' ') + 1));
        return result;
    }

    std::vector<std::string> children(NodeId parent)
    {
        // Ordered by id so that the newest child comes last; the paste tests take back() as the
        // object just pasted.
        return rows(std::format("SELECT id FROM nodes WHERE parent_node_id={} ORDER BY id", parent.internalId()));
    }

    // `unchanged` needs both the history size and the node rows to be as before, so a paste that
    // wrote something and took it back in a further step would not pass as unchanged.
    struct PasteOutcome
    {
        bool unchanged = false;
        std::size_t addedNodes = 0;
    };

    // Puts `record` on the clipboard, as another program may, and pastes it.
    PasteOutcome pasteRecord(const ObjectCreationRequest &record)
    {
        auto data = new QMimeData;
        data->setData(projectObjectsMimeType(), encodeClipboardObjects(std::span(&record, 1)));
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        // Cleared so that after the call the list tells only of this paste, which lets a test call
        // this several times.
        failures.clear();
        const auto before = history().size();
        const auto nodesBefore = nodes();

        actions.paste.trigger();

        const auto nodesAfter = nodes();
        // The sizes are unsigned, so the difference is taken only when nodes were added; otherwise
        // a shrinking table would give a huge number.
        return {history().size() == before && nodesAfter == nodesBefore,
                nodesAfter.size() > nodesBefore.size() ? nodesAfter.size() - nodesBefore.size() : 0};
    }

    PageId page;
    ObjectId frame;
    ObjectId rectangle;
    ObjectId inner;
    std::vector<std::pair<QString, QString>> failures;
    // Shows failures by recording title and text instead of opening a box. The callback writes to
    // `failures`, which is declared before this member and therefore is still alive whenever the
    // actions are.
    ModelActions actions{model, [this](const QString &title, const QString &text) { failures.push_back({title, text}); }};
    // Takes the state owned by `actions`, so it must be declared after it: members are built in
    // this order and destroyed in the reverse one.
    ModelObserver modelObserver{model, actions.state()};
};

TEST_F(ModelActionsTest, NothingSelectedDisablesTheSelectionActions)
{
    EXPECT_EQ(actions.state().scope(), NodeId{page});
    EXPECT_FALSE(actions.copy.isEnabled());
    EXPECT_FALSE(actions.hide.isEnabled());
    EXPECT_FALSE(actions.sendToBack.isEnabled());
    EXPECT_FALSE(actions.bringToFront.isEnabled());
    // Lock stays enabled with an empty selection, unlike copy and hide, so triggering it below has
    // to be harmless by itself: no history step and no message. The texts read as they do when the
    // whole selection is already locked or hidden.
    EXPECT_TRUE(actions.lock.isEnabled());
    EXPECT_EQ(actions.lock.text(), "Unlock");
    EXPECT_EQ(actions.hide.text(), "Show");
    const auto before = history().size();

    actions.lock.trigger();

    EXPECT_EQ(history().size(), before);
    EXPECT_TRUE(failures.empty());
}

TEST_F(ModelActionsTest, HidingOneNodeRecordsOneStepAndTurnsTheText)
{
    select({rectangle});
    EXPECT_TRUE(actions.copy.isEnabled());
    EXPECT_EQ(actions.hide.text(), "Hide");
    EXPECT_EQ(actions.lock.text(), "Lock");
    const auto before = history().size();

    actions.hide.trigger();

    EXPECT_THAT(historySince(before), ElementsAre("Hide 1 nodes"));
    EXPECT_EQ(actions.hide.text(), "Show");
    actions.lock.trigger();
    // Counted from the same start as above, so the list holds both steps and shows that locking
    // added exactly one.
    EXPECT_THAT(historySince(before), ElementsAre("Hide 1 nodes", "Lock 1 nodes"));
    EXPECT_EQ(actions.lock.text(), "Unlock");
}

TEST_F(ModelActionsTest, PartlyHiddenSelectionHidesAllWithTheirCount)
{
    select({rectangle});
    actions.hide.trigger();
    // One of the two is already hidden. A mixed selection offers "Hide", and the step counts both
    // nodes, not only the one that was still visible.
    select({frame, rectangle});
    EXPECT_EQ(actions.hide.text(), "Hide");
    const auto before = history().size();

    actions.hide.trigger();

    EXPECT_THAT(historySince(before), ElementsAre("Hide 2 nodes"));
    EXPECT_EQ(actions.hide.text(), "Show");
}

TEST_F(ModelActionsTest, AFailingHideIsRolledBackAndShownInsteadOfEndingTheProgram)
{
    select({rectangle});
    const NodeId withPage[] = {NodeId{rectangle}, NodeId{page}};
    // Given to the state directly, past the model, whose selection remains the rectangle alone.
    // That makes hide work on a page, which fails after the action has begun its change.
    actions.state().setSelection(withPage, true);
    const auto before = history().size();

    actions.hide.trigger();

    // No step is left behind, and the rectangle, which comes first in the selection, is not
    // recorded as hidden on its own.
    EXPECT_EQ(history().size(), before);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(failures[0].second.isEmpty());
    EXPECT_FALSE(model.isInTransaction());
    // The rollback made the state read the model again.
    EXPECT_THAT(std::vector<NodeId>(actions.state().selectedNodes().begin(), actions.state().selectedNodes().end()),
                ElementsAre(NodeId{rectangle}));
}

// A refusal of the database layer no save-failure box has told is shown in
// the words every message uses, not by the exception's class.
TEST_F(ModelActionsTest, ARefusalOfTheDatabaseLayerIsShownInWords)
{
    select({rectangle});
    // SQLite then refuses writes on this connection while reads go on working, so the action gets
    // as far as its first write.
    execute({"PRAGMA query_only=1"});

    actions.hide.trigger();

    // Turned off before the checks, since a failed ASSERT leaves the test at once and would leave
    // the connection refusing writes.
    execute({"PRAGMA query_only=0"});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].second, "the file or its folder is read-only");
}

TEST_F(ModelActionsTest, PasteNestsInOneSelectedFrameAndOtherwiseLandsOnThePage)
{
    select({rectangle});
    actions.copy.trigger();
    ASSERT_TRUE(clipboardHasProjectObjects(QGuiApplication::clipboard()->mimeData()));
    EXPECT_TRUE(actions.paste.isEnabled());

    struct Case
    {
        std::vector<NodeId> selection;
        NodeId parent;
    };
    // Only a selection of exactly one frame takes the pasted objects. A rectangle cannot hold
    // them, and a frame together with another node leaves no single target, so both go to the
    // page.
    const Case cases[] = {{{NodeId{frame}}, NodeId{frame}},
                          {{NodeId{rectangle}}, NodeId{page}},
                          {{NodeId{frame}, NodeId{rectangle}}, NodeId{page}}};
    for (const Case &c : cases) {
        {
            ProjectModelTransaction transaction{model, "Select"};
            model.replaceSelection(page, c.selection);
        }
        // The same clipboard is pasted three times and the page receives two of the copies, so the
        // number of children is compared with the one just before each paste.
        const auto childrenBefore = children(c.parent).size();
        const auto before = history().size();

        actions.paste.trigger();

        EXPECT_THAT(historySince(before), ElementsAre("Paste 1 nodes", "Select pasted nodes"));
        const auto after = children(c.parent);
        ASSERT_EQ(after.size(), childrenBefore + 1);
        // The paste selects what it made, in a step of its own. The next case therefore has to set
        // its selection anew, or it would start from the object pasted last.
        EXPECT_THAT(std::vector<NodeId>(actions.state().selectedNodes().begin(), actions.state().selectedNodes().end()),
                    ElementsAre(NodeId{std::stoi(after.back())}));
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(ModelActionsTest, CutCopiesTheSelectedObjectsAndRemovesThemInOneStep)
{
    EXPECT_FALSE(actions.cut.isEnabled());
    // A page among the selected nodes is neither copied nor removed.
    const NodeId selection[] = {NodeId{page}, NodeId{frame}, NodeId{rectangle}};
    select({frame, rectangle});
    EXPECT_TRUE(actions.cut.isEnabled());
    // The model's selection stays at the two objects, while the state also holds the page. The
    // step must still say 2 nodes, and the page's row must survive.
    actions.state().setSelection(selection, true);
    const auto before = history().size();

    actions.cut.trigger();

    EXPECT_THAT(historySince(before), ElementsAre("Cut 2 nodes"));
    EXPECT_TRUE(children(page).empty());
    EXPECT_THAT(rows(std::format("SELECT COUNT(*) FROM nodes WHERE id={}", page.internalId())), ElementsAre("1"));
    EXPECT_FALSE(actions.cut.isEnabled());
    const auto copied = decodeClipboardObjects(
        QGuiApplication::clipboard()->mimeData()->data(projectObjectsMimeType()));
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0].typeId, itemType);
    // The inner rectangle was not selected itself; it travels as a child of its frame, so the
    // record has two top-level objects that stand for three nodes.
    EXPECT_EQ(copied[0].children.size(), 1u);
    EXPECT_EQ(copied[1].typeId, rectangleType);

    EXPECT_TRUE(actions.paste.isEnabled());

    // One undo step brings both back.
    model.undo();
    EXPECT_EQ(children(page), (std::vector<std::string>{std::to_string(frame.internalId()),
                                                        std::to_string(rectangle.internalId())}));
    EXPECT_TRUE(failures.empty());
}

TEST_F(ModelActionsTest, BadClipboardBytesPasteNothing)
{
    auto data = new QMimeData;
    // Announces a list of two elements (0x08 is 2 * 4) and ends just after the first one begins.
    // The format is offered, so paste is tried, but the bytes cannot be decoded and it ends
    // quietly, without a message.
    data->setData(projectObjectsMimeType(), QByteArray("\x05\x08\x03", 3));
    QGuiApplication::clipboard()->setMimeData(data);
    const auto before = history().size();
    const auto nodesBefore = nodes();

    actions.paste.trigger();

    EXPECT_EQ(history().size(), before);
    EXPECT_EQ(nodes(), nodesBefore);
    EXPECT_TRUE(failures.empty());
}

// Records another program put on the clipboard: a value the direct write
// refuses, on a pasted object or on its child, refuses the whole paste and
// the designer is told which property and its range.
TEST_F(ModelActionsTest, APastedValueTheDirectWriteRefusesRefusesThePasteWithItsRange)
{
    const PropertyDeclarationId opacity{
        static_cast<int>(DesignerCore::builtinDeclarations("QtQuick", "Item", {"opacity"}).front())};
    // An entry without a refusal is expected to paste. The value sits either on the pasted object
    // or one level down, so the range check has to reach the children too: 7 is refused on a child
    // although the frame around it is fine.
    const struct
    {
        PropertyDeclarationId declaration;
        double given;
        bool onChild;
        const char *refusal;
    } cases[] = {
        {BuiltinIds::Property::Item::x, 100000, false, "Cannot paste: Cannot set 'x' to 100000: it takes a number from -65535 to 65535"},
        {opacity, 7, true, "Cannot paste: Cannot set 'opacity' to 7: it takes a number from 0 to 1"},
        {opacity, 0.5, true, nullptr},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.given);
        ObjectCreationRequest record;
        record.typeId = entry.onChild ? itemType : rectangleType;
        record.kind = entry.onChild ? 1 : 0;
        if (entry.onChild) {
            ChildCreationRequest child;
            child.typeId = rectangleType;
            child.properties = {{entry.declaration, entry.given, {}}};
            record.children = {child};
        } else {
            record.properties = {{entry.declaration, entry.given, {}}};
        }
        const PasteOutcome outcome = pasteRecord(record);

        if (!entry.refusal) {
            EXPECT_TRUE(failures.empty());
            // The frame and its child.
            EXPECT_EQ(outcome.addedNodes, 2u);
            continue;
        }
        EXPECT_TRUE(outcome.unchanged);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].first, "Paste");
        EXPECT_EQ(failures[0].second.toStdString(), entry.refusal);
    }
}

// A paste into a frame at the level above the deepest: a single layer
// fits, one with a child is refused whole and the designer is told why.
TEST_F(ModelActionsTest, APasteThatWouldNestPastTheDeepestLevelIsRefusedWhole)
{
    // The page is at level 1, the frame at 2.
    ObjectId deep = frame;
    {
        ProjectModelTransaction transaction{model, "Nest"};
        // The frame starts at level 2 and each round goes one deeper. With the limit of 100 that
        // the message names, the last round has level 98 and leaves `deep` at level 99.
        for (int level = 2; level + 1 < DesignerCore::DeepestNestingLevel; ++level)
            deep = create(itemType, deep, 1);
    }
    select({deep});
    ObjectCreationRequest record;
    record.typeId = itemType;
    record.kind = 1;
    // The pasted object would land on level 100 and its child on 101. The whole record is refused,
    // not only the child that is too deep.
    record.children = {ChildCreationRequest{.typeId = rectangleType}};
    const PasteOutcome refused = pasteRecord(record);
    EXPECT_TRUE(refused.unchanged);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, "Paste");
    EXPECT_EQ(failures[0].second.toStdString(),
              std::format("placing under {} would nest layers deeper than 100 levels", NodeId{deep}));

    select({deep});
    // Without the child the same object ends on level 100, the deepest allowed, so this checks the
    // limit from its permitted side.
    record.children.clear();
    EXPECT_EQ(pasteRecord(record).addedNodes, 1u);
    EXPECT_TRUE(failures.empty());
}

// Bindings among the pasted objects of a record another program wrote: one
// that would close a cycle, or name an object the record lacks, leaves the
// whole paste out, as the direct write refuses it; a sound one pastes bound.
TEST_F(ModelActionsTest, APastedBindingTheDirectWriteRefusesLeavesThePasteOut)
{
    const PropertyDeclarationId width = BuiltinIds::Property::Item::width;
    const PropertyDeclarationId height = BuiltinIds::Property::Item::height;
    const LocalObjectId first{1}, second{2};
    // The record is a frame with local id 1 that holds a rectangle with local id 2. An empty
    // target for the child's height means a plain 30 there, so in "a chain" the frame's width is
    // bound to the child's height and the line ends in a number. Id 9 belongs to neither object.
    const struct
    {
        const char *name;
        LocalBindingTarget firstWidth;
        LocalBindingTarget secondHeight;
        bool refused;
    } cases[] = {
        {"onto itself", {first, width}, {}, true},
        {"a cycle of two", {second, height}, {first, width}, true},
        {"an object the record lacks", {LocalObjectId{9}, height}, {}, true},
        {"a chain", {second, height}, {}, false},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        ObjectCreationRequest record;
        record.typeId = itemType;
        record.kind = 1;
        record.localObjectId = first;
        record.properties = {{.declaration = width, .localBinding = entry.firstWidth}};
        ChildCreationRequest child;
        child.typeId = rectangleType;
        child.localObjectId = second;
        // A default-made target has no valid local object, which is how a case says that the
        // height is not bound.
        child.properties = {entry.secondHeight.localObject.isValid()
                                ? PropertyAssignment{.declaration = height, .localBinding = entry.secondHeight}
                                : PropertyAssignment{height, 30.0, {}}};
        record.children = {child};
        const PasteOutcome outcome = pasteRecord(record);

        if (entry.refused) {
            EXPECT_TRUE(outcome.unchanged);
            continue;
        }
        EXPECT_TRUE(failures.empty());
        ASSERT_EQ(outcome.addedNodes, 2u);
        // The pasted top-level object is the one selected afterwards, so its real id can be taken
        // from the state; the record itself knows only local ids.
        const ObjectId pasted{actions.state().selectedNodes().front().internalId()};
        const PropertyValue value = model.projectStorage()->fetchPropertyValue({pasted, width});
        const auto bound = std::get_if<PropertyId>(&value);
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->declarationId(), height);
        // Following the stored binding has to reach the child's 30, which shows that the local id
        // was turned into the id of the child made by this paste.
        EXPECT_EQ(model.projectStorage()->fetchPropertyValue(*bound), PropertyValue{30.0});
    }
}

// A record whose objects bind one to the next, as another program may
// write it: a chain past the longest is refused whole and the designer is
// told; one of the longest pastes.
TEST_F(ModelActionsTest, APastedChainOfBindingsPastTheLongestIsRefusedWhole)
{
    const PropertyDeclarationId width = BuiltinIds::Property::Item::width;
    const auto chained = [&](int links) {
        ObjectCreationRequest record;
        record.typeId = itemType;
        record.kind = 1;
        // Makes links + 1 rectangles with local ids from 1. The first has a plain width, and each
        // later one is bound to the one before it: index 3 has id 4 and points at id 3. The number
        // of bindings is therefore exactly `links`.
        for (int index = 0; index <= links; ++index) {
            ChildCreationRequest child;
            child.typeId = rectangleType;
            child.localObjectId = LocalObjectId{index + 1};
            child.properties = {index ? PropertyAssignment{.declaration = width,
                                                           .localBinding = {LocalObjectId{index}, width}}
                                      : PropertyAssignment{width, 30.0, {}}};
            record.children.push_back(child);
        }
        return record;
    };
    const PasteOutcome refused = pasteRecord(chained(DesignerCore::LongestBindingChain + 1));
    EXPECT_TRUE(refused.unchanged);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, "Paste");
    EXPECT_THAT(failures[0].second.toStdString(),
                testing::EndsWith("the chain of bindings would be longer than 100 links"));

    failures.clear();
    // The longest chain needs one rectangle more than it has links, and the frame around them adds
    // another: 100 links give 102 nodes.
    EXPECT_EQ(pasteRecord(chained(DesignerCore::LongestBindingChain)).addedNodes,
              DesignerCore::LongestBindingChain + 2u);
    EXPECT_TRUE(failures.empty());
}

// A component a record holds, based on one built on the most components
// there may be: the paste is refused and the designer is told; based on
// the one before, it pastes.
TEST_F(ModelActionsTest, APastedComponentOnTooManyBasesIsRefused)
{
    std::vector<TypeId> chain;
    {
        ProjectModelTransaction transaction{model, "Chain"};
        // Each component is based on the one made before it, the first on Item. The id of a
        // component is also its type id, so it can serve directly as the next one's type.
        for (int bases = 1; bases <= DesignerCore::DeepestComponentBases; ++bases) {
            ObjectCreationRequest request;
            request.typeId = chain.empty() ? itemType : chain.back();
            request.placement = Placement::under(page);
            chain.push_back(TypeId{model.createComponent(request).internalId()});
        }
    }
    ObjectCreationRequest record;
    record.kind = 3;
    // Basing it on the last component would add one more to a line that is already as long as
    // allowed.
    record.typeId = chain.back();
    const PasteOutcome refused = pasteRecord(record);
    EXPECT_TRUE(refused.unchanged);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].second.toStdString(),
              std::format("basing a component on {} would build it on more than 100 components, one on the next",
                          chain.back()));

    // Based on the last but one, the pasted component stands level with the end of the chain,
    // which is still allowed.
    record.typeId = chain[chain.size() - 2];
    EXPECT_EQ(pasteRecord(record).addedNodes, 1u);
    EXPECT_TRUE(failures.empty());
}

TEST_F(ModelActionsTest, CopySkipsAPageAndRoundTripsTheModelsRecords)
{
    const NodeId withPage[] = {NodeId{page}, NodeId{frame}};
    actions.state().setSelection(withPage, true);

    actions.copy.trigger();

    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(projectObjectsMimeType());
    const auto decoded = decodeClipboardObjects(bytes);
    const NodeId copied[] = {NodeId{frame}};
    const auto records = model.instantiateNodes(copied);
    ASSERT_EQ(decoded.size(), 1u);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(decoded[0].typeId, itemType);
    EXPECT_EQ(decoded[0].kind, 1u);
    // Encoding what was decoded has to give the very same bytes, so nothing in the record is lost
    // or reordered on the way, including fields this test does not compare one by one.
    EXPECT_EQ(encodeClipboardObjects(decoded), bytes);
    // The model is asked for the same records directly, so the expected numbers do not have to be
    // written down here.
    EXPECT_EQ(decoded[0].children.size(), records[0].children.size());
    EXPECT_EQ(decoded[0].properties.size(), records[0].properties.size());
}

} // namespace

namespace {

TEST_F(ModelActionsTest, AClipboardImageBecomesOneAssetReusedOnASecondPaste)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    EXPECT_TRUE(actions.paste.isEnabled());
    const auto nodesBefore = nodes();

    actions.paste.trigger();
    // The second paste brings the same picture, so it must find the asset of the first instead of
    // adding another row. An image paste only adds to the assets; the node rows stay as they were.
    actions.paste.trigger();

    EXPECT_THAT(rows("SELECT display_name FROM asset"), ElementsAre("Pasted Image"));
    EXPECT_EQ(nodes(), nodesBefore);
    EXPECT_TRUE(failures.empty());
}

// Another program offering an SVG that draws a billion squares beside its
// picture: Qt would decode the SVG to make the clipboard's picture.
TEST_F(ModelActionsTest, AClipboardOfferingAnSvgDrawingPastTheLimitPastesNothing)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The small picture is the same in all three, so only the SVG beside it decides. The one that
    // may be pasted comes last, because the assets stay in the project from one round to the next
    // and the refused ones expect none.
    for (const auto &[svg, pasted] : {std::pair{TestSupport::multiplyingSvg(9, 10), false},
                                      {TestSupport::filteringSvg(1000), false},
                                      {TestSupport::multiplyingSvg(2, 10), true}}) {
        auto data = new QMimeData;
        data->setImageData(image);
        data->setData("image/svg+xml", svg);
        QGuiApplication::clipboard()->setMimeData(data);

        actions.paste.trigger();

        EXPECT_EQ(rows("SELECT display_name FROM asset").size(), pasted ? 1u : 0u);
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(ModelActionsTest, AFifoUrlPastesNothingAndDoesNotHang)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.png");
    // Opening a FIFO to read waits until somebody opens it for writing, which nobody does here.
    // The name ends in .png, so it looks like an image file, and paste has to find out what it is
    // before opening it.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    auto data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(fifo)});
    QGuiApplication::clipboard()->setMimeData(data);

    actions.paste.trigger();

    EXPECT_TRUE(rows("SELECT display_name FROM asset").empty());
}

// A system clipboard answers every format question by asking the display
// again (on X11 an image test asks once for each image type), so each check
// may look at the formats only once.
class CountingMimeData : public QMimeData
{
public:
    // QMimeData's own questions, such as hasImage() and hasUrls(), go through these two virtual
    // functions, so they are counted as well as direct calls.
    QStringList formats() const override
    {
        ++looks;
        return QMimeData::formats();
    }
    bool hasFormat(const QString &mimeType) const override
    {
        ++looks;
        return QMimeData::hasFormat(mimeType);
    }
    // Mutable because both overrides are const.
    mutable int looks = 0;
};

TEST_F(ModelActionsTest, ThePasteChecksLookAtTheClipboardFormatsOnce)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // A local file counts as a pastable image by its URL; the test does not create it. A remote
    // URL with the same file name does not count, and a record of objects is no image.
    const struct
    {
        const char *name;
        std::function<void(QMimeData &)> fill;
        bool objects;
        bool images;
    } cases[] = {
        {"text", [](QMimeData &data) { data.setText("hello"); }, false, false},
        {"image", [&](QMimeData &data) { data.setImageData(image); }, false, true},
        {"local file", [](QMimeData &data) { data.setUrls({QUrl::fromLocalFile("/tmp/a.png")}); }, false, true},
        {"remote file", [](QMimeData &data) { data.setUrls({QUrl("https://example.com/a.png")}); }, false, false},
        {"objects", [](QMimeData &data) { data.setData(projectObjectsMimeType(), "x"); }, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CountingMimeData data;
        c.fill(data);
        EXPECT_EQ(clipboardHasProjectObjects(&data), c.objects);
        EXPECT_EQ(data.looks, 1);
        data.looks = 0;
        EXPECT_EQ(clipboardHasPastableImages(&data), c.images);
        EXPECT_EQ(data.looks, 1);

        auto *clipboard = new CountingMimeData;
        c.fill(*clipboard);
        QGuiApplication::clipboard()->setMimeData(clipboard);
        // Putting the data on the clipboard may already make somebody look at its formats, so the
        // count starts only after that.
        clipboard->looks = 0;
        actions.paste.updateEnabled();
        EXPECT_EQ(actions.paste.isEnabled(), c.objects || c.images);
        // The action needs to know about objects and about images, yet both answers must come from
        // one look. Calling the two checks above one after the other would make it two.
        EXPECT_EQ(clipboard->looks, 1);
    }
}

} // namespace

namespace {

constexpr TypeId imageType = BuiltinIds::Type::Image;
constexpr PropertyDeclarationId imageSource = BuiltinIds::Property::ImageBase::source;

QByteArray pngOf(QColor color)
{
    // The tests compare stored content with a new call for the same colour, so equal colours have
    // to give equal bytes.
    return TestSupport::imageFileBytes(QSize(3, 3), color);
}

// Copies in the fixture's project, then pastes into other project files that
// the same model opens in turn, as when the user changes tabs.
class CrossProjectPasteTest : public ModelActionsTest
{
protected:
    AssetId addImage(QColor color, std::string_view name)
    {
        // Kept in a variable because the asset is handed over as a span, which must not outlive
        // the bytes it points to.
        const QByteArray bytes = pngOf(color);
        ProjectModelTransaction transaction{model, "Add asset"};
        return model.addAsset({"image", "png", std::as_bytes(std::span(bytes.constData(), std::size_t(bytes.size()))),
                               name});
    }

    ObjectId imageUsing(AssetId asset)
    {
        ProjectModelTransaction transaction{model, "Add image"};
        const ObjectId image = create(imageType, page);
        model.setProperty(PropertyId(image, imageSource), asset);
        return image;
    }

    // A new project file with a page of its own, active in the model.
    void openOther(std::string_view name)
    {
        projectPath = filePath((std::string(name) + ".orvex").c_str());
        // The model object stays the same, and so do the clipboard, the actions and their
        // observer. `page` is replaced just below, but `frame`, `rectangle` and `inner` keep the
        // ids of the first project.
        open();
        page = createPage("Home");
        ProjectModelTransaction transaction{model, "Activate"};
        model.activateAndSelectPage(page);
    }

    // The bytes of the asset that each image on the page shows.
    std::vector<QByteArray> shownImages()
    {
        std::vector<QByteArray> shown;
        // Takes the image source of the page's direct children in the order of their node ids, so
        // the result can be compared with the order in which the images were made.
        for (const std::string &asset :
             rows(std::format("SELECT p.value FROM properties p JOIN nodes n ON n.id = p.node_id"
                              " WHERE n.parent_node_id = {} AND p.property_declaration_id = {} ORDER BY n.id",
                              page.internalId(), imageSource.internalId()))) {
            // Read as hex because the rows come back as text, which could not hold arbitrary bytes
            // such as zeros.
            const auto content = rows(std::format(
                "SELECT hex(c.content) FROM asset a JOIN asset_content c ON c.id = a.content_id WHERE a.id = {}", asset));
            // A source that names an asset the project lacks still gives an entry, so a broken
            // reference shows up in the comparison instead of making the list shorter.
            shown.push_back(content.empty() ? QByteArray("missing") : QByteArray::fromHex(QByteArray(content[0].c_str())));
        }
        return shown;
    }

    std::size_t assetRows() { return rows("SELECT id FROM asset").size(); }

    // Another project whose objects have the fixture's ids: a frame holding a
    // rectangle, and the rectangle under the page, which `prepare` is given
    // in the same transaction.
    void openOtherWithTheSameIds(std::string_view name, const std::function<void(ObjectId)> &prepare)
    {
        openOther(name);
        ProjectModelTransaction transaction{model, "Set up"};
        // Created in the same order as in the fixture's constructor, because the ids follow from
        // that order. The assertion below stops the set-up if they no longer agree.
        const ObjectId first = create(itemType, page, 1);
        const ObjectId second = create(rectangleType, page);
        create(rectangleType, first);
        ASSERT_EQ(second, rectangle);
        prepare(second);
    }

    // Pastes the clipboard: as one step when `pasted`, else refused with a
    // message that names `refusal`, the project as it was.
    void pasteExpecting(bool pasted, const char *refusal = "")
    {
        // Lets a test call this more than once, with the failures belonging to this paste alone.
        failures.clear();
        const auto before = history().size();
        const auto nodesBefore = nodes();
        actions.paste.trigger();
        if (pasted) {
            EXPECT_THAT(historySince(before), ElementsAre("Paste 1 nodes", "Select pasted nodes"));
            EXPECT_TRUE(failures.empty());
            return;
        }
        // A refusal must come before anything lasting is written: neither a step nor a node may
        // remain, and the user gets exactly one message.
        EXPECT_EQ(history().size(), before);
        EXPECT_EQ(nodes(), nodesBefore);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].first, "Paste");
        EXPECT_TRUE(failures[0].second.contains(refusal)) << failures[0].second.toStdString();
    }
};

TEST_F(CrossProjectPasteTest, APastedImageShowsTheCopiedBytesWhateverTheTargetHoldsUnderItsId)
{
    const AssetId red = addImage(Qt::red, "Red");
    select({imageUsing(red)});
    actions.copy.trigger();

    // The clipboard is filled once, and each case opens a new project, so the copy has to carry
    // the image's bytes itself. In the first case the blue image even has the copied one's name,
    // so neither id nor name may decide; the bytes do.
    const struct
    {
        const char *name;
        std::function<void()> prepare;
        std::size_t assetsAfter;
    } cases[] = {
        // The same id names another image there: the red one is added.
        {"blue under the id", [&] { ASSERT_EQ(addImage(Qt::blue, "Red"), red); }, 2},
        {"no asset", [] {}, 1},
        // The red bytes under another id are used, not added again.
        {"red elsewhere", [&] { addImage(Qt::blue, "Blue"); addImage(Qt::red, "Mine"); }, 2},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openOther(std::format("Other{}", index++));
        c.prepare();
        const auto before = history().size();

        actions.paste.trigger();

        EXPECT_THAT(historySince(before), ElementsAre("Paste 1 nodes", "Select pasted nodes"));
        EXPECT_THAT(shownImages(), ElementsAre(pngOf(Qt::red)));
        EXPECT_EQ(assetRows(), c.assetsAfter);
        EXPECT_TRUE(failures.empty());
    }

    // The asset it brought goes with the paste's undo step.
    openOther("Other3");
    addImage(Qt::blue, "Blue");
    actions.paste.trigger();
    // A paste makes two steps, so the first undo takes back the selection and the second the
    // paste. Only the blue asset added beforehand then remains.
    model.undo();
    model.undo();
    EXPECT_EQ(assetRows(), 1u);
    EXPECT_TRUE(shownImages().empty());
}

// Each copied asset the target lacks is imported once and each pasted image
// is pointed at the import of its own asset.
TEST_F(CrossProjectPasteTest, SeveralImportedAssetsEachGoToTheImagesThatUsedThem)
{
    const AssetId red = addImage(Qt::red, "Red");
    const AssetId blue = addImage(Qt::blue, "Blue");
    // The elements of a braced list are evaluated from left to right, so the three images get
    // rising ids in this order, which shownImages later returns.
    select({imageUsing(red), imageUsing(blue), imageUsing(red)});
    actions.copy.trigger();
    openOther("Other");

    actions.paste.trigger();

    EXPECT_THAT(shownImages(), ElementsAre(pngOf(Qt::red), pngOf(Qt::blue), pngOf(Qt::red)));
    EXPECT_EQ(assetRows(), 2u);
    EXPECT_TRUE(failures.empty());
}

TEST_F(CrossProjectPasteTest, PastingIntoTheSameProjectKeepsTheAssetIds)
{
    const AssetId red = addImage(Qt::red, "Red");
    const AssetId blue = addImage(Qt::blue, "Blue");
    select({imageUsing(red), imageUsing(blue), imageUsing(red)});
    actions.copy.trigger();

    actions.paste.trigger();

    // Asks for the whole project and not just the copies: the first three values belong to the
    // original images, the last three to the pasted ones, as node ids rise. Both halves are equal
    // and no asset was added.
    EXPECT_THAT(rows(std::format("SELECT value FROM properties WHERE property_declaration_id = {} ORDER BY node_id",
                                 imageSource.internalId())),
                ElementsAre(std::to_string(red.internalId()), std::to_string(blue.internalId()),
                            std::to_string(red.internalId()), std::to_string(red.internalId()),
                            std::to_string(blue.internalId()), std::to_string(red.internalId())));
    EXPECT_EQ(assetRows(), 2u);
    EXPECT_TRUE(failures.empty());
}

TEST_F(CrossProjectPasteTest, OnlyTheObjectsRecordPastesTheIdsAsTheyAre)
{
    const AssetId red = addImage(Qt::red, "Red");
    select({imageUsing(red)});
    actions.copy.trigger();
    auto *data = new QMimeData;
    // The bytes are fetched before setMimeData replaces the old data. Only the objects are taken
    // over; without the references beside them, paste has nothing that tells which image an id
    // meant.
    data->setData(projectObjectsMimeType(), QGuiApplication::clipboard()->mimeData()->data(projectObjectsMimeType()));
    QGuiApplication::clipboard()->setMimeData(data);
    openOther("Other");
    addImage(Qt::blue, "Blue");

    actions.paste.trigger();

    // The red image's id is held by the blue one here, so the pasted object shows blue.
    EXPECT_THAT(shownImages(), ElementsAre(pngOf(Qt::blue)));
    EXPECT_EQ(assetRows(), 1u);
}

TEST_F(CrossProjectPasteTest, AnInstanceOfAComponentTheTargetLacksIsRefusedWithAMessage)
{
    PropertyDeclarationId count;
    {
        ProjectModelTransaction transaction{model, "Make component"};
        // Turns the rectangle into a component, so its own id becomes a type id from which an
        // instance can be made.
        model.changeToComponent(rectangle, "Card");
        count = storage().createPropertyDeclaration(ComponentId{rectangle.internalId()}, "count",
                                                    BuiltinIds::Type::Int, 0);
    }
    ObjectId instance;
    {
        ProjectModelTransaction transaction{model, "Add instance"};
        instance = create(TypeId(rectangle.internalId()), page);
        model.setProperty(PropertyId(instance, count), 3LL);
    }
    select({instance});
    actions.copy.trigger();

    // The component the target has under the id, and the property it
    // declares first on it, which gets the id the copied one has.
    const struct
    {
        const char *name;
        const char *component;
        const char *declared;
        bool pasted;
    } cases[] = {
        {"missing", nullptr, nullptr, false},
        {"another component under the id", "Badge", "count", false},
        {"the same component with another property under the id", "Card", "label", false},
        {"the same component", "Card", "count", true},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openOtherWithTheSameIds(std::format("Other{}", index++), [&](ObjectId second) {
            if (c.component)
                model.changeToComponent(second, c.component);
            if (c.declared) {
                // The case depends on the new declaration getting the id that the copied value
                // refers to. If the ids differed, "label" would be refused merely for having
                // another id.
                ASSERT_EQ(storage().createPropertyDeclaration(ComponentId{second.internalId()}, c.declared,
                                                              BuiltinIds::Type::Int, 0),
                          count);
            }
        });

        pasteExpecting(c.pasted, "components");

        if (c.pasted) {
            // The target has no instance of its own, so the only value under this declaration is
            // the one that came with the paste.
            EXPECT_EQ(rows(std::format("SELECT value FROM properties WHERE property_declaration_id = {}",
                                       count.internalId())),
                      std::vector<std::string>{"3"});
        }
    }
}

// A component without a name is known by its layer's name: an unnamed
// component of another name under the id is not the one the copy used.
TEST_F(CrossProjectPasteTest, AnInstanceOfAnUnnamedComponentIsKnownByItsLayersName)
{
    {
        ProjectModelTransaction transaction{model, "Make component"};
        // An empty component name leaves the display name set on the next line as the only thing
        // to recognise the component by.
        model.changeToComponent(rectangle, "");
        model.setDisplayName(rectangle, "Card");
    }
    ObjectId instance;
    {
        ProjectModelTransaction transaction{model, "Add instance"};
        instance = create(TypeId(rectangle.internalId()), page);
    }
    select({instance});
    actions.copy.trigger();

    const struct
    {
        const char *name;
        const char *layerName;
        bool pasted;
    } cases[] = {
        {"another layer's name", "Badge", false},
        {"the same layer's name", "Card", true},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openOtherWithTheSameIds(std::format("Other{}", index++), [&](ObjectId second) {
            model.changeToComponent(second, "");
            model.setDisplayName(second, c.layerName);
        });

        pasteExpecting(c.pasted, "components");
    }
}

// The copied image's bytes under its id are the same image only with the
// same type: a PNG's bytes stored as a JPEG there are brought in as a PNG.
// Copied bytes that are no image (another program's clipboard) are refused
// before anything is written.
TEST_F(CrossProjectPasteTest, ACopiedImageIsTakenOnlyAsAnImageOfItsOwnType)
{
    const AssetId red = addImage(Qt::red, "Red");
    select({imageUsing(red)});
    actions.copy.trigger();
    openOther("Other");
    {
        const QByteArray bytes = pngOf(Qt::red);
        ProjectModelTransaction transaction{model, "Add asset"};
        // The same bytes under the same id and name, so only the subtype differs from the copied
        // asset.
        ASSERT_EQ(model.addAsset({"image", "jpeg", std::as_bytes(std::span(bytes.constData(), std::size_t(bytes.size()))),
                                  "Red"}),
                  red);
    }
    pasteExpecting(true);

    const auto pastedAsset = rows(std::format("SELECT a.mime_subtype FROM properties p JOIN asset a ON a.id = p.value"
                                              " WHERE p.property_declaration_id = {}",
                                              imageSource.internalId()));
    // Had the stored asset been reused, the subtype would be jpeg. The shown bytes alone could not
    // tell, as they are the same in both assets.
    EXPECT_THAT(pastedAsset, ElementsAre("png"));
    EXPECT_THAT(shownImages(), ElementsAre(pngOf(Qt::red)));

    // The references as another program might have written them, with bytes
    // that are no image.
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ClipboardReferences references = decodeClipboardReferences(copied->data(projectReferencesMimeType()));
    ASSERT_EQ(references.assets.size(), 1u);
    // Changes only the content; the asset's id and type stay as copied, so the refusal is due to
    // the bytes.
    references.assets[0].content = "not an image";
    auto *data = new QMimeData;
    data->setData(projectObjectsMimeType(), copied->data(projectObjectsMimeType()));
    data->setData(projectReferencesMimeType(), encodeClipboardReferences(references));
    // This deletes the data that `copied` points to, so everything needed from it has been read by
    // now.
    QGuiApplication::clipboard()->setMimeData(data);
    openOther("Another");

    pasteExpecting(false, "cannot be read");

    EXPECT_EQ(assetRows(), 0u);
}

} // namespace

namespace {

constexpr PropertyDeclarationId xOfItem = BuiltinIds::Property::Item::x;
constexpr PropertyDeclarationId yOfItem = BuiltinIds::Property::Item::y;

} // namespace

// A binding to an object outside the copy named that object by its id in
// the source project: in another one it bound to whatever had the id.
TEST_F(CrossProjectPasteTest, BindingsToObjectsOutsideTheCopyStayInTheirOwnProject)
{
    {
        ProjectModelTransaction transaction{model, "Bind"};
        // The first binding leads out of what is copied below, the second to the frame that is
        // copied along with `inner`. The two must be treated differently by a paste.
        model.setProperty(PropertyId(inner, xOfItem), PropertyId(rectangle, xOfItem));
        model.setProperty(PropertyId(inner, yOfItem), PropertyId(frame, yOfItem));
    }
    select({frame});
    actions.copy.trigger();
    // Not into the selected frame: onto the page.
    select({rectangle});
    const auto pastedInner = [&] {
        const auto frames = children(page);
        // Relies on the newest object on the page being the pasted frame, so this has to be called
        // right after a paste.
        const ObjectId frameCopy{std::stoi(frames.back())};
        const auto inside = children(frameCopy);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // lambda that returns one.
        EXPECT_EQ(inside.size(), 1u);
        return std::pair{frameCopy, ObjectId{std::stoi(inside.front())}};
    };

    // The same project: both bindings as they were.
    actions.paste.trigger();
    {
        const auto [frameCopy, innerCopy] = pastedInner();
        EXPECT_EQ(model.propertyValue(PropertyId(innerCopy, xOfItem)), PropertyValue{PropertyId(rectangle, xOfItem)});
        // Even in its own project the inner binding moves to the new frame; only the one to the
        // rectangle still names the original.
        EXPECT_EQ(model.propertyValue(PropertyId(innerCopy, yOfItem)), PropertyValue{PropertyId(frameCopy, yOfItem)});
    }

    // Another project whose objects have the same ids.
    openOther("Other");
    {
        ProjectModelTransaction transaction{model, "Set up"};
        // Built in the constructor's order again, so that the id of the rectangle outside the copy
        // exists here and could be bound to by mistake.
        const ObjectId otherFrame = create(itemType, page, 1);
        ASSERT_EQ(create(rectangleType, page), rectangle);
        create(rectangleType, otherFrame);
    }
    const auto before = history().size();

    actions.paste.trigger();

    EXPECT_THAT(historySince(before), ElementsAre("Paste 1 nodes", "Select pasted nodes"));
    EXPECT_TRUE(failures.empty());
    const auto [frameCopy, innerCopy] = pastedInner();
    // The property exists but holds no binding: an outside target cannot be carried over. The
    // paste still succeeds, unlike one with a component the target lacks.
    EXPECT_FALSE(std::holds_alternative<PropertyId>(model.propertyValue(PropertyId(innerCopy, xOfItem))));
    EXPECT_EQ(model.propertyValue(PropertyId(innerCopy, yOfItem)), PropertyValue{PropertyId(frameCopy, yOfItem)});
}
