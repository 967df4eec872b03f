// The canvas plugin among the program's plugins, as "orvex -tcs" starts
// them: the tile, the commands, the start state and the QML hosts.
#include "canvasplugintest.h"
#include <coreplugin/testsupport/coretestsupport.h>
#include <zizidozivez/testsupport/frameplugins.h>

#include <actionmanagement/menuregistry.h>
#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <infinitycanvas/scene/infinitycanvasgraphicsview.h>
#include <infinitycanvas/infinitycanvasplugin.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/widget/infinitycanvaswidget.h>
#include <infinitycanvas/toolbase/canvastoolcontext.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <designercore/projectmodel/projectmodel.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/eventloop.h>

#include <QAction>
#include <QDockWidget>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

// Links the statically built plugins into the test binary, so that the fixture can start them and
// hand the tests the canvas plugin. The first test looks at the state before any project is open:
// dock, commands, default keys, actions, toolbox and active tool. The second creates a project,
// which enables the widget and brings the toolbox to full opacity, then reads the context menu's
// entries, opens it and has a transaction close it. Both reach the QML side through properties of
// plain QObjects, so they depend on property names such as opacity, actionId and visible.
Q_IMPORT_PLUGIN(ActionManagementPlugin)
Q_IMPORT_PLUGIN(AssetsPlugin)
Q_IMPORT_PLUGIN(InfinityCanvasPlugin)

namespace {

using namespace InfinityCanvas;

// The tests use m_canvas without checking it: the fixture's SetUp asserts it, and googletest skips
// the test body after a fatal failure there.
class CanvasProgram : public CanvasTesting::CanvasPluginTest<>
{
protected:
    static Core::Command *command(const char *id) { return Core::ActionManager::command(Utils::Id::fromName(id)); }
};

// Runs with no project created, so the expectations about the disabled widget and the faded
// toolbox hold only here; the other test expects the opposite once a project is open.
TEST_F(CanvasProgram, StartsWithItsTileCommandsAndNoPage)
{
    InfinityCanvasWidget *widget = m_canvas->widget();
    ASSERT_TRUE(widget);
    // The tile's dock carries the title "2D".
    QWidget *dock = widget->parentWidget();
    // Climbs from the widget through its ancestors. Without a match the climb ends at null, which
    // fails the expectation after the loop.
    while (dock && dock->windowTitle() != QStringLiteral("2D"))
        dock = dock->parentWidget();
    EXPECT_TRUE(dock);

    // An empty list states that the command must have no default key. A standard key turned into a
    // QKeySequence stands for its first binding on the platform, while keyBindings lists them all,
    // so ZoomIn is held to every binding and ZoomOut to a single one.
    const std::pair<const char *, QList<QKeySequence>> defaults[] = {
        {"ZizIdozivez.InfinityCanvas.NoSnapping", {}},
        {"ZizIdozivez.InfinityCanvas.NoSnappingAndAnchoring", {}},
        {"ZizIdozivez.InfinityCanvas.Snapping", {}},
        {"ZizIdozivez.InfinityCanvas.ShowBoundingRectangle", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}},
        {"ZizIdozivez.InfinityCanvas.FrameTool", {QKeySequence(Qt::Key_F)}},
        {"ZizIdozivez.InfinityCanvas.RectangleTool", {QKeySequence(Qt::Key_R)}},
        {"ZizIdozivez.InfinityCanvas.TextTool", {QKeySequence(Qt::Key_T)}},
        // Its key is Edit's Select All, which reaches the same action here.
        {"ZizIdozivez.InfinityCanvas.SelectAll", {}},
        {"Core.SelectAll", {QKeySequence(QKeySequence::SelectAll)}},
        {"ZizIdozivez.InfinityCanvas.SwapFillAndStroke", {QKeySequence(Qt::SHIFT | Qt::Key_X)}},
        {"ZizIdozivez.InfinityCanvas.ZoomLevel", {}},
        {"ZizIdozivez.InfinityCanvas.ZoomTo200", {}},
        {"ZizIdozivez.InfinityCanvas.ZoomTo100", {QKeySequence(Qt::SHIFT | Qt::Key_0)}},
        {"ZizIdozivez.InfinityCanvas.ZoomTo50", {}},
        {"ZizIdozivez.InfinityCanvas.ZoomToSelection", {QKeySequence(Qt::SHIFT | Qt::Key_2)}},
        {"ZizIdozivez.InfinityCanvas.ZoomToFit", {QKeySequence(Qt::SHIFT | Qt::Key_1)}},
        {"ZizIdozivez.InfinityCanvas.ZoomOut", {QKeySequence(QKeySequence::ZoomOut)}},
        {"ZizIdozivez.InfinityCanvas.ZoomIn", QKeySequence::keyBindings(QKeySequence::ZoomIn)},
    };
    for (const auto &[id, keys] : defaults) {
        Core::Command *registered = command(id);
        // A missing command ends the test here, before it is dereferenced. The lookups after the
        // loop need no check of their own because their ids are in the table. A wrong key only
        // fails its own row, named by the id.
        ASSERT_TRUE(registered) << id;
        EXPECT_EQ(registered->defaultKeySequences(), keys) << id;
    }
    EXPECT_EQ(command("ZizIdozivez.InfinityCanvas.Snapping")->action()->text(), QStringLiteral("Snap Without Anchors"));
    EXPECT_EQ(command("ZizIdozivez.InfinityCanvas.NoSnappingAndAnchoring")->action()->text(),
              QStringLiteral("Snap with Anchors"));

    EXPECT_EQ(m_canvas->zoomLevelAction()->text(), QStringLiteral("100%"));
    // A changed shortcut shows in the widget action's tool tip.
    Core::Command *frameTool = command("ZizIdozivez.InfinityCanvas.FrameTool");
    // Changes the current keys, after the loop has compared the default ones. The tool tip is
    // searched for the native spelling of the keys, which differs between platforms.
    frameTool->setKeySequences({QKeySequence(Qt::CTRL | Qt::Key_G)});
    EXPECT_TRUE(widget->frameToolAction()->toolTip().contains(QKeySequence(Qt::CTRL | Qt::Key_G).toString(
        QKeySequence::NativeText)))
        << widget->frameToolAction()->toolTip().toStdString();
    EXPECT_TRUE(widget->snapWithoutAnchorsAction()->isChecked());
    EXPECT_FALSE(widget->showBoundsAction()->isChecked());
    EXPECT_FALSE(m_canvas->zoomToSelectionAction()->isEnabled());
    // The last two numbers are width and height, so the scene runs from -20000 to 20000 both ways
    // with the origin in its middle.
    EXPECT_EQ(m_canvas->scene()->sceneRect(), QRectF(-20000, -20000, 40000, 40000));

    // No page: the toolbox fades, the view shows no scroll bars.
    EXPECT_FALSE(widget->isEnabled());
    // Both are asserted because the lines below dereference them.
    ASSERT_TRUE(widget->toolbox());
    ASSERT_TRUE(widget->toolbox()->rootObject());
    EXPECT_DOUBLE_EQ(widget->toolbox()->rootObject()->property("opacity").toDouble(), 0.4);
    EXPECT_EQ(widget->toolbox()->pos(), QPoint(10, 10));
    QObject *root = widget->toolbox()->rootObject();
    // The hosting widget must be exactly as large as the QML root item, so that it covers no more
    // of the canvas than the toolbox itself.
    EXPECT_EQ(widget->toolbox()->size(),
              QSize(root->property("width").toInt(), root->property("height").toInt()));
    EXPECT_GT(widget->toolbox()->height(), widget->toolbox()->width());
    EXPECT_EQ(widget->view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(widget->view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The menus holder registered the context menu.
    QObject *menu = ActionManagement::MenuRegistry::published()->menu(u"InfinityCanvas.ContextMenu");
    ASSERT_TRUE(menu);
    ASSERT_TRUE(m_canvas->toolContext());
    EXPECT_EQ(m_canvas->toolContext()->activeTool(), m_canvas->toolContext()->selectionTool());
}

} // namespace

namespace {

// Works on a live project: the menu's entries are compared first, while it is closed, and only
// then is it opened and closed again.
TEST_F(CanvasProgram, TheContextMenuOpensInItsOwnWindowAndClosesWhenATransactionBegins)
{
    auto *management = startedPlugin<ProjectManagement::ProjectManagementPlugin>("projectmanagement");
    ASSERT_TRUE(management);
    management->projectManager().createProject("Canvas");
    DesignerCore::ProjectModel &model = management->projectModel();
    ASSERT_TRUE(model.hasProject());
    InfinityCanvasWidget *widget = m_canvas->widget();
    ASSERT_TRUE(widget);
    EXPECT_TRUE(widget->isEnabled());
    EXPECT_DOUBLE_EQ(widget->toolbox()->rootObject()->property("opacity").toDouble(), 1.0);

    QObject *menu = ActionManagement::MenuRegistry::published()->menu(u"InfinityCanvas.ContextMenu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->property("popupType").toInt(), 1); // Popup.Window
    QStringList entries;
    for (int index = 0; index < menu->property("count").toInt(); ++index) {
        QQuickItem *entry = nullptr;
        // The menu is known only as a QObject, so itemAt is called by name. The return type given
        // must match the one QML declares, or the call fails and the assertion stops the test.
        ASSERT_TRUE(QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index)));
        ASSERT_TRUE(entry);
        // An entry without an actionId property yields an invalid variant and is listed as a
        // separator, so the five entries read as two commands, a separator and two more commands
        // in menu order.
        const QVariant actionId = entry->property("actionId");
        entries.append(actionId.isValid() ? actionId.toString() : QStringLiteral("separator"));
    }
    EXPECT_EQ(entries, (QStringList{"Core.Copy", "Core.Paste", "separator", "CommonProjectModelActions.BringToFront",
                                    "CommonProjectModelActions.SendToBack"}));

    // The window is shown before the menu is asked for, as the popup is placed by global
    // coordinates taken from the widget.
    widget->window()->show();
    widget->popupContextMenu(widget->mapToGlobal(QPoint(100, 100)));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return menu->property("visible").toBool(); }, 20000));
    // The transaction is begun by hand and left open during the wait, which ties the closing to
    // its beginning and not to its end. The wait is only an expectation, so the rollback runs even
    // when the menu stays open, and the project is left unchanged.
    model.beginTransaction();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !menu->property("visible").toBool(); }, 20000));
    model.rollbackTransaction();
}

} // namespace
