/*
 * Shows the progress of one QFuture as a titled bar and takes itself away when the work is done. A
 * watcher turns the future's changes into signals that drive the bar and the tool tip. On finish
 * the keep type decides whether the widget stays, fades after a short delay, or first waits for
 * the user to move the mouse or press a key. The fade shrinks the widget to nothing and then has
 * it removed.
 */
#include "futureprogress.h"

#include "progressbar.h"

#include <utils/stylehelper.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QFutureWatcher>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QVBoxLayout>

namespace Core {

class FutureProgressPrivate : public QObject
{
public:
    QFutureWatcher<void> watcher;
    Internal::ProgressBar *progressBar = nullptr;
    QWidget *widget = nullptr;
    QHBoxLayout *widgetLayout = nullptr;
    QWidget *statusBarWidget = nullptr;
    FutureProgress::KeepOnFinishType keep = FutureProgress::HideOnFinish;
    // True exactly while this object is installed as an event filter on the application; the
    // destructor relies on it to take the filter out.
    bool waitingForUserInteraction = false;
    // Set once a fade is scheduled or waiting for input, and never reset, so a second finish
    // cannot start a second fade.
    bool fadeRequested = false;
    bool fading = false;
};

FutureProgress::FutureProgress(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<FutureProgressPrivate>())
{
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->progressBar = new Internal::ProgressBar(this);
    layout->addWidget(d->progressBar);
    d->widgetLayout = new QHBoxLayout;
    d->widgetLayout->setContentsMargins(7, 0, 7, 2);
    d->widgetLayout->setSpacing(0);
    layout->addLayout(d->widgetLayout);
    setMinimumWidth(100);
    setMaximumWidth(350);

    // Connected before setFuture() can be called, so a future that is already running or done
    // loses none of its signals.
    connect(&d->watcher, &QFutureWatcherBase::started, this, &FutureProgress::setStarted);
    connect(&d->watcher, &QFutureWatcherBase::finished, this, &FutureProgress::setFinished);
    connect(&d->watcher, &QFutureWatcherBase::canceled, this, &FutureProgress::canceled);
    connect(&d->watcher, &QFutureWatcherBase::progressRangeChanged, d->progressBar, &Internal::ProgressBar::setRange);
    connect(&d->watcher, &QFutureWatcherBase::progressValueChanged, d->progressBar, &Internal::ProgressBar::setValue);
    connect(&d->watcher, &QFutureWatcherBase::progressTextChanged, this, [this](const QString &text) {
        setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(d->progressBar->title(), text));
    });
    // A click on the bar means cancel while cancelling is enabled, and otherwise counts as a click
    // on the whole widget.
    connect(d->progressBar, &Internal::ProgressBar::clicked, this, [this] {
        if (d->progressBar->isCancelEnabled())
            d->watcher.future().cancel();
        else
            emit clicked();
    });
}

FutureProgress::~FutureProgress()
{
    if (d->waitingForUserInteraction)
        qApp->removeEventFilter(this);
}

void FutureProgress::setFuture(const QFuture<void> &future)
{
    d->watcher.setFuture(future);
}

QFuture<void> FutureProgress::future() const
{
    return d->watcher.future();
}

void FutureProgress::setTitle(const QString &title)
{
    d->progressBar->setTitle(title);
}

QString FutureProgress::title() const
{
    return d->progressBar->title();
}

void FutureProgress::setKeepOnFinish(KeepOnFinishType keepType)
{
    d->keep = keepType;
}

bool FutureProgress::hasError() const
{
    return d->progressBar->hasError();
}

bool FutureProgress::isFading() const
{
    return d->fading;
}

QSize FutureProgress::sizeHint() const
{
    return {QWidget::sizeHint().width(), minimumHeight()};
}

void FutureProgress::setStarted()
{
    // Clears what an earlier future left in the bar, then takes over range and value from the
    // watcher, since the work may have moved on by the time this signal arrives.
    d->progressBar->setValue(d->progressBar->minimum());
    d->progressBar->setError(false);
    d->progressBar->setRange(d->watcher.progressMinimum(), d->watcher.progressMaximum());
    d->progressBar->setValue(d->watcher.progressValue());
}

void FutureProgress::setFinished()
{
    setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(d->progressBar->title(), d->watcher.progressText()));
    d->progressBar->setFinished(true);
    // A cancelled task is marked as an error. This also keeps it from the quick fade below: even
    // with HideOnFinish it waits for the user.
    if (d->watcher.future().isCanceled()) {
        d->progressBar->setError(true);
        emit hasErrorChanged();
    }
    // Sent before the keep type is read, so a directly connected slot can still change it with
    // setKeepOnFinish().
    emit finished();
    if (d->fadeRequested)
        return;
    if (d->keep == HideOnFinish && !d->progressBar->hasError()) {
        QTimer::singleShot(1000, this, &FutureProgress::fadeAway);
    } else if (d->keep != KeepOnFinish) {
        d->waitingForUserInteraction = true;
        qApp->installEventFilter(this);
    }
    if (d->keep != KeepOnFinish)
        d->fadeRequested = true;
}

// Sees the events of the whole application. The first mouse move or key press shows that the user
// is there and starts the last 8 seconds; the filter is then taken out, so later input does not
// restart them. Returning false lets every event go on to its target.
bool FutureProgress::eventFilter(QObject *, QEvent *event)
{
    if (d->keep != KeepOnFinish && d->waitingForUserInteraction
        && (event->type() == QEvent::MouseMove || event->type() == QEvent::KeyPress)) {
        qApp->removeEventFilter(this);
        d->waitingForUserInteraction = false;
        QTimer::singleShot(8000, Qt::CoarseTimer, this, &FutureProgress::fadeAway);
    }
    return false;
}

// Fades for 600 ms, then closes the gap in 120 ms, so removeMe() runs after about 720 ms. The
// opacity has no start value and begins at the current 0.999. The group deletes itself when it
// stops.
void FutureProgress::fadeAway()
{
    d->fading = true;
    auto effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.999);
    setGraphicsEffect(effect);
    auto group = new QSequentialAnimationGroup(this);
    auto opacity = new QPropertyAnimation(effect, "opacity");
    opacity->setDuration(600);
    opacity->setEndValue(0.0);
    group->addAnimation(opacity);
    auto height = new QPropertyAnimation(this, "maximumHeight");
    height->setDuration(120);
    height->setEasingCurve(QEasingCurve::InCurve);
    height->setStartValue(sizeHint().height());
    height->setEndValue(0);
    group->addAnimation(height);
    connect(group, &QAbstractAnimation::finished, this, &FutureProgress::removeMe);
    group->start(QAbstractAnimation::DeleteWhenStopped);
    emit fadeStarted();
}

void FutureProgress::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
}

void FutureProgress::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void FutureProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Utils::Theme *theme = Utils::mavrenTheme();
    if (theme && theme->flag(Utils::Theme::FlatToolBars))
        painter.fillRect(rect(), theme->color(Utils::Theme::FancyToolButtonSelectedColor));
    else
        painter.fillRect(rect(), Utils::StyleHelper::statusBarBackground(rect()));
}

} // namespace Core
