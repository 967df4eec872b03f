#pragma once

#include <QObject>

class QWindow;

namespace ADS {

class DockAreaWidget;
class DockManager;
class DockWidget;
class DockWidgetTab;
struct DockFocusControllerPrivate;

// Decides which dock widget has the docking focus and marks it, its tab and
// its area with the dynamic property "focused".
class DockFocusController : public QObject
{
    Q_OBJECT

public:
    explicit DockFocusController(DockManager *dockManager);
    ~DockFocusController() override;

    void onApplicationFocusChanged(QWidget *old, QWidget *now);
    void onFocusWindowChanged(QWindow *window);
    void onFocusedDockAreaViewToggled(bool open);
    void onStateRestored();
    void setDockWidgetTabFocused(DockWidgetTab *tab);
    void setTabPressed(bool pressed);
    void notifyWidgetOrAreaRelocation(QWidget *relocated);
    void updateDockWidgetFocus(DockWidget *dockWidget);

    DockWidget *focusedDockWidget() const;

private:
    DockFocusControllerPrivate *d;
};

void updateDockWidgetFocusStyle(DockWidget *dockWidget, bool focused);
void updateDockAreaFocusStyle(DockAreaWidget *area, bool focused);

} // namespace ADS
