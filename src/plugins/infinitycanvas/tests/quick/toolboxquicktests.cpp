// The floating toolbox on a real canvas widget and tool context.
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/widget/infinitycanvaswidget.h>
#include <infinitycanvas/toolbase/canvastoolcontext.h>

#include <utils/theme/theme.h>

#include <testsupport/designtheme.h>
#include <testsupport/quicktestsetup.h>

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>

#include <memory>
#include <testsupport/treepaths.h>

namespace {

// Owns the scene, the widget and the tool context for the whole run. Qt Quick Test calls the slots
// by name: applicationAvailable builds the objects, qmlEngineAvailable hands this object to QML as
// canvasSetup, and cleanupTestCase takes them down.
class Setup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *backend READ backend CONSTANT)

public:
    // Null until applicationAvailable has run. The property is CONSTANT, so QML would not notice a
    // later change.
    QObject *backend() const { return m_widget.get(); }

    // What the canvas's other routes do: a right press, a tool command.
    Q_INVOKABLE void useSelectionTool() { m_tools->useSelectionTool(); }
    Q_INVOKABLE void armRectangle() { m_tools->useCreateTool(InfinityCanvas::FloatingToolboxItemType::Rectangle); }
    Q_INVOKABLE void startMiddlePan() { m_tools->startTemporaryPan(1); }
    Q_INVOKABLE void endMiddlePan() { m_tools->endTemporaryPan(); }

public slots:
    void applicationAvailable()
    {
        TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
        m_scene = std::make_unique<InfinityCanvas::InfinityCanvasScene>(nullptr);
        m_widget = std::make_unique<InfinityCanvas::InfinityCanvasWidget>(nullptr,
                                                                           InfinityCanvas::InfinityCanvasWidget::ActionRegistration{});
        m_widget->setScene(m_scene.get());
        // The context takes the raw scene and widget, so both must exist by now. It also gets the
        // address of its own holder, which is filled only once the constructor has returned.
        m_tools = std::make_unique<InfinityCanvas::CanvasToolContext>(m_scene.get(), m_widget.get(), nullptr, &m_tools);
        m_widget->setToolContext(&m_tools);
        m_scene->setToolContext(&m_tools);
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->rootContext()->setContextProperty("canvasSetup", this); }
    void cleanupTestCase()
    {
        // The scene lets go of the holder before the holder is emptied. The rest goes in reverse
        // order of creation, so that the context never outlives the widget and scene it points to.
        m_scene->setToolContext(nullptr);
        m_tools.reset();
        m_widget.reset();
        m_scene.reset();
    }

private:
    std::unique_ptr<InfinityCanvas::InfinityCanvasScene> m_scene;
    std::unique_ptr<InfinityCanvas::InfinityCanvasWidget> m_widget;
    InfinityCanvas::ToolContextHolder m_tools;
};

} // namespace

int main(int argc, char **argv)
{
    return TestSupport::quickTestMain<Setup>(argc, argv, "infinitycanvas_quicktests", QUICK_TEST_SOURCE_DIR);
}

#include "toolboxquicktests.moc"
