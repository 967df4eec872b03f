#pragma once

#include "ads_globals.h"
#include "dockcontainerwidget.h"
#include "workspace.h"

#include <QByteArray>

#include <expected>
#include <optional>

namespace ADS {

class DockFocusController;
class DockOverlay;
class DockWidget;
class FloatingDockContainer;
struct DockManagerPrivate;

using OperationResult = std::expected<void, QString>;

// The root of the docking system: the main container, the registry of dock
// widgets by id, and the keeper of workspaces and of layout state.
class DockManager : public DockContainerWidget
{
    Q_OBJECT

public:
    explicit DockManager(QWidget *parent = nullptr);
    ~DockManager() override;

    static ConfigFlags configFlags();
    static void setConfigFlags(ConfigFlags flags);
    static void setConfigFlag(ConfigFlag flag, bool on = true);
    static bool testConfigFlag(ConfigFlag flag);
    static IconProvider &iconProvider();
    static QString floatingContainersTitle();

    DockWidget *findDockWidget(const QString &objectName) const;
    QList<DockWidget *> dockWidgets() const;
    DockAreaWidget *addDockWidget(DockWidgetArea area, DockWidget *dockWidget);
    // Registered, but out of every area until a layout is restored: for dock
    // widgets added before the first layout opens, which would take them out
    // of their areas again. placeUnplacedDockWidgets puts them where
    // addDockWidget would have when no layout could be restored.
    void addUnplacedDockWidget(DockWidget *dockWidget);
    void placeUnplacedDockWidgets();
    void removeDockWidget(DockWidget *dockWidget);

    QList<DockContainerWidget *> dockContainers() const;
    QList<FloatingDockContainer *> floatingWidgets() const;
    DockOverlay *containerOverlay() const;
    DockOverlay *dockAreaOverlay() const;
    DockFocusController *dockFocusController() const;
    bool isRestoringState() const;
    void notifyWidgetOrAreaRelocation(QWidget *relocated);

    unsigned int stackOrder() const override;

    // Workspaces
    void setWorkspaceDirectory(const QString &directory);
    QString workspaceDirectory() const;
    void initialize();
    QList<Workspace> workspaces() const;
    Workspace activeWorkspace() const;
    OperationResult openWorkspace(const QString &fileName);

    // Layout state
    QByteArray saveState() const;
    bool restoreStateFromXml(const QByteArray &state, bool testing);
    // The manager-level restore: check, then restore; the layout stays as it
    // was when the document is refused.
    bool restoreState(const QByteArray &state);

signals:
    void workspaceListChanged();
    void restoringState();
    void stateRestored();
    void openingWorkspace(const QString &fileName);
    void workspaceOpened(const QString &fileName);
    void floatingWidgetCreated(ADS::FloatingDockContainer *floatingWidget);
    void dockAreaCreated(ADS::DockAreaWidget *dockArea);
    void dockWidgetAdded(ADS::DockWidget *dockWidget);
    void dockWidgetAboutToBeRemoved(ADS::DockWidget *dockWidget);
    void dockWidgetRemoved(ADS::DockWidget *dockWidget);
    void focusedDockWidgetChanged(ADS::DockWidget *old, ADS::DockWidget *now);
    void workspaceLoaded(const QString &fileName);
    void workspaceReloaded(const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class DockContainerWidget;
    friend class FloatingDockContainer;
    void registerFloatingWidget(FloatingDockContainer *floatingWidget);
    void removeFloatingWidget(FloatingDockContainer *floatingWidget);
    void registerDockContainer(DockContainerWidget *container);
    void removeDockContainer(DockContainerWidget *container);
    void restoreDockWidgetsOpenState();
    void restoreDockAreasIndices();

    DockManagerPrivate *d;
};

// Workspace documents may be compressed; they never expand past this.
inline constexpr qsizetype MaximumLayoutSize = 16 * 1024 * 1024;

// Plain XML as it is; compressed input expanded, or nothing when it is not
// valid or would expand past MaximumLayoutSize.
std::optional<QByteArray> layoutDocument(const QByteArray &data);

// Whether the layout document parses and names at least one dock widget.
bool isStorableLayout(const QByteArray &state);

} // namespace ADS
