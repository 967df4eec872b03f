/*
 * Puts a QML tab bar in place of the built-in one in dock areas that ask for it, and keeps both
 * sides on the same tab. A controller holds the titles and the index that QML reads, and a bridge,
 * stored in the backend under the area's address, carries index changes both ways.
 * installQuickTabBars() walks the areas, skips those that already have a live bar, and sets the
 * tab feature of the dock widgets in the remaining ones.
 */
#include "tabbarbridge.h"

#include "tilebackend.h"

#include <advanceddockingsystem/dockareatabbar.h>
#include <advanceddockingsystem/dockareatitlebar.h>
#include <advanceddockingsystem/dockareawidget.h>
#include <advanceddockingsystem/dockmanager.h>
#include <advanceddockingsystem/dockwidget.h>
#include <advanceddockingsystem/dockwidgettab.h>
#include <zizidozivezbase/zizidozivezquickwidget.h>

#include <QBoxLayout>

namespace TileManagement {

TabGroupHeaderController::TabGroupHeaderController(QObject *parent)
    : QObject(parent)
{}

void TabGroupHeaderController::setCurrentIndex(int index)
{
    // This check ends the round trip between bar and area: a new index goes to the area, comes
    // back through currentChanged and syncControllerIndex(), and stops here because it is already
    // stored.
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

void TabGroupHeaderController::appendTabTitle(const QString &title)
{
    m_tabTitles.append(title);
    emit tabTitlesChanged();
}

QuickTabBarBridge::QuickTabBarBridge(ADS::DockAreaWidget *area, TabGroupHeaderController *controller)
    : m_area(area)
    , m_controller(controller)
{}

QuickTabBarBridge::~QuickTabBarBridge()
{
    // The title bar's layout may have given the widget a parent that deleted it first; the
    // QPointer is null then and the delete does nothing.
    delete m_quickWidget.data();
}

void QuickTabBarBridge::syncAreaIndex()
{
    if (m_area && m_controller)
        m_area->setCurrentIndex(m_controller->currentIndex());
}

void QuickTabBarBridge::syncControllerIndex(int index)
{
    if (m_controller)
        m_controller->setCurrentIndex(index);
}

void QuickTabBarBridge::setQuickWidget(QWidget *widget)
{
    if (m_quickWidget != widget)
        delete m_quickWidget.data();
    m_quickWidget = widget;
}

namespace {

void installBar(TileBackend &backend, ADS::DockAreaWidget *area)
{
    auto &bridges = backend.tabBarBridges();
    // A bridge whose quick widget has been destroyed does not count, so the area gets a new bar.
    if (QuickTabBarBridge *existing = bridges.value(area); existing && existing->quickWidget())
        return;

    auto quickWidget = new ZizIdozivez::ZizIdozivezQuickWidget;
    quickWidget->setObjectName("TabBarBridgeQuickWidget");
    quickWidget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    quickWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QVariant height = area->property("quickTabBarHeight");
    quickWidget->setFixedHeight(height.isValid() ? height.toInt() : 32);

    // As a child of the quick widget the controller dies with it, which is why the bridge holds it
    // in a QPointer.
    auto controller = new TabGroupHeaderController(quickWidget);
    for (ADS::DockWidget *dockWidget : area->dockWidgetList())
        controller->appendTabTitle(dockWidget->windowTitle());
    // Set before the connections below, so the starting index is not sent back to the area it came
    // from.
    controller->setCurrentIndex(area->currentIndex());

    auto bridge = new QuickTabBarBridge(area, controller);
    QObject::connect(controller, &TabGroupHeaderController::currentIndexChanged, bridge,
                     &QuickTabBarBridge::syncAreaIndex);
    QObject::connect(area, &ADS::DockAreaWidget::currentChanged, bridge, &QuickTabBarBridge::syncControllerIndex);

    quickWidget->setInitialProperties({{"controller", QVariant::fromValue<QObject *>(controller)}});
    quickWidget->prepareEngine();
    quickWidget->loadFromModule("TileManagement", "TabGroupBar");

    if (ADS::DockAreaTitleBar *titleBar = area->titleBar()) {
        if (titleBar->tabBar())
            titleBar->tabBar()->hide();
        if (auto layout = qobject_cast<QBoxLayout *>(titleBar->layout())) {
            layout->insertWidget(0, quickWidget);
            layout->setStretchFactor(quickWidget, 1);
        } else if (titleBar->layout()) {
            titleBar->layout()->addWidget(quickWidget);
        }
    }

    bridge->setQuickWidget(quickWidget);
    // A destroyed area may have left its address to this one.
    delete bridges.value(area);
    bridges.insert(area, bridge);
}

} // namespace

void installQuickTabBars(TileBackend &backend)
{
    ADS::DockManager *manager = backend.dockManager();
    if (!manager)
        return;
    for (int i = 0; i < manager->dockAreaCount(); ++i) {
        ADS::DockAreaWidget *area = manager->dockAreaAt(i);
        if (!area)
            continue;
        const int count = area->dockWidgetCount();
        if (count > 1 && area->property("useQuickTabBar").toBool()) {
            installBar(backend, area);
            continue;
        }
        for (ADS::DockWidget *dockWidget : area->dockWidgetList()) {
            // A lone dock widget loses its tab; with two or more in an area without a QML bar the
            // feature is cleared again.
            dockWidget->setFeature(ADS::DockWidget::WithoutTab, count <= 1);
            if (!dockWidget->isClosed() && dockWidget->tabWidget())
                dockWidget->tabWidget()->show();
        }
    }
}

} // namespace TileManagement
