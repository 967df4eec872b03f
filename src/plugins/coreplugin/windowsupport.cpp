/*
 * Gives a window a full screen toggle and a checkable action in a list of windows. WindowSupport
 * is a child of its window; it filters the window's events and passes activation, showing and
 * hiding on to one WindowList shared by the process. The list is created on first use and refers
 * to windows by position. Construction adds the window, and destruction removes it unless the
 * program is closing.
 */
#include "windowsupport.h"

#include "actionmanager/actionmanager.h"
#include "coreconstants.h"
#include "coreplugintr.h"
#include "icontext.h"
#include "icore.h"

#include <utils/softassert.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <memory>

namespace Core::Internal {

namespace {

// A minimized window counts as shown, so its action stays available to bring it back.
bool isShownOrMinimized(const QWidget *window)
{
    return window->isVisible() || window->isMinimized();
}

// One checkable action per window, registered as "Core.Window.<position>";
// actions belong to positions, so windows move up when one goes.
class WindowList
{
public:
    // Deletes the actions of windows that were not removed one by one, as happens when the program
    // closes.
    ~WindowList() { qDeleteAll(m_windowActions); }

    void addWindow(QWidget *window);
    void removeWindow(QWidget *window);
    void setActiveWindow(QWidget *window);
    void updateTitle(QWidget *window, int index = -1);
    void updateVisibility(QWidget *window, int index);
    int indexOf(QWidget *window) const { return int(m_windows.indexOf(window)); }

private:
    void activateWindow(QAction *action);

    // The three lists run in parallel: the same index gives a window, its action and the action's
    // id. Adding and removing must keep their lengths equal.
    QList<QWidget *> m_windows;
    QList<QAction *> m_windowActions;
    QList<Utils::Id> m_windowActionIds;
    QHash<QWidget *, QMetaObject::Connection> m_titleConnections;
};

WindowList *m_windowList = nullptr;

WindowList &windowList()
{
    if (!m_windowList) {
        m_windowList = new WindowList;
        // The list is deleted while the application object is being destroyed, so its actions do
        // not outlive it.
        qAddPostRoutine([] {
            delete m_windowList;
            m_windowList = nullptr;
        });
    }
    return *m_windowList;
}

void WindowList::addWindow(QWidget *window)
{
    m_windows.append(window);
    // The size is taken after the append, so positions count from 1.
    const Utils::Id id = Utils::Id(Constants::WINDOW_PREFIX).withSuffix(m_windows.size());
    m_windowActionIds.append(id);
    auto action = new QAction(window->windowTitle());
    m_windowActions.append(action);
    // The action is captured and not the window, because windows change actions when one goes;
    // activateWindow() looks up who holds the position at that moment.
    QObject::connect(action, &QAction::triggered, action, [action, this] { activateWindow(action); });
    action->setCheckable(true);
    action->setChecked(false);
    Command *command = ActionManager::registerAction(action, id, Context(Utils::Id(Constants::C_GLOBAL)));
    command->setAttribute(Command::UpdateText);
    action->setVisible(isShownOrMinimized(window));
    m_titleConnections.insert(window, QObject::connect(window, &QWidget::windowTitleChanged, window,
                                                       [window, this] { updateTitle(window); }));
    if (QApplication::activeWindow() == window)
        setActiveWindow(window);
}

void WindowList::activateWindow(QAction *action)
{
    const qsizetype index = m_windowActions.indexOf(action);
    SOFT_ASSERT(index >= 0, return);
    SOFT_ASSERT(index < m_windows.size(), return);
    QWidget *window = m_windows.at(index);
    // Just the minimized flag is cleared, so a maximized window comes back maximized.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    ICore::bringWindowToFront(window);
}

// A negative index means that the position is looked up. "R&D - Orvex" loses "- Orvex", is trimmed
// to "R&D" and shown as "R&&D", since a single ampersand would mark a shortcut letter.
void WindowList::updateTitle(QWidget *window, int i)
{
    const qsizetype index = i < 0 ? m_windows.indexOf(window) : i;
    SOFT_ASSERT(index >= 0, return);
    SOFT_ASSERT(index < m_windowActions.size(), return);
    QString title = window->windowTitle();
    const QString suffix = QLatin1String("- ") + QGuiApplication::applicationDisplayName();
    if (title.endsWith(suffix))
        title.chop(suffix.size());
    m_windowActions.at(index)->setText(title.trimmed().replace(QLatin1Char('&'), QLatin1String("&&")));
}

void WindowList::updateVisibility(QWidget *window, int index)
{
    SOFT_ASSERT(index >= 0, return);
    SOFT_ASSERT(index < m_windowActions.size(), return);
    m_windowActions.at(index)->setVisible(isShownOrMinimized(window));
}

// At most one action ends up checked; null or a window outside the list unchecks them all.
void WindowList::setActiveWindow(QWidget *window)
{
    for (qsizetype i = 0; i < m_windows.size(); ++i)
        m_windowActions.at(i)->setChecked(m_windows.at(i) == window);
}

// With three windows and the second removed, the third action is deleted and the third window
// takes over the second action. The window passed in is used by address alone, since it may
// already be in its destructor.
void WindowList::removeWindow(QWidget *window)
{
    const qsizetype index = m_windows.indexOf(window);
    SOFT_ASSERT(index >= 0, return);

    // The last position's action goes; the windows behind move up.
    ActionManager::unregisterAction(m_windowActions.last(), m_windowActionIds.last());
    delete m_windowActions.takeLast();
    m_windowActionIds.removeLast();
    m_windows.removeOne(window);
    QObject::disconnect(m_titleConnections.take(window));

    // Windows before the removed one keep their actions, so refreshing starts at its old position.
    for (qsizetype i = index; i < m_windows.size(); ++i) {
        updateTitle(m_windows.at(i), int(i));
        updateVisibility(m_windows.at(i), int(i));
    }
    setActiveWindow(QApplication::activeWindow());
}

} // namespace

WindowSupport::WindowSupport(QWidget *window, const Context &context)
    : QObject(window)
    , m_window(window)
{
    m_window->installEventFilter(this);
    IContext::attach(window, context);

    // An existing full screen command lends its action; otherwise a private one is created, so the
    // pointer is not null in the methods below.
    Command *cmd = ActionManager::command(Constants::TOGGLE_FULLSCREEN);
    if (cmd) {
        m_toggleFullScreenAction = cmd->action();
    } else {
        SOFT_CHECK(cmd);
        m_toggleFullScreenAction = new QAction(this);
    }
    updateFullScreenAction();
    connect(m_toggleFullScreenAction, &QAction::triggered, this, &WindowSupport::toggleFullScreen);

    windowList().addWindow(window);

    // Once the core announces closing, the destructor leaves the actions registered and skips the
    // list.
    if (ICore *core = ICore::instance())
        connect(core, &ICore::coreAboutToClose, this, [this] { m_shutdown = true; });
}

WindowSupport::~WindowSupport()
{
    // At exit the action manager may already be gone.
    if (m_shutdown || !ActionManager::instance())
        return;
    if (ActionManager::command(Constants::TOGGLE_FULLSCREEN))
        ActionManager::unregisterAction(m_toggleFullScreenAction, Constants::TOGGLE_FULLSCREEN);
    windowList().removeWindow(m_window);
}

// Returns false throughout, so the window still handles the events itself.
bool WindowSupport::eventFilter(QObject *object, QEvent *event)
{
    if (object != m_window)
        return false;
    if (event->type() == QEvent::WindowStateChange) {
        // The state before the change is kept for toggleFullScreen() to return to.
        m_previousWindowState = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        updateFullScreenAction();
    } else if (event->type() == QEvent::WindowActivate) {
        windowList().setActiveWindow(m_window);
    } else if (event->type() == QEvent::Hide || event->type() == QEvent::Show) {
        windowList().updateVisibility(m_window, windowList().indexOf(m_window));
    }
    return false;
}

void WindowSupport::updateFullScreenAction()
{
    if (m_window->isFullScreen())
        m_toggleFullScreenAction->setText(Tr::tr("Exit Full Screen"));
    else
        m_toggleFullScreenAction->setText(Tr::tr("Full Screen"));
}

// Entering adds the full screen flag to the current state; leaving restores the state from before
// the last change. A maximized window therefore goes to full screen and back to maximized. The
// flag is stripped from the remembered state so that leaving cannot end in full screen again.
void WindowSupport::toggleFullScreen()
{
    if (m_window->isFullScreen())
        m_window->setWindowState(m_previousWindowState & ~Qt::WindowFullScreen);
    else
        m_window->setWindowState(m_window->windowState() | Qt::WindowFullScreen);
}

} // namespace Core::Internal
