/*
 * Passes the tile manager's requests on to the docking adapter, which does the actual work. What
 * it adds itself is a flag that decides whether a new tile is placed at once or waits outside the
 * layout, and the ownership of the tab bar bridges.
 */
#include "tilebackend.h"

#include "tabbarbridge.h"

#include <advanceddockingsystem/dockmanager.h>
#include <advanceddockingsystem/dockmanageradapter.h>
#include <advanceddockingsystem/dockwidget.h>

namespace TileManagement {

TileBackend::TileBackend(ADS::DockManager *dockManager)
    : m_adapter(std::make_unique<ADS::DockManagerAdapter>(dockManager))
{}

TileBackend::~TileBackend()
{
    // Runs before the members are destroyed, so the adapter still exists while the bridges go.
    qDeleteAll(m_tabBarBridges);
}

ADS::DockWidget *TileBackend::createTile(QWidget *widget, const QString &uniqueId, const QString &title)
{
    if (m_tilesWait)
        return m_adapter->createUnplacedDockWidget(widget, uniqueId, title);
    return m_adapter->createDockWidget(widget, uniqueId, title);
}

bool TileBackend::hasTile(const QString &uniqueId) const
{
    return m_adapter->hasDockWidget(uniqueId);
}

void TileBackend::initializeWorkspaces()
{
    // Tiles registered later go into the open layout, as they always did.
    m_tilesWait = false;
    // The flag is cleared first, so a tile created while the workspaces open is placed as well.
    m_adapter->initialize();
}

void TileBackend::switchWorkspace(const QString &fileName)
{
    m_adapter->switchWorkspace(fileName);
}

void TileBackend::removeTile(ADS::DockWidget *dockWidget)
{
    // Without a tile or a dock manager there is nothing to take out, and the call does nothing.
    if (dockWidget && m_adapter->dockManager())
        m_adapter->removeDockWidget(dockWidget);
}

void TileBackend::bindPanelAction(QAction *action, QStringView splitterName)
{
    m_adapter->bindSplitterAction(action, splitterName);
}

QAction *TileBackend::toggleViewAction(ADS::DockWidget *dockWidget) const
{
    return dockWidget ? m_adapter->toggleViewAction(dockWidget) : nullptr;
}

void TileBackend::setUpWorkspaceSession(const QString &presetDirectory)
{
    m_adapter->setUpWorkspaceSession(presetDirectory);
}

QString TileBackend::sessionDirectory() const
{
    return m_adapter->sessionDirectory();
}

void TileBackend::setMinimumSizeHintMode(int mode)
{
    m_adapter->setMinimumSizeHintMode(mode);
}

void TileBackend::setTilesWaitForTheFirstLayout(bool wait)
{
    m_tilesWait = wait;
}

ADS::DockManager *TileBackend::dockManager() const
{
    return m_adapter->dockManager();
}

ADS::DockManagerAdapter &TileBackend::adapter() const
{
    return *m_adapter;
}

QHash<ADS::DockAreaWidget *, QuickTabBarBridge *> &TileBackend::tabBarBridges()
{
    // Handed out by reference so that callers can add and remove entries. A bridge deleted
    // elsewhere must leave the hash too, or the destructor deletes it twice.
    return m_tabBarBridges;
}

} // namespace TileManagement
