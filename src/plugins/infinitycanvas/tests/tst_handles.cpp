// The handle items of the selection frame.
#include "canvasfixture.h"

#include <infinitycanvas/items/createpreviewitem.h>
#include <infinitycanvas/items/handleitems.h>

#include <QGraphicsView>
#include <QSharedPointer>

using namespace CanvasTesting;

namespace {

TEST(HandleItems, RotationZonesSitOutsideTheirCornerAndAStrayZoneCannotBeHit)
{
    // The items seem to hold this set weakly: the last check expects an empty rectangle once the
    // test drops its own pointer.
    auto set = QSharedPointer<RotationHandleSetItems>::create();
    std::array<std::unique_ptr<RotationHandleItem>, 4> zones;
    for (std::size_t corner = 0; corner < zones.size(); ++corner) {
        // The set stores plain pointers while `zones` owns the items. A zone's place depends on
        // the slot it is entered in, so it must be registered before its rectangle is asked for.
        zones[corner] = std::make_unique<RotationHandleItem>(nullptr, set);
        set->zones[corner] = zones[corner].get();
    }
    // Each zone is 27 units square and stops 3 short of the corner at the item's origin: the first
    // spans -30 to -3 on both axes.
    const QRectF expected[] = {{-30, -30, 27, 27}, {3, -30, 27, 27}, {-30, 3, 27, 27}, {3, 3, 27, 27}};
    for (std::size_t corner = 0; corner < zones.size(); ++corner)
        EXPECT_EQ(zones[corner]->boundingRect(), expected[corner]) << corner;

    // It knows the set but was never entered in a slot, so it has no corner and gets an empty
    // rectangle.
    RotationHandleItem stray(nullptr, set);
    EXPECT_EQ(stray.boundingRect(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(stray.type(), 60395);
    set.reset();
    EXPECT_EQ(zones[0]->boundingRect(), QRectF(0, 0, 0, 0));
}

TEST(HandleItems, ResizeHandlesKeepTheirScreenSizeAtEveryZoom)
{
    QGraphicsScene scene;
    auto set = QSharedPointer<ResizeHandleSetItems>::create();
    auto handle = new ResizeHandleItem(nullptr, set);
    // The scene takes ownership of the handle here, so the test never deletes it.
    scene.addItem(handle);
    handle->setPos(100, 100);
    EXPECT_EQ(handle->type(), 60138);
    QGraphicsView view(&scene);
    for (double zoom : {0.25, 1.0, 8.0}) {
        view.setTransform(QTransform::fromScale(zoom, zoom));
        // deviceTransform() accounts for items that ignore the view's scale. Mapping the 9 unit
        // box by the zoom alone would give 2.25 at 0.25 and 72 at 8.
        const QRectF onScreen = handle->deviceTransform(view.viewportTransform()).mapRect(handle->boundingRect());
        EXPECT_EQ(onScreen.size(), QSizeF(9, 9)) << zoom;
    }
}

} // namespace

namespace {

TEST(CreatePreview, AStarHasItsOuterVerticesOnTheEllipseAndItsInnerOnesAtHalf)
{
    const QRectF rect(0, 0, 100, 50);
    const QPolygonF star = previewPolygon(rect, CreateStar);
    // Six outer and six inner vertices alternate, beginning with an outer one at the top centre.
    ASSERT_EQ(star.size(), 12);
    EXPECT_NEAR(star[0].x(), 50, 1e-9);
    EXPECT_NEAR(star[0].y(), 0, 1e-9);
    for (int i = 0; i < star.size(); ++i) {
        const QPointF d = star[i] - rect.center();
        const double radii = i % 2 == 0 ? 1.0 : 0.5;
        // On the ellipse of radii (50, 25) scaled by the vertex's factor.
        EXPECT_NEAR(std::pow(d.x() / (50 * radii), 2) + std::pow(d.y() / (25 * radii), 2), 1.0, 1e-9) << i;
    }
    EXPECT_EQ(previewPolygon(rect, CreatePolygon).size(), 6);
    EXPECT_TRUE(previewPolygon(rect, CreateRectangle).isEmpty());
}

TEST(CreatePreview, TheTemplateRoundTripsAndStartsAsRectangle)
{
    CreatePreviewItem preview;
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.zValue(), 1000);
    EXPECT_EQ(preview.creationTemplate(), *creationTemplate(FloatingToolboxItemType::Rectangle));
    preview.setTemplate(*creationTemplate(FloatingToolboxItemType::Frame));
    EXPECT_EQ(preview.creationTemplate().defaultRect, QRectF(-325, -225, 650, 450));
    preview.setRect({10, 10, 20, 20});
    // The bounds reach 0.75 past the rectangle on each side: 10 - 0.75 = 9.25 and 20 + 1.5 = 21.5.
    EXPECT_EQ(preview.boundingRect(), QRectF(9.25, 9.25, 21.5, 21.5));
}

} // namespace
