// The floor of the start-up benchmark: the main window's first page in a
// bare window. The same QML of the open-projects strip and the welcome page,
// with the same fonts, design theme and icon font, in quick widgets of the
// main window's size that share one engine, as the program's panels do. Of
// the back ends only the least that the first frame shows: a plugin manager
// holding the settings that the consent question reads, a project manager on
// a folder with the sample project and a tile manager in welcome mode. No
// preview provider: the card shows its placeholder, as in the program's first
// frame, whose thumbnail cache has no picture for the sample yet. With
// ORVEX_REPORT_FIRST_FRAME set it prints the line the benchmark waits for
// once its first exposure is painted.

#include "widgetfirstframe.h"

#include <extensionsystem/pluginmanager.h>
#include <projectmanagement/testsupport/projectmanagerstack.h>
#include <tilemanagement/tilemanager.h>
#include <utils/settings.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <testsupport/treepaths.h>

namespace {

class NoRetry : public ProjectManagement::FolderAccessQuestion
{
public:
    bool askRetry(const QString &, const QString &) override { return false; }
};

QQuickWidget *panel(QQmlEngine &engine, const QVariantMap &properties, const char *uri, const char *type)
{
    auto widget = new QQuickWidget(&engine, nullptr);
    widget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    widget->setInitialProperties(properties);
    widget->loadFromModule(QString::fromLatin1(uri), QString::fromLatin1(type));
    return widget;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // The consent back end reads the program's settings through it.
    ExtensionSystem::PluginManager pluginManager;
    pluginManager.setSettings(Utils::Settings::create());

    auto theme = new Utils::Theme(QStringLiteral("design"));
    QSettings themeFile(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR "/design.theme")), QSettings::IniFormat);
    theme->readSettings(themeFile);
    Utils::setMavrenTheme(theme);

    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Orvex"));
    QDir().mkpath(folder);
    const QDir samples(QStringLiteral(":/projectmanagement"));
    for (const QString &name : samples.entryList({QStringLiteral("*.orvex")}, QDir::Files))
        QFile::copy(samples.filePath(name), QDir(folder).filePath(name));
    NoRetry answers;
    ProjectManagementTest::ProjectManagerStack projects(home.path(), answers);
    projects.manager.refreshProjects();
    TileManagement::TileManager tiles(nullptr);
    // The theme list is only read by the main menu, made after the first frame.
    QObject themes;

    // The program's style fills the font database before any QML runs; the
    // interface fonts added afterwards then take their family's names, and
    // their weights follow the variable axes the labels ask for.
    (void) QFontDatabase::families();
    QQmlEngine engine;
    engine.addImportPath(TestSupport::buildPath(QStringLiteral(ORVEX_QML_MODULES_DIR)));
    // The fonts load before any window exists, as in the program.
    engine.singletonInstance<QObject *>(QStringLiteral("ZizIdozivez.Fonts"), QStringLiteral("FontInterface"));

    QWidget window;
    window.resize(1260, 700);
    auto layout = new QVBoxLayout(&window);
    // The main window's splitters keep a line of the strip's colour between
    // the strip and the page, and between the page and the empty bottom area.
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(1);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x26, 0x26, 0x26));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    QQuickWidget *strip = panel(engine,
                                {{"projectManager", QVariant::fromValue(&projects.manager)},
                                 {"tileManager", QVariant::fromValue(&tiles)}},
                                "ZizIdozivez.OpenProjectsChooser", "OpenProjectsChooser");
    strip->setMinimumHeight(32);
    QQuickWidget *page = panel(engine,
                               {{"projectManager", QVariant::fromValue(&projects.manager)},
                                {"projectTransferDialog", QVariant::fromValue<QObject *>(nullptr)},
                                {"themeModel", QVariant::fromValue(&themes)},
                                {"popupsReady", false}},
                               "ZizIdozivez.WelcomePage", "Main");
    if (strip->status() != QQuickWidget::Ready || page->status() != QQuickWidget::Ready)
        return 1;
    layout->addWidget(strip);
    layout->addWidget(page, 1);

    FirstFrame watcher(&window, "first page window: first frame");
    application.installEventFilter(&watcher);
    window.show();
    return QApplication::exec();
}
