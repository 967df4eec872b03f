/*
 * Declares the tab that represents a dock widget in a tab bar. Mouse handlers drive a drag state
 * kept in the private struct, and the signals tell the surrounding widgets what the user asked
 * for.
 */
#pragma once

#include "ads_globals.h"

#include <QFrame>

namespace ADS {

class DockAreaWidget;
class DockWidget;
class ElidingLabel;
class TabButton;
struct DockWidgetTabPrivate;

// The tab of one dock widget in its area's tab bar.
class DockWidgetTab : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool activeTab READ isActiveTab WRITE setActiveTab NOTIFY activeTabChanged)
    Q_PROPERTY(QSize iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)

public:
    explicit DockWidgetTab(DockWidget *dockWidget, QWidget *parent = nullptr);
    ~DockWidgetTab() override;

    DockWidget *dockWidget() const;
    DockAreaWidget *dockAreaWidget() const;
    // The area must be set for reordering and floating to work; without one startFloating refuses.
    void setDockAreaWidget(DockAreaWidget *area);

    bool isActiveTab() const;
    void setActiveTab(bool active);
    QSize iconSize() const;
    void setIconSize(const QSize &size);

    ElidingLabel *titleLabel() const;
    TabButton *closeButton() const;

    // Takes the state as an argument because setActiveTab calls it before storing the new one.
    void updateCloseButtonVisibility(bool active);
    void updateCloseButtonSizePolicy();
    void updateStyle();
    void detachDockWidget();

    void setVisible(bool visible) override;

signals:
    void activeTabChanged();
    void clicked();
    void closeRequested();
    void closeOtherTabsRequested();
    // Sent when a reordering drag ends, with the cursor's screen position.
    void moved(const QPoint &globalPosition);
    void elidedChanged(bool elided);
    void iconSizeChanged();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool startFloating(eDragState state);

    // Owned by the tab and deleted in its destructor.
    DockWidgetTabPrivate *d;
};

} // namespace ADS
