/*
 * Keeps the window's mode and its registered panels, and leaves the docking work to a TileBackend.
 * A mode change runs in a fixed order: the mode is stored, the workspace switched, the two side
 * panel actions bound to their splitters, and then the observers told, so an observer that asks
 * for the mode already gets the new one. Registering a widget yields a Tile whose destruction
 * takes the dock widget out again.
 */
#include "tilemanager.h"

#include "tilebackend.h"

#include <advanceddockingsystem/dockwidget.h>

#include <QAction>

#include <stdexcept>

namespace TileManagement {

namespace {

QAction *panelAction()
{
    // Starts disabled, since no splitter is bound to it until setMode() runs.
    auto action = new QAction;
    action->setEnabled(false);
    return action;
}

QString workspaceFileName(int mode)
{
    switch (mode) {
    case WelcomeMode:
        return QStringLiteral("WelcomeMode.wrk");
    case DesignMode:
        return QStringLiteral("DesignMode.wrk");
    default:
        return {};
    }
}

} // namespace

Tile::Tile(TileBackend *backend, QString uniqueId, int kind)
    : m_backend(backend)
    , m_uniqueId(std::move(uniqueId))
    , m_kind(kind)
{}

Tile::~Tile()
{
    // The QPointer is null when the dock widget has already been deleted, or when createTile()
    // threw before it was set; the backend is then not called.
    if (m_dockWidget)
        m_backend->removeTile(m_dockWidget);
}

ADS::DockWidget *Tile::dockWidget() const
{
    return m_dockWidget;
}

QAction *Tile::toggleViewAction() const
{
    return m_backend->toggleViewAction(m_dockWidget);
}

TileManager::TileManager(TileBackend *backend)
    : leftPanelAction(panelAction())
    , rightPanelAction(panelAction())
    , m_backend(backend)
{}

TileManager::~TileManager()
{
    delete leftPanelAction;
    delete rightPanelAction;
}

void TileManager::setMode(int mode)
{
    // The manager starts in WelcomeMode, so a first setMode(WelcomeMode) switches nothing and
    // tells no observer.
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_backend->switchWorkspace(workspaceFileName(mode));
    m_backend->bindPanelAction(leftPanelAction, u"leftPanelSplitter");
    m_backend->bindPanelAction(rightPanelAction, u"rightPanelSplitter");
    // A copy: an observer may remove itself while being told.
    const QList<TileManagerObserver *> observers = m_observers;
    for (TileManagerObserver *observer : observers)
        observer->modeChanged(mode);
}

void TileManager::initializeWorkspaces()
{
    m_backend->initializeWorkspaces();
}

void TileManager::addObserver(TileManagerObserver *observer)
{
    m_observers.append(observer);
}

void TileManager::removeObserver(TileManagerObserver *observer)
{
    m_observers.removeAll(observer);
}

std::unique_ptr<Tile> TileManager::registerTile(QPointer<QWidget> &&widget, const QString &uniqueId,
                                                const QString &title, int kind)
{
    if (!widget)
        throw std::invalid_argument("widget must not be null");
    if (m_backend->hasTile(uniqueId))
        throw std::runtime_error("a tile with the given uniqueId already exists");
    if (uniqueId.isEmpty())
        throw std::invalid_argument("uniqueId must not be empty");

    auto tile = std::make_unique<Tile>(m_backend, uniqueId, kind);
    // The widget is handed to the backend before the pointer is moved into the tile.
    tile->m_dockWidget = m_backend->createTile(widget, uniqueId, title);
    tile->m_widget = std::move(widget);
    return tile;
}

} // namespace TileManagement
