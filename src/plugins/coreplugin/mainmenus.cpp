// The standard menus with their groups and the default commands of the
// application frame.

#include "actionmanager/actioncontainer.h"
#include "actionmanager/actionmanager.h"
#include "actionmanager/commandbuilder.h"
#include "coreconstants.h"
#include "coreplugintr.h"
#include "icore.h"
#include "icore_p.h"

#include <crashreporting/crashreporting.h>
#include <utils/applicationinfo.h>
#include <utils/fileutils.h>
#include <utils/icon.h>
#include <utils/settings.h>
#include <utils/softassert.h>

#include <QAction>
#include <QIconEngine>
#include <QPainter>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace Core::Internal {

namespace {

using namespace Constants;

// The folder as a QString for the Qt calls below; crashReportsSize() uses the application info's
// path directly with std::filesystem.
QString crashReportDirectory()
{
    return Utils::toQString(Utils::applicationInfo().crashReportDirectory);
}

// Sum of the sizes of the regular files below the folder; an error ends the walk.
qint64 crashReportsSize()
{
    namespace fs = std::filesystem;
    const fs::path folder = Utils::applicationInfo().crashReportDirectory;
    // An unset folder counts as 0 bytes, which leaves the clean-up command disabled.
    if (folder.empty())
        return 0;
    qint64 total = 0;
    std::error_code ec;
    // The overloads with an error code do not throw: a missing folder sets ec at once, the loop is
    // not entered and the result is 0. After an error further in, the sum gathered so far is still
    // returned. Links to folders are not entered, which is the iterator's default.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A code of its own for the single file: one that vanishes or cannot be read during the
        // walk is left out of the sum, and the walk goes on.
        std::error_code statusError;
        if (it->is_regular_file(statusError) && !statusError) {
            const auto size = it->file_size(statusError);
            if (!statusError)
                total += qint64(size);
        }
    }
    return total;
}

// Hands the folder to the desktop's file manager. A failure is only logged; the user gets no
// message.
void goToCrashReports()
{
    const QString folder = crashReportDirectory();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        qWarning() << "Failed to open path:" << folder;
}

// A theme icon looked up when it is first drawn or asked about: the lookup
// reads the icon theme's folders, and the menus holding these icons are not
// in the first frame.
class ThemeIconLater : public QIconEngine
{
public:
    explicit ThemeIconLater(const QString &name)
        : m_name(name)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Has to ask the real icon, so this call alone triggers the lookup. A name the theme does not
    // know is thus reported as null.
    bool isNull() override { return icon().isNull(); }
    // Answered from the stored name, without a lookup.
    QString iconName() override { return m_name; }
    QString key() const override { return QStringLiteral("ThemeIconLater"); }
    // QIcon clones its engine when a shared icon is about to be changed. The copy takes over an
    // icon already found, so the theme is not searched again for it.
    QIconEngine *clone() const override
    {
        auto copy = new ThemeIconLater(m_name);
        copy->m_icon = m_icon;
        return copy;
    }

private:
    // The one place where the lookup happens. The drawing and size calls above all come through
    // here, so whichever runs first pays for it and the later ones reuse the result.
    const QIcon &icon()
    {
        if (!m_icon)
            m_icon = Utils::Icon::fromTheme(m_name);
        return *m_icon;
    }

    QString m_name;
    // Empty until the first lookup. An icon that was looked up and not found is held as a null
    // QIcon, which differs from empty, so a missing name is not searched for on every paint.
    std::optional<QIcon> m_icon;
};

// The QIcon takes ownership of the engine.
QIcon themeIconLater(const QString &name)
{
    return QIcon(new ThemeIconLater(name));
}

} // namespace

// Builds the menu tree that registerDefaultActions() fills by id. It has to run first: the crash
// report part there is skipped when its menu is not found. Groups are appended in the order in
// which they are to appear, so moving an appendGroup() call moves whatever is put in that group.
void registerDefaultContainers(ICoreData *data)
{
    ActionContainer *menubar = ActionManager::createMenuBar(MENU_BAR);
    // Held in a QPointer, so it reads as null once the menu bar is destroyed.
    data->m_menuBar = menubar->menuBar();
    menubar->appendGroup(G_FILE);
    menubar->appendGroup(G_EDIT);
    menubar->appendGroup(G_TOOLS);
    menubar->appendGroup(G_WINDOW);
    menubar->appendGroup(G_HELP);

    ActionContainer *filemenu = ActionManager::createMenu(M_FILE);
    menubar->addMenu(filemenu, G_FILE);
    filemenu->menu()->setTitle(Tr::tr("&File"));
    filemenu->appendGroup(G_FILE_OTHER);

    ActionContainer *medit = ActionManager::createMenu(M_EDIT);
    menubar->addMenu(medit, G_EDIT);
    medit->menu()->setTitle(Tr::tr("&Edit"));
    medit->appendGroup(G_EDIT_UNDOREDO);
    medit->appendGroup(G_EDIT_COPYPASTE);
    medit->appendGroup(G_EDIT_SELECTALL);
    medit->appendGroup(G_EDIT_ADVANCED);
    medit->appendGroup(G_EDIT_FIND);
    medit->appendGroup(G_EDIT_OTHER);

    // Made and filled here but not put in the menu bar, unlike File, Edit, Window and Help. It can
    // be reached by its id.
    ActionContainer *mview = ActionManager::createMenu(M_VIEW);
    mview->menu()->setTitle(Tr::tr("&View"));
    mview->appendGroup(G_VIEW_VIEWS);

    // Not put in the menu bar here either, although the bar has a group for it. With data as its
    // parent it is deleted together with data.
    ActionContainer *mtools = ActionManager::createMenu(M_TOOLS);
    mtools->menu()->setTitle(Tr::tr("&Tools"));
    mtools->setParent(data);

    ActionContainer *mwindow = ActionManager::createMenu(M_WINDOW);
    menubar->addMenu(mwindow, G_WINDOW);
    mwindow->menu()->setTitle(Tr::tr("&Window"));
    mwindow->appendGroup(G_WINDOW_SIZE);
    mwindow->appendGroup(G_WINDOW_SPLIT);
    mwindow->appendGroup(G_WINDOW_NAVIGATE);
    mwindow->appendGroup(G_WINDOW_LIST);
    mwindow->appendGroup(G_WINDOW_OTHER);

    ActionContainer *mhelp = ActionManager::createMenu(M_HELP);
    menubar->addMenu(mhelp, G_HELP);
    mhelp->menu()->setTitle(Tr::tr("&Help"));
    mhelp->appendGroup(G_HELP_HELP);
    mhelp->appendGroup(G_HELP_SUPPORT);
    mhelp->appendGroup(G_HELP_ABOUT);
    mhelp->appendGroup(G_HELP_UPDATES);
    mhelp->appendGroup(G_HELP_CRASHREPORTING);

    ActionContainer *touchBar = ActionManager::createTouchBar(TOUCH_BAR, QIcon(), QStringLiteral("Main TouchBar"));
    touchBar->appendGroup(G_TOUCHBAR_HELP);
    touchBar->appendGroup(G_TOUCHBAR_NAVIGATION);
    touchBar->appendGroup(G_TOUCHBAR_EDITOR);
    touchBar->appendGroup(G_TOUCHBAR_OTHER);

    // A submenu inside View, so it shows only where the View menu itself is placed.
    ActionContainer *mviews = ActionManager::createMenu(M_VIEW_VIEWS);
    mview->addMenu(mviews, G_VIEW_VIEWS);
    mviews->menu()->setTitle(Tr::tr("&Views"));

    ActionContainer *mcrash = ActionManager::createMenu(M_HELP_CRASHREPORTING);
    mhelp->addMenu(mcrash, G_HELP_CRASHREPORTING);
    mcrash->menu()->setTitle(Tr::tr("Crash Report"));

    // The separators come after the appendGroup() calls because each names a group that must exist
    // by then. At this point the groups hold no commands yet.
    filemenu->addSeparator(G_FILE_OTHER);
    medit->addSeparator(G_EDIT_COPYPASTE);
    medit->addSeparator(G_EDIT_SELECTALL);
    medit->addSeparator(G_EDIT_FIND);
    medit->addSeparator(G_EDIT_ADVANCED);
    // Appended after the other Edit groups, so the preferences come last in the menu, behind a
    // separator of their own.
    medit->appendGroup(G_EDIT_PREFERENCES);
    medit->addSeparator(G_EDIT_PREFERENCES);
    mhelp->addSeparator(G_HELP_SUPPORT);
    mhelp->addSeparator(G_HELP_ABOUT);
}

// Registers the commands with data as the owner and as the context of the connections, so no
// handler runs after data is gone. Commands that start disabled have no handler here; they only
// fix the id, text, icon, shortcut and menu place.
void registerDefaultActions(ICoreData *data)
{
    // The builder is a temporary that lives until the end of the whole statement, so
    // contextAction() can still be used at the end of the chain. With QuitRole, macOS shows the
    // entry in the application menu instead of File.
    CommandBuilder(data, EXIT)
        .setText(Tr::tr("E&xit"))
        .setDefaultKeySequence(Tr::tr("Ctrl+Q"))
        .addToContainer(M_FILE, G_FILE_OTHER)
        .addOnTriggered(data, [] { ICore::exit(); })
        .contextAction()
        ->setMenuRole(QAction::QuitRole);

    // Undo and redo are the only commands here with UpdateText. Their description is set
    // separately, so it stays a plain word without the mnemonic whatever the text becomes. The
    // standard key follows the platform, for example Ctrl+Z on Windows and Linux.
    CommandBuilder(data, UNDO)
        .setText(Tr::tr("&Undo"))
        .setIcon(themeIconLater(QStringLiteral("edit-undo")))
        .setDefaultKeySequence(QKeySequence(QKeySequence::Undo))
        .addToContainer(M_EDIT, G_EDIT_UNDOREDO)
        .setCommandAttribute(Command::UpdateText)
        .setCommandDescription(Tr::tr("Undo"))
        .setEnabled(false);

    CommandBuilder(data, REDO)
        .setText(Tr::tr("&Redo"))
        .setIcon(themeIconLater(QStringLiteral("edit-redo")))
        .setDefaultKeySequence(QKeySequence(QKeySequence::Redo))
        .addToContainer(M_EDIT, G_EDIT_UNDOREDO)
        .setCommandAttribute(Command::UpdateText)
        .setCommandDescription(Tr::tr("Redo"))
        .setEnabled(false);

    CommandBuilder(data, CUT)
        .setText(Tr::tr("Cu&t"))
        .setIcon(themeIconLater(QStringLiteral("edit-cut")))
        .setDefaultKeySequence(QKeySequence(QKeySequence::Cut))
        .addToContainer(M_EDIT, G_EDIT_COPYPASTE)
        .setEnabled(false);

    CommandBuilder(data, COPY)
        .setText(Tr::tr("&Copy"))
        .setIcon(themeIconLater(QStringLiteral("edit-copy")))
        .setDefaultKeySequence(QKeySequence(QKeySequence::Copy))
        .addToContainer(M_EDIT, G_EDIT_COPYPASTE)
        .setEnabled(false);

    CommandBuilder(data, PASTE)
        .setText(Tr::tr("&Paste"))
        .setIcon(themeIconLater(QStringLiteral("edit-paste")))
        .setDefaultKeySequence(QKeySequence(QKeySequence::Paste))
        .addToContainer(M_EDIT, G_EDIT_COPYPASTE)
        .setEnabled(false);

    // In no menu, so it is reached by its keys. Backspace is a second default because many
    // keyboards, laptops above all, have it in easier reach than Delete.
    CommandBuilder(data, DELETE_)
        .setText(Tr::tr("Delete"))
        .setDefaultKeySequences({QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)})
        .setEnabled(false);

    CommandBuilder(data, SELECTALL)
        .setText(Tr::tr("Select &All"))
        .setIcon(themeIconLater(QStringLiteral("edit-select-all")))
        .setDefaultKeySequence(QKeySequence(QKeySequence::SelectAll))
        .addToContainer(M_EDIT, G_EDIT_SELECTALL)
        .setEnabled(false);

    CommandBuilder(data, GOTO)
        .setText(Tr::tr("&Go to Line..."))
        .setIcon(themeIconLater(QStringLiteral("go-jump")))
        .setDefaultKeySequence(Tr::tr("Ctrl+L"))
        .addToContainer(M_EDIT, G_EDIT_OTHER)
        .setEnabled(false);

    // The three zoom commands are in no menu here. Their shortcuts go through tr(), so a
    // translation can replace them.
    CommandBuilder(data, ZOOM_IN)
        .setText(Tr::tr("Zoom In"))
        .setIcon(themeIconLater(QStringLiteral("zoom-in")))
        .setDefaultKeySequence(Tr::tr("Ctrl++"))
        .setEnabled(false);

    CommandBuilder(data, ZOOM_OUT)
        .setText(Tr::tr("Zoom Out"))
        .setIcon(themeIconLater(QStringLiteral("zoom-out")))
        .setDefaultKeySequence(Tr::tr("Ctrl+-"))
        .setEnabled(false);

    CommandBuilder(data, ZOOM_RESET)
        .setText(Tr::tr("Original Size"))
        .setIcon(themeIconLater(QStringLiteral("zoom-original")))
        .setDefaultKeySequence(Tr::tr("Ctrl+0"))
        .setEnabled(false);

    {
        // A named builder, since the action is needed again after the chain to make it checkable.
        // No handler is attached here.
        CommandBuilder fullScreen(data, TOGGLE_FULLSCREEN);
        fullScreen.setText(Tr::tr("Full Screen"))
            .setDefaultKeySequence(Tr::tr("Ctrl+Shift+F11"))
            .addToContainer(M_WINDOW, G_WINDOW_SIZE);
        fullScreen.contextAction()->setCheckable(true);
    }

    // The ampersand stands before the placeholder, so the mnemonic falls on the first letter of
    // the application's name: with the name Sample the text becomes "About &Sample...". AboutRole
    // moves the entry to the application menu on macOS.
    CommandBuilder(data, ABOUT)
        .setText(Tr::tr("About &%1...").arg(QGuiApplication::applicationDisplayName()))
        .addToContainer(M_HELP, G_HELP_ABOUT)
        .setEnabled(true)
        .addOnTriggered(data, [] { ICore::showAboutDialog(); })
        .contextAction()
        ->setMenuRole(QAction::AboutRole);

    // A command whose action is a separator. It goes into the same group after About and so sets
    // About apart from what is added to that group later.
    CommandBuilder(data, HELP_SEP_ABOUT).addToContainer(M_HELP, G_HELP_ABOUT).contextAction()->setSeparator(true);

    {
        CommandBuilder cleanReports(data, CLEAN_CRASH_REPORTS);
        // No text is set here; updateCleanReportsAction() supplies it. After a clean-up the size
        // is measured again, so reports that could not be deleted or were kept show up in the new
        // label.
        cleanReports.addToContainer(M_HELP_CRASHREPORTING, G_DEFAULT_TWO).addOnTriggered(data, [data] {
            cleanCrashReports(crashReportDirectory());
            updateCleanReportsAction(data);
        });
        data->m_cleanReportsAction = cleanReports.contextAction();
    }

    CommandBuilder(data, GOTO_CRASH_REPORTS)
        .setText(Tr::tr("Go to Crash Reports"))
        .addToContainer(M_HELP_CRASHREPORTING, G_DEFAULT_TWO)
        .addOnTriggered(data, &goToCrashReports);

    if (ActionContainer *crashMenu = ActionManager::actionContainer(M_HELP_CRASHREPORTING)) {
        // Reports can be written while the application runs, so the folder is measured anew each
        // time the menu is about to open.
        QObject::connect(crashMenu->menu(), &QMenu::aboutToShow, data, [data] { updateCleanReportsAction(data); });

        // It is enough that the variable exists; its value is not looked at, so even 0 turns the
        // test commands on. It is read once, at registration.
        if (qEnvironmentVariableIsSet("QD_SHOW_CRASHBUTTON")) {
            crashMenu->addSeparator(G_DEFAULT_THREE);

            // abort() ends the process on the spot: no destructors run and nothing is saved.
            CommandBuilder(data, CRASH_TEST)
                .setText(QStringLiteral("CRASH!!!"))
                .addToContainer(M_HELP_CRASHREPORTING, G_DEFAULT_THREE)
                .addOnTriggered(data, [] { std::abort(); });

            {
                CommandBuilder crashPuppets(data, CRASH_TEST_PUPPET);
                crashPuppets.setText(QStringLiteral("Crash Puppets"))
                    .addToContainer(M_HELP_CRASHREPORTING, G_DEFAULT_THREE);
                QAction *action = crashPuppets.contextAction();
                action->setCheckable(true);
                // The stored state is restored before toggled is connected, so restoring it does
                // not write it back to the settings. Without settings the entry starts unchecked.
                if (Utils::Settings *settings = ICore::settings())
                    action->setChecked(settings->value(Utils::Key(SETTINGS_CRASH_TEST_PUPPET), false).toBool());
                QObject::connect(action, &QAction::toggled, data, [](bool checked) {
                    if (Utils::Settings *settings = ICore::settings())
                        settings->setValue(Utils::Key(SETTINGS_CRASH_TEST_PUPPET), checked);
                });
            }

            CommandBuilder(data, SEND_TEST_ERROR)
                .setText(QStringLiteral("Send Test Error"))
                .addToContainer(M_HELP_CRASHREPORTING, G_DEFAULT_THREE)
                .addOnTriggered(data, [] {
                    CrashReporting::reportError("crash-menu-test", "Test error sent from Help > Crash Report");
                });
        }
    }

    // Gives the clean-up command its first text and enabled state. It must come after the block
    // that sets m_cleanReportsAction.
    updateCleanReportsAction(data);
}

void updateCleanReportsAction(ICoreData *data)
{
    Command *cleanReports = ActionManager::command(CLEAN_CRASH_REPORTS);
    SOFT_ASSERT(cleanReports, return);
    const qint64 size = crashReportsSize();
    const QString text = Tr::tr("Clean Reports (%1)")
                             .arg(QLocale().formattedDataSize(size, 2, QLocale::DataSizeIecFormat));
    // The command follows its action's enabled state; the text is set on both
    // since the command does not follow the action's text.
    if (QAction *action = data->m_cleanReportsAction) {
        action->setText(text);
        action->setEnabled(size > 0);
    }
    cleanReports->action()->setText(text);
}

bool cleanCrashReports(const QString &crashReportDirectory)
{
    // An empty path has to stop here: QDir takes it as the current directory, and the loop below
    // would empty that.
    if (crashReportDirectory.isEmpty())
        return false;
    // Remembered so that reporting which was off before the call is not switched on at the end.
    const bool wasEnabled = CrashReporting::isEnabled();
    if (wasEnabled)
        CrashReporting::setEnabled(false);

    bool success = true;
    // The removal stands to the left of && so that it runs even after an earlier failure. One
    // entry that cannot be deleted makes the result false but does not stop the rest.
    const auto removeEntry = [&success](const QFileInfo &entry) {
        // Links are removed, never followed.
        if (entry.isDir() && !entry.isSymLink())
            success = QDir(entry.absoluteFilePath()).removeRecursively() && success;
        else
            success = QFile::remove(entry.absoluteFilePath()) && success;
    };

    // Cleaned like the entries' paths below, since the two are compared as text: "a//b/" and "a/b"
    // only match once both are cleaned.
    const QString puppetDirectory = QDir::cleanPath(CrashReporting::puppetCrashReportsDir());
    // Hidden and system entries are listed too. Otherwise dot files would stay behind and still
    // count in the size shown by the command.
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    const QFileInfoList entries = QDir(crashReportDirectory).entryInfoList(all);
    for (const QFileInfo &entry : entries) {
        // The puppets' folder is passed over as a whole here and handled run by run below.
        if (QDir::cleanPath(entry.absoluteFilePath()) != puppetDirectory)
            removeEntry(entry);
    }

    // Runs of puppets that still run are kept: they may still write there.
    const QFileInfoList runs = QDir(puppetDirectory).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &run : runs) {
        bool isNumber = false;
        // A run folder named 4711 belongs to process 4711. Any other name says nothing about the
        // process, so the pid is asked for by the folder's path.
        qint64 pid = run.fileName().toLongLong(&isNumber);
        if (!isNumber)
            pid = CrashReporting::puppetCrashRunPid(run.absoluteFilePath());
        // A run whose pid is not known, 0 or less, is kept as well. Kept runs do not turn the
        // result to false.
        if (pid > 0 && !CrashReporting::isProcessRunning(pid))
            removeEntry(run);
    }

    if (wasEnabled)
        CrashReporting::setEnabled(true);
    return success;
}

} // namespace Core::Internal
