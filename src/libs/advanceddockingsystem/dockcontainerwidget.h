/*
 * Declares the widget that owns one docking layout and moves dock widgets and areas around inside
 * it. DockManager is itself such a container, and a floating window carries another, so both kinds
 * share the placing, dropping and state code declared here. DockManager saves and restores its
 * containers one after another, handing each the same XML stream. The private members are open to
 * the five friend classes, which take part in the same layout changes.
 */
#pragma once

#include "ads_globals.h"
#include "dockwidget.h"

#include <QFrame>

class QXmlStreamWriter;

namespace ADS {

class AutoHideDockContainer;
class AutoHideSideBar;
class DockAreaWidget;
class DockManager;
class DockSplitter;
class DockingStateReader;
class FloatingDockContainer;
struct DockContainerWidgetPrivate;

// One docking layout: a tree of dock splitters whose leaves are dock areas.
class DockContainerWidget : public QFrame
{
    Q_OBJECT

public:
    DockContainerWidget(DockManager *dockManager, QWidget *parent = nullptr);
    ~DockContainerWidget() override;

    // DockManager overrides this to return 0, the smallest value of the type, so no container can
    // report a place below the main one.
    virtual unsigned int stackOrder() const;
    bool isStackedAbove(DockContainerWidget *other) const;
    QSize minimumSizeHint() const override;

    // DockManager::addDockWidget hands the returned area on to its caller. Dock widgets added
    // without a place come through here later with NoArea.
    DockAreaWidget *placeDockWidget(DockWidgetArea area, DockWidget *dockWidget);
    void removeDockArea(DockAreaWidget *area);

    DockManager *dockManager() const;
    DockSplitter *rootSplitter() const;
    QList<DockAreaWidget *> dockAreas() const;
    int dockAreaCount() const;
    DockAreaWidget *dockAreaAt(int index) const;
    DockAreaWidget *dockAreaAtGlobalPos(const QPoint &globalPos) const;
    // The order matters to DockFocusController: when the focused area closes, the first entry is
    // the one whose current dock widget takes the focus.
    QList<DockAreaWidget *> shownDockAreas() const;
    int shownDockAreaCount() const;
    QList<DockWidget *> shownDockWidgets() const;
    QList<DockWidget *> allDockWidgets() const;
    DockAreaWidget *soleDockArea() const;
    // DockManager tests the result for null after a restore: a sole dock widget is marked as top
    // level, otherwise those in the container's areas are marked as not.
    DockWidget *soleDockWidget() const;
    bool hasSoleDockWidget() const;
    DockWidget::DockWidgetFeatures commonFeatures() const;
    bool isInFloatingWidget() const;
    // Callers test the result for null, which DockFocusController takes to mean that no floating
    // title bar needs the highlight.
    FloatingDockContainer *floatingWidget() const;
    QRect layoutContentRect() const;

    // Drops: the whole content of a floating window, or one dragged dock
    // widget or dock area.
    void dropFloatingWidget(FloatingDockContainer *floatingWidget, const QPoint &targetPos);
    void dropContent(QWidget *widget, DockWidgetArea area, DockAreaWidget *targetArea, int tabIndex);

    // Auto-hide: the side bars made for this container and their panels.
    AutoHideSideBar *sideBarAt(SideBarLocation location) const;
    QList<AutoHideDockContainer *> autoHideWidgets() const;
    void registerAutoHideContainer(AutoHideDockContainer *container);
    void unregisterAutoHideContainer(AutoHideDockContainer *container);

    void saveState(QXmlStreamWriter &stream) const;
    // DockManager runs this with testing set for the whole document first, calling it on its own
    // container for each container element, and only then again to apply the layout.
    bool restoreState(DockingStateReader &stream, bool testing);

signals:
    void autoHideWidgetCreated(ADS::AutoHideDockContainer *autoHideWidget);
    void dockAreasAdded();
    void dockAreasRemoved();
    void dockAreaViewToggled(ADS::DockAreaWidget *dockArea, bool open);

protected:
    bool event(QEvent *event) override;
    void ensureRootSplitter();

private:
    friend class DockManager;
    friend class DockAreaWidget;
    friend class FloatingDockContainer;
    friend class AutoHideSideBar;
    friend class AutoHideDockContainer;

    void setSideBar(SideBarLocation location, AutoHideSideBar *sideBar);
    void dropIntoArea(FloatingDockContainer *floatingWidget, DockAreaWidget *targetArea, DockWidgetArea area);
    void dropAtContainerEdge(FloatingDockContainer *floatingWidget, DockWidgetArea area);
    void moveIntoAreaTabs(QWidget *widget, DockAreaWidget *targetArea, int tabIndex);
    void moveBesideArea(QWidget *widget, DockAreaWidget *targetArea, DockWidgetArea area);
    bool moveToContainerEdge(QWidget *widget, DockWidgetArea area);

    void placeDockArea(DockAreaWidget *area, DockWidgetArea where);
    void adoptDockAreas(const QList<DockAreaWidget *> &areas);
    void appendRestoredArea(DockAreaWidget *area);
    void refreshStretchFactors(DockSplitter *splitter);
    void finishAreaRemoval();
    void refreshSoleDockArea();
    void handleAreaViewToggled(DockAreaWidget *area, bool open);
    void saveChildNodes(QXmlStreamWriter &stream, QWidget *widget) const;
    // The reader is passed by reference, so the nested calls share one read position and one set
    // of dock widget names.
    bool restoreSplitter(DockingStateReader &stream, QWidget *&created, bool testing);
    bool restoreDockArea(DockingStateReader &stream, QWidget *&created, bool testing);
    void discardFailedNode(QWidget *node);

    DockContainerWidgetPrivate *d;
};

DockContainerWidget *enclosingContainer(QWidget *widget);

} // namespace ADS
