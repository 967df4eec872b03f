#pragma once

#include "actionmanager/command.h"

#include <QList>
#include <QObject>
#include <QString>

QT_BEGIN_NAMESPACE
class QCloseEvent;
class QMessageBox;
class QWidget;
QT_END_NAMESPACE

namespace Utils {
class InfoBar;
class Settings;
} // namespace Utils

namespace Core {

class IContext;

class CorePlugin;

// The application frame as other plugins see it: the main window and the
// parent for dialogs, the status bar, the life-cycle signals, the active
// context, settings, exit and restart. One instance, made by the Core plugin.
class ICore : public QObject
{
    Q_OBJECT

public:
    enum SaveSettingsReason { MainWindowClosing = 1 };
    Q_ENUM(SaveSettingsReason)

    ICore();
    ~ICore() override;

    static ICore *instance();

    // The shell's main window while it lives, else the placeholder.
    static QWidget *mainWindow();
    static void setMainWindow(QWidget *window);
    static QWidget *parentWidgetForDialogs();
    static void bringWindowToFront(QWidget *widget);
    // Opens a warning over the window in front that deletes itself when
    // closed. Its text often holds names from projects, files and agents, so
    // it is shown as written, never read as markup.
    static QMessageBox *openWarning(const QString &title, const QString &text);
    // Opens the About dialog, or raises the one that is open.
    static void showAboutDialog();

    static Utils::Settings *settings();
    static Utils::InfoBar *infoBar();

    // Slots 0 to 3 of the status bar; the context applies while the widget has focus.
    static void placeInStatusBar(QWidget *widget, int slot, const Context &context = Context());
    static void removeFromStatusBar(QWidget *widget);

    // Shows the size of the stored crash reports in the clean-up command.
    static void updateCleanReportsAction();

    static void exit();
    // A SIGTERM or SIGINT has asked the program to end; true at once, while
    // the event loop has still to take the request in. For work that would
    // otherwise run on until its next turn of the loop.
    static bool isTerminationRequested();
    static void promptRestart(const QString &text, const QString &postponeLabel = {});
    static bool isRestartRequested();
    static void requestRestart(bool restart);

    static void addContextObject(IContext *context);
    static void removeContextObject(IContext *context);
    // priority 0 is high (before the focused widgets' contexts), 1 low (after).
    static void updateAdditionalContexts(const Context &remove, const Context &add, int priority = 1);
    // The focus in the widget, or in a child of it, keeps the context of the
    // widget it came from behind the widget's own: a bar's controls act
    // where the designer works.
    static void keepContextOnFocus(QWidget *widget);
    // Hands the keyboard from the widget back to where it came from, when
    // the focus is still inside the widget.
    static void returnFocus(QWidget *widget);

    // Inside the settings group "MainWindow".
    static void loadCustomColors();
    static void saveCustomColors();

    // Queues the message about an unreadable, invalid or read-only settings
    // file for coreOpened.
    static void settingsErrorDialog();
    static void handleMainWindowClose(QCloseEvent *event);

signals:
    void coreAboutToOpen();
    void coreOpened();
    void saveSettingsRequested(Core::ICore::SaveSettingsReason reason);
    void coreAboutToClose();
    void contextAboutToChange(const QList<Core::IContext *> &context);
    void contextChanged(const Core::Context &context);
    void systemEnvironmentChanged();

private:
    friend class CorePlugin;

    static void updateFocusWidget(QWidget *old, QWidget *now);
    static void updateContextObject(const QList<IContext *> &context);
    static void updateContext();
    static void stopFocusTracking();
};

} // namespace Core
