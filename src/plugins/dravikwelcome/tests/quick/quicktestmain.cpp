#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/testsupport/pluginhost.h>
#include <utils/theme/theme.h>

#include <testsupport/designtheme.h>
#include <testsupport/quicktestsetup.h>

#include <QApplication>
#include <QtPlugin>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <testsupport/treepaths.h>

// Menus bind to the program's commands; the consent lives in application
// settings of the test's own.
Q_IMPORT_PLUGIN(CorePlugin)
Q_IMPORT_PLUGIN(ActionManagementPlugin)

namespace {

// A double tap as a tap handler sees it: the test library spaces its own
// clicks a double-click interval apart, so it never makes one.
class TapProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void doubleTap(QQuickItem *item, qreal x, qreal y)
    {
        QQuickWindow *window = item ? item->window() : nullptr;
        if (!window)
            return;
        const QPointF scene = item->mapToScene(QPointF(x, y));
        const QPointF global = window->mapToGlobal(scene);
        auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent event(type, scene, scene, global, Qt::LeftButton, buttons, Qt::NoModifier);
            event.setTimestamp(m_time += 20);
            QCoreApplication::sendEvent(window, &event);
        };
        // Far past any earlier tap, so the first press starts a new count.
        m_time += 1000000;
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }

private:
    ulong m_time = 1000000000;
};

// The design theme is the current theme before any QML runs; a temporary
// project folder gives the name checks real files and the previews real
// pictures.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        m_pluginManager = TestSupport::startProgramPlugins(m_pluginDir.path(), TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
        TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
    }

    void cleanupTestCase() { m_pluginManager.reset(); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        const QDir dir(m_dir.path());
        for (const char *name : {"Alpha.orvex", "Beta.orvex", "notes.txt"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
        dir.mkdir(QStringLiteral("Folder.orvex"));
        // A broken picture and two real ones: one wider than any frame, one small.
        QFile broken(dir.filePath(QStringLiteral("broken.png")));
        if (broken.open(QIODevice::WriteOnly))
            broken.write("not a picture");
        QImage wide(400, 100, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        wide.save(dir.filePath(QStringLiteral("wide.png")));
        QImage small(20, 10, QImage::Format_ARGB32);
        small.fill(Qt::blue);
        small.save(dir.filePath(QStringLiteral("small.png")));

        engine->rootContext()->setContextProperty(QStringLiteral("fixtureDir"), m_dir.path());
        engine->rootContext()->setContextProperty(QStringLiteral("fixtureUrl"),
                                                  QUrl::fromLocalFile(m_dir.path() + QLatin1Char('/')));
        engine->rootContext()->setContextProperty(QStringLiteral("tapProbe"), new TapProbe(engine));
        // Set by tools/screenshot welcome-projects; the pictures test saves nothing without it.
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"),
                                                  qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"));
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_pluginDir;
    std::unique_ptr<ExtensionSystem::PluginManager> m_pluginManager;
};

} // namespace

int main(int argc, char **argv)
{
    return TestSupport::quickTestMain<Setup>(argc, argv, "dravikwelcome_quicktests", QUICK_TEST_SOURCE_DIR);
}

#include "quicktestmain.moc"
