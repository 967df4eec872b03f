#include <designercore/testsupport/layerorderways.h>
#include <infinitycanvas/scene/canvasmodelobserver.h>
#include <infinitycanvas/scene/infinitycanvasgraphicsview.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/widget/infinitycanvaswidget.h>
#include <infinitycanvas/items/guidelayer.h>
#include <infinitycanvas/items/layeritem.h>

#include <designercore/instances/puppetanswerhandler.h>
#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectmodel/projectmodeltransaction.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <designercore/projectstorage/projectresources.h>
#include <designercore/projectstorage/scenehandover.h>
#include <sqlite/sqlitedatabase.h>
#include <sqlite/sqlitelibraryinitializer.h>
#include <systemstorage/systemstorage.h>
#include <testsupport/eventloop.h>
#include <testsupport/messagecapture.h>

#include "canvasfixture.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QGraphicsRectItem>
#include <QImage>
#include <QTemporaryDir>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWheelEvent>
#include <QWindow>
#include <private/qgraphicsitem_p.h>

#include <algorithm>
#include <array>
#include <format>
#include <iterator>
#include <memory>
#include <random>

using namespace InfinityCanvas;
using namespace DesignerCore;

namespace {

using namespace CanvasTesting;

// The layers under an item, bottom first, as it draws them.
std::vector<NodeId> layersUnder(const QGraphicsItem *parent)
{
    std::vector<NodeId> nodes;
    for (QGraphicsItem *child : parent->childItems()) {
        if (const auto *layer = dynamic_cast<const LayerItem *>(child))
            nodes.push_back(layer->nodeId());
    }
    return nodes;
}

std::vector<NodeId> modelChildren(const ProjectStorageInterface &storage, NodeId node)
{
    const NodeIds children = storage.childNodes(node);
    return std::vector<NodeId>(children.begin(), children.end());
}

// A bare view of one part of the page, one scene unit to a pixel.
void showPart(QGraphicsView &view, QRectF part)
{
    view.setSceneRect(part);
    view.resize(part.size().toSize());
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

struct ZoomCase
{
    double from;
    double in;
    double out;
};

class ZoomSteps : public ::testing::TestWithParam<ZoomCase>
{};

TEST_P(ZoomSteps, StepToTheNeighbouringLevels)
{
    InfinityCanvasGraphicsView view(nullptr, nullptr);
    const ZoomCase zoomCase = GetParam();
    view.setZoom(zoomCase.from);
    view.zoomInStep();
    EXPECT_DOUBLE_EQ(view.zoom(), zoomCase.in);
    view.setZoom(zoomCase.from);
    view.zoomOutStep();
    EXPECT_DOUBLE_EQ(view.zoom(), zoomCase.out);
}

INSTANTIATE_TEST_SUITE_P(Levels,
                         ZoomSteps,
                         ::testing::Values(ZoomCase{1.0, 1.1, 0.9},
                                           ZoomCase{0.95, 1.0, 0.9},
                                           ZoomCase{16.0, 16.0, 10.0},
                                           ZoomCase{20.0, 20.0, 16.0},
                                           ZoomCase{0.01, 0.02, 0.01},
                                           ZoomCase{0.005, 0.01, 0.005}));

TEST(ZoomText, RoundsToWholePercent)
{
    EXPECT_EQ(zoomLevelText(0.33), QStringLiteral("33%"));
    EXPECT_EQ(zoomLevelText(0.0625), QStringLiteral("6%"));
    EXPECT_EQ(zoomLevelText(1.0), QStringLiteral("100%"));
}

TEST(ZoomSteps, AWheelNotchScalesByOnePointZeroFiveAndReportsOnce)
{
    InfinityCanvasGraphicsView view(nullptr, nullptr);
    int reports = 0;
    QObject::connect(&view, &InfinityCanvasGraphicsView::zoomChanged, [&](double) { ++reports; });
    view.zoomStep(0.05);
    EXPECT_DOUBLE_EQ(view.zoom(), 1.05);
    EXPECT_EQ(reports, 1);
    view.zoomStep(-1.5);
    EXPECT_DOUBLE_EQ(view.zoom(), 1.05);
    view.setZoom(1.05);
    EXPECT_EQ(reports, 1);
}

TEST(CanvasScene, DefaultRectangleIsCentredOnTheOrigin)
{
    InfinityCanvasScene scene(nullptr);
    EXPECT_EQ(scene.sceneRect(), QRectF(-20000, -20000, 40000, 40000));
    EXPECT_EQ(scene.itemIndexMethod(), QGraphicsScene::NoIndex);
}

TEST_F(CanvasSync, BuildsNestedItemsFromTheCacheAndFollowsThePuppet)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    const NodeId rectangle = childOf(frame);
    // A render pass as the puppet reports it, through the program's answer
    // side; the project is then closed and its files opened again, so the
    // page is built from what reached the cache's tables.
    {
        Instances::PuppetAnswerHandler answers;
        answers.setStore(&m_resources->cacheStorage());
        answers.setModel(&m_model);
        answers.imageBatchStarted();
        answers.informationChanged(QmlPuppetCommunication::InformationChanged{
            {{frame.internalId(), geometry({0, 0}, {100, 50})}, {rectangle.internalId(), geometry({60, 0}, {30, 30})}}});
        answers.imageRendered(frame.internalId(), filled({100, 50}, Qt::red));
        answers.imageRendered(rectangle.internalId(), filled({30, 30}, Qt::green));
        answers.imageBatchFinished();
        // The pass's images are in the cache's table once the pass ends, not
        // only when the project lets go of its cache.
        DesignerCore::ProjectCacheStorage table{m_resources->cacheStorage().database()};
        table.createData();
        EXPECT_FALSE(table.fetchInstanceImage(frame).isNull());
        EXPECT_FALSE(table.fetchInstanceImage(rectangle).isNull());
        m_model.detachProject();
        answers.setStore(nullptr);
    }
    EXPECT_TRUE(m_scene.nodeIdItemHash().isEmpty());
    m_resources.reset();
    m_resources = std::make_unique<ProjectResources>(m_dir.filePath(QStringLiteral("Project.orvex")).toStdString(),
                                                     &m_observers, &m_notifier, m_context);
    m_currentStorage = &m_resources->storage();
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());

    ASSERT_EQ(m_scene.activePageId(), NodeId(m_page));
    LayerItem *frameItem = m_scene.itemForNodeId(frame);
    LayerItem *rectangleItem = m_scene.itemForNodeId(rectangle);
    ASSERT_NE(frameItem, nullptr);
    ASSERT_NE(rectangleItem, nullptr);
    EXPECT_EQ(rectangleItem->parentLayerItem(), frameItem);
    EXPECT_EQ(rectangleItem->parentId(), frame);
    EXPECT_TRUE(frameItem->isContainer());
    EXPECT_EQ(rectangleItem->sceneBoundingRect(), QRectF(60, 0, 30, 30));

    QGraphicsView view(&m_scene);
    showPart(view, QRectF(0, 0, 100, 50));
    const QImage grabbed = view.grab().toImage();
    EXPECT_EQ(grabbed.pixelColor(view.mapFromScene(QPointF(20, 20))), QColor(Qt::red));
    EXPECT_EQ(grabbed.pixelColor(view.mapFromScene(QPointF(75, 15))), QColor(Qt::green));

    // A later report moves the item.
    m_model.instanceInformationChanged(rectangle, geometry({10, 10}, {30, 30}));
    EXPECT_EQ(rectangleItem->sceneBoundingRect(), QRectF(10, 10, 30, 30));
}

// A reopened page shows at once what the view shows; the other layers' images
// are read from the cache after it. Read late, an image still lands on its
// layer, and never over a newer one the render process sent meanwhile.
TEST_F(CanvasSync, ImagesReadLateFromTheCacheLandOnTheirLayersAndGiveWayToNewerOnes)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    const NodeId rectangle = childOf(frame);
    const NodeId far = createRectanglesOnPage(1).front();
    {
        Instances::PuppetAnswerHandler answers;
        answers.setStore(&m_resources->cacheStorage());
        answers.setModel(&m_model);
        answers.imageBatchStarted();
        answers.informationChanged(QmlPuppetCommunication::InformationChanged{{{frame.internalId(), geometry({0, 0}, {100, 50})},
                                                                              {rectangle.internalId(), geometry({60, 0}, {30, 30})},
                                                                              {far.internalId(), geometry({2000, 2000}, {40, 40})}}});
        answers.imageRendered(frame.internalId(), filled({100, 50}, Qt::red));
        answers.imageRendered(rectangle.internalId(), filled({30, 30}, Qt::green));
        answers.imageRendered(far.internalId(), filled({40, 40}, Qt::blue));
        answers.imageBatchFinished();
        m_model.detachProject();
        answers.setStore(nullptr);
    }
    m_resources.reset();
    m_resources = std::make_unique<ProjectResources>(m_dir.filePath(QStringLiteral("Project.orvex")).toStdString(),
                                                     &m_observers, &m_notifier, m_context);
    m_currentStorage = &m_resources->storage();
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    LayerItem *rectangleItem = m_scene.itemForNodeId(rectangle);
    LayerItem *farItem = m_scene.itemForNodeId(far);
    ASSERT_NE(rectangleItem, nullptr);
    ASSERT_NE(farItem, nullptr);
    ASSERT_TRUE(farItem->imageInCache());
    ASSERT_TRUE(rectangleItem->imageInCache());

    // The render process's image of an edit, before the cached one was read.
    m_model.instanceImageChanged(rectangle, filled({30, 30}, Qt::yellow));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return std::ranges::none_of(m_scene.nodeIdItemHash(), &LayerItem::imageInCache);
    }));
    EXPECT_EQ(rectangleItem->image().pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(farItem->image().pixelColor(0, 0), QColor(Qt::blue));

    const auto colourAt = [&](QRectF shown, QPointF point) {
        QGraphicsView view(&m_scene);
        showPart(view, shown);
        return view.grab().toImage().pixelColor(view.mapFromScene(point));
    };
    EXPECT_EQ(colourAt(QRectF(0, 0, 100, 50), QPointF(20, 20)), QColor(Qt::red));
    EXPECT_EQ(colourAt(QRectF(0, 0, 100, 50), QPointF(75, 15)), QColor(Qt::yellow));
    EXPECT_EQ(colourAt(QRectF(1980, 1980, 80, 80), QPointF(2020, 2020)), QColor(Qt::blue));
    EXPECT_NE(colourAt(QRectF(1980, 1980, 80, 80), QPointF(1990, 1990)), QColor(Qt::blue));
    EXPECT_NE(colourAt(QRectF(1980, 1980, 80, 80), QPointF(2050, 2050)), QColor(Qt::blue));
}

// A layer's image is shown at the size it was drawn for, never scaled into
// other bounds: when the bounds change before an image of them comes (an
// edit, or a shape's first report before its stroke is measured), when a
// reopened page's first report gives other bounds than the cached image was
// drawn for, and when the cache holds bounds of a later report than its
// image (the project closed before the image of a change came). An image of
// the bounds then replaces it.
TEST_F(CanvasSync, AnImageIsShownAtTheSizeItWasDrawnForUntilOneOfTheNewBoundsComes)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    m_model.instanceInformationChanged(m_frame, geometry({500, 500}, {100, 50}));
    const NodeId layer = createRectanglesOnPage(1).front();
    const auto colourAt = [&](QPointF point) {
        QGraphicsView view(&m_scene);
        showPart(view, QRectF(0, 0, 100, 100));
        return view.grab().toImage().pixelColor(view.mapFromScene(point));
    };
    // Blue with a red band at its right, 10 wide: scaled, the band moves.
    const auto banded = [](int side) {
        QImage image = filled({side, side}, Qt::blue);
        for (int y = 0; y < side; ++y)
            for (int x = side - 10; x < side; ++x)
                image.setPixelColor(x, y, Qt::red);
        return image;
    };
    const auto shownAtItsSize = [&](int side) {
        return colourAt(QPointF(side - 15, 5)) == QColor(Qt::blue) && colourAt(QPointF(side - 5, 5)) == QColor(Qt::red)
               && colourAt(QPointF(side + 5, 5)) != QColor(Qt::red);
    };
    const auto reopen = [&] {
        m_model.detachProject();
        m_resources.reset();
        m_resources = std::make_unique<ProjectResources>(m_dir.filePath(QStringLiteral("Project.orvex")).toStdString(),
                                                         &m_observers, &m_notifier, m_context);
        m_currentStorage = &m_resources->storage();
        m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    };
    const auto report = [&](Instances::PuppetAnswerHandler &answers, double side, std::optional<QImage> image) {
        answers.imageBatchStarted();
        answers.informationChanged(
            QmlPuppetCommunication::InformationChanged{{{layer.internalId(), geometry({0, 0}, {side, side})}}});
        if (image)
            answers.imageRendered(layer.internalId(), *image);
        answers.imageBatchFinished();
    };
    {
        Instances::PuppetAnswerHandler answers;
        answers.setStore(&m_resources->cacheStorage());
        answers.setModel(&m_model);
        report(answers, 30, banded(30));
        ASSERT_TRUE(shownAtItsSize(30));
        // Larger bounds before their image.
        report(answers, 40, std::nullopt);
        EXPECT_TRUE(shownAtItsSize(30)) << "the image was scaled into the new bounds";
        report(answers, 40, banded(40));
        EXPECT_TRUE(shownAtItsSize(40));
        answers.setStore(nullptr);
    }

    // The first report after a reopen gives the smaller bounds again.
    reopen();
    ASSERT_TRUE(m_scene.itemForNodeId(layer)->imageInCache());
    m_model.instanceInformationChanged(layer, geometry({0, 0}, {30, 30}));
    EXPECT_TRUE(shownAtItsSize(40)) << "the cached image was scaled into the first report's bounds";

    // Closed after a change's bounds were stored but before its image came.
    {
        Instances::PuppetAnswerHandler answers;
        answers.setStore(&m_resources->cacheStorage());
        answers.setModel(&m_model);
        report(answers, 50, std::nullopt);
        answers.setStore(nullptr);
    }
    reopen();
    ASSERT_TRUE(m_scene.itemForNodeId(layer)->imageInCache());
    EXPECT_TRUE(shownAtItsSize(40)) << "the cached image was scaled into the cached bounds";
    m_model.instanceImageChanged(layer, banded(50));
    EXPECT_TRUE(shownAtItsSize(50));
}

// What the view's viewport was asked to paint since it was last cleared.
struct PaintedRegion : QObject
{
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QRegion painted;
};

// A new image repaints the view that shows its layer at once, without
// marking the layer dirty, which would have the scene walk every layer of
// the page before the paint; a layer off the screen shows its newest image
// when the view comes to it.
TEST_F(CanvasSync, NewImagesRepaintTheShownLayersAndWaitForTheViewElsewhere)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    m_model.instanceInformationChanged(m_frame, geometry({500, 500}, {100, 50}));
    const std::vector<NodeId> layers = createRectanglesOnPage(2);
    const NodeId near = layers[0];
    const NodeId far = layers[1];
    m_model.instanceInformationChanged(near, geometry({10, 10}, {30, 30}));
    m_model.instanceInformationChanged(far, geometry({2000, 2000}, {40, 40}));

    QGraphicsView view(&m_scene);
    showPart(view, QRectF(0, 0, 100, 50));
    view.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }));
    PaintedRegion paints;
    view.viewport()->installEventFilter(&paints);
    const auto colourAt = [&](QPointF point) {
        return view.grab().toImage().pixelColor(view.mapFromScene(point));
    };

    const QGraphicsItemPrivate *nearLayer = QGraphicsItemPrivate::get(m_scene.itemForNodeId(near));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !nearLayer->dirty; }));

    m_model.instanceImageChanged(far, filled({40, 40}, Qt::blue));
    m_model.instanceImageChanged(near, filled({30, 30}, Qt::yellow));
    EXPECT_FALSE(nearLayer->dirty);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return paints.painted.contains(view.mapFromScene(QPointF(20, 20))); }));
    EXPECT_EQ(colourAt(QPointF(20, 20)), QColor(Qt::yellow));

    view.setSceneRect(QRectF(1980, 1980, 80, 80));
    view.resize(80, 80);
    EXPECT_EQ(colourAt(QPointF(2020, 2020)), QColor(Qt::blue));
    m_model.instanceImageChanged(far, filled({40, 40}, Qt::green));
    paints.painted = {};
    ASSERT_TRUE(TestSupport::waitUntil([&] { return paints.painted.contains(view.mapFromScene(QPointF(2020, 2020))); }));
    EXPECT_EQ(colourAt(QPointF(2020, 2020)), QColor(Qt::green));
}

// The information process reports a layer again after every change of it,
// mostly as it was: such a report repaints nothing, and a report of the same
// bounds keeps the page's bounds, which the view's paint asks for and which
// unite every layer of the page; other bounds widen them.
TEST_F(CanvasSync, AReportOfTheSameBoundsKeepsThePageBoundsAndRepaintsNothingWhenNothingChanged)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    m_model.instanceInformationChanged(m_frame, geometry({0, 0}, {30, 30}));
    const std::vector<NodeId> layers = createRectanglesOnPage(2);
    for (int index = 0; index < 2; ++index)
        m_model.instanceInformationChanged(layers[index], geometry({index * 50.0 + 50, 0}, {30, 30}));
    QGraphicsView view(&m_scene);
    showPart(view, QRectF(0, 0, 200, 100));
    view.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }));
    PaintedRegion paints;
    view.viewport()->installEventFilter(&paints);
    m_model.instanceImageChanged(layers[1], filled({30, 30}, Qt::blue));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return paints.painted.contains(view.mapFromScene(QPointF(115, 15))); }));
    GuideLayer *page = m_scene.lowerGuideLayer();
    const QRectF before = page->boundingRect();
    ASSERT_EQ(before.united(QRectF(0, 0, 130, 30)), before);
    const auto pageBoundsKept = [&] { return !QGraphicsItemPrivate::get(page)->dirtyChildrenBoundingRect; };
    ASSERT_TRUE(pageBoundsKept());

    // The same report of the first, then a new image of the second, whose
    // paint shows that the view has handled both.
    paints.painted = {};
    m_model.instanceInformationChanged(layers[0], geometry({50, 0}, {30, 30}));
    EXPECT_TRUE(pageBoundsKept());
    m_model.instanceImageChanged(layers[1], filled({30, 30}, Qt::green));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return paints.painted.contains(view.mapFromScene(QPointF(115, 15))); }));
    EXPECT_FALSE(paints.painted.contains(view.mapFromScene(QPointF(65, 15))));

    LayerItem *layer = m_scene.itemForNodeId(layers[0]);
    ASSERT_TRUE(layer);
    QmlPuppetCommunication::Information fixed = geometry({50, 0}, {30, 30});
    fixed.isMovable = !layer->geometry().isMovable;
    m_model.instanceInformationChanged(layers[0], fixed);
    EXPECT_TRUE(pageBoundsKept());
    EXPECT_EQ(page->boundingRect(), before);
    EXPECT_EQ(layer->geometry(), fixed);

    m_model.instanceInformationChanged(layers[0], geometry({50, 0}, {30, 900}));
    EXPECT_EQ(page->boundingRect(), before.united(QRectF(50, 0, 30, 900)));
    m_model.instanceInformationChanged(layers[1], geometry({3000, 0}, {30, 30}));
    EXPECT_EQ(page->boundingRect().right(), 3030);
}

// The layers the render process draws first are those the scene's own
// search finds in the shown part of the page.
TEST_F(CanvasSync, TheShownLayersAreThoseTheViewsPartOfThePageHolds)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    const NodeId rectangle = childOf(frame);
    const std::vector<NodeId> others = createRectanglesOnPage(3);
    const NodeId far = others[0];
    const NodeId line = others[1];
    const NodeId hidden = others[2];
    m_model.instanceInformationChanged(frame, geometry({300, 0}, {100, 50}));
    // The child reaches into the view while its frame stays outside.
    m_model.instanceInformationChanged(rectangle, geometry({-150, 0}, {30, 30}));
    m_model.instanceInformationChanged(far, geometry({2000, 2000}, {40, 40}));
    m_model.instanceInformationChanged(line, geometry({10, 100}, {50, 0}));
    m_model.instanceInformationChanged(hidden, geometry({20, 20}, {10, 10}));
    m_scene.itemForNodeId(hidden)->setVisible(false);

    QGraphicsView view(&m_scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(200, 200);
    const auto shownAt = [&](QRectF part) {
        view.setSceneRect(part);
        std::vector<NodeId> nodes;
        m_observer.addShownNodes(nodes);
        std::ranges::sort(nodes);
        return nodes;
    };
    const auto searched = [&](QRectF part) {
        std::vector<NodeId> nodes;
        for (QGraphicsItem *item : m_scene.items(part, Qt::IntersectsItemBoundingRect)) {
            if (const auto *layer = dynamic_cast<const LayerItem *>(item))
                nodes.push_back(layer->nodeId());
        }
        std::ranges::sort(nodes);
        return nodes;
    };
    std::vector<NodeId> expected{rectangle, line};
    std::ranges::sort(expected);
    view.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view.isVisible(); }));
    for (const QRectF part : {QRectF(0, 0, 200, 200), QRectF(1900, 1900, 200, 200), QRectF(500, 500, 200, 200)})
        EXPECT_EQ(shownAt(part), searched(part)) << part.x();
    EXPECT_EQ(shownAt(QRectF(0, 0, 200, 200)), expected);
    // A hidden view, as while the welcome page is up, shows that part when
    // it comes back.
    view.hide();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view.isVisible(); }));
    EXPECT_EQ(shownAt(QRectF(0, 0, 200, 200)), expected) << "no view is shown";
    // The view that shows wins over one that does not.
    view.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view.isVisible(); }));
    QGraphicsView hiddenView(&m_scene);
    hiddenView.resize(200, 200);
    hiddenView.setSceneRect(QRectF(1900, 1900, 200, 200));
    EXPECT_EQ(shownAt(QRectF(0, 0, 200, 200)), expected);
}

TEST_F(CanvasSync, UndoOfACreationRemovesItsItemAndRedoAddsItOnce)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    ASSERT_EQ(m_scene.nodeIdItemHash().size(), 2);
    createRectanglesOnPage(1);
    EXPECT_EQ(m_scene.nodeIdItemHash().size(), 3);
    m_model.undo();
    EXPECT_EQ(m_scene.nodeIdItemHash().size(), 2);
    m_model.redo();
    EXPECT_EQ(m_scene.nodeIdItemHash().size(), 3);
    EXPECT_EQ(m_scene.topLevelLayerItems().size(), 2);
}

// A removal the file refuses (a layer outside bound to one inside) is
// announced, then its layers again as made. The canvas kept showing them,
// and built their items a second time, throwing the first ones away, which
// the log reported as a broken invariant at every such removal; the items
// stay as they are.
TEST_F(CanvasSync, ARefusedRemovalKeepsTheItemsOfTheLayersItWouldHaveTaken)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId child = childOf(m_frame);
    const NodeId outside = createRectanglesOnPage(1).front();
    {
        ProjectModelTransaction transaction{m_model, "Bind"};
        m_model.setProperty(PropertyId(ObjectId{outside.internalId()}, declaration("x")),
                            PropertyId(ObjectId{child.internalId()}, declaration("width")));
    }
    TestSupport::MessageCapture capture;
    const auto removeTheFrame = [&] {
        ProjectModelTransaction transaction{m_model, "Delete"};
        const NodeId removed[] = {m_frame};
        m_model.removeNodes(removed);
    };
    EXPECT_THROW(removeTheFrame(), Sqlite::ForeignKeyConstraintPreventsModification);
    ASSERT_NE(m_scene.itemForNodeId(child), nullptr);
    EXPECT_EQ(m_scene.itemForNodeId(child)->parentLayerItem(), m_scene.itemForNodeId(m_frame));
    EXPECT_EQ(m_scene.nodeIdItemHash().size(), 3);
    EXPECT_EQ(m_scene.topLevelLayerItems().size(), 2);
    EXPECT_EQ(capture.softAssertCount(), 0) << capture.messages().join('\n').toStdString();
}

// A component is reported as a components change, and so is whatever is
// made inside it: a component made, a rectangle drawn into it, the
// component pasted, and a removal of both undone all show on the canvas.
TEST_F(CanvasSync, ComponentsAndWhatIsMadeInsideThemAreDrawn)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    ComponentId card;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        ObjectCreationRequest request;
        request.typeId = rectangleType();
        request.placement = Placement::under(m_page);
        request.componentName = "Card";
        card = m_model.createComponent(request);
    }
    LayerItem *cardItem = m_scene.itemForNodeId(NodeId{card.internalId()});
    ASSERT_NE(cardItem, nullptr);
    EXPECT_EQ(m_scene.topLevelLayerItems().size(), 2);
    EXPECT_TRUE(cardItem->isComponent());

    ObjectId inside;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        ObjectCreationRequest request;
        request.typeId = rectangleType();
        request.placement = Placement::under(NodeId{card.internalId()});
        inside = m_model.createObjects(request);
    }
    ASSERT_NE(m_scene.itemForNodeId(inside), nullptr);
    EXPECT_EQ(m_scene.itemForNodeId(inside)->parentLayerItem(), cardItem);

    ObjectIds pasted;
    {
        const NodeId copied[] = {NodeId{card.internalId()}};
        std::vector<ObjectCreationRequest> records = m_model.instantiateNodes(copied);
        for (ObjectCreationRequest &record : records)
            record.placement = Placement::under(m_page);
        ProjectModelTransaction transaction{m_model, "Paste 1 nodes"};
        pasted = m_model.createObjectsFromClipboard(records);
    }
    ASSERT_EQ(pasted.size(), 1);
    LayerItem *pastedItem = m_scene.itemForNodeId(pasted.front());
    ASSERT_NE(pastedItem, nullptr);
    EXPECT_EQ(m_scene.topLevelLayerItems().size(), 3);
    EXPECT_EQ(pastedItem->childItems().size(), 1);
    EXPECT_EQ(m_scene.nodeIdItemHash().size(), 6);

    {
        ProjectModelTransaction transaction{m_model, "Delete"};
        const NodeId removed[] = {NodeId{card.internalId()}, pasted.front()};
        m_model.removeNodes(removed);
    }
    EXPECT_EQ(m_scene.nodeIdItemHash().size(), 2);
    m_model.undo();
    ASSERT_NE(m_scene.itemForNodeId(NodeId{card.internalId()}), nullptr);
    ASSERT_NE(m_scene.itemForNodeId(inside), nullptr);
    EXPECT_EQ(m_scene.itemForNodeId(inside)->parentLayerItem(), m_scene.itemForNodeId(NodeId{card.internalId()}));
    EXPECT_EQ(m_scene.nodeIdItemHash().size(), 6);
    // The page's order: the frame, the component, its pasted copy on top.
    const QList<QGraphicsItem *> expected{m_scene.itemForNodeId(m_frame),
                                          m_scene.itemForNodeId(NodeId{card.internalId()}),
                                          m_scene.itemForNodeId(pasted.front())};
    QList<QGraphicsItem *> stacked;
    for (QGraphicsItem *item : m_scene.lowerGuideLayer()->childItems()) {
        if (expected.contains(item))
            stacked.append(item);
    }
    EXPECT_EQ(stacked, expected);

    // The creation of the rectangle inside, undone and redone.
    m_model.undo();
    m_model.undo();
    EXPECT_EQ(m_scene.itemForNodeId(inside), nullptr);
    m_model.redo();
    ASSERT_NE(m_scene.itemForNodeId(inside), nullptr);
    EXPECT_EQ(m_scene.itemForNodeId(inside)->parentLayerItem(), m_scene.itemForNodeId(NodeId{card.internalId()}));

    // Many layers drawn inside in one step, then every other one removed and
    // brought back by the undo, in the middle of the component's stack.
    const NodeId cardNode{card.internalId()};
    std::vector<NodeId> drawnInside;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        for (int index = 0; index < 40; ++index) {
            ObjectCreationRequest request;
            request.typeId = rectangleType();
            request.placement = Placement::under(cardNode);
            drawnInside.push_back(NodeId{m_model.createObjects(request).internalId()});
        }
    }
    EXPECT_EQ(layersUnder(m_scene.itemForNodeId(cardNode)), modelChildren(m_resources->storage(), cardNode));
    {
        ProjectModelTransaction transaction{m_model, "Delete"};
        std::vector<NodeId> removed;
        for (std::size_t index = 0; index < drawnInside.size(); index += 2)
            removed.push_back(drawnInside[index]);
        m_model.removeNodes(removed);
    }
    m_model.undo();
    EXPECT_EQ(layersUnder(m_scene.itemForNodeId(cardNode)), modelChildren(m_resources->storage(), cardNode));
    EXPECT_EQ(layersUnder(m_scene.itemForNodeId(cardNode)).size(), 41u);
    // The component and all inside it brought back by the history.
    {
        ProjectModelTransaction transaction{m_model, "Delete"};
        const NodeId removed[] = {cardNode};
        m_model.removeNodes(removed);
    }
    m_model.undo();
    ASSERT_NE(m_scene.itemForNodeId(cardNode), nullptr);
    EXPECT_EQ(layersUnder(m_scene.itemForNodeId(cardNode)), modelChildren(m_resources->storage(), cardNode));
    EXPECT_EQ(layersUnder(m_scene.itemForNodeId(cardNode)).size(), 41u);
}

// The layers panel's "Move N nodes to page" and its undo: the frame and its
// child leave the canvas, and the undo draws them again at once.
TEST_F(CanvasSync, UndoOfAMoveToAnotherPageDrawsTheLayersAgain)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    const NodeId rectangle = childOf(frame);
    PageId other;
    {
        ProjectModelTransaction transaction{m_model, "Page"};
        other = m_model.createPage(PageCreationRequest{NodeId{}, false, "Other", {}});
    }
    {
        ProjectModelTransaction transaction{m_model, "Move 1 nodes to page"};
        m_model.moveNodesUnder(std::span<const NodeId>(&frame, 1), NodeId{other.internalId()});
    }
    EXPECT_EQ(m_scene.activePageId(), NodeId(m_page));
    EXPECT_TRUE(m_scene.nodeIdItemHash().isEmpty());

    m_model.undo();
    LayerItem *frameItem = m_scene.itemForNodeId(frame);
    ASSERT_NE(frameItem, nullptr);
    EXPECT_EQ(m_scene.topLevelLayerItems(), QList<LayerItem *>{frameItem});
    ASSERT_NE(m_scene.itemForNodeId(rectangle), nullptr);
    EXPECT_EQ(m_scene.itemForNodeId(rectangle)->parentLayerItem(), frameItem);
    EXPECT_EQ(m_scene.nodeIdItemHash().size(), 2);

    m_model.redo();
    EXPECT_TRUE(m_scene.nodeIdItemHash().isEmpty());
}

TEST_F(CanvasSync, ASecondItemForANodeReplacesTheFirstAndKeepsItsEntry)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    const NodeId rectangle = childOf(frame);
    const qsizetype itemsBefore = m_scene.items().size();
    // The model announces the frame and its child as created: the child's
    // item is built twice, with the frame's subtree and on its own.
    const NodeId created[] = {frame, rectangle};
    m_observer.nodesCreated(created);
    LayerItem *rectangleItem = m_scene.itemForNodeId(rectangle);
    ASSERT_NE(rectangleItem, nullptr);
    EXPECT_EQ(m_scene.items().size(), itemsBefore);
    EXPECT_EQ(m_scene.itemForNodeId(frame), rectangleItem->parentLayerItem());
}

TEST_F(CanvasSync, SwitchingOrRemovingTheActivePageRebuilds)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    PageId second;
    {
        ProjectModelTransaction transaction{m_model, "Page"};
        second = m_model.createPage(PageCreationRequest{NodeId{}, false, "Second", {}});
    }
    m_model.setActivePage(second);
    EXPECT_EQ(m_scene.activePageId(), NodeId(second));
    EXPECT_TRUE(m_scene.nodeIdItemHash().isEmpty());
    m_model.setActivePage(m_page);
    EXPECT_EQ(m_scene.nodeIdItemHash().size(), 2);
    {
        ProjectModelTransaction transaction{m_model, "Remove"};
        const NodeId page = m_page;
        m_model.removeNodes(std::span<const NodeId>(&page, 1));
    }
    EXPECT_NE(m_scene.activePageId(), NodeId(m_page));
    EXPECT_TRUE(m_scene.nodeIdItemHash().isEmpty());
}

TEST_F(CanvasSync, ReportedInstanceValuesSurviveARebuild)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId rectangle = childOf(m_frame);
    // As the puppet's answers arrive: stored in the cache, then announced.
    const std::pair<PropertyId, QmlPuppetCommunication::PropertyValue> reported[] = {
        {PropertyId(rectangle, declaration("visible")), false},
        {PropertyId(rectangle, declaration("opacity")), 0.5},
    };
    for (const auto &[property, value] : reported) {
        m_resources->cacheStorage().storeInstanceProperty(property, value);
        m_model.instanceValueChanged(property, value);
    }
    LayerItem *item = m_scene.itemForNodeId(rectangle);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->visible());
    EXPECT_TRUE(item->hiddenInTree());

    m_observer.rebuild(m_page);
    item = m_scene.itemForNodeId(rectangle);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->visible());
    EXPECT_DOUBLE_EQ(item->opacity(), 0.5);
}

// The page is read in one go, a level at a time: every item must still
// stand under its parent and in the model's order among its siblings, also
// where that order is not the order the nodes were made in.
TEST_F(CanvasSync, ARebuiltPageKeepsEveryParentAndTheModelsOrderOnEveryLevel)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    const NodeId first = childOf(frame);
    const auto create = [&](NodeId parent, bool isFrame) {
        ObjectCreationRequest request;
        request.typeId = rectangleType();
        request.kind = isFrame ? 1 : 0;
        request.placement = Placement::under(parent);
        return NodeId{m_model.createObjects(request).internalId()};
    };
    {
        ProjectModelTransaction transaction{m_model, "Arrange"};
        const NodeId inner = create(frame, true);
        const NodeId second = create(frame, false);
        const NodeId deepFirst = create(inner, false);
        const NodeId deepSecond = create(inner, false);
        const NodeId top = create(m_page, false);
        m_model.moveNodesBefore(std::array{top}, frame);
        m_model.moveNodesBefore(std::array{second}, first);
        m_model.moveNodesBefore(std::array{deepSecond}, deepFirst);
    }
    m_observer.rebuild(m_page);

    const ProjectStorageInterface &storage = m_resources->storage();
    EXPECT_EQ(layersUnder(m_scene.lowerGuideLayer()), modelChildren(storage, m_page));
    int items = 0;
    for (LayerItem *item : m_scene.nodeIdItemHash()) {
        ++items;
        SCOPED_TRACE(item->nodeId().internalId());
        EXPECT_EQ(layersUnder(item), modelChildren(storage, item->nodeId()));
        EXPECT_EQ(item->parentId(), storage.parentNode(item->nodeId()));
    }
    EXPECT_EQ(items, 7);
    EXPECT_TRUE(m_scene.itemForNodeId(first)->parentLayerItem()->isContainer());
}

// Many layers moved in one step are stacked in one pass: on every level they
// are drawn, and found by the scene, in the model's order, after the step,
// its undo and its redo.
TEST_F(CanvasSync, ManyLayersMovedInOneStepStackInTheModelsOrderOnEveryLevel)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    // All over one point, where the scene finds the topmost first.
    const auto create = [&](NodeId parent) {
        ObjectCreationRequest request;
        request.typeId = rectangleType();
        request.placement = Placement::under(parent);
        request.properties = {{declaration("width"), 10.0}, {declaration("height"), 10.0}};
        return NodeId{m_model.createObjects(request).internalId()};
    };
    std::vector<NodeId> onPage;
    std::vector<NodeId> inFrame;
    {
        ProjectModelTransaction transaction{m_model, "Draw"};
        for (int index = 0; index < 60; ++index)
            onPage.push_back(create(m_page));
        for (int index = 0; index < 30; ++index)
            inFrame.push_back(create(frame));
    }
    const ProjectStorageInterface &storage = m_resources->storage();
    // Bottom first, as the scene sorts what it finds at the point.
    const auto foundUnder = [&](const QGraphicsItem *parent) {
        std::vector<NodeId> nodes;
        for (QGraphicsItem *item : m_scene.items(QPointF(5, 5), Qt::IntersectsItemBoundingRect, Qt::AscendingOrder)) {
            if (const auto *layer = dynamic_cast<const LayerItem *>(item); layer && item->parentItem() == parent)
                nodes.push_back(layer->nodeId());
        }
        return nodes;
    };
    const auto inTheModelsOrder = [&](const char *step) {
        SCOPED_TRACE(step);
        const std::pair<const QGraphicsItem *, NodeId> levels[] = {{m_scene.lowerGuideLayer(), m_page},
                                                                   {m_scene.itemForNodeId(frame), frame}};
        for (const auto &[item, node] : levels) {
            const std::vector<NodeId> children = modelChildren(storage, node);
            EXPECT_EQ(layersUnder(item), children);
            // The frame's first rectangle is beside the point.
            const std::vector<NodeId> found = foundUnder(item);
            std::vector<NodeId> expected;
            std::ranges::copy_if(children, std::back_inserter(expected),
                                 [&](NodeId child) { return std::ranges::find(found, child) != found.end(); });
            EXPECT_EQ(found, expected);
            EXPECT_GE(found.size() + 1, children.size());
        }
    };
    {
        ProjectModelTransaction transaction{m_model, "Arrange"};
        std::vector<NodeId> toTheFront;
        for (int index = 59; index > 0; index -= 3)
            toTheFront.push_back(onPage[std::size_t(index)]);
        m_model.moveNodesBefore(toTheFront, onPage.front());
        std::vector<NodeId> intoTheFrame;
        for (int index = 1; index < 60; index += 3)
            intoTheFrame.push_back(onPage[std::size_t(index)]);
        m_model.moveNodesUnder(intoTheFrame, frame);
        std::vector<NodeId> withinTheFrame;
        for (int index = 0; index < 29; index += 2)
            withinTheFrame.push_back(inFrame[std::size_t(index)]);
        m_model.moveNodesBefore(withinTheFrame, inFrame.back());
    }
    ASSERT_GT(layersUnder(m_scene.itemForNodeId(frame)).size(), 40u);
    inTheModelsOrder("moved");
    m_model.undo();
    inTheModelsOrder("undone");
    m_model.redo();
    inTheModelsOrder("redone");

    // Brought back into the middle of their lists by an undo.
    {
        ProjectModelTransaction transaction{m_model, "Remove"};
        std::vector<NodeId> removed;
        for (int index = 2; index < 60; index += 3)
            removed.push_back(onPage[std::size_t(index)]);
        for (int index = 1; index < 29; index += 2)
            removed.push_back(inFrame[std::size_t(index)]);
        m_model.removeNodes(removed);
    }
    m_model.undo();
    inTheModelsOrder("brought back");

    // Brought back in one step at the frame's end and before the layer
    // ahead of it.
    std::vector<NodeId> three;
    {
        ProjectModelTransaction transaction{m_model, "Draw three"};
        for (int index = 0; index < 3; ++index)
            three.push_back(create(frame));
    }
    {
        ProjectModelTransaction transaction{m_model, "Remove two"};
        m_model.removeNodes(std::vector<NodeId>{three[0], three[2]});
    }
    m_model.undo();
    inTheModelsOrder("brought back at the end and before it");
}

// A page built while another program holds the cache exclusively (its
// commit, a VACUUM) shows its layers' pictures once it lets go, without the
// render processes drawing them again. Each read found nothing then, and
// the layers stayed without their pictures.
TEST_F(CanvasSync, ImagesAnotherProgramsHoldOfTheCacheKeptFromARebuildComeOnceItLetsGo)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    const NodeId rectangle = childOf(frame);
    // The pictures a pass left in the cache's file.
    DesignerCore::ProjectCacheStorage &cache = m_resources->cacheStorage();
    cache.beginTransaction();
    cache.setInstanceImage(frame, filled({100, 50}, Qt::red));
    cache.setInstanceImage(rectangle, filled({30, 30}, Qt::green));
    cache.storeInstanceImages();
    cache.commitTransaction();
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(cache.database().databaseFilePath().toStdString().c_str(), &other,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    sqlite3_exec(other, "PRAGMA locking_mode=normal", nullptr, nullptr, nullptr);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    m_observer.rebuild(m_page);
    const auto read = [&] { return std::ranges::none_of(m_scene.nodeIdItemHash(), &LayerItem::imageInCache); };
    ASSERT_TRUE(TestSupport::waitUntil(read));
    EXPECT_TRUE(m_scene.itemForNodeId(frame)->image().isNull());
    EXPECT_TRUE(m_scene.itemForNodeId(rectangle)->image().isNull());

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        return read() && !m_scene.itemForNodeId(frame)->image().isNull()
               && !m_scene.itemForNodeId(rectangle)->image().isNull();
    }, std::chrono::minutes(1)));
    EXPECT_EQ(m_scene.itemForNodeId(frame)->image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(m_scene.itemForNodeId(rectangle)->image().pixelColor(0, 0), QColor(Qt::green));
}

// The page's reads share one read of the cache when no render pass is open;
// during a pass they read beside its transaction. Either way the items get
// the images (pending or stored), and the cache is left free for the next
// pass, which still ends in the table.
TEST_F(CanvasSync, ARebuildInsideAndOutsideARenderPassReadsTheImagesAndLeavesTheCacheFree)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId frame = m_frame;
    Sqlite::SingleThreadedDatabase &cache = m_resources->cacheStorage().database();
    Instances::PuppetAnswerHandler answers;
    answers.setStore(&m_resources->cacheStorage());
    answers.setModel(&m_model);

    for (const QColor color : {QColor(Qt::red), QColor(Qt::blue)}) {
        SCOPED_TRACE(color.name().toStdString());
        answers.imageBatchStarted();
        answers.imageRendered(frame.internalId(), filled({100, 50}, color));
        m_observer.rebuild(m_page);
        EXPECT_EQ(m_scene.itemForNodeId(frame)->image().pixelColor(0, 0), color);
        answers.imageBatchFinished();
        EXPECT_FALSE(cache.isLocked());

        m_observer.rebuild(m_page);
        EXPECT_EQ(m_scene.itemForNodeId(frame)->image().pixelColor(0, 0), color);
        EXPECT_FALSE(cache.isLocked());
        DesignerCore::ProjectCacheStorage table{cache};
        table.createData();
        EXPECT_EQ(table.fetchInstanceImage(frame).pixelColor(0, 0), color);
    }
    answers.setStore(nullptr);
}

TEST_F(CanvasSync, WithoutAPageTheWidgetIsDisabledAndShowsNoScrollBars)
{
    InfinityCanvasWidget widget(nullptr, {});
    widget.setScene(&m_scene);
    m_observer.setWidget(&widget);
    m_observer.projectDetached();
    EXPECT_FALSE(widget.isEnabled());
    EXPECT_EQ(widget.view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(widget.view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(widget.snapWithoutAnchorsAction()->isChecked());
    EXPECT_FALSE(widget.snapWithAnchorsAction()->isChecked());
    EXPECT_FALSE(widget.showBoundsAction()->isChecked());

    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    EXPECT_TRUE(widget.isEnabled());
    EXPECT_EQ(widget.view()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    widget.showBoundsAction()->setChecked(true);
    EXPECT_TRUE(m_scene.showBounds());
}

TEST_F(CanvasSync, ZoomToFitEndsOneLevelBelowTheFittedScale)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    LayerItem *frameItem = m_scene.itemForNodeId(m_frame);
    ASSERT_NE(frameItem, nullptr);
    InfinityCanvasGraphicsView view(nullptr, nullptr);
    view.setScene(&m_scene);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(804, 404);
    view.show();
    QApplication::processEvents();
    ASSERT_EQ(view.viewport()->size(), QSize(804, 404));
    // The content fits at 0.8 and at 0.5; the fit then steps one level down.
    const std::pair<QSizeF, QString> cases[] = {{{1000, 500}, "75%"}, {{1600, 800}, "33%"}};
    for (const auto &[size, text] : cases) {
        frameItem->setGeometry(geometry({0, 0}, size));
        view.setZoom(1.0);
        view.zoomToFit();
        EXPECT_EQ(zoomLevelText(view.zoom()), text) << size.width();
    }
}

TEST_F(CanvasSync, ACtrlWheelNotchScalesKeepingThePointUnderThePointer)
{
    InfinityCanvasGraphicsView view(nullptr, nullptr);
    view.setScene(&m_scene);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    const QPoint pointer(300, 200);
    // The view anchors under the pointer it last saw move.
    QMouseEvent move(QEvent::MouseMove, pointer, view.viewport()->mapToGlobal(pointer), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    view.setAttribute(Qt::WA_UnderMouse);
    QCursor::setPos(view.viewport()->mapToGlobal(pointer));
    const QPointF before = view.mapToScene(pointer);
    QWheelEvent notch(pointer, view.viewport()->mapToGlobal(pointer), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &notch);
    EXPECT_NEAR(view.zoom(), 1.05, 1e-9);
    const QPointF after = view.mapToScene(pointer);
    EXPECT_NEAR(after.x(), before.x(), 1.0);
    EXPECT_NEAR(after.y(), before.y(), 1.0);
}

TEST_F(CanvasSync, ABindingMarksTheGeometryPropertyBound)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const NodeId rectangle = childOf(m_frame);
    LayerItem *item = m_scene.itemForNodeId(rectangle);
    ASSERT_NE(item, nullptr);
    {
        ProjectModelTransaction transaction{m_model, "Bind"};
        m_model.setProperty(PropertyId(rectangle, declaration("x")), PropertyId(m_frame, declaration("width")));
    }
    EXPECT_TRUE(item->xBound());
    EXPECT_FALSE(item->yBound());
    {
        ProjectModelTransaction transaction{m_model, "Unbind"};
        m_model.setProperty(PropertyId(rectangle, declaration("x")), 5.0);
    }
    EXPECT_FALSE(item->xBound());

    // An anchor line bound to the frame's left edge records its target.
    const PropertyId left(m_frame, declaration("left"));
    {
        ProjectModelTransaction transaction{m_model, "Anchor"};
        m_model.setProperty(PropertyId(rectangle, declaration("anchors.left")), left);
    }
    const LayerItem::Anchor &anchor = item->anchors()[LayerItem::LeftAnchor];
    EXPECT_TRUE(anchor.anchored);
    ASSERT_TRUE(anchor.target);
    EXPECT_EQ(anchor.target->objectId, NodeId(m_frame));
    EXPECT_EQ(anchor.target->propertyId, declaration("left").internalId());
    EXPECT_FALSE(item->anchors()[LayerItem::TopAnchor].anchored);
}

TEST_F(CanvasSync, ModifierKeysOverTheUnfocusedCanvasReachTheSceneOnce)
{
    InfinityCanvasWidget widget(nullptr, {});
    widget.setScene(&m_scene);
    widget.resize(300, 200);
    widget.show();
    QApplication::processEvents();
    QWidget *view = widget.view();
    view->clearFocus();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(view, &enter);
    view->setAttribute(Qt::WA_UnderMouse);
    QWindow *window = widget.windowHandle();
    ASSERT_TRUE(window);
    ASSERT_EQ(widget.modifierWatcher()->watchedWindow(), window);

    // A key event of a modifier reports the state it leads to, as on X11.
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    ASSERT_FALSE(view->hasFocus());
    ASSERT_TRUE(view->testAttribute(Qt::WA_UnderMouse));
    QApplication::sendEvent(window, &alt);
    EXPECT_EQ(m_scene.modifiers(), Qt::AltModifier);
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, QString(), true);
    QApplication::sendEvent(window, &repeat);
    EXPECT_EQ(m_scene.modifiers(), Qt::AltModifier);
    // Other keys and a focused view stay silent.
    QKeyEvent letter(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(window, &letter);
    EXPECT_EQ(m_scene.modifiers(), Qt::AltModifier);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(widget.modifierWatcher()->watchedWindow(), nullptr);
}

TEST(GuideLayers, HiddenPooledGuidesDoNotWidenTheFeedbackRectangle)
{
    InfinityCanvasScene scene(nullptr);
    auto visible = new QGraphicsRectItem(0, 0, 10, 10, scene.upperGuideLayer());
    auto hidden = new QGraphicsRectItem(5000, 5000, 10, 10, scene.upperGuideLayer());
    hidden->setVisible(false);
    EXPECT_EQ(scene.upperGuideLayer()->visibleChildrenSceneRect(), visible->sceneBoundingRect());
}

} // namespace

// Whatever way a layer comes before others, made or brought back, the canvas
// stacks it where the file does, on the page and in a frame.
TEST_F(CanvasSync, LayersMadeOrBroughtBackBeforeOthersStackWhereTheFileHasThem)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    createFrameWithRectangle();
    const ProjectStorageInterface &storage = m_resources->storage();
    const auto differences = [&] {
        std::vector<std::string> found;
        const auto compare = [&](const QGraphicsItem *item, NodeId node) {
            if (layersUnder(item) != modelChildren(storage, node))
                found.push_back(std::format("the layers under {} are stacked otherwise", node.internalId()));
        };
        compare(m_scene.lowerGuideLayer(), m_page);
        for (LayerItem *item : m_scene.nodeIdItemHash())
            compare(item, item->nodeId());
        return found;
    };
    const auto ways = DesignerCoreTesting::waysALayerComesBeforeOthers(m_model, m_page, rectangleType());
    ASSERT_THAT(differences(), testing::IsEmpty());
    for (const DesignerCoreTesting::LayerOrderWay &entry : ways) {
        entry.step();
        EXPECT_THAT(differences(), testing::IsEmpty()) << entry.way;
    }
}

// The canvas stacks the shown page's layers as the file orders them after
// each step of a walk over two pages: layers made on either page, moved to
// the other, moved before a sibling on either, removed, several changes in
// one step, undone and redone, and the page shown changed. A redo of a step
// that made a layer and moved one it was made below stacked the made one
// where the moved one had stood.
TEST_F(CanvasSync, TheCanvasStacksThePageShownAsTheFileOrdersItThroughAWalkOverTwoPages)
{
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    PageId pages[2];
    {
        ProjectModelTransaction transaction{m_model, "Pages"};
        pages[0] = m_model.createPage(PageCreationRequest{NodeId{}, false, "One", {}});
        pages[1] = m_model.createPage(PageCreationRequest{NodeId{}, false, "Two", {}});
        m_model.setActivePage(pages[0]);
    }
    ProjectStorageInterface &storage = m_resources->storage();
    const auto fileOrder = [&] { return modelChildren(storage, m_model.activePage()); };
    const auto canvasOrder = [&] { return layersUnder(m_scene.lowerGuideLayer()); };
    const auto text = [](const std::vector<NodeId> &nodes) {
        std::string listed;
        for (NodeId node : nodes)
            listed += std::to_string(node.internalId()) + " ";
        return listed;
    };
    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        std::vector<std::string> steps;
        for (int index = 0; index < 60; ++index) {
            std::vector<NodeId> layers;
            for (PageId page : pages) {
                for (NodeId node : storage.childNodes(NodeId{page.internalId()}))
                    layers.push_back(node);
            }
            const auto anyLayer = [&] { return layers[std::size_t(pick(0, int(layers.size()) - 1))]; };
            const auto anyPage = [&] { return NodeId{pages[pick(0, 1)].internalId()}; };
            // An undo is mostly followed by a redo or another undo.
            const bool undone = !steps.empty() && steps.back() == "undo";
            const int kind = undone && pick(0, 3) > 0 ? (pick(0, 2) > 0 ? 8 : 7) : layers.size() < 3 ? 0 : pick(0, 9);
            std::string step;
            try {
                if (kind == 7) {
                    step = "undo";
                    m_model.undo();
                } else if (kind == 8) {
                    step = "redo";
                    m_model.redo();
                } else if (kind == 9) {
                    const PageId other = m_model.activePage() == pages[0] ? pages[1] : pages[0];
                    step = std::format("show {}", other.internalId());
                    ProjectModelTransaction transaction{m_model, "Show"};
                    m_model.setActivePage(other);
                } else {
                    ProjectModelTransaction transaction{m_model, "Call"};
                    for (int change = pick(0, 3) == 0 ? pick(2, 3) : 1; change > 0; --change) {
                        const int what = layers.size() < 3 ? 0 : pick(0, 7);
                        if (what <= 2) {
                            ObjectCreationRequest request;
                            request.typeId = rectangleType();
                            const NodeId on = anyPage();
                            request.placement = Placement::under(on);
                            const NodeId made{m_model.createObjects(request).internalId()};
                            layers.push_back(made);
                            step += std::format("make {} on {}; ", made.internalId(), on.internalId());
                        } else if (what <= 4) {
                            const NodeId moved[] = {anyLayer()};
                            const NodeId to = anyPage();
                            step += std::format("move {} to {}; ", moved[0].internalId(), to.internalId());
                            m_model.moveNodesUnder(moved, to);
                        } else if (what <= 6) {
                            const NodeId moved[] = {anyLayer()};
                            const NodeId before = anyLayer();
                            step += std::format("move {} before {}; ", moved[0].internalId(), before.internalId());
                            m_model.moveNodesBefore(moved, before);
                        } else {
                            const NodeId removed = anyLayer();
                            step += std::format("remove {}; ", removed.internalId());
                            m_model.removeNode(removed);
                            std::erase(layers, removed);
                        }
                    }
                }
            } catch (const std::exception &) {
                step += " (refused)";
            }
            steps.push_back(step);
            if (fileOrder() != canvasOrder()) {
                std::string walk;
                for (const std::string &taken : steps)
                    walk += taken + "\n";
                FAIL() << "seed " << seed << ", after step " << steps.size() << ": the file orders "
                       << text(fileOrder()) << "\nthe canvas " << text(canvasOrder()) << "\nthe walk:\n" << walk;
            }
        }
    }
}

