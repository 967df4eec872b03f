#pragma once

#include "ads_globals.h"
#include "dockwidget.h"

#include <QFrame>

class QXmlStreamWriter;

namespace ADS {

class DockAreaWidget;
class DockManager;
class DockSplitter;
class DockingStateReader;
struct DockContainerWidgetPrivate;

// One docking layout: a tree of dock splitters whose leaves are dock areas.
class DockContainerWidget : public QFrame
{
    Q_OBJECT

public:
    DockContainerWidget(DockManager *dockManager, QWidget *parent = nullptr);
    ~DockContainerWidget() override;

    virtual unsigned int stackOrder() const;
    bool isStackedAbove(DockContainerWidget *other) const;
    QSize minimumSizeHint() const override;

    DockAreaWidget *placeDockWidget(DockWidgetArea area, DockWidget *dockWidget);
    void removeDockArea(DockAreaWidget *area);

    DockManager *dockManager() const;
    DockSplitter *rootSplitter() const;
    QList<DockAreaWidget *> dockAreas() const;
    int dockAreaCount() const;
    DockAreaWidget *dockAreaAt(int index) const;
    DockAreaWidget *dockAreaAtGlobalPos(const QPoint &globalPos) const;
    QList<DockAreaWidget *> shownDockAreas() const;
    int shownDockAreaCount() const;
    QList<DockWidget *> shownDockWidgets() const;
    QList<DockWidget *> allDockWidgets() const;
    DockAreaWidget *soleDockArea() const;
    DockWidget *soleDockWidget() const;
    bool hasSoleDockWidget() const;
    DockWidget::DockWidgetFeatures commonFeatures() const;
    bool isInFloatingWidget() const;
    QRect layoutContentRect() const;

    void saveState(QXmlStreamWriter &stream) const;
    bool restoreState(DockingStateReader &stream, bool testing);

signals:
    void dockAreasAdded();
    void dockAreasRemoved();
    void dockAreaViewToggled(ADS::DockAreaWidget *dockArea, bool open);

protected:
    bool event(QEvent *event) override;
    void ensureRootSplitter();

private:
    friend class DockManager;
    friend class DockAreaWidget;

    void placeDockArea(DockAreaWidget *area, DockWidgetArea where);
    void adoptDockAreas(const QList<DockAreaWidget *> &areas);
    void appendRestoredArea(DockAreaWidget *area);
    void refreshStretchFactors(DockSplitter *splitter);
    void finishAreaRemoval();
    void refreshSoleDockArea();
    void handleAreaViewToggled(DockAreaWidget *area, bool open);
    void saveChildNodes(QXmlStreamWriter &stream, QWidget *widget) const;
    bool restoreSplitter(DockingStateReader &stream, QWidget *&created, bool testing);
    bool restoreDockArea(DockingStateReader &stream, QWidget *&created, bool testing);

    DockContainerWidgetPrivate *d;
};

DockContainerWidget *enclosingContainer(QWidget *widget);

} // namespace ADS
