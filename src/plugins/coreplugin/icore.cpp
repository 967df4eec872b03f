/*
 * Sets up the core of the application, and then decides which contexts, and so which commands,
 * apply as the keyboard focus moves. A focus change collects the context objects of the focused
 * widget and its parents; the result is merged with the additional contexts, passed to the action
 * manager and announced by signal. The functions share one core object and one data object, which
 * live from the constructor to the destructor. The rest serves the main window's life: parents for
 * dialogs, status-bar slots, colours and settings problems, and the orderly way to exit or
 * restart.
 */
#include "icore.h"
#include "terminationrequest.h"

#include "actionmanager/actionmanager_p.h"
#include "coreconstants.h"
#include "coreplugintr.h"
#include "icontext.h"
#include "icore_p.h"
#include "minisplitter.h"
#include "progressmanager/progressmanager_p.h"
#include "progressmanager/progressview.h"
#include "themechooser.h"
#include "zodazizedorode.h"

#include <extensionsystem/pluginmanager.h>
#include <utils/dialogparent.h>
#include <utils/icon.h>
#include <utils/infobar.h>
#include <utils/settings.h>
#include <utils/softassert.h>
#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QResizeEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QWindow>

#include <QtGui/private/qguiapplication_p.h>
#include <QtWidgets/private/qapplication_p.h>

#include <algorithm>

Q_LOGGING_CATEGORY(coreLog, "zel.core", QtWarningMsg)

namespace Core {

namespace {

ICore *m_core = nullptr;
// Set at the start of the constructor and cleared at the end of the destructor. Functions that can
// be called outside that span test for null; the context updates below rely on both being set.
Internal::ICoreData *d = nullptr;
// Set at the end of the first handled close, so that further close events are accepted without
// saving again.
bool s_closing = false;
// Set once coreOpened was sent: the main window is up.
bool s_opened = false;
// Kept as a handle because both stopFocusTracking and the destructor break the connection;
// breaking it twice does no harm.
QMetaObject::Connection s_focusTracking;

// The focus tracking follows the widgets' focus, which moves only inside
// the window the widgets call active. With no window manager the program
// gives its windows the keyboard back itself, and an activation that
// arrives while a popup is open (a menu opened by the very click that gave
// the main window back after a dialog) is dropped by the widgets: the
// system calls the window active, the widgets call none, no widget takes
// the focus again, and the commands stay where the dialog left them. So
// once no popup is open (when one closes, and at every press or key) the
// system's active window becomes the widgets' one too.
void followActivation()
{
    QWindow *window = QGuiApplication::focusWindow();
    if (!window || !window->isActive() || QGuiApplicationPrivate::popupCount() > 0
        || QApplication::activePopupWidget())
        return;
    const QWidget *active = QApplication::activeWindow();
    if (active && active->windowHandle() == window)
        return;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    // The widgets' active window is a top-level widget, so the one that owns the system's active
    // window is looked up. Popups are left out, as they must not become the active window.
    for (QWidget *widget : topLevels) {
        if (widget->windowHandle() == window && widget->isVisible() && widget->windowType() != Qt::Popup) {
            QApplicationPrivate::setActiveWindow(widget);
            return;
        }
    }
}

// Watches the events of the whole application and consumes none. A filter runs before the event is
// delivered, so at a press or key the active window is already put right when the widgets handle
// it.
class ActivationFollower : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            followActivation();
            break;
        case QEvent::Hide:
            // The popup leaves the list of open ones after its window hid.
            if (auto window = qobject_cast<QWindow *>(watched); window && window->type() == Qt::Popup)
                QMetaObject::invokeMethod(this, &followActivation, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }
};
// Owned by the core object but deleted early by stopFocusTracking; the guarded pointer turns null
// in either case.
QPointer<ActivationFollower> s_activationFollower;

// The four status-bar slots, built once, and the context objects made for
// the widgets placed in them.
QList<QPointer<QWidget>> s_statusBarWidgets;
// These objects have no parent: this list owns them, and whoever takes one out has to delete it.
QList<IContext *> s_statusBarContexts;

const char MainWindowGroup[] = "MainWindow";
const char CustomColorKey[] = "QColorDialog/CustomColor/";

QWidget *createSlotWidget(QWidget *parent)
{
    auto widget = new QWidget(parent);
    auto layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    widget->setVisible(true);
    return widget;
}

// Unregisters each object before deleting it; that also cuts its destroyed connection, so the
// removal does not run a second time. The list is emptied at the end, so a later call from the
// destructor finds nothing left to delete.
void cleanUpStatusBarContexts()
{
    for (IContext *context : std::as_const(s_statusBarContexts)) {
        ICore::removeContextObject(context);
        delete context;
    }
    s_statusBarContexts.clear();
}

// Slot 0 is the left pane of the splitter, slots 1 and 2 share the right pane, and slot 3 sits
// outside the splitter. With stretch 10 against 0 the splitter takes the spare width. A call does
// nothing while all four slots live; if one has died, its guarded pointer is null and the whole
// set is built anew.
void createStatusBarSlots(QStatusBar *statusBar)
{
    if (!s_statusBarWidgets.isEmpty() && !s_statusBarWidgets.contains(nullptr))
        return;

    auto splitter = new Internal::FirstPaneFixedSplitter(statusBar);
    statusBar->insertPermanentWidget(0, splitter, 10);

    QWidget *slot0 = createSlotWidget(splitter);
    slot0->layout()->setContentsMargins(0, 0, 3, 0);
    splitter->addWidget(slot0);

    QWidget *second = createSlotWidget(splitter);
    QWidget *slot1 = createSlotWidget(second);
    QWidget *slot2 = createSlotWidget(second);
    auto secondLayout = static_cast<QHBoxLayout *>(second->layout());
    secondLayout->addWidget(slot1);
    secondLayout->addWidget(slot2);
    secondLayout->addStretch(1);
    splitter->addWidget(second);

    QWidget *slot3 = createSlotWidget(statusBar);
    statusBar->insertPermanentWidget(1, slot3, 0);

    s_statusBarWidgets = {slot0, slot1, slot2, slot3};
    QObject::connect(m_core, &ICore::coreAboutToClose, m_core, &cleanUpStatusBarContexts);
}

} // namespace

namespace Internal {

ICoreData::ICoreData()
    : m_placeholderMainWindow(new QWidget)
    , m_infoBar(std::make_unique<Utils::InfoBar>())
    , m_lowPrioAdditionalContexts(Utils::Id(Constants::C_GLOBAL))
    , m_progressManager(new ProgressManagerPrivate(m_infoBar.get()))
    , m_statusBar(new QStatusBar(m_placeholderMainWindow))
{
    // firstframe.cpp compares this name to tell the placeholder from a real main window, so the
    // two texts must stay the same.
    m_placeholderMainWindow->setObjectName(QStringLiteral("Core.MainWindowPlaceholder"));
}

// The progress manager was given a plain pointer to the info bar, so it goes first; the info bar
// is a member and outlives this body. A menu bar that has a parent is left to that parent.
ICoreData::~ICoreData()
{
    delete m_progressManager;
    // Menus inserted into the bar die with it; their containers let go of them.
    if (m_menuBar && !m_menuBar->parent())
        delete m_menuBar;
    delete m_placeholderMainWindow;
}

} // namespace Internal

// The order matters. The two pointers come first because the functions called below reach the core
// through them, and the status-bar slots must exist before the progress widget is placed in one.
ICore::ICore()
{
    m_core = this;
    d = new Internal::ICoreData;
    s_opened = false;
    connect(this, &ICore::coreOpened, this, [] { s_opened = true; });

    QApplication::setWindowIcon(
        Utils::ThemedIcon({{QStringLiteral(":/core/images/zizidozivezlogo-big.png"), Utils::Theme::IconsBaseColor}},
                          Utils::ThemedIcon::None)
            .icon());

    auto style = new ZodazizedOrode(Internal::baseStyleName());
    const Utils::Theme *theme = Utils::mavrenTheme();
    Utils::StyleHelper::setToolbarStyle(theme ? Utils::StyleHelper::ToolbarStyle(theme->defaultToolbarStyle())
                                              : Utils::StyleHelper::ToolbarStyleCompact);
    QApplication::setStyle(style);

    Internal::registerDefaultContainers(d);
    Internal::registerDefaultActions(d);

    d->m_progressManager->progressView()->setParent(d->m_placeholderMainWindow);

    s_focusTracking = connect(qApp, &QApplication::focusChanged, this, &ICore::updateFocusWidget);
    s_activationFollower = new ActivationFollower;
    s_activationFollower->setParent(this);
    qApp->installEventFilter(s_activationFollower);

    if (auto pluginManager = ExtensionSystem::PluginManager::instance()) {
        // Leaving the event loop by exit sends the main window no close event, so coreAboutToClose
        // is sent by hand to let the listeners finish. The number of failed tests becomes the exit
        // code: 0 for none, 3 for three.
        connect(pluginManager, &ExtensionSystem::PluginManager::testsFinished, this, [this](int failedTests) {
            emit coreAboutToClose();
            if (failedTests != 0)
                qWarning("Test run was not successful: %d test(s) failed.", failedTests);
            QCoreApplication::exit(failedTests);
        });
        connect(pluginManager, &ExtensionSystem::PluginManager::scenarioFinished, this, [this](int exitCode) {
            emit coreAboutToClose();
            QCoreApplication::exit(exitCode);
        });
    }

    Utils::setDialogParentGetter(&ICore::parentWidgetForDialogs);

    d->m_progressManager->init(settings());
    createStatusBarSlots(d->m_statusBar);
    placeInStatusBar(d->m_progressManager->statusBarWidget(), 3);
    connect(this, &ICore::coreAboutToClose, d->m_progressManager, &Internal::ProgressManagerPrivate::cancelEveryTask);
}

// The dialog parent getter and the focus connection are taken away before the data is deleted,
// since both lead to functions that use it.
ICore::~ICore()
{
    cleanUpStatusBarContexts();
    Utils::setDialogParentGetter(nullptr);
    disconnect(s_focusTracking);
    delete d;
    d = nullptr;
    m_core = nullptr;
}

ICore *ICore::instance()
{
    return m_core;
}

// Gives the placeholder until setMainWindow was called with a window, so the result is null only
// while there is no core data. Whoever needs a real window has to check for the placeholder.
QWidget *ICore::mainWindow()
{
    if (!d)
        return nullptr;
    if (d->m_mainWindow)
        return d->m_mainWindow;
    return d->m_placeholderMainWindow;
}

void ICore::setMainWindow(QWidget *window)
{
    SOFT_ASSERT(d, return);
    d->m_mainWindow = window;
}

// Returns at once while the box stays open. The box deletes itself when closed, so the returned
// pointer can be used to connect to it but must not be kept beyond that. Plain text shows markup
// in the message as it is written.
QMessageBox *ICore::openWarning(const QString &title, const QString &text)
{
    auto box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parentWidgetForDialogs());
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

// An open modal dialog comes first, as a dialog opened beneath it could not be used. Popups, tool
// windows, tooltips and splash screens are passed over: they can vanish at any time, and a child
// dialog would go with them.
QWidget *ICore::parentWidgetForDialogs()
{
    QWidget *active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    if (!active)
        return mainWindow();
    switch (active->windowType()) {
    case Qt::Popup:
    case Qt::Tool:
    case Qt::ToolTip:
    case Qt::SplashScreen:
        return mainWindow();
    default:
        return active;
    }
}

void ICore::bringWindowToFront(QWidget *widget)
{
    if (!widget)
        return;
    QWidget *window = widget->window();
    // Clears just the minimised flag, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

Utils::Settings *ICore::settings()
{
    return ExtensionSystem::PluginManager::instance() ? ExtensionSystem::PluginManager::settings() : nullptr;
}

Utils::InfoBar *ICore::infoBar()
{
    return d ? d->m_infoBar.get() : nullptr;
}

// The slot must be 0 to 3 and still alive, else nothing is placed. The widget should come without
// a parent; the layout makes it a child of the slot, which then owns it. Its context object goes
// into the status-bar list and is registered last, when its widget is set, because the
// registration is keyed by that widget.
void ICore::placeInStatusBar(QWidget *widget, int slot, const Context &context)
{
    SOFT_ASSERT(widget, return);
    SOFT_ASSERT(slot >= 0 && slot < s_statusBarWidgets.size() && s_statusBarWidgets.at(slot), return);
    SOFT_CHECK(widget->parent() == nullptr);
    s_statusBarWidgets.at(slot)->layout()->addWidget(widget);
    auto contextObject = new IContext;
    contextObject->setWidget(widget);
    contextObject->setContext(context);
    s_statusBarContexts.append(contextObject);
    addContextObject(contextObject);
}

// Deletes the widget as well, so the caller's pointer is invalid afterwards. Deleting the context
// object is enough to unregister it, through the destroyed connection made in addContextObject.
void ICore::removeFromStatusBar(QWidget *widget)
{
    SOFT_ASSERT(widget, return);
    for (qsizetype i = 0; i < s_statusBarContexts.size(); ++i) {
        if (s_statusBarContexts.at(i)->widget() == widget) {
            delete s_statusBarContexts.takeAt(i);
            break;
        }
    }
    widget->setParent(nullptr);
    delete widget;
}

void ICore::updateCleanReportsAction()
{
    if (d)
        Internal::updateCleanReportsAction(d);
}

namespace {

// Runs from the event loop, queued by exit. It first rejects the modal dialogs, then closes the
// main window, at once or as soon as the core has opened.
void closeForExit()
{
    // Modal dialogs would keep the window from closing. Reject them:
    // accepting would confirm whatever they ask (an overwrite, a deletion).
    QList<QPointer<QDialog>> dialogs;
    // Collected first and rejected afterwards through guarded pointers, since rejecting one dialog
    // may destroy another that is still in the list.
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        if (auto dialog = qobject_cast<QDialog *>(widget); dialog && dialog->windowModality() != Qt::NonModal)
            dialogs.append(dialog);
    }
    for (const QPointer<QDialog> &dialog : std::as_const(dialogs)) {
        if (dialog)
            dialog->reject();
    }
    // A main window that is not shown (closed already, or hidden behind a
    // message of the start) quits nothing when it closes: the program ends
    // itself then, else it stayed without a window and deaf to SIGTERM.
    const auto closeMainWindow = [] {
        QWidget *window = ICore::mainWindow();
        if (window && window->isVisible())
            window->close();
        // A window still visible here did not close, and then the program goes on running.
        if (!window || !window->isVisible())
            QCoreApplication::exit(0);
    };
    // Asked during the start (Abort in a question of a plugin), the main
    // window is still to be shown: closed now, it would be shown afterwards
    // and the program go on. The core opens once the window is shown.
    if (s_opened)
        closeMainWindow();
    else
        QObject::connect(ICore::instance(), &ICore::coreOpened, ICore::instance(), closeMainWindow,
                         Qt::SingleShotConnection);
}

} // namespace

bool ICore::isTerminationRequested()
{
    return Internal::isTerminationRequested();
}

void ICore::exit()
{
    SOFT_ASSERT(m_core, return);
    // Queued, so the caller returns first. In promptRestart, for instance, the message box is
    // still handling its own acceptance at this point and would otherwise be among the dialogs to
    // reject.
    QMetaObject::invokeMethod(m_core, &closeForExit, Qt::QueuedConnection);
}

void ICore::promptRestart(const QString &text, const QString &postponeLabel)
{
    if (isRestartRequested())
        return;
    QMessageBox box(parentWidgetForDialogs());
    box.setWindowTitle(Tr::tr("Restart Required"));
    box.setText(text);
    box.setIcon(QMessageBox::Information);
    box.addButton(postponeLabel.isEmpty() ? Tr::tr("Later") : postponeLabel, QMessageBox::NoRole);
    box.addButton(Tr::tr("Restart Now"), QMessageBox::YesRole);
    // The roles decide the outcome: a button with YesRole makes the box emit accepted, one with
    // NoRole does not. The flag is asked again because another prompt may have been answered while
    // this one was open.
    connect(&box, &QDialog::accepted, [] {
        if (isRestartRequested())
            return;
        requestRestart(true);
        exit();
    });
    box.exec();
}

bool ICore::isRestartRequested()
{
    // A property that was never set gives an invalid variant, which reads as false.
    return qApp->property("restart").toBool();
}

void ICore::requestRestart(bool restart)
{
    qApp->setProperty("restart", restart);
}

// The object is filed under the widget it has now, so its widget must be set before this call; a
// later setWidget does not move the entry. Several objects may share one widget.
void ICore::addContextObject(IContext *context)
{
    if (!context || !d)
        return;
    d->m_contextWidgets[context->widget()].append(context);
    connect(context, &QObject::destroyed, m_core, [context] { removeContextObject(context); });
}

void ICore::removeContextObject(IContext *context)
{
    if (!context || !d)
        return;
    disconnect(context, &QObject::destroyed, m_core, nullptr);

    // The whole map is searched, since the object's widget may be gone or replaced by now and
    // could not serve as the key. When called through destroyed, the object is already partly torn
    // down, so its address is compared and nothing is read from it.
    for (auto it = d->m_contextWidgets.begin(); it != d->m_contextWidgets.end(); ++it) {
        if (it.value().contains(context)) {
            it.value().removeAll(context);
            // Erasing makes the iterator invalid, which is why the loop has to end right after it.
            if (it.value().isEmpty())
                d->m_contextWidgets.erase(it);
            break;
        }
    }
    d->m_keptContext.removeAll(context);
    // Works on a copy, so that updateContextObject can announce the new list while the old one is
    // still the active one.
    QList<IContext *> remaining = d->m_activeContext;
    if (remaining.removeAll(context) > 0)
        updateContextObject(remaining);
}

// Removal comes first and covers both lists, so an id named in both arguments ends up added; that
// is how an id changes its priority. Priority 0 means the high list, any other value the low one.
// Each new id goes to the front: adding A and B to a list holding C gives B, A, C. Invalid ids are
// skipped.
void ICore::updateAdditionalContexts(const Context &remove, const Context &add, int priority)
{
    SOFT_ASSERT(d, return);
    for (const Utils::Id id : remove) {
        if (!id.isValid())
            continue;
        d->m_lowPrioAdditionalContexts.removeOne(id);
        d->m_highPrioAdditionalContexts.removeOne(id);
    }
    Context &target = priority == 0 ? d->m_highPrioAdditionalContexts : d->m_lowPrioAdditionalContexts;
    for (const Utils::Id id : add) {
        if (id.isValid() && !target.contains(id))
            target.prepend(id);
    }
    updateContext();
}

void ICore::keepContextOnFocus(QWidget *widget)
{
    if (!d || !widget || d->m_contextKeepers.contains(widget))
        return;
    // Entries of destroyed widgets have turned null and are cleared out whenever a new keeper is
    // added.
    d->m_contextKeepers.removeAll(nullptr);
    d->m_contextKeepers.append(widget);
}

// A keeper covers itself and the widgets inside it, but only within its own window, as
// isAncestorOf does not look beyond it. Without a focus widget the answer is false.
static bool keepsContext(const QList<QPointer<QWidget>> &keepers, const QWidget *focus)
{
    return std::ranges::any_of(keepers, [focus](const QPointer<QWidget> &keeper) {
        return keeper && focus && (keeper == focus || keeper->isAncestorOf(focus));
    });
}

// Gives the focus back to the widget that had it before it went into a keeper. It acts only if the
// focus is now in the given widget and under a keeper, so a focus the user has moved elsewhere is
// left alone. The remembered widget must still be visible, enabled and in the same window.
void ICore::returnFocus(QWidget *widget)
{
    if (!d || !widget)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || (focus != widget && !widget->isAncestorOf(focus)) || !keepsContext(d->m_contextKeepers, focus))
        return;
    QWidget *target = d->m_keptFocus;
    if (target && target->isVisible() && target->isEnabled() && target->window() == widget->window())
        target->setFocus(Qt::OtherFocusReason);
}

void ICore::updateFocusWidget(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    // Opening a menu keeps the context.
    if (qobject_cast<QMenuBar *>(now) || qobject_cast<QMenu *>(now))
        return;

    QWidget *focus = QApplication::focusWidget();
    QList<IContext *> newContext;
    // Goes from the focus widget outwards, so the contexts of inner widgets stand before those of
    // their parents.
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        const auto it = d->m_contextWidgets.constFind(widget);
        if (it != d->m_contextWidgets.constEnd())
            newContext += it.value();
    }
    // Under a keeper the remembered contexts are appended and not replaced. If an editor with
    // context A had the focus and a keeper with context B gets it, the list is B, A; back in the
    // editor it is A alone.
    if (keepsContext(d->m_contextKeepers, focus)) {
        for (IContext *kept : std::as_const(d->m_keptContext)) {
            if (!newContext.contains(kept))
                newContext.append(kept);
        }
        updateContextObject(newContext);
        return;
    }
    // Focus went somewhere without a context (a floating window, a dialog).
    const QWidget *window = mainWindow();
    // An empty list is still applied when the focus is on the main window's own focus widget, so
    // contexts do not linger after a move inside that window.
    if (newContext.isEmpty() && focus != (window ? window->focusWidget() : nullptr))
        return;
    d->m_keptContext = newContext;
    d->m_keptFocus = focus;
    updateContextObject(newContext);
}

// Listeners of contextAboutToChange run while the old list is still in place; contextChanged
// follows from updateContext after the switch.
void ICore::updateContextObject(const QList<IContext *> &context)
{
    emit m_core->contextAboutToChange(context);
    d->m_activeContext = context;
    updateContext();
}

// High-priority ids come first, then those of the active objects, then the low-priority ones, and
// of duplicates the first stays. High H, active A and G, low G give H, A, G.
void ICore::updateContext()
{
    Context contexts = d->m_highPrioAdditionalContexts;
    for (const IContext *context : std::as_const(d->m_activeContext))
        contexts.add(context->context());
    contexts.add(d->m_lowPrioAdditionalContexts);

    Context unique;
    for (const Utils::Id id : std::as_const(contexts)) {
        if (!unique.contains(id))
            unique.add(id);
    }

    // The names are put together only if the category's debug output is on, as this runs at every
    // context change.
    if (coreLog().isDebugEnabled()) {
        QStringList names;
        for (const Utils::Id id : std::as_const(unique))
            names << id.toString();
        QStringList objects;
        for (const IContext *context : std::as_const(d->m_activeContext)) {
            const QWidget *widget = context->widget();
            objects << QStringLiteral("%1: %2").arg(QString::fromLatin1(context->metaObject()->className()),
                                                     widget ? QString::fromLatin1(widget->metaObject()->className())
                                                            : QStringLiteral("<no widget>"));
        }
        qCDebug(coreLog) << "Context changed:";
        qCDebug(coreLog).nospace() << "    " << names;
        qCDebug(coreLog).nospace() << "    " << objects;
    }

    // The action manager switches before the signal goes out, so listeners find the commands
    // already in their new state.
    if (Internal::ActionManagerPrivate *actionManager = Internal::ActionManagerPrivate::instance())
        actionManager->setContext(unique);
    emit m_core->contextChanged(unique);
}

// Ends the updates for good: focus changes no longer reach the core, and deleting the follower
// also takes its filter off the application. With the active list cleared, context objects removed
// later start no further update from removeContextObject.
void ICore::stopFocusTracking()
{
    disconnect(s_focusTracking);
    delete s_activationFollower.data();
    if (d)
        d->m_activeContext.clear();
}

void ICore::loadCustomColors()
{
    Utils::Settings *settings = ICore::settings();
    if (settings)
        settings->beginGroup(Utils::Key(MainWindowGroup));
    // Called without settings too, in which case it gets a null pointer; only the custom colours
    // need stored values.
    Internal::restoreBaseColor(settings);
    if (settings) {
        for (int i = 0; i < QColorDialog::customCount(); ++i) {
            const QString name = settings->value(Utils::Key(CustomColorKey) + Utils::Key(QByteArray::number(i)))
                                     .toString();
            QColorDialog::setCustomColor(i, QColor::fromString(name));
        }
        settings->endGroup();
    }
}

void ICore::saveCustomColors()
{
    Utils::Settings *settings = ICore::settings();
    if (!settings)
        return;
    settings->beginGroup(Utils::Key(MainWindowGroup));
    Internal::saveBaseColor(settings);
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        const Utils::Key key = Utils::Key(CustomColorKey) + Utils::Key(QByteArray::number(i));
        const QString name = QColorDialog::customColor(i).name(QColor::HexArgb);
        // Opaque black is stored as a missing key. On loading, a missing key gives an invalid
        // colour, which the colour dialog takes as opaque black again.
        if (name == QLatin1String("#ff000000"))
            settings->remove(key);
        else
            settings->setValue(key, name);
    }
    settings->endGroup();
}

// Finds the first problem that applies and prepares its message now; the box appears only once the
// core has opened, so this has to be called before that. The particular causes are tested before
// the general access error, so the user gets the most exact text. Without a problem nothing is
// connected.
void ICore::settingsErrorDialog()
{
    Utils::Settings *settings = ICore::settings();
    if (!settings || !m_core)
        return;
    const QString path = QDir::toNativeSeparators(settings->fileName());
    const QString displayName = QGuiApplication::applicationDisplayName();
    QString message;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    const QFileInfo file(settings->fileName());
    // The nearest folder that exists is the one a missing file is made in.
    QFileInfo folder(file.absolutePath());
    // Climbs until a folder exists or the root is reached, which is its own parent. For a file in
    // /a/b/c where only /a exists, it tries /a/b/c, then /a/b, and stops at /a.
    while (!folder.exists() && folder.absoluteFilePath() != folder.absolutePath())
        folder = QFileInfo(folder.absolutePath());
    if (settings->status() == QSettings::FormatError) {
        // The copy is made here and not when the box is shown, since settings written in between
        // could already replace the file.
        const QString copy = settings->keepInvalidFile();
        const QString kept = copy.isEmpty()
                                 ? Tr::tr("It could not be kept: the next change replaces it with default settings.")
                                 : Tr::tr("It is replaced with default settings; the unreadable file is kept as \"%1\".")
                                       .arg(QDir::toNativeSeparators(copy));
        message = Tr::tr("Error reading settings file \"%1\": The file is invalid.\n%2").arg(path, kept);
        icon = QMessageBox::Critical;
    } else if (file.exists() && !file.isReadable()) {
        message = Tr::tr("Error reading settings file \"%1\": The file is not readable.\n"
                         "You will likely experience further problems using this instance of %2.")
                      .arg(path, displayName);
        icon = QMessageBox::Critical;
    } else if (!file.exists() && !folder.isWritable()) {
        message = Tr::tr("The settings folder \"%1\" is not writable.\n"
                         "You will not be able to store any %2 settings: every answer, such as whether to send "
                         "usage data, is asked again at the next start.")
                      .arg(QDir::toNativeSeparators(folder.absoluteFilePath()), displayName);
        icon = QMessageBox::Warning;
    } else if (file.exists() && !file.isWritable()) {
        message = Tr::tr("The settings file \"%1\" is not writable.\n"
                         "You will not be able to store any %2 settings.")
                      .arg(path, displayName);
        icon = QMessageBox::Warning;
    } else if (settings->status() == QSettings::AccessError) {
        message = Tr::tr("The settings file \"%1\" could not be written.\n"
                         "You will not be able to store any %2 settings.")
                      .arg(path, displayName);
        icon = QMessageBox::Warning;
    } else {
        return;
    }
    // Queued, because the box runs its own event loop: called directly, it would hold up the other
    // receivers of coreOpened until the user answers.
    connect(
        m_core, &ICore::coreOpened, m_core,
        [message, icon] {
            QMessageBox box(icon, Tr::tr("Settings File Error"), message, QMessageBox::NoButton,
                            parentWidgetForDialogs());
            box.exec();
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

// Listeners store their settings first, then the colours and the action manager's settings follow,
// and sync comes after them all so that it writes everything to disk. Only then is
// coreAboutToClose sent, on which the status-bar contexts are deleted and running tasks cancelled.
void ICore::handleMainWindowClose(QCloseEvent *event)
{
    if (s_closing) {
        event->accept();
        return;
    }
    emit m_core->saveSettingsRequested(MainWindowClosing);
    saveCustomColors();
    if (Internal::ActionManagerPrivate *actionManager = Internal::ActionManagerPrivate::instance())
        actionManager->saveSettings();
    if (Utils::Settings *settings = ICore::settings())
        settings->sync();
    emit m_core->coreAboutToClose();
    s_closing = true;
    event->accept();
}

// The widget is the parent, so the object dies with it and is unregistered through destroyed. The
// widget is set before the registration, which uses it as the key.
IContext *IContext::attach(QWidget *widget, const Context &context)
{
    auto contextObject = new IContext(widget);
    contextObject->setContext(context);
    contextObject->setWidget(widget);
    ICore::addContextObject(contextObject);
    return contextObject;
}

} // namespace Core
