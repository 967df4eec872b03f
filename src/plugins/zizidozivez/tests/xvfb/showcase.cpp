// Shows a panel module in a panel host inside a real window, with the
// program's plugins started, opens a designer menu over it and saves a
// picture of the screen. Used by tools/screenshot panelhost.
#include <extensionsystem/pluginmanager.h>
#include <extensionsystem/pluginspec.h>
#include <utils/applicationinfo.h>
#include <utils/settings.h>
#include <zizidozivez/testsupport/frameplugins.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <testsupport/treepaths.h>
#include <utils/fileutils.h>

// Starts the linked-in plugins on a temporary user directory, then lets two timers work inside the
// event loop: one opens the menu, the later one saves the screen and quits. Locals are destroyed
// in reverse order, so menu and window go before the plugin manager, and the directory goes last.
int main(int argc, char **argv)
{
    // Whatever the plugins write stays in a directory of this run.
    QTemporaryDir user;
    // Set before QApplication and the plugins exist, because Qt derives its standard paths from
    // these variables.
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        qputenv(name, user.filePath(QString("home/") + name).toUtf8());
    QApplication app(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("panelhost.png");

    Utils::ApplicationInfo &info = Utils::applicationInfo();
    info.resourceDirectory = Utils::toPath(TestSupport::buildPath(QStringLiteral(ORVEX_DATA_DIR)));
    info.userResourceDirectory = user.filePath("user").toStdString();
    info.crashReportDirectory = user.filePath("crashes").toStdString();

    ExtensionSystem::PluginManager pluginManager;
    ExtensionSystem::PluginManager::setSettings(new Utils::Settings(user.filePath("settings.ini"), QSettings::IniFormat));
    // The same IID that ZizIdozivezPlugin declares in its metadata.
    ExtensionSystem::PluginManager::setRequiredIid(QStringLiteral("tarnwick.ZizIdozivezPlugin"));
    ExtensionSystem::PluginManager::setSearchPaths({});
    ExtensionSystem::PluginManager::loadPlugins();
    // One failed plugin ends the run with its id and error, before a panel is shown without what
    // it relies on.
    for (const ExtensionSystem::PluginSpec *spec : ExtensionSystem::PluginManager::plugins()) {
        if (spec->hasError()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(spec->id()), qPrintable(spec->errorString()));
            return 1;
        }
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Panel host"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *host = new ZizIdozivez::ZizIdozivezQuickWidget(&window);
    host->setResizeMode(QQuickWidget::SizeRootObjectToView);
    host->loadFromModule(QStringLiteral("OrvexShowcase"), QStringLiteral("Showcase"));
    layout->addWidget(host);
    window.setProperty("qmlEditorMenu", true);
    window.setGeometry(40, 40, 520, 320);
    window.show();

    QMenu menu(&window);
    menu.addAction(QStringLiteral("Cut"));
    // The tab splits the label from the shortcut text, which the menu draws in a column of its
    // own.
    QAction *copy = menu.addAction(QStringLiteral("Copy\tCtrl+C"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Paste\tCtrl+V"));
    menu.addMenu(QStringLiteral("Arrange"))->addAction(QStringLiteral("Bring to Front"));
    QAction *disabled = menu.addAction(QStringLiteral("Delete"));
    disabled->setEnabled(false);

    // popup returns at once, unlike exec, so this callback ends while the menu stays open. With
    // the window at (40, 40), the point maps to (300, 150) on the screen.
    QTimer::singleShot(600, &window, [&] {
        menu.popup(window.mapToGlobal(QPoint(260, 110)));
        menu.setActiveAction(copy);
    });
    // Leaves the menu 900 ms to be drawn after it opens.
    QTimer::singleShot(1500, &window, [&] {
        // Window id 0 stands for the whole screen, which takes in the menu although it is a window
        // of its own.
        const QPixmap shot = window.screen()->grabWindow(0);
        if (!shot.save(output))
            std::fprintf(stderr, "could not save %s\n", qPrintable(output));
        app.quit();
    });
    return app.exec();
}
