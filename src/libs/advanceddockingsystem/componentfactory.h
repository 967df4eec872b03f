#pragma once

class QWidget;

namespace ADS {

class AutoHideTab;
class DockAreaTabBar;
class DockAreaTitleBar;
class DockAreaWidget;
class DockWidget;
class DockWidgetTab;

// Makes the parts of docking widgets that they do not build themselves.
class ComponentFactory
{
public:
    virtual ~ComponentFactory();
    virtual DockWidgetTab *createDockWidgetTab(DockWidget *dockWidget) const;
    virtual AutoHideTab *createAutoHideTab(QWidget *parent) const;
    virtual DockAreaTabBar *createDockAreaTabBar(DockAreaWidget *dockArea) const;
    virtual DockAreaTitleBar *createDockAreaTitleBar(DockAreaWidget *dockArea) const;
};

const ComponentFactory *componentFactory();

} // namespace ADS
