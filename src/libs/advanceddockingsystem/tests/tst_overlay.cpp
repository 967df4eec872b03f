// The drop overlays: where they shade, what they report under the cursor and
// how their indicator icons are drawn.
#include "adstestsupport.h"

#include <advanceddockingsystem/dockoverlay.h>

#include <QCursor>
#include <QImage>
#include <QLayout>

using namespace ADS;

namespace {

class OverlayTest : public AdsTest::ManagerTest
{
protected:
    void moveCursorTo(QWidget *widget, QPoint local)
    {
        QCursor::setPos(widget->mapToGlobal(local));
        QCoreApplication::processEvents();
    }

    void moveCursorToIndicator(DockOverlay *overlay, DockWidgetArea area)
    {
        QWidget *indicator = overlay->cross()->indicator(area);
        ASSERT_NE(indicator, nullptr);
        moveCursorTo(indicator, indicator->rect().center());
    }

    DockWidget *tabbed(const QString &name, DockWidgetArea area, DockAreaWidget *into = nullptr)
    {
        auto dock = new DockWidget(name);
        dock->setWidget(new QLabel(name), DockWidget::ForceNoScrollArea);
        if (into)
            into->appendDockWidget(dock);
        else
            m_manager->addDockWidget(area, dock);
        return dock;
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

QColor blend(QColor over, QColor under)
{
    const double a = over.alphaF();
    return QColor(qRound(over.red() * a + under.red() * (1 - a)), qRound(over.green() * a + under.green() * (1 - a)),
                  qRound(over.blue() * a + under.blue() * (1 - a)));
}

bool near(QColor actual, QColor expected, int alpha = 255)
{
    return std::abs(actual.red() - expected.red()) <= 3 && std::abs(actual.green() - expected.green()) <= 3
           && std::abs(actual.blue() - expected.blue()) <= 3 && std::abs(actual.alpha() - alpha) <= 3;
}

} // namespace

TEST_F(OverlayTest, EdgePreviewsTakeAThirdOfAContainerAndHalfAnArea)
{
    m_window->resize(301, 240);
    m_manager->setGeometry(0, 0, 301, 240);
    tabbed("a", RightArea);
    showWindow();
    m_manager->resize(301, 240);
    QCoreApplication::processEvents();

    DockOverlay *container = m_manager->containerOverlay();
    container->setAllowedAreas(AllAreas);
    container->showOverTarget(m_manager);
    ASSERT_EQ(container->width(), 301);
    moveCursorToIndicator(container, RightArea);
    EXPECT_EQ(container->showOverTarget(m_manager), RightArea);
    container->repaint();
    EXPECT_EQ(container->previewRect().left(), 200);
    EXPECT_EQ(container->previewRect().right(), 300);

    DockOverlay *area = m_manager->dockAreaOverlay();
    DockAreaWidget *target = m_manager->dockAreaAt(0);
    target->resize(301, target->height());
    area->setAllowedAreas(AllAreas);
    area->showOverTarget(target);
    moveCursorToIndicator(area, LeftArea);
    EXPECT_EQ(area->showOverTarget(target), LeftArea);
    area->repaint();
    EXPECT_EQ(area->previewRect().left(), 0);
    EXPECT_EQ(area->previewRect().width(), 150);

    // A disabled preview paints nothing and reports nothing.
    area->setPreviewEnabled(false);
    area->repaint();
    EXPECT_TRUE(area->previewRect().isNull());
    EXPECT_EQ(area->shownAreaUnderCursor(), NoArea);
}

TEST_F(OverlayTest, TabIndexFollowsTheCursorOverTheTitleBar)
{
    DockWidget *first = tabbed("one", RightArea);
    DockAreaWidget *target = first->dockAreaWidget();
    tabbed("two", NoArea, target);
    tabbed("three", NoArea, target);
    tabbed("other", RightArea);
    // The shell puts a widget of its own in front of the tab bar.
    auto leading = new QLabel("lead");
    leading->setFixedWidth(30);
    static_cast<QBoxLayout *>(target->titleBar()->layout())->insertWidget(0, leading);
    showWindow();

    DockOverlay *overlay = m_manager->dockAreaOverlay();
    overlay->setAllowedAreas(NoArea);
    overlay->showOverTarget(target);
    for (DockWidgetArea area : overlay->cross()->indicatorAreas())
        EXPECT_FALSE(overlay->cross()->indicator(area)->isVisible()) << area;

    DockAreaTabBar *tabBar = target->titleBar()->tabBar();
    struct Case
    {
        QWidget *widget;
        QPoint point;
        DockWidgetArea area;
        int tabIndex;
    };
    QWidget *lastTab = tabBar->tabAt(2);
    const QList<Case> cases = {
        {leading, leading->rect().center(), CenterArea, 0},
        {tabBar->tabAt(0), tabBar->tabAt(0)->rect().center(), CenterArea, 0},
        {tabBar->tabAt(1), tabBar->tabAt(1)->rect().center(), CenterArea, 1},
        {lastTab, lastTab->rect().center(), CenterArea, 2},
        {lastTab, QPoint(lastTab->width() + 20, lastTab->height() / 2), CenterArea, 3},
        {target, QPoint(target->width() / 2, target->height() - 5), NoArea, NoTabIndex},
    };
    for (const Case &c : cases) {
        moveCursorTo(c.widget, c.point);
        EXPECT_EQ(overlay->areaUnderCursor(), c.area);
        EXPECT_EQ(overlay->tabIndexAtCursor(), c.tabIndex);
    }

    // With the indicators shown the centre one answers as well.
    overlay->setAllowedAreas(AllAreas);
    moveCursorToIndicator(overlay, CenterArea);
    EXPECT_EQ(overlay->areaUnderCursor(), CenterArea);
    EXPECT_EQ(overlay->tabIndexAtCursor(), NoTabIndex);

    tabBar->hide();
    moveCursorTo(target->titleBar(), QPoint(target->titleBar()->width() - 10, 3));
    EXPECT_EQ(overlay->areaUnderCursor(), CenterArea);
    EXPECT_EQ(overlay->tabIndexAtCursor(), AppendTabIndex);

    // An area that forbids the centre takes nothing over its title bar.
    target->setAllowedAreas(OuterAreas);
    overlay->setAllowedAreas(NoArea);
    EXPECT_EQ(overlay->areaUnderCursor(), NoArea);
}

TEST_F(OverlayTest, IconColorTextSetsOnlyRecognisedRolesWithValues)
{
    DockOverlayCross *cross = m_manager->containerOverlay()->cross();
    const QColor arrowDefault = cross->palette().color(QPalette::Active, QPalette::Base);
    cross->setProperty("iconColors", "Frame=#ff0000 Foo=#00ff00 Arrow=");
    EXPECT_EQ(cross->iconColor(DockOverlayCross::Frame), QColor("#ff0000"));
    EXPECT_EQ(cross->iconColor(DockOverlayCross::Arrow), arrowDefault);
    EXPECT_EQ(cross->iconColor(DockOverlayCross::Background), arrowDefault);
    EXPECT_EQ(cross->iconColor(DockOverlayCross::Shadow), QColor(0, 0, 0, 64));
    // The properties are written only.
    EXPECT_TRUE(cross->property("iconColors").toString().isEmpty());
    EXPECT_FALSE(cross->property("iconFrameColor").value<QColor>().isValid());
    // A colour that does not parse falls back to the default.
    cross->setProperty("iconColors", "Frame=nosuchcolour");
    EXPECT_EQ(cross->iconColor(DockOverlayCross::Frame),
              cross->palette().color(QPalette::Active, QPalette::Highlight));
}

TEST_F(OverlayTest, IndicatorIconsShowShadowBaseTintAndTitleStrip)
{
    DockOverlayCross *cross = m_manager->dockAreaOverlay()->cross();
    const QColor frame("#ff0000"), background("#0000ff"), overlay("#00ff00"), arrow("#ffff00");
    cross->setIconColors("Frame=#ff0000 Background=#0000ff Overlay=#00ff00 Arrow=#ffff00 Shadow=#000000");
    QColor tint = overlay;
    tint.setAlpha(64);
    const QColor tinted = blend(tint, background);

    // Pixels named on the 40 x 40 icon: base (6, 6, 28, 28), strip 2.8 high.
    struct Case
    {
        DockOverlay::Mode mode;
        DockWidgetArea area;
        QPoint tintedAt, plainAt, stripAt, arrowAt;
    };
    const QPoint none(-1, -1);
    const QList<Case> cases = {
        {DockOverlay::AreaMode, TopArea, {20, 14}, {20, 30}, {20, 7}, none},
        {DockOverlay::AreaMode, BottomArea, {20, 30}, {20, 14}, {20, 7}, none},
        {DockOverlay::AreaMode, LeftArea, {12, 20}, {28, 20}, {20, 7}, none},
        {DockOverlay::AreaMode, RightArea, {28, 20}, {12, 20}, {20, 7}, none},
        {DockOverlay::AreaMode, CenterArea, none, {20, 20}, {20, 7}, none},
        {DockOverlay::ContainerMode, TopArea, {20, 14}, none, {20, 7}, {20, 27}},
        {DockOverlay::ContainerMode, BottomArea, {20, 30}, none, {20, 21}, {20, 13}},
        {DockOverlay::ContainerMode, LeftArea, {12, 20}, none, {12, 7}, {27, 20}},
        {DockOverlay::ContainerMode, RightArea, {28, 20}, none, {28, 7}, {13, 20}},
        {DockOverlay::ContainerMode, CenterArea, none, {20, 20}, {20, 7}, none},
    };
    for (const Case &c : cases) {
        const QPixmap pixmap = cross->renderIndicator(QSizeF(40, 40), c.area, c.mode);
        ASSERT_EQ(pixmap.size(), QSize(40, 40));
        EXPECT_EQ(pixmap.devicePixelRatio(), 1.0);
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        const std::string where = std::to_string(int(c.mode)) + "/" + std::to_string(int(c.area));
        EXPECT_TRUE(near(image.pixelColor(2, 2), QColor(0, 0, 0), 64)) << where;
        if (c.tintedAt != none)
            EXPECT_TRUE(near(image.pixelColor(c.tintedAt), tinted)) << where;
        if (c.plainAt != none)
            EXPECT_TRUE(near(image.pixelColor(c.plainAt), background)) << where;
        EXPECT_TRUE(near(image.pixelColor(c.stripAt), frame)) << where;
        if (c.arrowAt != none)
            EXPECT_TRUE(near(image.pixelColor(c.arrowAt), arrow)) << where;
    }
}

TEST_F(OverlayTest, MovingOverOneTargetRepaintsOnlyWhenTheAreaChanges)
{
    tabbed("a", RightArea);
    tabbed("b", RightArea);
    showWindow();
    DockAreaWidget *target = m_manager->dockAreaAt(0);
    DockOverlay *overlay = m_manager->dockAreaOverlay();
    overlay->setAllowedAreas(AllAreas);
    overlay->showOverTarget(target);
    QCoreApplication::processEvents();
    QWidget *left = overlay->cross()->indicator(LeftArea);
    const qint64 pixmapKey = static_cast<QLabel *>(left)->pixmap().cacheKey();

    PaintCounter counter;
    overlay->installEventFilter(&counter);
    for (int dx : {-3, 0, 3}) {
        moveCursorTo(left, left->rect().center() + QPoint(dx, 0));
        EXPECT_EQ(overlay->showOverTarget(target), LeftArea);
    }
    EXPECT_EQ(counter.count, 1);
    moveCursorToIndicator(overlay, RightArea);
    EXPECT_EQ(overlay->showOverTarget(target), RightArea);
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(static_cast<QLabel *>(left)->pixmap().cacheKey(), pixmapKey);
    overlay->removeEventFilter(&counter);

    overlay->dismiss();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(overlay->cross()->isVisible());
    EXPECT_EQ(overlay->areaUnderCursor(), NoArea);
}
