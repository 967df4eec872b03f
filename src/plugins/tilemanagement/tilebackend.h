#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringView>

#include <memory>

QT_BEGIN_NAMESPACE
class QAction;
class QWidget;
QT_END_NAMESPACE

namespace ADS {
class DockAreaWidget;
class DockManager;
class DockManagerAdapter;
class DockWidget;
} // namespace ADS

namespace TileManagement {

class QuickTabBarBridge;

// How the tile manager drives the docking system: tiles are dock widgets,
// modes are workspaces and the panel actions open and close named splitters.
class TileBackend
{
public:
    explicit TileBackend(ADS::DockManager *dockManager);
    virtual ~TileBackend();

    TileBackend(const TileBackend &) = delete;
    TileBackend &operator=(const TileBackend &) = delete;

    virtual ADS::DockWidget *createTile(QWidget *widget, const QString &uniqueId, const QString &title);
    virtual bool hasTile(const QString &uniqueId) const;
    virtual void initializeWorkspaces();
    virtual void switchWorkspace(const QString &fileName);
    virtual void removeTile(ADS::DockWidget *dockWidget);
    virtual void bindPanelAction(QAction *action, QStringView splitterName);
    virtual QAction *toggleViewAction(ADS::DockWidget *dockWidget) const;

    // Copies the installed presets into a session directory; see the
    // docking adapter for the fallback.
    void setUpWorkspaceSession(const QString &presetDirectory);
    QString sessionDirectory() const;
    void setMinimumSizeHintMode(int mode);
    // Until the workspaces open, new tiles wait outside every area: the first
    // layout would take each tile it does not name out of its area again,
    // and under the dock style sheet every area costs restyling as well.
    void setTilesWaitForTheFirstLayout(bool wait);

    ADS::DockManager *dockManager() const;
    ADS::DockManagerAdapter &adapter() const;

    // The QML tab bars of the dock areas, one per area.
    QHash<ADS::DockAreaWidget *, QuickTabBarBridge *> &tabBarBridges();

private:
    std::unique_ptr<ADS::DockManagerAdapter> m_adapter;
    QHash<ADS::DockAreaWidget *, QuickTabBarBridge *> m_tabBarBridges;
    bool m_tilesWait = false;
};

} // namespace TileManagement
