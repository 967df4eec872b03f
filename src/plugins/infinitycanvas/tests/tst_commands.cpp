// The widget's commands on a real project: Swap Fill and Stroke and image
// arming.
#include "canvasfixture.h"

#include <infinitycanvas/scene/canvascommands.h>
#include <infinitycanvas/widget/infinitycanvaswidget.h>
#include <infinitycanvas/toolbase/createtoolbase.h>

#include <assets/imagefiles.h>
#include <posthog/telemetry.h>
#include <systemstorage/builtinids.h>
#include <testsupport/messagecapture.h>

#include <QAction>

using namespace CanvasTesting;

namespace {

constexpr TypeId rectangleShape = BuiltinIds::Type::RectangleShape;
constexpr TypeId text = BuiltinIds::Type::Text;

class RefusingObserver : public ProjectModelObserver
{
public:
    void propertyChanged(PropertyId, const QmlPuppetCommunication::PropertyValue &) override
    {
        throw std::runtime_error("refused by the fixture");
    }
};

class CanvasCommands : public CanvasSync
{
protected:
    CanvasCommands()
    {
        m_widget.setScene(&m_scene);
        m_widget.setProjectModel(&m_model);
        m_tools = std::make_unique<CanvasToolContext>(&m_scene, &m_widget, &m_model, &m_tools);
        m_scene.setToolContext(&m_tools);
        m_widget.setToolContext(&m_tools);
        m_observer.setToolContext(&m_tools);
        m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    }

    ~CanvasCommands() override
    {
        m_scene.setToolContext(nullptr);
        m_observer.setToolContext(nullptr);
        m_tools.reset();
    }

    static PropertyDeclarationId declarationOf(TypeId type, const char *name)
    {
        return PropertyDeclarationId{int(SystemStorage::propertyDeclarationId(type.internalId(), name))};
    }

    // A page with a rectangle shape (both colours set) and a text; both
    // selected, the page active.
    void createRectangleAndText()
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        m_page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        ObjectCreationRequest shape;
        shape.typeId = rectangleShape;
        shape.placement = Placement::under(m_page);
        shape.properties = {{declarationOf(rectangleShape, "fillColor"), QColor(Qt::red)},
                            {declarationOf(rectangleShape, "strokeColor"), QColor(Qt::blue)}};
        m_shape = m_model.createObjects(shape);
        ObjectCreationRequest label;
        label.typeId = text;
        label.placement = Placement::under(m_page);
        m_text = m_model.createObjects(label);
        m_model.setActivePage(m_page);
        const NodeId selection[] = {m_shape, m_text};
        m_model.replaceSelection(m_page, selection);
    }

    PropertyValue shapeValue(const char *name) const
    {
        return m_model.propertyValue(PropertyId(m_shape, declarationOf(rectangleShape, name)));
    }

    InfinityCanvasWidget m_widget{nullptr, {}};
    ToolContextHolder m_tools;
    ObjectId m_shape;
    ObjectId m_text;
};

TEST_F(CanvasCommands, SwapFillAndStrokeIsOneRowSwappingOnlyItemsWithBothColours)
{
    createRectangleAndText();
    ASSERT_EQ(m_scene.selectedNodeIds().size(), 2);
    const std::size_t rowsBefore = history().size();
    m_widget.swapFillAndStrokeAction()->trigger();
    EXPECT_EQ(shapeValue("fillColor"), PropertyValue(QColor(Qt::blue)));
    EXPECT_EQ(shapeValue("strokeColor"), PropertyValue(QColor(Qt::red)));
    const std::vector<std::string> rows = history();
    ASSERT_EQ(rows.size(), rowsBefore + 1);
    EXPECT_EQ(rows.back(), "Swap fill and stroke");

    // Nothing selected: no transaction at all.
    m_model.replaceSelection(m_page, {});
    const std::size_t rowsNow = history().size();
    m_widget.swapFillAndStrokeAction()->trigger();
    EXPECT_EQ(history().size(), rowsNow);
}

TEST_F(CanvasCommands, AModelExceptionInACommandRollsBackAndIsLogged)
{
    createRectangleAndText();
    const std::size_t rowsBefore = history().size();
    RefusingObserver refusing;
    m_model.addObserver(&refusing);
    TestSupport::MessageCapture capture;
    EXPECT_NO_THROW(m_widget.swapFillAndStrokeAction()->trigger());
    m_model.removeObserver(&refusing);
    EXPECT_FALSE(m_model.isInTransaction());
    EXPECT_EQ(history().size(), rowsBefore);
    EXPECT_EQ(shapeValue("fillColor"), PropertyValue(QColor(Qt::red)));
    EXPECT_TRUE(capture.contains(QStringLiteral("Swap Fill and Stroke failed: refused by the fixture")));
}

QString writeImage(const QDir &dir, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

TEST_F(CanvasCommands, ThreeImagesAreOneImportRowAndTheFirstIsArmed)
{
    createRectangleAndText();
    const QDir dir(m_dir.path());
    const QStringList paths{writeImage(dir, "wide.png", {640, 480}), writeImage(dir, "small.png", {20, 10}),
                            writeImage(dir, "square.png", {30, 30})};
    const std::size_t rowsBefore = history().size();
    m_widget.placeImageFiles(paths);
    const std::vector<std::string> rows = history();
    ASSERT_EQ(rows.size(), rowsBefore + 1);
    EXPECT_EQ(rows.back(), "import image");
    EXPECT_EQ(m_resources->storage().fetchAssetIdsOfType("image").size(), 3);

    CanvasToolContext &tools = *m_tools;
    EXPECT_EQ(tools.activeTool(), tools.createTool());
    EXPECT_EQ(m_widget.activeFloatingToolboxItem(), FloatingToolboxItemType::Image);
    const CreationTemplate armed = tools.createTool()->creationTemplate();
    EXPECT_EQ(armed.defaultRect, QRectF(-320, -240, 640, 480));
    EXPECT_EQ(armed.typeId, BuiltinIds::Type::Image);
    EXPECT_EQ(armed.kind, 8);
    EXPECT_GT(armed.assetId, 0);
}

TEST(CreationTemplates, ImagesBelowOnePixelArmAHundredSquare)
{
    EXPECT_EQ(imageTemplate(7, 0, 0).defaultRect, QRectF(-50, -50, 100, 100));
    EXPECT_EQ(imageTemplate(7, 640, 480).defaultRect, QRectF(-320, -240, 640, 480));
    EXPECT_EQ(creationTemplate(FloatingToolboxItemType::Text)->defaultRect, QRectF(-30, -7, 60, 15));
    EXPECT_FALSE(creationTemplate(FloatingToolboxItemType::Pan));
    EXPECT_FALSE(creationTemplate(FloatingToolboxItemType(42)));
}

} // namespace

namespace {

class RecordingTelemetry final : public TelemetryInterface
{
public:
    void capture(QStringView event, std::string properties) override
    {
        events.append(event.toString() + ' ' + QString::fromStdString(properties));
    }
    QStringList events;
};

TEST(SnappingCommands, ChoosingAModeSendsOneUsageEventWithItsText)
{
    RecordingTelemetry telemetry;
    Telemetry::setTelemetryInterface(&telemetry);
    InfinityCanvasWidget widget(nullptr, {});
    widget.snapWithAnchorsAction()->trigger();
    Telemetry::setTelemetryInterface(nullptr);
    EXPECT_EQ(telemetry.events, QStringList{R"(snapping_mode_changed {"mode":"Snap with Anchors"})"});
    EXPECT_TRUE(widget.snapWithAnchorsAction()->isChecked());
    EXPECT_FALSE(widget.snapWithoutAnchorsAction()->isChecked());
    EXPECT_FALSE(widget.noSnappingAction()->isChecked());
}

} // namespace
