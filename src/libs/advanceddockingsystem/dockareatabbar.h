/*
 * Declares the tab strip of a dock area and the button whose icon shows a tab's state. Callers add
 * and remove tabs by index or pointer and follow changes through the signals.
 */
#pragma once

#include <QScrollArea>
#include <QToolButton>

namespace ADS {

class DockAreaWidget;
class DockWidgetTab;
struct DockAreaTabBarPrivate;

// The row of tabs in a dock area's title bar.
class DockAreaTabBar : public QScrollArea
{
    Q_OBJECT

public:
    explicit DockAreaTabBar(DockAreaWidget *parent);
    ~DockAreaTabBar() override;

    int count() const;
    int currentIndex() const;
    DockWidgetTab *tabAt(int index) const;
    DockWidgetTab *currentTab() const;
    bool isTabShown(int index) const;

    void setCurrentIndex(int index);
    void addTabAt(int index, DockWidgetTab *tab);
    void removeTab(DockWidgetTab *tab);
    void requestTabClose(int index);
    void refreshTabStates();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void currentChanging(int index);
    // Also sent when only the number of the current tab changes, as after an insert to its left.
    void currentChanged(int index);
    void tabBarClicked(int index);
    // A request that a listener has to carry out.
    void tabCloseRequested(int index);
    void tabClosed(int index);
    void tabOpened(int index);
    // Sent after the reorder but before currentIndex() is updated.
    void tabMoved(int from, int to);
    void removingTab(int index);
    // Sent with the tab in place but before currentIndex() is adjusted, so that index may briefly
    // name a neighbor.
    void tabInserted(int index);
    void elidedChanged(bool elided);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void handleTabClicked();
    void handleTabCloseRequested();
    void handleCloseOthersRequested();
    void handleTabMoved(const QPoint &globalPosition);
    int indexOfTab(QWidget *tab) const;

    DockAreaTabBarPrivate *d;
};

// The close button of a dock widget tab: its icon follows the tab's state.
class TabButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TabButton(QWidget *parent = nullptr);

    // Setting either flag does not repaint the button; the caller has to trigger an update.
    bool isActiveTab = false;
    bool hasTabFocus = false;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ADS
