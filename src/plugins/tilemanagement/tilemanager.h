/*
 * Declares the tile manager, the handle it gives out for a registered panel and the interface
 * through which others hear of mode changes. Tile and TileManager both keep a plain pointer to the
 * same TileBackend, which has to outlive them because a tile calls it while being destroyed.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QAction;
QT_END_NAMESPACE

namespace ADS {
class DockWidget;
}

namespace TileManagement {

class TileBackend;

// Modes travel as plain int, so setMode() also accepts values that have no enumerator here.
enum Mode : int { WelcomeMode = 0, DesignMode = 1 };

class TileManagerObserver
{
public:
    virtual ~TileManagerObserver() = default;
    virtual void modeChanged(int mode) = 0;
};

// A registered panel; destroying it takes the panel out of the window.
class Tile
{
public:
    Tile(TileBackend *backend, QString uniqueId, int kind);
    ~Tile();

    Tile(const Tile &) = delete;
    Tile &operator=(const Tile &) = delete;

    QString uniqueId() const { return m_uniqueId; }
    int kind() const { return m_kind; }
    QWidget *widget() const { return m_widget; }
    ADS::DockWidget *dockWidget() const;
    // Shows and hides the tile; owned by its dock widget.
    QAction *toggleViewAction() const;

private:
    // registerTile() fills in the two pointers after construction.
    friend class TileManager;

    TileBackend *m_backend;
    QString m_uniqueId;
    int m_kind;
    // Becomes null by itself when the docking system deletes the dock widget first.
    QPointer<ADS::DockWidget> m_dockWidget;
    QPointer<QWidget> m_widget;
};

class TileManager
{
public:
    explicit TileManager(TileBackend *backend);
    ~TileManager();

    TileManager(const TileManager &) = delete;
    TileManager &operator=(const TileManager &) = delete;

    void setMode(int mode);
    int mode() const { return m_mode; }
    void initializeWorkspaces();

    void addObserver(TileManagerObserver *observer);
    void removeObserver(TileManagerObserver *observer);

    // Throws std::invalid_argument or std::runtime_error; see the texts.
    std::unique_ptr<Tile> registerTile(QPointer<QWidget> &&widget, const QString &uniqueId,
                                       const QString &title, int kind);

    // Created and deleted by the manager; holders elsewhere should expect them to vanish with it.
    QAction *const leftPanelAction;
    QAction *const rightPanelAction;

private:
    TileBackend *m_backend;
    int m_mode = WelcomeMode;
    // Not owned; an observer must remove itself before it is destroyed.
    QList<TileManagerObserver *> m_observers;
};

} // namespace TileManagement
