/*
 * Declares the tabbed group that sits in the splitters of a DockContainerWidget. Dock widgets are
 * addressed by their index, which counts closed ones too, and one of them at most is current.
 * Inserting, removing and selecting keep tabs, contents and title bar buttons in line, while
 * viewToggled tells the container when the area is shown or hidden through setViewOpen().
 */
#pragma once

#include "ads_globals.h"
#include "dockwidget.h"

#include <QFrame>

class QXmlStreamWriter;

namespace ADS {

class AutoHideDockContainer;
class DockAreaTitleBar;
class DockContainerWidget;
class DockManager;
class DockSplitter;
struct DockAreaWidgetPrivate;

// A group of tabbed dock widgets: a title bar with a tab per dock widget and,
// below it, the content of the current one.
class DockAreaWidget : public QFrame
{
    Q_OBJECT

public:
    DockAreaWidget(DockManager *dockManager, DockContainerWidget *parent);
    ~DockAreaWidget() override;

    DockManager *dockManager() const;
    DockAreaTitleBar *titleBar() const;
    DockContainerWidget *dockContainer() const;
    DockSplitter *parentSplitter() const;

    // A negative or too large index appends; activate also marks the dock widget open.
    void insertDockWidgetAt(int index, DockWidget *dockWidget, bool activate = true);
    void appendDockWidget(DockWidget *dockWidget);
    // May schedule this area, and an emptied floating window, for deletion, so do not keep
    // pointers to them across the call.
    void removeDockWidget(DockWidget *dockWidget);

    int dockWidgetCount() const;
    DockWidget *dockWidgetAt(int index) const;
    QList<DockWidget *> dockWidgetList() const;
    QList<DockWidget *> openDockWidgetList() const;
    int openDockWidgetCount() const;
    int currentIndex() const;
    DockWidget *currentDockWidget() const;
    void setCurrentIndex(int index);
    void selectDockWidget(DockWidget *dockWidget);
    void selectDockWidgetNow(DockWidget *dockWidget);
    // Returns null if no other dock widget is open.
    DockWidget *pickSuccessor(DockWidget *leaving) const;
    void reorderDockWidget(int from, int to);
    void onTabCloseRequested(int index);

    DockWidget::DockWidgetFeatures combinedFeatures(BitwiseOperator mode = BitwiseAnd) const;
    DockWidgetAreas allowedAreas() const;
    void setAllowedAreas(DockWidgetAreas areas);
    DockAreaFlags areaFlags() const;
    void setAreaFlags(DockAreaFlags flags);
    void setAreaFlag(DockAreaFlag flag, bool on);
    bool holdsOnlyCentralWidget() const;
    void setViewOpen(bool open);
    void closeGroup();
    void closeOtherGroups();
    void refreshTitleBarVisibility();
    void refreshButtonVisibility(bool isSoleArea);
    void hideWhenNothingOpen();
    bool isAutoHide() const;
    AutoHideDockContainer *autoHideDockContainer() const;
    void setAutoHideDockContainer(AutoHideDockContainer *container);

    void setVisible(bool visible) override;
    QSize minimumSizeHint() const override;

    void saveState(QXmlStreamWriter &stream) const;

signals:
    void tabBarClicked(int indexOf);
    // Sent before the tab and the content change, so currentIndex() still gives the old value;
    // currentChanged follows when both are done.
    void currentChanging(int indexOf);
    void currentChanged(int indexOf);
    void viewToggled(bool open);

private:
    friend class DockContainerWidget;
    friend class DockManager;
    friend class DockWidget;

    // Postponed while the area is hidden.
    void refreshButtonStates();
    // Takes the dock widget out without telling anyone; used when a layout
    // is restored over the old one.
    void releaseDockWidget(DockWidget *dockWidget);

    // Owned by the area and deleted in its destructor.
    DockAreaWidgetPrivate *d;
};

} // namespace ADS
