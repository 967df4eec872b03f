/*
 * Declares the working ProgressManager: it implements the cancellation hook and holds the floating
 * panel, the status-bar widgets and the records of running tasks. The constructor takes only the
 * info bar; the settings arrive through init. The widget members start as null and the accessors
 * return them as they are, so a caller that may run before init has to expect null.
 */
#pragma once

#include "progressmanager.h"

#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QPointer>

QT_BEGIN_NAMESPACE
class QAction;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QToolButton;
QT_END_NAMESPACE

namespace Utils {
class InfoBar;
class Settings;
} // namespace Utils

namespace Core {

class FutureProgress;

namespace Internal {

class NotificationArea;
class ProgressBar;
class ProgressView;

class ProgressManagerPrivate : public ProgressManager
{
public:
    explicit ProgressManagerPrivate(Utils::InfoBar *infoBar);
    ~ProgressManagerPrivate() override;

    // Builds the status-bar widget and the toggle action, reading the pinned
    // state from the settings.
    void init(Utils::Settings *settings);

    ProgressView *progressView() const { return m_progressView; }
    NotificationArea *notificationArea() const { return m_notificationArea; }
    QWidget *statusBarWidget() const { return m_statusBarWidget; }
    QWidget *summaryProgressWidget() const { return m_summaryProgressWidget; }
    ProgressBar *summaryProgressBar() const { return m_summaryProgressBar; }
    QLabel *warningLabel() const { return m_warningLabel; }
    QAction *toggleAction() const { return m_toggleAction; }
    bool detailsPinned() const { return m_progressDetailsPinned; }

    void setDetailsPinned(bool pinned);
    void updateVisibility();
    void updateWarningLabel();
    void cancelEveryTask();

protected:
    void doCancelTasks(Utils::Id type) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void disconnectApplicationTask();
    void refreshSummaryBar();
    void stopFade();

    // Turns null by itself when the view is destroyed elsewhere, so progressView() can return null
    // at any time.
    QPointer<ProgressView> m_progressView;
    NotificationArea *m_notificationArea = nullptr;
    Utils::InfoBar *m_infoBar = nullptr;
    Utils::Settings *m_settings = nullptr;
    // Plain pointers: an entry does not clear itself when its object is destroyed, unlike
    // m_currentStatusDetailsProgress, so it must leave the list by then.
    QList<FutureProgress *> m_taskList;
    // Keyed by watcher and not by type, so several running tasks can share one type.
    QHash<QFutureWatcher<void> *, Utils::Id> m_runningTasks;
    QFutureWatcher<void> *m_applicationTask = nullptr;
    QWidget *m_statusBarWidget = nullptr;
    QWidget *m_summaryProgressWidget = nullptr;
    QHBoxLayout *m_statusDetailsLayout = nullptr;
    ProgressBar *m_summaryProgressBar = nullptr;
    QLabel *m_warningLabel = nullptr;
    QToolButton *m_toggleButton = nullptr;
    QAction *m_toggleAction = nullptr;
    QGraphicsOpacityEffect *m_opacityEffect = nullptr;
    // Becomes null when the animation object is destroyed, so test it before use.
    QPointer<QPropertyAnimation> m_opacityAnimation;
    bool m_progressDetailsPinned = true;
    bool m_hovered = false;
    QPointer<FutureProgress> m_currentStatusDetailsProgress;
};

} // namespace Internal
} // namespace Core
