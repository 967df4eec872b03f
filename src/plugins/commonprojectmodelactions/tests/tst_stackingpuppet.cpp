// Moving a nested node to the top of its page against real orvexstage
// processes: the node stays where the canvas showed it, by the transforms
// the render process reports.
#include <designercore/testsupport/instancestesthelpers.h>
#include <designercore/testsupport/puppetroad.h>

#include <commonprojectmodelactions/stackingorder.h>
#include <hierarchy/layerstreemodel.h>
#include <hierarchy/pagemanager.h>
#include <infinitycanvas/scene/canvasmodelobserver.h>
#include <infinitycanvas/scene/infinitycanvasscene.h>
#include <infinitycanvas/items/layeritem.h>

#include <designercore/projectmodel/projectmodeltransaction.h>

#include <QApplication>
#include <QColor>
#include <QMimeData>
#include <QPolygonF>

#include <cmath>
#include <optional>

using namespace InstancesTesting;
using namespace DesignerCore;

namespace {

// Reads a stored number whether it is held as a double or as an integer. Another type gives NaN,
// which EXPECT_NEAR never accepts, so a wrongly typed value fails the comparison.
double number(const PropertyValue &value)
{
    if (const double *real = std::get_if<double>(&value))
        return *real;
    if (const long long *integer = std::get_if<long long>(&value))
        return double(*integer);
    return std::nan("");
}

class StackingPuppetRoad : public PuppetRoad
{
protected:
    void SetUp() override
    {
        PuppetRoad::SetUp();
        // The canvas observer is registered before the project is attached, so it is in place for
        // the attachment and for the nodes created after it.
        m_model.addObserver(&m_observer);
        m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
        {
            // The block ends the transaction before the project is detached below.
            ProjectModelTransaction transaction{m_model, "Create"};
            m_page = m_model.createPage(PageCreationRequest{NodeId{}, false, "Home", {}});
            // The frame is both turned and scaled, and the child has a rotation of its own, so a
            // move that carried over only x and y would show the child elsewhere.
            m_frame = create(m_page, 1, {100, 100, 200, 150, 30, 1.5}, Qt::red);
            m_target = create(m_page, 1, {400, 300, 100, 100, 0, 1}, Qt::blue);
            m_child = create(m_frame, 0, {10, 10, 40, 30, 20, 1}, Qt::green);
            m_model.setActivePage(m_page);
        }
        // Attaching again hands the stored scene to the puppets.
        m_model.detachProject();
        m_model.attachProject(m_resources->storage(), m_resources->cacheStorage());
    }

    void TearDown() override
    {
        PuppetRoad::TearDown();
        // m_observer belongs to this fixture and is destroyed before the base's m_model, which
        // must not keep a pointer to it.
        m_model.removeObserver(&m_observer);
    }

    // Geometry in the parent's coordinates, with the rotation in degrees.
    struct Box
    {
        double x, y, width, height, rotation, scale;
    };

    ObjectId create(NodeId parent, std::uint32_t kind, Box box, QColor color)
    {
        ObjectCreationRequest request;
        request.typeId = m_rectangle;
        request.kind = kind;
        request.placement = Placement::under(parent);
        request.properties = {{declaration(m_rectangle, "x"), box.x},
                              {declaration(m_rectangle, "y"), box.y},
                              {declaration(m_rectangle, "width"), box.width},
                              {declaration(m_rectangle, "height"), box.height},
                              {declaration(m_rectangle, "rotation"), box.rotation},
                              {declaration(m_rectangle, "scale"), box.scale},
                              {declaration(m_rectangle, "color"), color}};
        return m_model.createObjects(request);
    }

    double value(NodeId node, const char *name)
    {
        return number(m_resources->storage().fetchPropertyValue(PropertyId(node, declaration(m_rectangle, name))));
    }

    // The child's corners on the page as the canvas shows them, once the
    // render process has reported it where the model has put it.
    std::optional<QPolygonF> shownCorners(NodeId expectedParent)
    {
        const NodeId child = m_child;
        std::optional<QPolygonF> corners;
        // Storage has the new parent as soon as the model is changed, but the canvas follows only
        // when the render process reports. Parent, size and position must therefore agree in one
        // pass before the corners are taken; otherwise the corners of the old place could be read
        // after a move.
        const bool reported = waitFor([&] {
            const InfinityCanvas::LayerItem *item = m_scene.itemForNodeId(child);
            if (!item || m_resources->storage().parentNode(child) != expectedParent)
                return false;
            // An item directly on the page has no parent item, so nullptr stands for the page.
            const InfinityCanvas::LayerItem *expectedItem = expectedParent == NodeId{m_page.internalId()}
                                                                ? nullptr
                                                                : m_scene.itemForNodeId(expectedParent);
            if (item->parentLayerItem() != expectedItem || item->size() != QSizeF(40, 30)
                || std::abs(item->position().x() - value(child, "x")) > 1e-3
                || std::abs(item->position().y() - value(child, "y")) > 1e-3)
                return false;
            // A polygon made from a rectangle is closed: it has five points, the last repeating
            // the first, and the transform carries the rotations and scales up to the scene.
            corners = item->itemToSceneTransform().map(QPolygonF(QRectF(0, 0, 40, 30)));
            return true;
        });
        if (!reported)
            return std::nullopt;
        return corners;
    }

    static void expectWithinAPixel(const QPolygonF &after, const QPolygonF &before)
    {
        // A differing count ends the comparison here, before the loop could index past the shorter
        // polygon.
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            EXPECT_NEAR(after[i].x(), before[i].x(), 1.0) << "corner " << i;
            EXPECT_NEAR(after[i].y(), before[i].y(), 1.0) << "corner " << i;
        }
    }

    InfinityCanvas::InfinityCanvasScene m_scene{nullptr};
    InfinityCanvas::CanvasModelObserver m_observer{&m_model, &m_scene};
    const TypeId m_rectangle{int(SystemStorage::typeId(SystemStorage::moduleId("QtQuick"), "Rectangle"))};
    PageId m_page;
    ObjectId m_frame;
    ObjectId m_target;
    ObjectId m_child;
};

TEST_F(StackingPuppetRoad, BringToFrontKeepsARotatedChildWhereTheCanvasShowedIt)
{
    const auto before = shownCorners(m_frame);
    ASSERT_TRUE(before);
    const NodeId selection[] = {m_child};

    CommonProjectModelActions::bringToFront(m_model, selection, m_page);

    const auto after = shownCorners(NodeId{m_page.internalId()});
    ASSERT_TRUE(after) << "the render process never showed the child on the page";
    expectWithinAPixel(*after, *before);
    // The child takes over what the frame did to it: 30 + 20 = 50 degrees, and 1.5 * 1 = 1.5. Its
    // centre lies (-70, -50) from the frame's centre at (200, 175); scaled by 1.5 and turned by 30
    // degrees, that is about (146.6, 57.5) on the page, which the corners check.
    EXPECT_NEAR(value(m_child, "rotation"), 50, 1e-6);
    EXPECT_NEAR(value(m_child, "scale"), 1.5, 1e-6);
}

TEST_F(StackingPuppetRoad, ALayerDraggedToAnotherParentStaysWhereTheCanvasShowedIt)
{
    const auto before = shownCorners(m_frame);
    ASSERT_TRUE(before);
    Hierarchy::PageManager pages;
    pages.setCurrentPage(m_page.internalId());
    Hierarchy::LayersTreeModel layers(pages, m_model);
    layers.setAttached(true);
    layers.resetModel();
    // The caller owns what mimeData() returns, so it is held here until the drop is done.
    std::unique_ptr<QMimeData> data{layers.mimeData({layers.indexOfNode(NodeId(m_child).internalId())})};

    // Row -1 drops onto the target itself, not between two of its children.
    ASSERT_TRUE(layers.dropMimeData(data.get(), Qt::MoveAction, -1, 0, layers.indexOfNode(NodeId(m_target).internalId())));

    // The target is neither turned nor scaled, so relative to it the child only shifts by (400,
    // 300) and ends up left of and above it.
    const auto after = shownCorners(m_target);
    ASSERT_TRUE(after) << "the render process never showed the child in its new parent";
    expectWithinAPixel(*after, *before);
}

} // namespace
