// The handle items of the selection frame.
#include "canvasfixture.h"

#include <infinitycanvas/handleitems.h>

#include <QGraphicsView>
#include <QSharedPointer>

using namespace CanvasTesting;

namespace {

TEST(HandleItems, RotationZonesSitOutsideTheirCornerAndAStrayZoneCannotBeHit)
{
    application();
    auto set = QSharedPointer<RotationHandleSetItems>::create();
    std::array<std::unique_ptr<RotationHandleItem>, 4> zones;
    for (std::size_t corner = 0; corner < zones.size(); ++corner) {
        zones[corner] = std::make_unique<RotationHandleItem>(nullptr, set);
        set->zones[corner] = zones[corner].get();
    }
    const QRectF expected[] = {{-30, -30, 27, 27}, {3, -30, 27, 27}, {-30, 3, 27, 27}, {3, 3, 27, 27}};
    for (std::size_t corner = 0; corner < zones.size(); ++corner)
        EXPECT_EQ(zones[corner]->boundingRect(), expected[corner]) << corner;

    RotationHandleItem stray(nullptr, set);
    EXPECT_EQ(stray.boundingRect(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(stray.type(), 60395);
    set.reset();
    EXPECT_EQ(zones[0]->boundingRect(), QRectF(0, 0, 0, 0));
}

TEST(HandleItems, ResizeHandlesKeepTheirScreenSizeAtEveryZoom)
{
    application();
    QGraphicsScene scene;
    auto set = QSharedPointer<ResizeHandleSetItems>::create();
    auto handle = new ResizeHandleItem(nullptr, set);
    scene.addItem(handle);
    handle->setPos(100, 100);
    EXPECT_EQ(handle->type(), 60138);
    QGraphicsView view(&scene);
    for (double zoom : {0.25, 1.0, 8.0}) {
        view.setTransform(QTransform::fromScale(zoom, zoom));
        const QRectF onScreen = handle->deviceTransform(view.viewportTransform()).mapRect(handle->boundingRect());
        EXPECT_EQ(onScreen.size(), QSizeF(9, 9)) << zoom;
    }
}

} // namespace
