/*
 * Runs the progress display: a status bar widget with a summary bar, a warning icon and a toggle
 * button, plus the view that holds the details. The constructor makes the view, and init() builds
 * the status bar part, so the update functions test for members that may still be null.
 * m_runningTasks maps the watchers, which are deleted here, to their task type, while m_taskList
 * holds the task widgets. updateVisibility() decides from pin, hover and task state what is shown,
 * and refreshSummaryBar() merges the running tasks into one bar and starts its fade.
 */
#include "progressmanager_p.h"

#include "../actionmanager/actionmanager.h"
#include "../actionmanager/command.h"
#include "../coreconstants.h"
#include "../coreplugintr.h"
#include "futureprogress.h"
#include "popupnotification.h"
#include "progressbar.h"
#include "progressview.h"

#include <utils/infobar.h>
#include <utils/overlaywidget.h>
#include <utils/settings.h>
#include <utils/stdicons.h>

#include <QAction>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>

namespace Core {

namespace {

// Set by the constructor and cleared by the destructor, so instance() can return null before and
// after the manager's life.
ProgressManager *s_instance = nullptr;

const char ProgressGroup[] = "Progress";
const char DetailsPinnedKey[] = "DetailsPinned";

// Its width grows to the next multiple of 20, so a changing text does not
// make the status bar jump on every change.
class StatusDetailsWidget : public QWidget
{
public:
    using QWidget::QWidget;

    QSize sizeHint() const override
    {
        QSize hint = layout() ? layout()->sizeHint() : QWidget::sizeHint();
        const int width = hint.width();
        // A width of 47 becomes 60, and an exact multiple still moves up, so 40 also becomes 60.
        hint.setWidth(width - width % 20 + 20);
        return hint;
    }
};

} // namespace

ProgressManager::ProgressManager()
{
    s_instance = this;
}

ProgressManager::~ProgressManager()
{
    s_instance = nullptr;
}

ProgressManager *ProgressManager::instance()
{
    return s_instance;
}

void ProgressManager::cancelTasks(Utils::Id type)
{
    doCancelTasks(type);
}

namespace Internal {

ProgressManagerPrivate::ProgressManagerPrivate(Utils::InfoBar *infoBar)
    : m_infoBar(infoBar)
    , m_opacityEffect(new QGraphicsOpacityEffect(this))
{
    // The resting opacity. stopFade() and the end of the fade return to the same value, so keep
    // the three in step.
    m_opacityEffect->setOpacity(0.999);
    m_progressView = new ProgressView;
    m_notificationArea = new NotificationArea(m_progressView);
    m_notificationArea->bindInfoBar(infoBar);
    m_progressView->insertWidget(0, m_notificationArea);
    // A child added later is stacked above its siblings, so the overlay has to be raised again
    // once the notification area is in the view.
    m_progressView->pinOverlay()->raise();
    connect(m_progressView, &ProgressView::hoveredChanged, this, &ProgressManagerPrivate::updateVisibility);
}

ProgressManagerPrivate::~ProgressManagerPrivate()
{
    // Has to come before the status bar widget is deleted: the opacity effect was handed to the
    // summary widget and is destroyed with it, yet stopFade() still uses it.
    stopFade();
    qDeleteAll(m_taskList);
    m_taskList.clear();
    qDeleteAll(m_runningTasks.keyBegin(), m_runningTasks.keyEnd());
    m_runningTasks.clear();
    if (m_statusBarWidget) {
        // Taken off first, so that events sent while the widget is torn down do not reach this
        // half-destroyed object.
        m_statusBarWidget->removeEventFilter(this);
        m_statusBarWidget->setParent(nullptr);
        delete m_statusBarWidget;
    }
    delete m_progressView;
}

void ProgressManagerPrivate::init(Utils::Settings *settings)
{
    m_settings = settings;
    if (m_settings) {
        m_settings->beginGroup(Utils::Key(ProgressGroup));
        // A missing key means pinned. setDetailsPinned() relies on this default: it removes the
        // key when pinned and stores only false.
        m_progressDetailsPinned = m_settings->value(Utils::Key(DetailsPinnedKey), true).toBool();
        m_settings->endGroup();
    }

    m_statusBarWidget = new QWidget;
    m_statusBarWidget->setObjectName(QStringLiteral("ProgressInfo"));
    auto layout = new QHBoxLayout(m_statusBarWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_summaryProgressWidget = new QWidget(m_statusBarWidget);
    m_summaryProgressWidget->setVisible(!m_progressDetailsPinned);
    m_summaryProgressWidget->setGraphicsEffect(m_opacityEffect);
    auto summaryLayout = new QHBoxLayout(m_summaryProgressWidget);
    summaryLayout->setContentsMargins(0, 0, 0, 2);
    summaryLayout->setSpacing(0);
    auto statusDetails = new StatusDetailsWidget(m_summaryProgressWidget);
    m_statusDetailsLayout = new QHBoxLayout(statusDetails);
    m_statusDetailsLayout->setContentsMargins(0, 0, 0, 0);
    m_statusDetailsLayout->setSpacing(0);
    m_statusDetailsLayout->addStretch(1);
    summaryLayout->addWidget(statusDetails);
    m_summaryProgressBar = new ProgressBar(m_summaryProgressWidget);
    m_summaryProgressBar->setMinimumWidth(70);
    // With title and separator off, the bar's size hint is just 18 pixels high. With cancelling
    // off, it paints no cross and passes mouse releases on.
    m_summaryProgressBar->setTitleVisible(false);
    m_summaryProgressBar->setSeparatorVisible(false);
    m_summaryProgressBar->setCancelEnabled(false);
    summaryLayout->addWidget(m_summaryProgressBar);
    layout->addWidget(m_summaryProgressWidget);

    m_warningLabel = new QLabel(m_statusBarWidget);
    m_warningLabel->setPixmap(Utils::StandardIcons::WARNING_TOOLBAR.pixmap());
    m_warningLabel->setVisible(false);
    layout->addWidget(m_warningLabel);

    m_toggleButton = new QToolButton(m_statusBarWidget);
    layout->addWidget(m_toggleButton);

    if (m_infoBar)
        connect(m_infoBar, &Utils::InfoBar::changed, this, &ProgressManagerPrivate::updateWarningLabel);
    m_statusBarWidget->installEventFilter(this);

    m_toggleAction = new QAction(Tr::tr("Toggle Progress Details"), this);
    m_toggleAction->setCheckable(true);
    // Checked before toggled is connected, so restoring the saved state does not run
    // setDetailsPinned() and write the settings again.
    m_toggleAction->setChecked(m_progressDetailsPinned);
    m_toggleAction->setIcon(Utils::StandardIcons::TOGGLE_PROGRESSDETAILS_TOOLBAR.icon());
    Command *command = ActionManager::registerAction(m_toggleAction, Utils::Id("Core.ToggleProgressDetails"),
                                                     Context(Utils::Id(Constants::C_GLOBAL)));
    connect(m_toggleAction, &QAction::toggled, this, &ProgressManagerPrivate::setDetailsPinned);
    // The button shows the action of the registered command, and falls back to the plain action if
    // registration returns null.
    m_toggleButton->setDefaultAction(command ? command->action() : m_toggleAction);

    m_progressView->anchorTo(m_toggleButton);
    updateVisibility();
}

void ProgressManagerPrivate::setDetailsPinned(bool pinned)
{
    m_progressDetailsPinned = pinned;
    // The toggle button lies inside the hovered status bar widget, so without this reset a click
    // to unpin would leave the view open until the pointer moved away.
    if (!pinned)
        m_hovered = false;
    updateVisibility();
    if (m_settings) {
        m_settings->beginGroup(Utils::Key(ProgressGroup));
        if (pinned)
            m_settings->remove(Utils::Key(DetailsPinnedKey));
        else
            m_settings->setValue(Utils::Key(DetailsPinnedKey), false);
        m_settings->endGroup();
    }
}

// The view shows while it is pinned or while the pointer is over the status bar widget or the view
// itself. The summary is its counterpart and appears only when unpinned and with some task running
// or listed.
void ProgressManagerPrivate::updateVisibility()
{
    if (m_progressView)
        m_progressView->setVisible(m_progressDetailsPinned || m_hovered || m_progressView->isHovered());
    if (m_summaryProgressWidget) {
        m_summaryProgressWidget->setVisible((!m_runningTasks.isEmpty() || !m_taskList.isEmpty())
                                            && !m_progressDetailsPinned);
    }
    updateWarningLabel();
}

void ProgressManagerPrivate::updateWarningLabel()
{
    // The pinned view already shows the notification cards, so the icon stands in for them only
    // when the view is not pinned.
    if (m_warningLabel)
        m_warningLabel->setVisible(!m_progressDetailsPinned && m_infoBar && !m_infoBar->entries().isEmpty());
}

bool ProgressManagerPrivate::eventFilter(QObject *object, QEvent *event)
{
    if (object != m_statusBarWidget)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        m_hovered = true;
        updateVisibility();
        break;
    case QEvent::Leave:
        // The flag is cleared now but evaluated 150 ms later. If the pointer has reached the view
        // by then, isHovered() keeps the view open.
        m_hovered = false;
        // The pointer may be on its way to the view.
        QTimer::singleShot(150, this, &ProgressManagerPrivate::updateVisibility);
        break;
    case QEvent::MouseButtonPress: {
        auto mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier && !m_taskList.isEmpty()) {
            // A click goes to the task whose details are in the status bar, or to the last listed
            // one if there is none. The signal is queued, so its handlers run after this event is
            // done, and it is dropped if the task is deleted first.
            FutureProgress *target = m_currentStatusDetailsProgress ? m_currentStatusDetailsProgress.data()
                                                                    : m_taskList.last();
            QMetaObject::invokeMethod(target, &FutureProgress::clicked, Qt::QueuedConnection);
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// Cuts just the two progress signals and forgets the watcher without deleting it. It must run
// before the watcher is deleted, or m_applicationTask would dangle.
void ProgressManagerPrivate::disconnectApplicationTask()
{
    if (!m_applicationTask)
        return;
    disconnect(m_applicationTask, &QFutureWatcherBase::progressRangeChanged, this, nullptr);
    disconnect(m_applicationTask, &QFutureWatcherBase::progressValueChanged, this, nullptr);
    m_applicationTask = nullptr;
}

void ProgressManagerPrivate::doCancelTasks(Utils::Id type)
{
    bool found = false;
    // The iterator moves by hand because erase() already returns the next entry; advancing it
    // again would skip a task.
    for (auto it = m_runningTasks.begin(); it != m_runningTasks.end();) {
        if (it.value() != type) {
            ++it;
            continue;
        }
        found = true;
        QFutureWatcher<void> *watcher = it.key();
        if (watcher == m_applicationTask)
            disconnectApplicationTask();
        // Disconnecting before cancel() keeps the watcher's signals from arriving for a task that
        // is being removed. cancel() is needed as well, since deleting a watcher does not stop its
        // future.
        watcher->disconnect();
        watcher->cancel();
        delete watcher;
        it = m_runningTasks.erase(it);
    }
    // Emitted once per call however many tasks matched, and not at all if none did. The bar is
    // refreshed first, so listeners see it without the cancelled tasks.
    if (found) {
        refreshSummaryBar();
        emit allTasksFinished(type);
    }
}

// Works like doCancelTasks() for all types but emits no allTasksFinished(). The map holds deleted
// keys until clear(), so nothing in the loop may look at earlier entries.
void ProgressManagerPrivate::cancelEveryTask()
{
    for (auto it = m_runningTasks.begin(); it != m_runningTasks.end(); ++it) {
        QFutureWatcher<void> *watcher = it.key();
        if (watcher == m_applicationTask)
            disconnectApplicationTask();
        watcher->disconnect();
        watcher->cancel();
        delete watcher;
    }
    m_runningTasks.clear();
    refreshSummaryBar();
}

void ProgressManagerPrivate::stopFade()
{
    if (m_opacityAnimation) {
        // Stopping early does not emit finished(), so the summary widget is not hidden. The
        // opacity has to be reset by hand, as it would stay at its halfway value.
        m_opacityAnimation->stop();
        m_opacityEffect->setOpacity(0.999);
        delete m_opacityAnimation;
    }
}

void ProgressManagerPrivate::refreshSummaryBar()
{
    if (!m_summaryProgressBar)
        return;
    bool error = false;
    for (const FutureProgress *task : std::as_const(m_taskList))
        error = error || task->hasError();
    m_summaryProgressBar->setError(error);
    updateVisibility();

    if (!m_runningTasks.isEmpty()) {
        stopFade();
        m_summaryProgressBar->setFinished(false);
        // Each running task adds 0 to 100. One at 5 of 0 to 10 and one at 1 of 0 to 4 give 50 + 25
        // = 75 in a range of 0 to 200. A task without a usable range adds nothing to the value but
        // still widens the range by 100.
        int value = 0;
        for (auto it = m_runningTasks.cbegin(); it != m_runningTasks.cend(); ++it) {
            const QFutureWatcher<void> *watcher = it.key();
            const int minimum = watcher->progressMinimum();
            const int maximum = watcher->progressMaximum();
            if (maximum > minimum)
                value += (watcher->progressValue() - minimum) * 100 / (maximum - minimum);
        }
        // The range goes first: setRange() resets a value that no longer fits, which would
        // otherwise wipe out the new one.
        m_summaryProgressBar->setRange(0, 100 * int(m_runningTasks.size()));
        m_summaryProgressBar->setValue(value);
        return;
    }

    m_summaryProgressBar->setFinished(true);
    // One task that is not yet fading keeps the summary visible. An empty list passes the loop and
    // lets the fade start.
    for (const FutureProgress *task : std::as_const(m_taskList)) {
        if (!task->isFading())
            return;
    }
    stopFade();
    m_opacityAnimation = new QPropertyAnimation(m_opacityEffect, "opacity");
    m_opacityAnimation->setDuration(600);
    m_opacityAnimation->setEndValue(0.0);
    // The widget is hidden before the opacity goes back up, so it does not flash and is opaque
    // when shown again.
    connect(m_opacityAnimation, &QAbstractAnimation::finished, this, [this] {
        m_summaryProgressWidget->setVisible(false);
        m_opacityEffect->setOpacity(0.999);
    });
    m_opacityAnimation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace Internal
} // namespace Core
