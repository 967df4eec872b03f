/*
 * Declares the title bar of a dock area with its buttons and spacer. The title bar creates the tab
 * bar and buttons itself and gives access to them through getters, while drag state and layout
 * stay in the private struct. Buttons are shown or hidden through TitleBarButton::setVisible,
 * which applies the stored permission.
 */
#pragma once

#include "ads_globals.h"

#include <QFrame>
#include <QPointer>
#include <QToolButton>

class QAction;

namespace ADS {

class AbstractFloatingWidget;
class DockAreaTabBar;
class DockAreaWidget;
class ElidingLabel;
struct DockAreaTitleBarPrivate;

// A title-bar button that shows only where the configuration lets it.
class TitleBarButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TitleBarButton(bool visibleInTitleBar = true, QWidget *parent = nullptr);

    // Virtual in QWidget, so show() passes through this filter too.
    void setVisible(bool visible) override;
    void setVisibleInTitleBar(bool visible);

protected:
    bool event(QEvent *event) override;

private:
    bool m_visibleInTitleBar = true;
    // When set, a disabled button disappears instead of being greyed out.
    bool m_hidesWhenDisabled = false;
};

class SpacerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SpacerWidget(QWidget *parent = nullptr);
    // No space of its own is requested; the expanding size policy does the work.
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }
};

// The strip on top of a dock area: its tab bar, a spacer and the buttons.
class DockAreaTitleBar : public QFrame
{
    Q_OBJECT

public:
    explicit DockAreaTitleBar(DockAreaWidget *dockArea);
    ~DockAreaTitleBar() override;

    DockAreaTabBar *tabBar() const;
    ElidingLabel *captionLabel() const;
    // The button getters return guarded pointers, which turn null once the button is deleted.
    // Check them before use.
    QPointer<TitleBarButton> tabsMenuButton() const;
    QPointer<TitleBarButton> detachButton() const;
    QPointer<TitleBarButton> autoHideButton() const;
    QPointer<TitleBarButton> minimizeButton() const;
    QPointer<TitleBarButton> closeButton() const;

    void setVisible(bool visible) override;
    // Cheap enough to call on each tab change, as the menu itself is rebuilt only when opened.
    void invalidateTabsMenu();
    void rebuildTabsMenu();
    void activateTabFromMenu(QAction *action);
    void handleCurrentTabChanged(int index);
    void rebuildActionButtons();
    void onCloseButtonClicked();
    void detachGroup();
    // Returns the new preview or container. The offset is in title bar coordinates.
    AbstractFloatingWidget *floatArea(const QPoint &offset, eDragState state);
    eDragState dragState() const;
    QString buttonToolTip(TitleBarButtonId id) const;

signals:
    // Sent for clicks on a tab and for choices in the tabs menu.
    void tabBarClicked(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildButtons();

    DockAreaTitleBarPrivate *d;
};

} // namespace ADS
