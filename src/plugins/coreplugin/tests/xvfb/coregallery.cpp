// Shows the Core plugin's dialogs and panel widgets in real windows and
// saves each as an image, with the colours at the points worth checking.
// Usage: core_widget_gallery THEME OUTPUT_DIR BROKEN_PLUGIN_DIR
#include <coreplugin/icore.h>
#include <coreplugin/progressmanager/popupnotification.h>
#include <coreplugin/progressmanager/progressbar.h>
#include <coreplugin/progressmanager/progressmanager_p.h>
#include <coreplugin/progressmanager/progressview.h>

#include <extensionsystem/pluginerroroverview.h>
#include <extensionsystem/pluginmanager.h>
#include <utils/applicationinfo.h>
#include <utils/fileutils.h>
#include <utils/infobar.h>
#include <utils/settings.h>
#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtPlugin>

#include <cstdio>
#include <testsupport/treepaths.h>

// The Core plugin is linked in statically, and this macro registers its instance with Qt when the
// program starts. Without the reference the linker may leave the plugin out.
Q_IMPORT_PLUGIN(CorePlugin)

namespace {

// Both strings are filled from the command line in main() before run() starts; save() builds its
// file names from them.
QString outputDir;
QString themeName;

// Twenty rounds let events that post further events, such as show, then layout, then paint, work
// themselves out before a picture is taken. The function does not wait, so a timer that is not yet
// due stays pending.
void settle()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

// Lets pending layout and painting finish, grabs the widget and writes a PNG: theme "design" and
// name "card" give design-card.png in the output folder. The returned image is indexed by pixel,
// so widget coordinates fit it directly at a device pixel ratio of 1.
QImage save(QWidget *widget, const QString &name)
{
    settle();
    const QImage image = widget->grab().toImage();
    const QString file = outputDir + '/' + themeName + '-' + name + ".png";
    image.save(file);
    std::printf("%s: %dx%d (%s)\n", qPrintable(name), widget->width(), widget->height(), qPrintable(file));
    return image;
}

// Prints the pixel as #AARRGGBB and, when a valid expected colour is passed, that colour beside
// it. The two are not compared; judging them is left to the reader. The default argument is an
// invalid QColor, which drops the second part. The point must lie inside the image.
void report(const char *what, const QImage &image, int x, int y, const QColor &expected = {})
{
    const QColor color = image.pixelColor(x, y);
    std::printf("  %s at (%d, %d): %s%s\n", what, x, y, qPrintable(color.name(QColor::HexArgb)),
                expected.isValid() ? qPrintable(QStringLiteral(" (expected %1)").arg(expected.name(QColor::HexArgb)))
                                   : "");
}

// Matches the exact window title among visible top-level widgets; an empty title accepts the first
// visible dialog. Null means that no such dialog is open, so callers test the result.
QDialog *findDialog(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && (title.isEmpty() || dialog->windowTitle() == title))
            return dialog;
    }
    return nullptr;
}

// Needs the plugins loaded and the event loop running, which is why main() starts it from a timer.
void run()
{
    using namespace Core;
    std::printf("theme %s, toolbar style %d\n", qPrintable(Utils::mavrenTheme()->id()),
                int(Utils::StyleHelper::toolbarStyle()));
    // The plugin error overview, opened by the Core plugin at start.
    ExtensionSystem::PluginErrorOverview *overview = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto candidate = dynamic_cast<ExtensionSystem::PluginErrorOverview *>(widget))
            overview = candidate;
    }
    if (overview) {
        overview->setWindowTitle(QStringLiteral("Plugin Errors"));
        save(overview, QStringLiteral("overview"));
        for (QAbstractButton *button : overview->findChildren<QAbstractButton *>()) {
            if (button->text() == QLatin1String("Details"))
                button->click();
        }
        // The details dialog has to be on screen before findDialog() can see it, since hidden
        // dialogs are skipped.
        settle();
        if (QDialog *details = findDialog(QStringLiteral("Plugin Details of Broken")))
            save(details, QStringLiteral("details"));
        overview->close();
        settle();
        // Ordinary event processing holds back deletions requested at the current loop level.
        // Asking for them by type removes whatever the closing left to deleteLater() before the
        // next dialog opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
        std::printf("no plugin error overview\n");
    }

    // The call returns while the dialog is still open, because it is shown with show() and not
    // exec(); the code below can therefore find, save and close it.
    ICore::showAboutDialog();
    settle();
    if (QDialog *about = findDialog(QStringLiteral("About Orvex"))) {
        save(about, QStringLiteral("about"));
        about->close();
    }

    // The bar is 24 pixels high in the compact style and 30 otherwise; the sample rows below are
    // derived from this height.
    const int navigation = Utils::StyleHelper::toolbarStyle() == Utils::StyleHelper::ToolbarStyleCompact ? 24 : 30;
    QWidget toolWindow;
    auto layout = new QVBoxLayout(&toolWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    auto toolBar = new QToolBar;
    toolBar->setFixedHeight(navigation);
    for (const char *text : {"File", "Edit", "View"})
        toolBar->addAction(QString::fromLatin1(text));
    auto checked = toolBar->addAction(QStringLiteral("On"));
    checked->setCheckable(true);
    checked->setChecked(true);
    layout->addWidget(toolBar);
    layout->addStretch();
    // The 20 extra pixels go to the stretch below the bar, whose own height is fixed.
    toolWindow.resize(400, navigation + 20);
    toolWindow.show();
    const QImage bar = save(toolBar, QStringLiteral("toolbar"));
    // Truncation gives row 9 for a height of 24 (9.6) and row 12 for 30. The samples one row above
    // and one below are thus rows 8 and 10, or 11 and 13, and show whether the colour changes
    // there.
    const int step = int(navigation * 0.4);
    std::printf("  tool bar height %d (navigation %d)\n", toolBar->height(), navigation);
    report("above 40 %", bar, 300, step - 1);
    report("below 40 %", bar, 300, step + 1);

    // The status bar of the frame, with something in its first two slots.
    QWidget *placeholder = ICore::mainWindow();
    ICore::placeInStatusBar(new QLabel(QStringLiteral("Slot 0")), 0);
    ICore::placeInStatusBar(new QLabel(QStringLiteral("Slot 1")), 1);
    placeholder->resize(600, 200);
    placeholder->show();
    auto statusBar = placeholder->findChild<QStatusBar *>();
    // The bar is placed by hand along the bottom edge of the 200 pixel high window: a size hint of
    // 22 puts its top at 178.
    statusBar->setGeometry(0, 200 - statusBar->sizeHint().height(), 600, statusBar->sizeHint().height());
    const QImage status = save(statusBar, QStringLiteral("statusbar"));
    if (auto splitter = statusBar->findChild<QSplitter *>()) {
        // Handle 1 lies between the first and second widgets; QSplitter keeps handle 0 hidden.
        const QWidget *handle = splitter->handle(1);
        // The handle's contents, one pixel wide, lie inside its grab margins.
        const QPoint at = handle->mapTo(statusBar, QPoint(handle->contentsRect().left(), handle->height() / 2));
        std::printf("  splitter handle width %d at x %d\n", handle->width(), at.x());
        // The point was mapped to the status bar because the image shows that widget and not the
        // handle.
        report("handle", status, at.x(), at.y(), Utils::themeColor(Utils::Theme::FancyToolBarSeparatorColor));
    }

    QWidget progressWindow;
    auto progressLayout = new QVBoxLayout(&progressWindow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    auto progress = new Internal::ProgressBar;
    progress->setTitle(QStringLiteral("Indexing"));
    progress->setRange(0, 100);
    progress->setValue(40);
    progressLayout->addWidget(progress);
    progressWindow.resize(220, progress->sizeHint().height());
    progressWindow.show();
    const QImage bar2 = save(progress, QStringLiteral("progressbar"));
    const QFontMetrics metrics(Utils::StyleHelper::fontForElement(Utils::StyleHelper::UiElementCaptionStrong));
    // The row is counted from the top of the progress bar, starting with the caption font's
    // height: a font 16 pixels high gives 16 + 13 = 29.
    const int grooveMiddle = metrics.height() + 5 + 2 + 6;
    // Five neighbouring pixels are read so that the change of colour near the left end can be
    // followed step by step.
    for (int x : {4, 5, 6, 7, 8})
        report("groove row", bar2, x, grooveMiddle);

    // A notification card in the floating progress view.
    Utils::InfoBarEntry entry(Utils::Id("Gallery.Card"), QStringLiteral("The project was saved in a newer format."),
                              QStringLiteral("Project Updated"));
    entry.setKind(Utils::InfoKind::Warning);
    // The callback is empty because the button is there to be drawn, not clicked.
    entry.addCustomButton(QStringLiteral("Open Folder"), [] {}, {}, Utils::InfoBarEntry::ButtonAction::RemoveEntry);
    entry.setGlobalSuppression(Utils::InfoBarEntry::GlobalSuppression::Enabled);
    ICore::infoBar()->addInfo(entry);
    // The cast is unchecked and relies on the instance being a ProgressManagerPrivate, which gives
    // access to the view and its cards.
    auto manager = static_cast<Internal::ProgressManagerPrivate *>(ProgressManager::instance());
    settle();
    QWidget *area = manager->notificationArea();
    const QImage cards = save(manager->progressView(), QStringLiteral("card"));
    if (!manager->notificationArea()->cards().isEmpty()) {
        QWidget *card = manager->notificationArea()->cards().constFirst();
        // The saved image covers the whole progress view, so the card's corner has to be expressed
        // in the view's coordinates.
        const QPoint origin = card->mapTo(manager->progressView(), QPoint(0, 0));
        const QMargins margins = card->layout()->contentsMargins();
        std::printf("  card %dx%d at (%d, %d), margins %d/%d, area %dx%d\n", card->width(), card->height(),
                    origin.x(), origin.y(), margins.left(), margins.top(), area->width(), area->height());
        const QColor stroke = Utils::themeColor(Utils::Theme::Token_Stroke_Subtle);
        // The line along the card's top edge is checked at both ends, 8 pixels in from each side.
        // For a card 300 wide these are columns 8 and 291, counted from its left edge; column 7,
        // just outside, is printed without an expected colour.
        report("line start", cards, origin.x() + 8, origin.y(), stroke);
        report("line end", cards, origin.x() + card->width() - 9, origin.y(), stroke);
        report("before line", cards, origin.x() + 7, origin.y());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Three arguments plus the program name make four. The check comes before QApplication, so the
    // usage text appears even without a display.
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s THEME OUTPUT_DIR BROKEN_PLUGIN_DIR\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    // The About dialog puts this name in its title, and run() looks for exactly "About Orvex".
    QApplication::setApplicationDisplayName(QStringLiteral("Orvex"));
    QApplication::setApplicationVersion(QStringLiteral("0.6.0"));
    themeName = QString::fromLocal8Bit(argv[1]);
    outputDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outputDir);

    // Declared before the plugin manager and so destroyed after it: the settings file and the
    // user's themes inside exist as long as the manager does.
    QTemporaryDir dir;
    // A theme with the gradient tool bars: the installed ones are all flat.
    QDir().mkpath(dir.filePath(QStringLiteral("user/themes")));
    // The base name of the file becomes the theme's id, so THEME "classic" selects it.
    QFile classic(dir.filePath(QStringLiteral("user/themes/classic.theme")));
    if (classic.open(QIODevice::WriteOnly)) {
        classic.write("[General]\nThemeName=Classic\nIncludes="
                      + TestSupport::buildPath(QStringLiteral(ORVEX_SOURCE_SHARE)).toUtf8()
                      + "/themes/design.theme\n"
                        "DefaultToolbarStyle=Compact\n\n[Flags]\nFlatToolBars=false\nFlatMenuBar=false\n"
                      "DrawToolBarHighlights=true\nDarkUserInterface=false\n");
        // Closing writes out the buffered text; the QFile itself lives until main() ends, while
        // the theme is read much earlier.
        classic.close();
    }
    // These fields must be set before the plugins load, because the theme folders are worked out
    // from them once, on first use.
    Utils::ApplicationInfo &info = Utils::applicationInfo();
    info.versionText = QStringLiteral("0.6.0");
    // The environment variable replaces the revision compiled in, without a new build.
    info.sourceRevision = qEnvironmentVariable("ORVEX_GALLERY_REVISION", QStringLiteral(ORVEX_GALLERY_REVISION));
    info.buildNumber = QStringLiteral("14");
    info.rightsNotice = QStringLiteral("Copyright (C) 2025 Tarnwick");
    info.resourceDirectory = Utils::toPath(TestSupport::buildPath(QStringLiteral(ORVEX_SOURCE_SHARE)));
    info.userResourceDirectory = Utils::toPath(dir.filePath(QStringLiteral("user")));
    info.crashReportDirectory = Utils::toPath(dir.filePath(QStringLiteral("crashes")));

    ExtensionSystem::PluginManager manager;
    ExtensionSystem::PluginManager::setRequiredIid(QStringLiteral("tarnwick.ZizIdozivezPlugin"));
    ExtensionSystem::PluginManager::setSettings(
        new Utils::Settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
    ExtensionSystem::PluginManager::setSearchPaths({Utils::toPath(QString::fromLocal8Bit(argv[3]))});
    QMap<QString, QString> found;
    // The list imitates a command line, so its first entry is the program's name. A parse error is
    // printed and the run goes on.
    const auto parsed = ExtensionSystem::PluginManager::parseOptions(
        {QStringLiteral("core_widget_gallery"), QStringLiteral("-theme"), themeName}, {}, &found);
    if (!parsed)
        std::fprintf(stderr, "%s\n", qPrintable(parsed.error()));
    ExtensionSystem::PluginManager::loadPlugins();

    // The delay gives windows opened during start, such as the plugin error overview, time to
    // appear. quit() then ends exec() below.
    QTimer::singleShot(100, &app, [] {
        run();
        QCoreApplication::quit();
    });
    const int result = app.exec();
    // Plugins are shut down while the application object and the manager still exist; both are
    // destroyed when main() returns.
    ExtensionSystem::PluginManager::shutdown();
    return result;
}
