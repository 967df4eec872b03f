#pragma once

#include <QPointer>
#include <QString>
#include <QStringView>

#include <memory>

class QAction;
class QTemporaryDir;
class QWidget;

namespace ADS {

class DockManager;
class DockWidget;

// What the main window asks of the docking system: it owns the dock manager,
// the session copy of the workspace presets and the minimum-size mode of new
// dock widgets.
class DockManagerAdapter
{
public:
    explicit DockManagerAdapter(DockManager *dockManager);
    virtual ~DockManagerAdapter();

    DockManagerAdapter(const DockManagerAdapter &) = delete;
    DockManagerAdapter &operator=(const DockManagerAdapter &) = delete;

    // Throws std::runtime_error for an id that is taken.
    virtual DockWidget *createDockWidget(QWidget *content, const QString &id, const QString &title);
    // The same, but in no area until the first layout is restored (see
    // DockManager::addUnplacedDockWidget).
    virtual DockWidget *createUnplacedDockWidget(QWidget *content, const QString &id, const QString &title);
    virtual void hideFloatingWidgets();
    virtual bool hasDockWidget(const QString &id) const;
    virtual void initialize();
    virtual void switchWorkspace(const QString &fileName);
    virtual bool isOpen(DockWidget *dockWidget) const;
    virtual void open(DockWidget *dockWidget);
    virtual void showNormal(DockWidget *dockWidget);
    virtual void showFullScreen(DockWidget *dockWidget);
    virtual void focus(DockWidget *dockWidget);
    virtual void removeDockWidget(DockWidget *dockWidget);
    virtual void close(DockWidget *dockWidget);
    virtual void setSingleWidgetTitleBar(DockWidget *dockWidget);
    virtual void setToggleViewAction(DockWidget *dockWidget, QAction *action);
    virtual QAction *toggleViewAction(DockWidget *dockWidget) const;
    virtual void bindSplitterAction(QAction *action, QStringView splitterName);

    // Copies the presets into a session directory of their own and gives
    // that to the manager; falls back to the presets, which are then never
    // written.
    void setUpWorkspaceSession(const QString &presetDirectory);
    void saveCurrentWorkspace();
    QString sessionDirectory() const;

    // 3 takes the content's minimum size, 0 a fixed one.
    void setMinimumSizeHintMode(int mode);
    int minimumSizeHintMode() const;

    DockManager *dockManager() const;

private:
    DockWidget *makeDockWidget(QWidget *content, const QString &id, const QString &title);

    QPointer<DockManager> m_dockManager;
    std::unique_ptr<QTemporaryDir> m_session;
    bool m_sessionValid = false;
    int m_minimumSizeHintMode = 0;
};

} // namespace ADS
