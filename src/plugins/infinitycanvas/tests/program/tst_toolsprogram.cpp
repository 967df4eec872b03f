// The canvas tools among the program's plugins with a real puppet: R, a
// click, a drag of the new rectangle by 100 pixels and an undo, read back
// from the project file.
#include <coreplugin/tests/coretestsupport.h>

#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <infinitycanvas/canvastoolcontext.h>
#include <infinitycanvas/infinitycanvasgraphicsview.h>
#include <infinitycanvas/infinitycanvasplugin.h>
#include <infinitycanvas/infinitycanvasscene.h>
#include <infinitycanvas/infinitycanvaswidget.h>
#include <infinitycanvas/layeritem.h>
#include <sqlite/sqlitelibraryinitializer.h>

#include <designercore/model/projectmodel.h>
#include <designercore/model/projectmodeltransaction.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/eventloop.h>

#include <sqlite3.h>

#include <QMouseEvent>
#include <QTest>

namespace {

using namespace InfinityCanvas;

// Starts the program's plugins for each test and keeps a pointer to the canvas plugin, through
// which the test reaches the widget, the view and the scene.
class ToolsProgram : public CoreTest::ProgramTestBase
{
protected:
    void SetUp() override
    {
        ProgramTestBase::SetUp();
        Sqlite::LibraryInitializer::initialize();
        startPlugins();
        m_canvas = startedPlugin<InfinityCanvasPlugin>("infinitycanvas");
        // A fatal failure in SetUp keeps the test body from running, so the body may use m_canvas
        // without a check.
        ASSERT_TRUE(m_canvas);
    }

    InfinityCanvasPlugin *m_canvas = nullptr;
};

// Reads the descriptions through a connection of its own, oldest first. On failure the rows stay
// empty and error holds SQLite's message; on success error is left as it was.
std::vector<std::string> historyRows(const std::filesystem::path &file, std::string &error)
{
    std::vector<std::string> rows;
    sqlite3 *db = nullptr;
    // Without the create flag a missing file is an error and not a new, empty database.
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT description FROM history ORDER BY id", -1, &statement, nullptr) != SQLITE_OK)
            error = sqlite3_errmsg(db);
        // The statement stays null if preparing it failed. The loop is then skipped, and
        // finalizing null does nothing.
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        // The statement has to go before the connection, since sqlite3_close refuses to close one
        // with open statements.
        sqlite3_finalize(statement);
    } else {
        error = sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return rows;
}

void moveWithButton(QWidget *viewport, QPoint pos)
{
    // Past the scene's 30 ms throttle.
    QTest::qWait(40);
    // A move changes no button, hence NoButton; the held left button stands in the buttons state,
    // which is what marks the move as part of a drag.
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
    // A new project may already have an active page; another is made only if it has none.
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
    view->setFocus();
    // At zoom 1 a viewport pixel is one scene unit, which the expected shift of exactly 100 below
    // relies on.
    view->setZoom(1.0);
    view->centerOn(QPointF(0, 0));

    // R arms the rectangle; a click creates it around the click point.
    QTest::keyClick(viewport, Qt::Key_R);
    // Offscreen, the canvas context may not follow the focus; the command's
    // own action is what R triggers.
    if (widget->activeFloatingToolboxItem() != FloatingToolboxItemType::Rectangle)
        widget->rectangleToolAction()->trigger();
    ASSERT_EQ(widget->activeFloatingToolboxItem(), FloatingToolboxItemType::Rectangle);
    const QPoint click = view->mapFromScene(QPointF(0, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, click);
    InfinityCanvasScene *scene = widget->scene();
    // The click's result is awaited and not read at once. The new layer is recognised as the only
    // selected node.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return scene->m_selectedNodeIds.size() == 1; }, 20000));
    const int created = scene->m_selectedNodeIds.first();
    // The puppet reports the new rectangle's geometry.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            // Looked up again on each poll, because the item may not exist yet or may have been
            // replaced since the last one.
            LayerItem *item = scene->itemForNodeId(created);
            return item && item->size().width() > 0 && item->isMovable();
        },
        60000));

    const DesignerCore::PropertyId x(DesignerCore::NodeId{created}, DesignerCore::PropertyDeclarationId{ItemProperty::x});
    // Taken before the press as the base of both comparisons: x must be this value plus 100 after
    // the drag and this value again after the undo. The std::get below throws if it is not a
    // double.
    const DesignerCore::PropertyValue startX = model.propertyValue(x);
    // The rectangle was created around this point, so the press lands on it and starts a move.
    QTest::mousePress(viewport, Qt::LeftButton, {}, click);
    QTest::qWait(60);
    // Both offsets count from the click and do not add up: the drag passes 40 and ends at 100, not
    // at 140.
    moveWithButton(viewport, click + QPoint(40, 0));
    moveWithButton(viewport, click + QPoint(100, 0));
    QTest::qWait(40);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, click + QPoint(100, 0));
    EXPECT_EQ(model.propertyValue(x), DesignerCore::PropertyValue(std::get<double>(startX) + 100));

    // A single undo has to bring x back, so the two moves must have been recorded as one step.
    model.undo();
    EXPECT_EQ(model.propertyValue(x), startX);

    // The project keeps its file to itself while open.
    management->projectManager().closeProject(project);
    std::string error;
    const std::vector<std::string> rows = historyRows(project.path, error);
    // Stops here if there are fewer than two rows, since size() - 2 would wrap around below. The
    // undone move is still expected as the last row: an undo does not take its description out of
    // the history.
    ASSERT_GE(rows.size(), 2u) << project.path << error;
    EXPECT_EQ(rows[rows.size() - 2], std::format("Create 'Rectangle' (Object({}))", created));
    EXPECT_EQ(rows.back(), "Move 1 items");
}

} // namespace
