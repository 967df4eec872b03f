// The canvas against real orvexstage processes: what the puppets render
// reaches the items through the model.
#include <designercore/testsupport/instancestesthelpers.h>
#include <designercore/testsupport/puppetroad.h>

#include <infinitycanvas/scene/canvasmodelobserver.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/items/layeritem.h>

#include <designercore/projectmodel/projectmodeltransaction.h>

#include <QApplication>
#include <QColor>
#include <QGraphicsView>

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

using namespace InstancesTesting;
using namespace DesignerCore;

namespace {

// Connects a canvas scene to the inherited model through an observer, so that tests change the
// model and read the result from the scene's items.
class CanvasPuppetRoad : public PuppetRoad
{
protected:
    void SetUp() override
    {
        PuppetRoad::SetUp();
        // Registered before a test attaches its project, so the observer is there for everything
        // that follows from attaching.
        m_model.addObserver(&m_observer);
    }

    void TearDown() override
    {
        // The base tears down while the observer is still registered. It must be removed
        // afterwards all the same, because the members of this class are destroyed before the
        // inherited model.
        PuppetRoad::TearDown();
        m_model.removeObserver(&m_observer);
    }

    // A plain view of the scene that shows exactly the rectangle.
    void showExactly(QGraphicsView &view, const QRectF &rect)
    {
        view.setScene(&m_scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setSceneRect(rect);
        // With no frame, no scroll bars and no scaling, one scene unit covers one pixel, so a 100
        // by 50 rectangle fills a viewport of that size and nothing outside it shows.
        view.resize(rect.size().toSize());
    }

    InfinityCanvas::InfinityCanvasScene m_scene{nullptr};
    // Takes the scene's address, so it must stay declared after the scene: it is then built later
    // and destroyed earlier.
    InfinityCanvas::CanvasModelObserver m_observer{&m_model, &m_scene};
};

TEST_F(CanvasPuppetRoad, AFrameHoldingARectangleShowsThePuppetsGeometryAndPixels)
{
    const TypeId rectangle{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    ObjectId frame;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        const PageId page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        ObjectCreationRequest request;
        request.typeId = rectangle;
        request.kind = 1;
        request.placement = Placement::under(page);
        request.properties = {{declaration(rectangle, "width"), 100.0},
                              {declaration(rectangle, "height"), 50.0},
                              {declaration(rectangle, "color"), QColor(Qt::red)}};
        // The child covers x 60 to 90 and y 10 to 40 of the 100 by 50 frame, which leaves red
        // around it for the pixel checks.
        ChildCreationRequest child;
        child.typeId = rectangle;
        child.properties = {{declaration(rectangle, "x"), 60.0},
                            {declaration(rectangle, "y"), 10.0},
                            {declaration(rectangle, "width"), 30.0},
                            {declaration(rectangle, "height"), 30.0},
                            {declaration(rectangle, "color"), QColor(Qt::green)}};
        request.children.push_back(child);
        frame = m_model.createObjects(request);
        m_model.setActivePage(page);
    }
    // Attaching again hands the stored scene to the puppets.
    m_model.detachProject();
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());

    const NodeId frameNode = frame;
    // createObjects() returned the frame's id alone, so the child's is read from storage. The
    // request had one child, hence front().
    const NodeId child = m_resources->storage().childNodes(frameNode).front();
    // Images and geometry come from other processes at no fixed time, so the condition is polled.
    // Items may not exist yet, which is why the pointers are tested before they are used.
    ASSERT_TRUE(waitFor([&] {
        const auto *frameItem = m_scene.itemForNodeId(frameNode);
        const auto *childItem = m_scene.itemForNodeId(child);
        return frameItem && childItem && !frameItem->image().isNull() && !childItem->image().isNull()
               && childItem->sceneBoundingRect() == QRectF(60, 10, 30, 30);
    }));
    EXPECT_EQ(m_scene.itemForNodeId(frameNode)->sceneBoundingRect(), QRectF(0, 0, 100, 50));

    QGraphicsView view;
    showExactly(view, QRectF(0, 0, 100, 50));
    const QImage grabbed = view.grab().toImage();
    // x 20 lies left of the child and shows the frame's red; (75, 25) is the child's centre and
    // shows green.
    EXPECT_EQ(grabbed.pixelColor(view.mapFromScene(QPointF(20, 25))), QColor(Qt::red));
    EXPECT_EQ(grabbed.pixelColor(view.mapFromScene(QPointF(75, 25))), QColor(Qt::green));
}

// The order in which the render process delivered the images.
struct DeliveryOrder final : DesignerCore::ProjectModelObserver
{
    // Notes the node of every notification, repeats included, in order of arrival.
    void instanceImageChanged(NodeId node, const QImage &) override { nodes.push_back(node); }
    std::vector<NodeId> nodes;
};

// A reopened page has the images of what the canvas shows drawn before the
// others, whichever end of the page that is.
TEST_F(CanvasPuppetRoad, TheLayersOnScreenGetTheirImagesFirstWhenTheProjectOpens)
{
    const TypeId rectangle{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
    m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    std::vector<NodeId> row;
    {
        ProjectModelTransaction transaction{m_model, "Create"};
        const PageId page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
        for (int index = 0; index < 40; ++index) {
            ObjectCreationRequest request;
            request.typeId = rectangle;
            request.placement = Placement::under(page);
            // Cells 50 wide start every 100 units, so the last of the 40 covers 3900 to 3950.
            request.properties = {{declaration(rectangle, "x"), 100.0 * index},
                                  {declaration(rectangle, "width"), 50.0},
                                  {declaration(rectangle, "height"), 50.0},
                                  {declaration(rectangle, "color"), QColor(Qt::red)}};
            row.push_back(m_model.createObjects(request));
        }
        m_model.setActivePage(page);
    }
    // The whole row must have its geometry and images before the project is reopened, so that the
    // deliveries of this first opening are over when recording starts.
    ASSERT_TRUE(waitFor([&] {
        return std::ranges::all_of(row, [&](NodeId node) {
            const auto *item = m_scene.itemForNodeId(node);
            return item && !item->image().isNull() && item->sceneBoundingRect().width() == 50;
        });
    }));

    // The view shows the last three rectangles of the row alone.
    QGraphicsView view;
    // x 3700 to 4000 takes in the rectangles at 3700, 3800 and 3900; the one before them ends at
    // 3650.
    showExactly(view, QRectF(3700, 0, 300, 50));
    view.show();
    const std::vector<NodeId> shown(row.end() - 3, row.end());

    DeliveryOrder order;
    // Added just before reopening, so the list starts with the images that follow it.
    m_model.addObserver(&order);
    reopen();
    const bool delivered = waitFor([&] { return order.nodes.size() >= row.size(); });
    // The observer is a local, so it is removed before the assertion, which returns from the test
    // on failure and would otherwise leave the model with a dangling pointer.
    m_model.removeObserver(&order);
    ASSERT_TRUE(delivered) << order.nodes.size() << " images";
    // The three may arrive in any order among themselves, but no other node may come between them.
    // The assertion above ensures that there are at least three entries to copy.
    EXPECT_THAT(std::vector(order.nodes.begin(), order.nodes.begin() + 3), ::testing::UnorderedElementsAreArray(shown));
}

} // namespace
