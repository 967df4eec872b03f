#pragma once

#include "ads_globals.h"

#include <QDockWidget>

class QXmlStreamWriter;

namespace ADS {

class DockAreaWidget;
class DockContainerWidget;
class DockManager;
class DockWidget;
class DockingStateReader;
class FloatingWidgetTitleBar;
struct FloatingDockContainerPrivate;

// What tabs and title bars drive while the mouse drags content around: a
// floating window or a drag preview.
class AbstractFloatingWidget
{
public:
    virtual ~AbstractFloatingWidget();
    virtual void beginFloating(const QPoint &dragStartMousePos, const QSize &size, eDragState dragState,
                               QWidget *mouseEventHandler)
        = 0;
    virtual void followCursor() = 0;
    virtual void finishDragging() = 0;
};

} // namespace ADS

Q_DECLARE_INTERFACE(ADS::AbstractFloatingWidget, "AbstractFloatingWidget")

namespace ADS {

// A top-level window of its own that holds a dock container outside the main
// window, with a title bar of ours instead of the native one.
class FloatingDockContainer : public QDockWidget, public AbstractFloatingWidget
{
    Q_OBJECT
    Q_INTERFACES(ADS::AbstractFloatingWidget)

public:
    explicit FloatingDockContainer(DockManager *dockManager);
    explicit FloatingDockContainer(DockAreaWidget *dockArea);
    explicit FloatingDockContainer(DockWidget *dockWidget);
    ~FloatingDockContainer() override;

    DockContainerWidget *dockContainer() const;
    FloatingWidgetTitleBar *titleBar() const;
    eDragState dragState() const;
    bool isClosable() const;
    bool restoreState(DockingStateReader &stream, bool testing);
    void refreshWindowTitle();
    void toggleMaximized();
    void maximizeWindow();
    void restoreFromMaximized();
    void retireAfterDrop();

    void beginFloating(const QPoint &dragStartMousePos, const QSize &size, eDragState dragState,
                       QWidget *mouseEventHandler) override;
    void followCursor() override;
    void finishDragging() override;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onDockAreasAddedOrRemoved();
    void showTitleOf(DockWidget *dockWidget);
    void setDragState(eDragState state);
    void updateDropOverlays(const QPoint &globalPos);
    void releaseTitleDrag();

    FloatingDockContainerPrivate *d;
};

// The floating window that encloses the widget, if any.
FloatingDockContainer *enclosingFloatingWidget(QWidget *widget);

} // namespace ADS
