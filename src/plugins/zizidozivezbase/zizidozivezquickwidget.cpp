/*
 * Hosts one QML panel in a quick widget that runs on the base plugin's shared engine. A deferred
 * load stores the module and type, and the first of a show event, a rootObject() call or the
 * first-frame callback carries it out through loadPending(). Each load primes the module's
 * singletons, creates the root object and then gives the panel's loose windows a transient parent.
 * The event filter on the quick widget starts a pending load, forwards enter events and keeps
 * those window parents across a change of top-level window.
 */
#include "zizidozivezquickwidget.h"

#include "zizidozivezbaseplugin.h"

#include <coreplugin/firstframe.h>
#include <coreplugin/icore.h>
#include <uicomponents/designertheme.h>
#include <utils/applicationinfo.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <filesystem>
#include <memory>
#include <mutex>

namespace ZizIdozivez {

namespace {

Q_LOGGING_CATEGORY(primerLog, "zel.zizidozivez.hotreload.primer")

// Sent to texture-based widgets when their top-level window changes.
constexpr auto WindowChangeInternal = static_cast<QEvent::Type>(215);

void warnAboutUnavailableHotReload()
{
    // engine() comes through here at each call; the flag limits the look at the environment and
    // the warning to one per process.
    static std::once_flag checked;
    std::call_once(checked, [] {
        const QString value = qEnvironmentVariable("ZIZIDOZIVEZ_QML_HOT_RELOAD").toLower();
        if (value == QLatin1StringView("1") || value == QLatin1StringView("true") || value == QLatin1StringView("on")) {
            qWarning("ZIZIDOZIVEZ_QML_HOT_RELOAD is set but this build was not configured for hot reload; "
                     "configure the build again with the build option ZIZIDOZIVEZ_QML_HOT_RELOAD=1 to enable it.");
        }
    });
}

} // namespace

HotReloadObserver::~HotReloadObserver() = default;

// Null until the base plugin has run initialize().
QQmlEngine *HotReloadService::engine()
{
    warnAboutUnavailableHotReload();
    return ZizIdozivezBase::ZizIdozivezBasePlugin::qmlEngine();
}

// Nothing is stored, since this service calls no observer back. The hosts still call these hooks,
// which a derived service can override.
void HotReloadService::registerObserver(QWidget *, HotReloadObserver *) {}

void HotReloadService::unregisterObserver(HotReloadObserver *) {}

void HotReloadService::panelLoaded() {}

void HotReloadService::reloadAll() {}

void primeModuleSingletons(QQmlEngine *engine, const QString &moduleUri)
{
    // Kept for the whole process and keyed by the module URI alone.
    static QSet<QString> primed;
    static const QDir modulesDirectory(QStringLiteral(ORVEX_QML_MODULES_DIR));
    if (primed.contains(moduleUri))
        return;

    // The dots of a URI become directories: "ZizIdozivez.Fonts" is looked up as
    // "ZizIdozivez/Fonts" below the modules directory.
    QString moduleDirectory = moduleUri;
    moduleDirectory.replace('.', '/');
    const QString primer = modulesDirectory.filePath(moduleDirectory) + "/HotReloadSingletonPrimer.qml";
    if (!QFileInfo::exists(primer)) {
        // A module without a primer is remembered too, so the disk is asked about it once.
        primed.insert(moduleUri);
        return;
    }

    QQmlComponent component(engine, QUrl::fromLocalFile(primer));
    const std::unique_ptr<QObject> object(component.create());
    if (component.isError()) {
        qCWarning(primerLog) << moduleUri
                             << "singleton primer failed; bare singleton references in this module will read "
                                "undefined:"
                             << component.errorString();
        // Not remembered as primed, so the next load of the module tries again.
        return;
    }
    primed.insert(moduleUri);
}

ZizIdozivezQuickWidget::ZizIdozivezQuickWidget(QWidget *parent)
    : QWidget(parent)
    , m_ownedService(new HotReloadService)
    , m_service(m_ownedService)
{
    m_quickWidget = new QQuickWidget(m_service->engine(), this);
    m_quickWidget->installEventFilter(this);
    m_service->registerObserver(this, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_quickWidget);

    setMinimumSize(100, 100);
}

// The quick widget is deleted here by hand, not left to the QWidget destructor, so that its QML
// objects end while the service and the members still exist. The engine is fetched before the
// service goes. It outlives the panel, so what the panel's scripts left behind is collected now.
ZizIdozivezQuickWidget::~ZizIdozivezQuickWidget()
{
    m_service->unregisterObserver(this);
    QQmlEngine *engine = m_service->engine();
    delete m_quickWidget.data();
    m_quickWidget.clear();
    if (engine)
        engine->collectGarbage();
    m_typeName.clear();
    m_moduleUri.clear();
    m_initialProperties.clear();
    m_windowsToReattach.clear();
    delete m_ownedService;
    m_ownedService = nullptr;
    m_service = nullptr;
}

// A second call before the load replaces the target: the first callback to run loads the newest
// type, and the later one finds the flag cleared.
void ZizIdozivezQuickWidget::loadFromModuleWhenNeeded(const QString &moduleUri, const QString &typeName)
{
    m_moduleUri = moduleUri;
    m_typeName = typeName;
    m_loadPending = true;
    Core::runAfterFirstFrame(this, [this] { loadPending(); });
}

void ZizIdozivezQuickWidget::loadPending()
{
    if (!m_loadPending || !m_quickWidget)
        return;
    m_loadPending = false;
    loadFromModule(m_moduleUri, m_typeName);
}

void ZizIdozivezQuickWidget::loadFromModule(const QString &moduleUri, const QString &typeName)
{
    // Cleared first: a direct load replaces a deferred one, and the rootObject() call in
    // repairTransientParents() would otherwise start the load again.
    m_loadPending = false;
    m_moduleUri = moduleUri;
    m_typeName = typeName;
    primeModuleSingletons(m_quickWidget->engine(), moduleUri);
    m_quickWidget->loadFromModule(moduleUri, typeName);
    repairTransientParents();
    m_service->panelLoaded();
    // Sent last, when the windows have their parents, and also when the load failed, so a receiver
    // must check rootObject() for null.
    emit loaded();
}

void ZizIdozivezQuickWidget::setInitialProperties(const QVariantMap &initialProperties)
{
    // Kept for reloadQml(). The quick widget applies them when it creates a root object, so they
    // must be set before the load.
    m_initialProperties = initialProperties;
    m_quickWidget->setInitialProperties(initialProperties);
}

void ZizIdozivezQuickWidget::setResizeMode(QQuickWidget::ResizeMode mode)
{
    m_quickWidget->setResizeMode(mode);
}

QQmlEngine *ZizIdozivezQuickWidget::engine() const
{
    return m_quickWidget ? m_quickWidget->engine() : nullptr;
}

QQuickWidget *ZizIdozivezQuickWidget::quickWidget() const
{
    return m_quickWidget;
}

QObject *ZizIdozivezQuickWidget::rootObject() const
{
    // Carries out a deferred load despite being const, so that a caller does not get null just
    // because the panel was not shown yet.
    if (m_loadPending)
        const_cast<ZizIdozivezQuickWidget *>(this)->loadPending();
    return m_quickWidget ? m_quickWidget->rootObject() : nullptr;
}

// The engine is shared, so the image provider and the import path reach every panel on it.
void ZizIdozivezQuickWidget::prepareEngine()
{
    QQmlEngine *engine = m_quickWidget->engine();
    registerThemeImageProvider(engine);
    const std::filesystem::path importPath = Utils::applicationInfo().resourceDirectory / "zizidozivez/qml";
    engine->addImportPath(QString::fromStdString(importPath.generic_string()));
}

// Such changes can move items under a resting cursor without a mouse event, which leaves the hover
// state on the wrong item.
void ZizIdozivezQuickWidget::refreshHoverOnModelChanges(QAbstractItemModel *model)
{
    connect(model, &QAbstractItemModel::rowsInserted, this, &ZizIdozivezQuickWidget::scheduleHoverRefresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ZizIdozivezQuickWidget::scheduleHoverRefresh);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ZizIdozivezQuickWidget::scheduleHoverRefresh);
    connect(model, &QAbstractItemModel::modelReset, this, &ZizIdozivezQuickWidget::scheduleHoverRefresh);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ZizIdozivezQuickWidget::scheduleHoverRefresh);
}

void ZizIdozivezQuickWidget::scheduleHoverRefresh()
{
    // Many changes before a frame share one refresh: 100 separate row insertions make a single
    // connection.
    if (m_hoverRefreshScheduled || !m_quickWidget)
        return;
    m_hoverRefreshScheduled = true;
    // Waits for a frame so that the items have their new places. Queued, the refresh runs outside
    // the frame's own work; single-shot, the connection ends after one use.
    connect(m_quickWidget->quickWindow(), &QQuickWindow::afterAnimating, this,
            &ZizIdozivezQuickWidget::refreshHover,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void ZizIdozivezQuickWidget::refreshHover()
{
    m_hoverRefreshScheduled = false;
    // During a press or drag, a move that reports no buttons would contradict the real mouse
    // state.
    if (!m_quickWidget || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QPoint cursor = QCursor::pos();
    // Another widget or window may cover the panel at the cursor.
    if (QApplication::widgetAt(cursor) != m_quickWidget)
        return;
    const QPointF local = m_quickWidget->mapFromGlobal(QPointF(cursor));
    QMouseEvent move(QEvent::MouseMove, local, local, QPointF(cursor), Qt::NoButton, Qt::NoButton,
                     QGuiApplication::keyboardModifiers(), QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(m_quickWidget, &move);
}

// Drops the root object but keeps the module, type and initial properties, from which reloadQml()
// builds it again.
void ZizIdozivezQuickWidget::unloadQml()
{
    m_quickWidget->setSource(QUrl());
}

void ZizIdozivezQuickWidget::reloadQml()
{
    // This load stands in for a deferred one. Unlike loadFromModule(), it neither emits loaded()
    // nor calls panelLoaded().
    m_loadPending = false;
    if (!m_initialProperties.isEmpty())
        m_quickWidget->setInitialProperties(m_initialProperties);
    if (!m_moduleUri.isEmpty()) {
        primeModuleSingletons(m_quickWidget->engine(), m_moduleUri);
        m_quickWidget->loadFromModule(m_moduleUri, m_typeName);
    }
    repairTransientParents();
}

QString ZizIdozivezQuickWidget::qmlSourceDirectory() const
{
    const QUrl source = m_quickWidget ? m_quickWidget->source() : QUrl();
    if (!source.isLocalFile())
        return {};
    return QFileInfo(source.toLocalFile()).absolutePath();
}

void ZizIdozivezQuickWidget::repairTransientParents()
{
    QObject *root = rootObject();
    if (!root)
        return;
    QWidget *dialogParent = Core::ICore::parentWidgetForDialogs();
    // The dialog parent has no window handle before its native window exists; the windows are then
    // left as they are.
    QWindow *parentWindow = dialogParent ? dialogParent->windowHandle() : nullptr;
    if (!parentWindow)
        return;
    for (QWindow *window : root->findChildren<QWindow *>()) {
        // A parent that is already set is kept.
        if (!window->transientParent())
            window->setTransientParent(parentWindow);
    }
}

bool ZizIdozivezQuickWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Before the quick widget's own show renders it.
    if (event->type() == QEvent::Show && watched == m_quickWidget && m_loadPending)
        loadPending();
    if (event->type() == WindowChangeInternal && m_quickWidget) {
        QQuickWindow *quickWindow = m_quickWidget->quickWindow();
        // Rebuilt at each change. If two come before the queued call, the first call restores the
        // parents and the second finds the list empty.
        m_windowsToReattach.clear();
        for (QWindow *window : QGuiApplication::allWindows()) {
            if (window->transientParent() == quickWindow)
                m_windowsToReattach.append(window);
        }
        // Queued so that the parents are set after the change is over. With this object as
        // context, the call is dropped if the panel is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                QQuickWindow *quickWindow = m_quickWidget ? m_quickWidget->quickWindow() : nullptr;
                for (const QPointer<QWindow> &window : std::as_const(m_windowsToReattach)) {
                    if (window)
                        window->setTransientParent(quickWindow);
                }
                m_windowsToReattach.clear();
            },
            Qt::QueuedConnection);
    } else if (event->type() == QEvent::Enter && watched == m_quickWidget) {
        auto *enter = static_cast<QEnterEvent *>(event);
        // The quick window starts at the quick widget's corner, so the local position is also the
        // scene position. With the panel at (200, 50) in its top-level window and the cursor at
        // (10, 10) in the panel, the scene position sent is (10, 10), not (210, 60).
        QEnterEvent forwarded(enter->position(), enter->position(), enter->globalPosition(),
                              QPointingDevice::primaryPointingDevice());
        const bool handled = QCoreApplication::sendEvent(m_quickWidget->quickWindow(), &forwarded);
        event->setAccepted(forwarded.isAccepted());
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ZizIdozivez
