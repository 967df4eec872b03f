#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QtQml/qqmlregistration.h>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace ADS {
class DockAreaWidget;
}

namespace TileManagement {

class TileBackend;

// The titles and the current tab that a QML tab bar shows for a dock area.
class TabGroupHeaderController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QStringList tabTitles READ tabTitles NOTIFY tabTitlesChanged)

public:
    explicit TabGroupHeaderController(QObject *parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    QStringList tabTitles() const { return m_tabTitles; }
    void appendTabTitle(const QString &title);

signals:
    void currentIndexChanged();
    void tabTitlesChanged();

private:
    int m_currentIndex = 0;
    QStringList m_tabTitles;
};

// Keeps a dock area and its QML tab bar on the same tab; owns the bar's
// quick widget.
class QuickTabBarBridge : public QObject
{
    Q_OBJECT

public:
    QuickTabBarBridge(ADS::DockAreaWidget *area, TabGroupHeaderController *controller);
    ~QuickTabBarBridge() override;

    void syncAreaIndex();
    void syncControllerIndex(int index);
    void setQuickWidget(QWidget *widget);
    QWidget *quickWidget() const { return m_quickWidget; }
    TabGroupHeaderController *controller() const { return m_controller; }

private:
    QPointer<ADS::DockAreaWidget> m_area;
    QPointer<TabGroupHeaderController> m_controller;
    QPointer<QWidget> m_quickWidget;
};

// Runs after every workspace load.
void installQuickTabBars(TileBackend &backend);

} // namespace TileManagement
