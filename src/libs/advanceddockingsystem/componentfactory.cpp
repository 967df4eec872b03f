/*
 * Creates the default tabs, tab bars and title bars through virtual methods, each call returning a
 * new object built with the caller's argument. One shared const instance serves every caller of
 * componentFactory(), among them the title bar.
 */
#include "componentfactory.h"

#include "autohidetab.h"
#include "dockareatabbar.h"
#include "dockareatitlebar.h"
#include "dockwidgettab.h"

namespace ADS {

ComponentFactory::~ComponentFactory() = default;

DockWidgetTab *ComponentFactory::createDockWidgetTab(DockWidget *dockWidget) const
{
    return new DockWidgetTab(dockWidget);
}

AutoHideTab *ComponentFactory::createAutoHideTab(QWidget *parent) const
{
    return new AutoHideTab(parent);
}

DockAreaTabBar *ComponentFactory::createDockAreaTabBar(DockAreaWidget *dockArea) const
{
    return new DockAreaTabBar(dockArea);
}

DockAreaTitleBar *ComponentFactory::createDockAreaTitleBar(DockAreaWidget *dockArea) const
{
    return new DockAreaTitleBar(dockArea);
}

namespace {
const ComponentFactory theFactory;
} // namespace

const ComponentFactory *componentFactory()
{
    // Points at a static object, so callers must not delete it.
    return &theFactory;
}

} // namespace ADS
