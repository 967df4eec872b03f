// The canvas tools among the program's plugins with a real puppet: R, a
// click, a drag of the new rectangle by 100 pixels and an undo, read back
// from the project file.
#include "canvasplugintest.h"
#include <coreplugin/testsupport/coretestsupport.h>

#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <infinitycanvas/scene/infinitycanvasgraphicsview.h>
#include <infinitycanvas/infinitycanvasplugin.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/widget/infinitycanvaswidget.h>
#include <infinitycanvas/items/layeritem.h>
#include <infinitycanvas/toolbase/canvastoolcontext.h>

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <systemstorage/builtinids.h>
#include <testsupport/eventloop.h>
#include <utils/theme/theme.h>

#include <sqlite3.h>

#include <cmath>
#include <optional>

#include <QImage>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <testsupport/treepaths.h>

namespace {

using namespace InfinityCanvas;

using ToolsProgram = CanvasTesting::CanvasPluginTest<CoreTest::RenderingProgramTestBase>;

std::vector<std::string> historyRows(const std::filesystem::path &file, std::string &error)
{
    std::vector<std::string> rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT description FROM history ORDER BY id", -1, &statement, nullptr) != SQLITE_OK)
            error = sqlite3_errmsg(db);
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    } else {
        error = sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return rows;
}

void moveWithButton(QWidget *viewport, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
}

TEST_F(ToolsProgram, RClickDragAndUndoLeaveCreateThenMoveInTheFile)
{
    auto *management = startedPlugin<ProjectManagement::ProjectManagementPlugin>("projectmanagement");
    ASSERT_TRUE(management);
    const ProjectManagement::ProjectEntry project = management->projectManager().createProject("Tools");
    DesignerCore::ProjectModel &model = management->projectModel();
    ASSERT_TRUE(model.hasProject());
    if (!model.activePage().isValid()) {
        DesignerCore::ProjectModelTransaction transaction{model, "Page"};
        const DesignerCore::PageId page = model.createPage(
            DesignerCore::PageCreationRequest{DesignerCore::NodeId{}, false, "Home", {}});
        model.setActivePage(page);
    }
    InfinityCanvasWidget *widget = m_canvas->widget();
    ASSERT_TRUE(widget);
    widget->window()->resize(1200, 800);
    widget->window()->show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return widget->view()->isVisible(); }, 20000));
    InfinityCanvasGraphicsView *view = widget->view();
    QWidget *viewport = view->viewport();
    view->setZoom(1.0);
    view->centerOn(QPointF(0, 0));
    // Shortcuts reach the active window only, and the canvas's commands are
    // on while the canvas has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget->window()));
    view->setFocus();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QApplication::focusWidget() == view; }, 20000));

    // R arms the rectangle; a click creates it around the click point.
    QTest::keyClick(viewport, Qt::Key_R);
    ASSERT_EQ(widget->activeFloatingToolboxItem(), FloatingToolboxItemType::Rectangle);
    const QPoint click = view->mapFromScene(QPointF(0, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, click);
    InfinityCanvasScene *scene = widget->scene();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return scene->selectedNodeIds().size() == 1; }, 20000));
    const DesignerCore::NodeId created = scene->selectedNodeIds().first();
    // The puppet reports the new rectangle's geometry.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            LayerItem *item = scene->itemForNodeId(created);
            return item && item->size().width() > 0 && item->isMovable();
        },
        60000));

    const DesignerCore::PropertyId x(created, BuiltinIds::Property::Item::x);
    const DesignerCore::PropertyValue startX = model.propertyValue(x);
    // The scene hands a move to the tool at most every 30 ms, and the
    // selection tool's first one only hands over to the move tool: moves are
    // repeated until the item is seen where the pointer is.
    const auto dragTo = [&](QPoint pos) {
        const DesignerCore::PropertyValue expected(std::get<double>(startX) + pos.x() - click.x());
        return TestSupport::waitUntil(
            [&] {
                moveWithButton(viewport, pos);
                return model.propertyValue(x) == expected;
            },
            20000);
    };
    QTest::mousePress(viewport, Qt::LeftButton, {}, click);
    EXPECT_TRUE(dragTo(click + QPoint(40, 0)));
    EXPECT_TRUE(dragTo(click + QPoint(100, 0)));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, click + QPoint(100, 0));
    EXPECT_EQ(model.propertyValue(x), DesignerCore::PropertyValue(std::get<double>(startX) + 100));

    model.undo();
    EXPECT_EQ(model.propertyValue(x), startX);

    // The project keeps its file to itself while open.
    management->projectManager().closeProject(project);
    std::string error;
    const std::vector<std::string> rows = historyRows(project.path, error);
    ASSERT_GE(rows.size(), 2u) << project.path << error;
    EXPECT_EQ(rows[rows.size() - 2], std::format("Create 'Rectangle' (Object({}))", created.internalId()));
    EXPECT_EQ(rows.back(), "Move 1 items");
}

// WCAG's relative luminance of a colour.
double luminance(QColor colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The contrast of the render process's picture of an item against white:
// its strongest pixel, laid over the white it stands on.
double contrastOnWhite(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    double darkest = 1;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor pixel = QColor::fromRgba(argb.pixel(x, y));
            const double a = pixel.alphaF();
            const QColor over = QColor::fromRgbF(float(pixel.redF() * a + 1 - a), float(pixel.greenF() * a + 1 - a),
                                                 float(pixel.blueF() * a + 1 - a));
            darkest = std::min(darkest, luminance(over));
        }
    }
    return 1.05 / (darkest + 0.05);
}

// The text tool's text on a white frame, as the render process draws it,
// reads on the frame whichever interface theme is on.
TEST_F(ToolsProgram, TextOnAWhiteFrameReadsInTheDarkAndTheLightTheme)
{
    auto *management = startedPlugin<ProjectManagement::ProjectManagementPlugin>("projectmanagement");
    ASSERT_TRUE(management);
    management->projectManager().createProject("Texts");
    DesignerCore::ProjectModel &model = management->projectModel();
    ASSERT_TRUE(model.hasProject());
    {
        DesignerCore::ProjectModelTransaction transaction{model, "Page"};
        const DesignerCore::PageId page = model.createPage(
            DesignerCore::PageCreationRequest{DesignerCore::NodeId{}, false, "Home", {}});
        DesignerCore::ObjectCreationRequest frame;
        frame.typeId = BuiltinIds::Type::RectangleShape;
        frame.kind = 1;
        frame.placement = DesignerCore::Placement::under(page);
        frame.properties = {{BuiltinIds::Property::Item::x, -300.0},
                            {BuiltinIds::Property::Item::y, -200.0},
                            {BuiltinIds::Property::Item::width, 600.0},
                            {BuiltinIds::Property::Item::height, 400.0},
                            {BuiltinIds::Property::RectangleShape::fillColor, QColor(Qt::white)}};
        model.createObjects(frame);
        model.setActivePage(page);
    }
    InfinityCanvasWidget *widget = m_canvas->widget();
    ASSERT_TRUE(widget);
    widget->window()->resize(1200, 800);
    widget->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget->window()));
    InfinityCanvasGraphicsView *view = widget->view();
    view->setZoom(1.0);
    view->centerOn(QPointF(0, 0));
    InfinityCanvasScene *scene = widget->scene();

    int row = 0;
    // The dark interface theme the program starts with, then the light one,
    // read into the theme the plugins hold.
    const std::pair<const char *, bool> themes[] = {{"design", true}, {"default", false}};
    for (const auto &[themeName, darkInterface] : themes) {
        Utils::Theme *theme = Utils::mavrenTheme();
        ASSERT_TRUE(theme);
        QSettings themeFile(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR "/%1.theme")).arg(themeName), QSettings::IniFormat);
        theme->readSettings(themeFile);
        ASSERT_EQ(theme->color(Utils::Theme::Token_Text_Default).lightness() > 128, darkInterface) << themeName;

        view->setFocus();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return QApplication::focusWidget() == view; }, 20000));
        QTest::keyClick(view->viewport(), Qt::Key_T);
        ASSERT_EQ(widget->activeFloatingToolboxItem(), FloatingToolboxItemType::Text) << themeName;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(QPointF(-150, -100 + 100 * row++)));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return scene->selectedNodeIds().size() == 1; }, 20000));
        const DesignerCore::NodeId created = scene->selectedNodeIds().first();
        // The render process's picture of the new text.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                LayerItem *item = scene->itemForNodeId(created);
                return item && !item->image().isNull();
            },
            60000))
            << themeName;
        const double contrast = contrastOnWhite(scene->itemForNodeId(created)->image());
        EXPECT_GE(contrast, 4.5) << themeName;
    }
}

} // namespace
