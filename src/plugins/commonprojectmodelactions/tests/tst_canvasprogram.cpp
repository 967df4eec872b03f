// The shared edit commands on the canvas among the program's plugins, with
// real render processes: what the canvas's scene shows after paste, undo,
// redo and the rectangle tool, and what the inspector shows of a layer the
// tools made, each once the render process has reported the layer.
#include <coreplugin/testsupport/coretestsupport.h>

#include <coreplugin/actionmanager/actionmanager.h>
#include <coreplugin/actionmanager/command.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <infinitycanvas/scene/infinitycanvasgraphicsview.h>
#include <infinitycanvas/infinitycanvasplugin.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/widget/infinitycanvaswidget.h>
#include <infinitycanvas/items/createpreviewitem.h>
#include <infinitycanvas/items/guidelayer.h>
#include <infinitycanvas/items/handleitems.h>
#include <infinitycanvas/items/layeritem.h>
#include <infinitycanvas/toolbase/canvastoolcontext.h>
#include <infinitycanvas/toolbase/createtoolbase.h>
#include <projectmanagement/projectmanagementplugin.h>
#include <projectmanagement/projectmanager.h>
#include <projectmanagement/testsupport/inprocessprogram.h>
#include <propertyinspector/propertyinspectorbackend.h>
#include <propertyinspector/propertyinspectorplugin.h>
#include <systemstorage/builtinids.h>
#include <testsupport/eventloop.h>
#include <zizidozivez/testsupport/frameplugins.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QCoreApplication>
#include <QAction>
#include <QGraphicsPolygonItem>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QtPlugin>

#include <cmath>
#include <format>
#include <optional>

Q_IMPORT_PLUGIN(ActionManagementPlugin)
Q_IMPORT_PLUGIN(AssetsPlugin)
Q_IMPORT_PLUGIN(InfinityCanvasPlugin)
Q_IMPORT_PLUGIN(PropertyInspectorPlugin)
Q_IMPORT_PLUGIN(CommonProjectModelActionsPlugin)

namespace {

using namespace InfinityCanvas;
using namespace DesignerCore;

constexpr int Timeout = 60000;

class CanvasEditsProgram : public ProjectManagementTest::InProcessProgram<CoreTest::RenderingProgramTestBase>
{
protected:
    void SetUp() override
    {
        InProcessProgram::SetUp();
        startPlugins();
        m_canvas = startedPlugin<InfinityCanvasPlugin>("infinitycanvas");
        m_management = startedPlugin<ProjectManagement::ProjectManagementPlugin>("projectmanagement");
        m_inspector = startedPlugin<PropertyInspector::PropertyInspectorPlugin>("propertyinspector");
        ASSERT_TRUE(m_canvas && m_management && m_inspector);
        // As the welcome page's New Project makes it.
        m_project = m_management->projectManager().createProject("Edits");
        ASSERT_TRUE(model().hasProject());
        ASSERT_TRUE(model().activePage().isValid());
        m_widget = m_canvas->widget();
        ASSERT_TRUE(m_widget);
        m_widget->window()->resize(1260, 800);
        m_widget->window()->show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return view()->isVisible(); }, Timeout));
        view()->setZoom(1.0);
        view()->centerOn(QPointF(0, 0));
        // Shortcuts and the shared commands reach the canvas while it has the
        // keyboard in the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_widget->window()));
        focusCanvas();
    }

    ProjectModel &model() const { return m_management->projectModel(); }
    InfinityCanvasGraphicsView *view() const { return m_widget->view(); }
    QWidget *viewport() const { return view()->viewport(); }
    InfinityCanvasScene &scene() const { return *m_widget->scene(); }
    CanvasToolContext &tools() const { return *m_canvas->toolContext(); }
    QPoint at(QPointF scenePos) const { return view()->mapFromScene(scenePos); }

    void focusCanvas()
    {
        view()->setFocus();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return QApplication::focusWidget() == view(); }, Timeout));
    }

    void trigger(const char *id)
    {
        Core::Command *command = Core::ActionManager::command(Utils::Id::fromName(id));
        ASSERT_TRUE(command) << id;
        ASSERT_TRUE(command->isActive() && command->action()->isEnabled()) << id << " is off";
        command->action()->trigger();
    }

    QList<NodeId> selected() const { return scene().selectedNodeIds(); }

    double number(NodeId node, PropertyDeclarationId declaration) const
    {
        const PropertyValue stored = model().propertyValue(PropertyId(node, declaration));
        if (const double *value = std::get_if<double>(&stored))
            return *value;
        if (const long long *value = std::get_if<long long>(&stored))
            return double(*value);
        return 0;
    }

    // Where the file puts a top-level layer.
    QRectF storedRect(NodeId node) const
    {
        return {number(node, BuiltinIds::Property::Item::x), number(node, BuiltinIds::Property::Item::y),
                number(node, BuiltinIds::Property::Item::width), number(node, BuiltinIds::Property::Item::height)};
    }

    // Where the canvas has the layer's frame, as the render process reported it.
    static QRectF shownRect(const LayerItem *item)
    {
        return item ? item->itemToSceneTransform().mapRect(QRectF(QPointF(0, 0), item->size())) : QRectF();
    }

    // The render process has drawn every layer of the page where the file
    // puts it.
    bool settled() const
    {
        for (NodeId node : model().projectStorage()->childNodes(NodeId{model().activePage().internalId()})) {
            const LayerItem *item = scene().itemForNodeId(node);
            if (!item || shownRect(item) != storedRect(node))
                return false;
        }
        return true;
    }

    // Then the events the answers posted, as before the next paint: the tools
    // hear of a turn's answers once its messages are in.
    bool waitSettled()
    {
        const bool done = TestSupport::waitUntil([&] { return settled(); }, Timeout);
        QCoreApplication::sendPostedEvents();
        return done;
    }

    // The layers as the file puts them and as the canvas draws them.
    std::string layers() const
    {
        std::string text;
        for (NodeId node : model().projectStorage()->childNodes(NodeId{model().activePage().internalId()})) {
            const LayerItem *item = scene().itemForNodeId(node);
            const QRectF stored = storedRect(node);
            const QRectF drawn = shownRect(item);
            text += std::format("{}: file {},{} {}x{}, canvas {},{} {}x{}\n", node.internalId(), stored.x(), stored.y(),
                                stored.width(), stored.height(), drawn.x(), drawn.y(), drawn.width(), drawn.height());
        }
        return text;
    }

    // What the scene's tool feedback shows that does not belong to the
    // selected layers where they are: handles off their box, a size badge
    // of another size or place, outlines elsewhere, a creation preview while
    // no create tool is on. Empty when all is true.
    QStringList strayOverlays() const
    {
        QRectF box;
        for (NodeId node : selected()) {
            if (const LayerItem *item = scene().itemForNodeId(node))
                box |= shownRect(item);
        }
        QStringList stray;
        int handles = 0;
        for (QGraphicsItem *item : scene().items()) {
            if (!item->isVisible())
                continue;
            const QRectF shown = item->sceneBoundingRect();
            if (item->type() == ResizeHandleItem::Type) {
                ++handles;
                const QPointF p = item->scenePos();
                if (box.isNull() || !box.adjusted(-1, -1, 1, 1).contains(p) || box.adjusted(1, 1, -1, -1).contains(p))
                    stray << QStringLiteral("handle at %1, %2").arg(p.x()).arg(p.y());
            } else if (auto *label = dynamic_cast<GuideLabelItem *>(item)) {
                const QString expected = sizeLabelText(box.width(), box.height());
                if (box.isNull() || label->text() != expected || std::abs(shown.center().x() - box.center().x()) > 1)
                    stray << QStringLiteral("badge \"%1\" at %2").arg(label->text()).arg(shown.center().x());
            } else if (dynamic_cast<CreatePreviewItem *>(item)) {
                if (tools().activeTool() != tools().createTool())
                    stray << QStringLiteral("creation preview");
            } else if (dynamic_cast<QGraphicsPolygonItem *>(item)) {
                if (box.isNull() || !box.adjusted(-2, -2, 2, 2).contains(shown))
                    stray << QStringLiteral("outline at %1, %2").arg(shown.x()).arg(shown.y());
            }
        }
        if (!box.isNull() && handles == 0)
            stray << QStringLiteral("no handles on the selection");
        return stray;
    }

    // A press, moves until the file has the layer where the pointer is (the
    // scene hands a move on at most every 30 ms), a release.
    bool dragBy(QPointF from, double dx)
    {
        const NodeId node = selected().value(0);
        const double startX = number(node, BuiltinIds::Property::Item::x);
        QTest::mousePress(viewport(), Qt::LeftButton, {}, at(from));
        const QPoint to = at(from + QPointF(dx, 0));
        const bool moved = TestSupport::waitUntil(
            [&] {
                QMouseEvent move(QEvent::MouseMove, to, viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
                QApplication::sendEvent(viewport(), &move);
                return number(node, BuiltinIds::Property::Item::x) == startX + dx;
            },
            Timeout);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
        return moved;
    }

    // The control of the inspector's shown panel with the object name.
    QQuickItem *inspectorControl(const char *name) const
    {
        auto *widget = static_cast<ZizIdozivez::ZizIdozivezQuickWidget *>(m_inspector->backend()->panelWidget());
        if (!widget)
            return nullptr;
        widget->show();
        QQuickItem *found = nullptr;
        TestSupport::waitUntil(
            [&] {
                QObject *root = widget->rootObject();
                found = root ? root->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
                return found && found->isVisible();
            },
            Timeout);
        return found;
    }

    InfinityCanvasPlugin *m_canvas = nullptr;
    PropertyInspector::PropertyInspectorPlugin *m_inspector = nullptr;
    ProjectManagement::ProjectEntry m_project;
    InfinityCanvasWidget *m_widget = nullptr;
};

TEST_F(CanvasEditsProgram, PasteUndoAndRedoLeaveOverlaysOnTheSelectionAlone)
{
    tools().useCreateTool(FloatingToolboxItemType::Star);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at({0, 0}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return selected().size() == 1; }, Timeout));
    const NodeId star = selected().front();
    ASSERT_TRUE(waitSettled()) << layers();
    EXPECT_EQ(strayOverlays(), QStringList());

    trigger("Core.Copy");
    trigger("Core.Paste");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return selected().size() == 1 && selected().front() != star; },
                                       Timeout));
    const NodeId pasted = selected().front();
    ASSERT_TRUE(waitSettled()) << layers();
    EXPECT_EQ(strayOverlays(), QStringList()) << "pasted";
    ASSERT_TRUE(dragBy(storedRect(pasted).center(), 200));
    ASSERT_TRUE(waitSettled()) << layers();
    EXPECT_EQ(strayOverlays(), QStringList()) << "moved";

    // Undone step by step while the handles show: the move, the selection
    // of the pasted star, the paste.
    for (const char *step : {"move", "selection", "paste"}) {
        trigger("Core.Undo");
        ASSERT_TRUE(waitSettled()) << step << layers();
        EXPECT_EQ(strayOverlays(), QStringList()) << "undone " << step;
    }
    ASSERT_EQ(scene().itemForNodeId(pasted), nullptr);
    for (const char *step : {"paste", "selection", "move"}) {
        trigger("Core.Redo");
        ASSERT_TRUE(waitSettled()) << step << layers();
        EXPECT_EQ(strayOverlays(), QStringList()) << "redone " << step;
    }
    ASSERT_EQ(selected(), QList<NodeId>{pasted});
    EXPECT_EQ(storedRect(pasted).x(), storedRect(star).x() + 200);

    // The same three steps back and again at once, faster than the render
    // process answers.
    for (const char *command : {"Core.Undo", "Core.Redo"}) {
        for (int step = 0; step < 3; ++step)
            trigger(command);
        ASSERT_TRUE(waitSettled()) << command << layers();
        EXPECT_EQ(strayOverlays(), QStringList()) << command << " three times at once";
    }
    ASSERT_EQ(selected(), QList<NodeId>{pasted});

    // With the pointer resting on a handle, whose tool then has the canvas.
    const auto hover = [&](QPointF scenePos) {
        const QPoint pos = at(scenePos);
        QMouseEvent move(QEvent::MouseMove, pos, viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(viewport(), &move);
    };
    const QRectF landed = storedRect(pasted);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            hover(landed.bottomRight());
            return tools().activeTool() == tools().resizeTool();
        },
        Timeout));
    for (const char *command : {"Core.Undo", "Core.Undo", "Core.Undo", "Core.Redo", "Core.Redo", "Core.Redo"}) {
        trigger(command);
        ASSERT_TRUE(waitSettled()) << command << layers();
        EXPECT_EQ(strayOverlays(), QStringList()) << command << " with the pointer on a handle";
    }
    // A report that lands after the move refreshes the hover where the
    // pointer was last seen: moved again until the canvas has let go of
    // the handle, as a moving pointer does.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            hover(landed.bottomRight() + QPointF(150, 150));
            return tools().activeTool() != tools().resizeTool();
        },
        Timeout));
    ASSERT_TRUE(waitSettled());
    EXPECT_EQ(strayOverlays(), QStringList()) << "the pointer gone from the handle";

    // Another selection after the redo: the first star alone is framed.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(storedRect(star).center()));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return selected() == QList<NodeId>{star}; }, Timeout)) << layers() << " active tool " << (tools().activeTool() == tools().resizeTool());
    EXPECT_EQ(strayOverlays(), QStringList()) << "the first star selected";

    // Pasted again and undone at once, before the render process answers.
    trigger("Core.Paste");
    trigger("Core.Undo");
    trigger("Core.Undo");
    ASSERT_TRUE(waitSettled()) << layers();
    EXPECT_EQ(selected(), QList<NodeId>{star});
    EXPECT_EQ(strayOverlays(), QStringList()) << "a paste undone before its report";
}

TEST_F(CanvasEditsProgram, TheRectangleToolsPreviewEndsWithEscape)
{
    QTest::keyClick(viewport(), Qt::Key_R);
    ASSERT_EQ(tools().activeTool(), tools().createTool());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(tools().activeTool(), tools().selectionTool());
    EXPECT_EQ(strayOverlays(), QStringList());
}

// A frame and a rectangle as the tools make them show, before and after
// the render process has reported them, the values they are drawn with.
TEST_F(CanvasEditsProgram, TheInspectorShowsWhatALayerTheToolsMadeIsDrawnWith)
{
    for (auto type : {FloatingToolboxItemType::Frame, FloatingToolboxItemType::Rectangle}) {
        const QList<NodeId> before = selected();
        tools().useCreateTool(type);
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, at({0, 300.0 * int(type)}));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return selected().size() == 1 && selected() != before; }, Timeout));
        ASSERT_TRUE(waitSettled()) << layers();
        QQuickItem *opacity = inspectorControl("opacitySpinBox");
        QQuickItem *visibility = inspectorControl("visibleSwitch");
        QQuickItem *alpha = inspectorControl("alphaSpinBox");
        ASSERT_TRUE(opacity && visibility && alpha);
        EXPECT_EQ(opacity->property("value").toInt(), 100) << int(type);
        EXPECT_TRUE(visibility->property("checked").toBool()) << int(type);
        EXPECT_EQ(alpha->property("value").toInt(), 100) << int(type);
    }
}

} // namespace
