#include "dockmanageradapter.h"

#include <utils/temporarydirectory.h>

#include "dockcontainerwidget.h"
#include "floatingdockcontainer.h"
#include "floatingwidgettitlebar.h"

#include "ads_globals.h"
#include "dockareawidget.h"
#include "dockmanager.h"
#include "docksplitter.h"
#include "dockwidget.h"

#include <QAction>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>

#include <filesystem>
#include <stdexcept>

namespace ADS {

DockManagerAdapter::DockManagerAdapter(DockManager *dockManager)
    : m_dockManager(dockManager)
{}

DockManagerAdapter::~DockManagerAdapter()
{
    if (m_dockManager)
        m_dockManager->deleteLater();
}

DockManager *DockManagerAdapter::dockManager() const
{
    return m_dockManager;
}

void DockManagerAdapter::setMinimumSizeHintMode(int mode)
{
    m_minimumSizeHintMode = mode;
}

int DockManagerAdapter::minimumSizeHintMode() const
{
    return m_minimumSizeHintMode;
}

DockWidget *DockManagerAdapter::createDockWidget(QWidget *content, const QString &id, const QString &title)
{
    DockWidget *dockWidget = makeDockWidget(content, id, title);
    m_dockManager->addDockWidget(NoArea, dockWidget);
    return dockWidget;
}

DockWidget *DockManagerAdapter::createUnplacedDockWidget(QWidget *content, const QString &id, const QString &title)
{
    DockWidget *dockWidget = makeDockWidget(content, id, title);
    m_dockManager->addUnplacedDockWidget(dockWidget);
    return dockWidget;
}

DockWidget *DockManagerAdapter::makeDockWidget(QWidget *content, const QString &id, const QString &title)
{
    if (m_dockManager->findDockWidget(id))
        throw std::runtime_error("Duplicate dock widget id: " + id.toStdString());
    if (content->minimumWidth() < 1 || content->minimumHeight() < 1)
        content->setMinimumSize(content->minimumSize().expandedTo(QSize(60, 60)));

    auto dockWidget = new DockWidget(id);
    dockWidget->setWidget(content, DockWidget::ForceNoScrollArea);
    dockWidget->setWindowTitle(title);
    dockWidget->setMinimumSizeHintMode(m_minimumSizeHintMode);
    dockWidget->setFeature(DockWidget::Closable, false);
    dockWidget->setFeature(DockWidget::Movable, false);
    dockWidget->setFeature(DockWidget::Floatable, false);
    dockWidget->setFeature(DockWidget::WithoutTab, true);
    content->setObjectName(id);
    return dockWidget;
}

void DockManagerAdapter::hideFloatingWidgets()
{
    if (!m_dockManager)
        return;
    for (FloatingDockContainer *floatingWidget : m_dockManager->floatingWidgets())
        floatingWidget->hide();
}

bool DockManagerAdapter::hasDockWidget(const QString &id) const
{
    return m_dockManager && m_dockManager->findDockWidget(id);
}

void DockManagerAdapter::initialize()
{
    m_dockManager->initialize();
    m_dockManager->placeUnplacedDockWidgets();
}

void DockManagerAdapter::switchWorkspace(const QString &fileName)
{
    saveCurrentWorkspace();
    (void) m_dockManager->openWorkspace(fileName);
}

bool DockManagerAdapter::isOpen(DockWidget *dockWidget) const
{
    return !dockWidget->isClosed();
}

void DockManagerAdapter::open(DockWidget *dockWidget)
{
    dockWidget->toggleView(true);
}

void DockManagerAdapter::showNormal(DockWidget *dockWidget)
{
    if (dockWidget->isFloating()) {
        FloatingDockContainer *floating = dockWidget->dockContainer()->floatingWidget();
        if (floating && floating->isMaximized()) {
            floating->showNormal();
            floating->titleBar()->setMaximizedIcon(false);
        }
        return;
    }
    dockWidget->showNormal();
}

void DockManagerAdapter::showFullScreen(DockWidget *dockWidget)
{
    if (dockWidget->isFloating()) {
        if (FloatingDockContainer *floating = dockWidget->dockContainer()->floatingWidget())
            floating->showFullScreen();
        return;
    }
    dockWidget->showFullScreen();
}

void DockManagerAdapter::focus(DockWidget *dockWidget)
{
    dockWidget->setFocus(Qt::OtherFocusReason);
}

void DockManagerAdapter::removeDockWidget(DockWidget *dockWidget)
{
    m_dockManager->removeDockWidget(dockWidget);
    dockWidget->setClosedState(true);
    dockWidget->deleteLater();
}

void DockManagerAdapter::close(DockWidget *dockWidget)
{
    dockWidget->closeDockWidgetInternal(true);
}

void DockManagerAdapter::setSingleWidgetTitleBar(DockWidget *dockWidget)
{
    if (DockAreaWidget *area = dockWidget->dockAreaWidget()) {
        area->setAreaFlag(HideTitleBarForSingleWidget, false);
        area->setAreaFlag(HideTitleBarForSingleWidget, true);
    }
}

void DockManagerAdapter::setToggleViewAction(DockWidget *dockWidget, QAction *action)
{
    dockWidget->setToggleViewAction(action);
}

QAction *DockManagerAdapter::toggleViewAction(DockWidget *dockWidget) const
{
    return dockWidget->toggleViewAction();
}

void DockManagerAdapter::bindSplitterAction(QAction *action, QStringView splitterName)
{
    ADS::bindSplitterAction(m_dockManager, action, splitterName);
}

void DockManagerAdapter::setUpWorkspaceSession(const QString &presetDirectory)
{
    // Below the program's own temporary folder, which the next start removes
    // when the program was killed.
    auto session = std::make_unique<QTemporaryDir>(Utils::TemporaryDirectory::folderPath()
                                                  + QStringLiteral("/workspaces-XXXXXX"));
    bool filled = session->isValid();
    if (filled) {
        // Only regular files whose extension is exactly ".wrk"; a directory
        // or "X.WRK" is not a workspace.
        namespace fs = std::filesystem;
        std::error_code error;
        fs::directory_iterator entries(presetDirectory.toStdString(), error);
        if (error)
            filled = false;
        const fs::path target = session->path().toStdString();
        for (; filled && entries != fs::directory_iterator(); entries.increment(error)) {
            const fs::directory_entry &entry = *entries;
            std::error_code statusError;
            if (!entry.is_regular_file(statusError) || entry.path().extension() != ".wrk")
                continue;
            fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing,
                          statusError);
            if (statusError)
                filled = false;
        }
        if (error)
            filled = false;
    }
    if (!filled) {
        qWarning() << "Cannot create a workspace session, layout changes will not be kept.";
        m_session.reset();
        m_sessionValid = false;
        m_dockManager->setWorkspaceDirectory(presetDirectory);
        return;
    }
    m_session = std::move(session);
    m_sessionValid = true;
    m_dockManager->setWorkspaceDirectory(m_session->path());
}

QString DockManagerAdapter::sessionDirectory() const
{
    return m_session ? m_session->path() : QString();
}

void DockManagerAdapter::saveCurrentWorkspace()
{
    if (!m_dockManager || !m_session || !m_sessionValid)
        return;
    const Workspace workspace = m_dockManager->activeWorkspace();
    if (workspace.filePath().isEmpty() || !workspace.exists())
        return;
    qCInfo(adsLog) << "Save state" << workspace.fileName();
    const QByteArray state = m_dockManager->saveState();
    if (!isStorableLayout(state))
        return;

    const QString fileName = workspace.fileName();
    if (!QDir(m_session->path()).exists()) {
        qWarning() << "Cannot save workspace" << fileName;
        return;
    }
    QSaveFile file(QDir(m_session->path()).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "Cannot open" << fileName << "for writing:" << file.errorString();
        qWarning() << "Cannot save workspace" << fileName;
        return;
    }
    file.write(state);
    if (!file.commit()) {
        qWarning() << "Cannot write" << fileName << ":" << file.errorString();
        qWarning() << "Cannot save workspace" << fileName;
    }
}

} // namespace ADS
