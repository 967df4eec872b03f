#pragma once

#include <QFrame>

class QAction;
class QScrollArea;

namespace ADS {

class AutoHideDockContainer;
class AutoHideTab;
class DockAreaWidget;
class DockContainerWidget;
class DockManager;
class DockWidgetTab;
struct DockWidgetPrivate;

// One panel of the docking layout: a frame around its content widget, with
// the tab that stands for it in a dock area.
class DockWidget : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool focused READ isFocused WRITE setFocused NOTIFY focusedChanged)

public:
    enum DockWidgetFeature {
        Closable = 0x1,
        Movable = 0x2,
        Floatable = 0x4,
        DeleteOnClose = 0x8,
        OwnerHandlesClose = 0x10,
        Focusable = 0x20,
        ClosesWithArea = 0x40,
        WithoutTab = 0x80,
        DeleteContentOnClose = 0x100,
        Pinnable = 0x200,
        DefaultDockWidgetFeatures = 0x227,
        AllDockWidgetFeatures = 0x23F,
        NoDockWidgetFeatures = 0,
    };
    Q_DECLARE_FLAGS(DockWidgetFeatures, DockWidgetFeature)

    // Insert modes of setWidget: 2 never wraps the content in a scroll area.
    enum InsertMode { AutoScrollArea = 0, ForceScrollArea = 1, ForceNoScrollArea = 2 };

    enum MinimumSizeHintMode {
        MinimumSizeHintFixed = 0,
        MinimumSizeHintFromContent = 1,
        MinimumSizeHintFromDockWidget = 2,
        MinimumSizeHintFromContentMinimumSize = 3,
    };

    explicit DockWidget(const QString &title, QWidget *parent = nullptr);
    ~DockWidget() override;

    void setWidget(QWidget *widget, int insertMode = AutoScrollArea);
    QWidget *widget() const;
    DockWidgetTab *tabWidget() const;

    DockWidgetFeatures features() const;
    void setFeatures(DockWidgetFeatures features);
    void setFeature(DockWidgetFeature flag, bool on);

    QAction *toggleViewAction() const;
    void setToggleViewAction(QAction *action);

    void toggleView(bool open = true);
    bool closeDockWidgetInternal(bool forceClose = false);
    void requestCloseDockWidget();
    void deleteDockWidget();

    bool isClosed() const;
    bool isFloating() const;
    DockAreaWidget *dockAreaWidget() const;
    DockContainerWidget *dockContainer() const;
    DockManager *dockManager() const;
    void setDockManager(DockManager *dockManager);

    bool isFocused() const;
    void setFocused(bool focused);

    int minimumSizeHintMode() const;
    void setMinimumSizeHintMode(int mode);
    QSize minimumSizeHint() const override;

    void updateTopLevelState(bool floating);

    // The side tab and panel while the dock widget is pinned to a side bar.
    AutoHideTab *sideTabWidget() const;
    void setSideTabWidget(AutoHideTab *tab);
    AutoHideDockContainer *autoHideDockContainer() const;
    virtual QList<QAction *> titleBarActions() const;

signals:
    void viewToggled(bool open);
    void closed();
    void titleChanged(const QString &title);
    void topLevelChanged(bool topLevel);
    void closeRequested();
    void visibilityChanged(bool visible);
    void featuresChanged(ADS::DockWidget::DockWidgetFeatures features);
    void focusedChanged();

protected:
    bool event(QEvent *event) override;

private:
    friend class AutoHideDockContainer;
    friend class DockAreaWidget;
    friend class DockContainerWidget;
    friend class DockManager;
    friend class DockManagerAdapter;

    void setDockArea(DockAreaWidget *area);
    void setClosedState(bool closed);
    void toggleViewInternal(bool open);

    DockWidgetPrivate *d;
};

// Lets the dock widget's area refresh its title bar, then tells the
// dock widget whether it is the only one of a floating window.
void emitTopLevelChanged(DockWidget *dockWidget, bool floating);

} // namespace ADS

Q_DECLARE_OPERATORS_FOR_FLAGS(ADS::DockWidget::DockWidgetFeatures)
