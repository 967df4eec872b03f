/*
 * Wraps the variables panel's QML in a frameless window and decides when it loads, shows and
 * hides. The constructor hands both models and the widget itself to the QML context, then loads
 * the source or keeps it in m_pendingSource for the first show. Show, hide and window state events
 * end in panelVisibleChanged, and losing activation schedules a check that may hide the panel.
 */
#include "variableswidget.h"

#include "variablesmodel.h"

#include <uicomponents/designertheme.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace Variables {

namespace {

Q_LOGGING_CATEGORY(variablesLog, "zel.variables")

} // namespace

VariablesWidget::VariablesWidget(QQmlEngine *engine,
                                 const QUrl &source,
                                 const QStringList &importPaths,
                                 Loading loading)
    : QQuickWidget(engine, nullptr)
    , m_model(new VariablesModel(this))
    , m_proxyModel(new VariablesProxyModel(this))
{
    m_proxyModel->setSourceModel(m_model);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("VariablesWidget"));
    setMinimumSize(614, 360);
    // The alpha channel, the translucent attribute and the clear colour work together: without
    // them, areas the QML leaves unpainted would not be see-through.
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setAlphaBufferSize(8);
    setFormat(surfaceFormat);
    setAttribute(Qt::WA_TranslucentBackground);
    setClearColor(Qt::transparent);
    ZizIdozivez::registerThemeImageProvider(this->engine());
    for (const QString &path : importPaths)
        this->engine()->addImportPath(path);
    // Set before any load, because bindings look these names up as the QML is created.
    QQmlContext *context = rootContext();
    context->setContextProperty(QStringLiteral("_variablesModel"), m_model);
    context->setContextProperty(QStringLiteral("_variablesProxyModel"), m_proxyModel);
    context->setContextProperty(QStringLiteral("_variablesPanel"), this);
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_pendingSource = source;
    if (loading == Loading::Now)
        loadSource();
}

void VariablesWidget::loadSource()
{
    if (m_pendingSource.isEmpty())
        return;
    // The pending source is emptied before the load starts, so later shows find nothing to do,
    // even after a load that failed.
    setSource(std::exchange(m_pendingSource, QUrl()));
    if (status() == QQuickWidget::Error) {
        for (const QQmlError &error : errors())
            qCWarning(variablesLog).noquote() << "VariablesWidget QML error:" << error.toString();
    }
}

bool VariablesWidget::panelVisible() const
{
    // A minimized window still counts as visible in Qt, so without the second test togglePanel()
    // would hide it instead of bringing it back.
    return isVisible() && !isMinimized();
}

void VariablesWidget::showPanel()
{
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    show();
    raise();
    activateWindow();
}

void VariablesWidget::closePanel()
{
    hide();
}

void VariablesWidget::togglePanel()
{
    if (panelVisible())
        hide();
    else
        showPanel();
}

void VariablesWidget::startSystemMove()
{
    if (QWindow *window = windowHandle())
        window->startSystemMove();
}

void VariablesWidget::showEvent(QShowEvent *event)
{
    // Before the quick widget's own show renders it.
    loadSource();
    QQuickWidget::showEvent(event);
    emit panelVisibleChanged();
}

void VariablesWidget::hideEvent(QHideEvent *event)
{
    QQuickWidget::hideEvent(event);
    emit panelVisibleChanged();
}

void VariablesWidget::changeEvent(QEvent *event)
{
    QQuickWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        emit panelVisibleChanged();
    // Decided once the event is handled, when the focus window is the new one.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        QTimer::singleShot(0, this, &VariablesWidget::hideUnlessFocusIsOurs);
}

void VariablesWidget::hideUnlessFocusIsOurs()
{
    QWindow *own = windowHandle();
    if (!own || !isVisible())
        return;
    // Focus in another program keeps the panel open.
    QWindow *focus = QGuiApplication::focusWindow();
    if (!focus)
        return;
    // A window whose chain of transient parents reaches the panel, such as a dialog opened from
    // it, keeps the panel open.
    for (QWindow *window = focus; window; window = window->transientParent()) {
        if (window == own)
            return;
    }
    hide();
}

} // namespace Variables
