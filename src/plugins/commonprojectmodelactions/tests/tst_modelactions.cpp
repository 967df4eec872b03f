#include <commonprojectmodelactions/clipboardrecord.h>
#include <commonprojectmodelactions/modelactions.h>

#include <designercore/testsupport/projectmodeltesthelpers.h>

#include <QApplication>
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

QApplication &application()
{
    static int argc = 1;
    static char name[] = "commonprojectmodelactions_tests";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

class ModelActionsTest : public ModelTest
{
protected:
    ModelActionsTest()
    {
        QGuiApplication::clipboard()->clear();
        page = createPage("Home");
        {
            ProjectModelTransaction transaction{model, "Set up"};
            model.activateAndSelectPage(page);
            frame = create(itemType, page, 1);
            rectangle = create(rectangleType, page);
            inner = create(rectangleType, frame);
        }
        model.addObserver(&modelObserver);
    }

    ~ModelActionsTest() override { model.removeObserver(&modelObserver); }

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
        for (std::size_t i = start; i < all.size(); ++i)
            result.push_back(all[i].substr(all[i].find(' ') + 1));
        return result;
    }

    std::vector<std::string> children(NodeId parent)
    {
        return rows(std::format("SELECT id FROM nodes WHERE parent_node_id={} ORDER BY id", parent.internalId()));
    }

    PageId page;
    ObjectId frame;
    ObjectId rectangle;
    ObjectId inner;
    QApplication &app = application();
    std::vector<std::pair<QString, QString>> failures;
    ModelActions actions{model, [this](const QString &title, const QString &text) { failures.push_back({title, text}); }};
    ModelObserver modelObserver{model, actions.state()};
};

TEST_F(ModelActionsTest, NothingSelectedDisablesTheSelectionActions)
{
    EXPECT_EQ(actions.state().scope(), NodeId{page});
    EXPECT_FALSE(actions.copy.isEnabled());
    EXPECT_FALSE(actions.hide.isEnabled());
    EXPECT_FALSE(actions.sendToBack.isEnabled());
    EXPECT_FALSE(actions.bringToFront.isEnabled());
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
    EXPECT_THAT(historySince(before), ElementsAre("Hide 1 nodes", "Lock 1 nodes"));
    EXPECT_EQ(actions.lock.text(), "Unlock");
}

TEST_F(ModelActionsTest, PartlyHiddenSelectionHidesAllWithTheirCount)
{
    select({rectangle});
    actions.hide.trigger();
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
    actions.state().setSelection(withPage, true);
    const auto before = history().size();

    actions.hide.trigger();

    EXPECT_EQ(history().size(), before);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(failures[0].second.isEmpty());
    EXPECT_FALSE(model.isInTransaction());
    // The rollback made the state read the model again.
    EXPECT_THAT(std::vector<NodeId>(actions.state().selectedNodes().begin(), actions.state().selectedNodes().end()),
                ElementsAre(NodeId{rectangle}));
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
    const Case cases[] = {{{NodeId{frame}}, NodeId{frame}},
                          {{NodeId{rectangle}}, NodeId{page}},
                          {{NodeId{frame}, NodeId{rectangle}}, NodeId{page}}};
    for (const Case &c : cases) {
        {
            ProjectModelTransaction transaction{model, "Select"};
            model.replaceSelection(page, c.selection);
        }
        const auto childrenBefore = children(c.parent).size();
        const auto before = history().size();

        actions.paste.trigger();

        EXPECT_THAT(historySince(before), ElementsAre("Paste 1 nodes", "Select pasted nodes"));
        const auto after = children(c.parent);
        ASSERT_EQ(after.size(), childrenBefore + 1);
        EXPECT_THAT(std::vector<NodeId>(actions.state().selectedNodes().begin(), actions.state().selectedNodes().end()),
                    ElementsAre(NodeId{std::stoi(after.back())}));
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(ModelActionsTest, BadClipboardBytesPasteNothing)
{
    auto data = new QMimeData;
    data->setData(projectObjectsMimeType(), QByteArray("\x05\x08\x03", 3));
    QGuiApplication::clipboard()->setMimeData(data);
    const auto before = history().size();
    const auto nodesBefore = nodes();

    actions.paste.trigger();

    EXPECT_EQ(history().size(), before);
    EXPECT_EQ(nodes(), nodesBefore);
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
    EXPECT_EQ(encodeClipboardObjects(decoded), bytes);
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
    actions.paste.trigger();

    EXPECT_THAT(rows("SELECT display_name FROM asset"), ElementsAre("Pasted Image"));
    EXPECT_EQ(nodes(), nodesBefore);
    EXPECT_TRUE(failures.empty());
}

TEST_F(ModelActionsTest, AFifoUrlPastesNothingAndDoesNotHang)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.png");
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
    mutable int looks = 0;
};

TEST_F(ModelActionsTest, ThePasteChecksLookAtTheClipboardFormatsOnce)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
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
        clipboard->looks = 0;
        actions.paste.updateEnabled();
        EXPECT_EQ(actions.paste.isEnabled(), c.objects || c.images);
        EXPECT_EQ(clipboard->looks, 1);
    }
}

} // namespace
