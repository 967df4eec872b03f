#include <coreplugin/testsupport/coretestsupport.h>
#include <zizidozivez/testsupport/frameplugins.h>

#include <designercore/model/exceptions.h>
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <zizidozivez/dravikstyle.h>
#include <zizidozivez/tooltip.h>
#include <zizidozivez/zizidozivezplugin.h>
#include <zizidozivezbase/zizidozivezbaseplugin.h>

#include <QLabel>
#include <QTest>
#include <QMessageBox>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

namespace {

// The designer plugin with the plugins it depends on, started by a plugin
// manager in a home directory of the test's own.
class DesignerPlugin : public CoreTest::CoreTestBase
{
protected:
    void SetUp() override
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            qputenv(name, m_dir.filePath(QString("home/") + name).toUtf8());
        CoreTestBase::SetUp();
        installProgramThemes();
    }

    void start()
    {
        ExtensionSystem::PluginManager::setRequiredIid(QStringLiteral("tarnwick.ZizIdozivezPlugin"));
        ExtensionSystem::PluginManager::setSearchPaths({});
        ExtensionSystem::PluginManager::loadPlugins();
        const ExtensionSystem::PluginSpec *spec = ExtensionSystem::PluginManager::specById("zizidozivez");
        ASSERT_TRUE(spec);
        ASSERT_FALSE(spec->hasError()) << spec->errorString().toStdString();
    }

    static QMessageBox *messageBox()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                return box;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(DesignerPlugin, InstallsStyleAndDetailsOutput)
{
    start();
    auto *style = qobject_cast<ZizIdozivez::DravikStyle *>(QApplication::style());
    ASSERT_TRUE(style);
    EXPECT_EQ(ZizIdozivezBase::ZizIdozivezBasePlugin::style(), style);
    EXPECT_TRUE(DesignerCore::Exception::detailsOutput());

    TestSupport::MessageCapture messages;
    DesignerCore::InvalidArgumentException exception(QStringLiteral("size"));
    EXPECT_GE(messages.indexOfPrefix("Exception: InvalidArgumentException\nFunction:  "), 0)
        << messages.messages().join('\n').toStdString();

    // A second start keeps the one style.
    ZizIdozivez::ZizIdozivezPlugin::instance()->initialize({});
    EXPECT_EQ(QApplication::style(), style);
}

TEST_F(DesignerPlugin, ExceptionOutputVariableTurnsDetailsOff)
{
    qputenv("ZIZIDOZIVEZ_ENABLE_MODEL_EXCEPTION_OUTPUT", "1");
    start();
    qunsetenv("ZIZIDOZIVEZ_ENABLE_MODEL_EXCEPTION_OUTPUT");
    EXPECT_FALSE(DesignerCore::Exception::detailsOutput());
    TestSupport::MessageCapture messages;
    DesignerCore::InvalidArgumentException exception(QStringLiteral("size"));
    EXPECT_EQ(messages.indexOfPrefix("Exception: "), -1);
}

TEST_F(DesignerPlugin, ColorPaletteBackendIsOneSingletonPerEngine)
{
    start();
    // A second start registers nothing again.
    ZizIdozivez::ZizIdozivezPlugin::instance()->initialize({});
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport VelmoraColorPalette\nQtObject { property var backend: ColorPaletteBackend; "
                      "property string palette: ColorPaletteBackend.currentPalette; "
                      "property int shown: ColorPaletteBackend.currentPaletteColors.length }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("palette").toString(), "Recent");
    EXPECT_EQ(object->property("shown").toInt(), 8);
    EXPECT_EQ(engine.singletonInstance<QObject *>("VelmoraColorPalette", "ColorPaletteBackend"),
              object->property("backend").value<QObject *>());
}

TEST_F(DesignerPlugin, MessageHandlerShowsAWarningWithoutWaiting)
{
    start();
    DesignerCore::Exception::showMessage("", "Something failed.");
    QMessageBox *box = messageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), "Error");
    EXPECT_EQ(box->text(), "Something failed.");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->testAttribute(Qt::WA_DeleteOnClose));
    box->close();
}

TEST_F(DesignerPlugin, ToolTipOfAnItemInAQuickWidget)
{
    start();
    QWidget window;
    window.move(200, 150);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(40, 30, 0, 0);
    auto *quick = new QQuickWidget(&window);
    quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
    layout->addWidget(quick);
    quick->setSource(QUrl("data:text/plain,import QtQuick%0AItem { Item { objectName: \"target\"; x: 10; y: 20; "
                          "width: 30; height: 30 } }"));
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *item = quick->rootObject()->findChild<QQuickItem *>("target");
    ASSERT_TRUE(item);

    Tooltip tooltip;
    tooltip.showText(item, QPointF(5, 5), "Hint");
    const QPoint expected = quick->mapToGlobal(QPoint(15, 25));
    QLabel *label = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            label = qobject_cast<QLabel *>(widget);
    }
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Hint");
    // The tip sits just below and right of the point it is shown at.
    const QPoint offset = label->pos() - expected;
    EXPECT_GE(offset.x(), 0);
    EXPECT_LE(offset.x(), 8);
    EXPECT_GE(offset.y(), 0);
    EXPECT_LE(offset.y(), 24);

    tooltip.showText(item, QPointF(5, 5), QString());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}
