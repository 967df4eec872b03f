#include <infinitycanvas/geometry/anchors.h>
#include <infinitycanvas/geometry/snapanchors.h>
#include <infinitycanvas/geometry/snapping.h>
#include <infinitycanvas/geometry/toolgeometry.h>
#include <infinitycanvas/items/guidelayer.h>
#include <systemstorage/builtinids.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsLineItem>

#include <algorithm>
#include <format>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace InfinityCanvas;
using DesignerCore::NodeId;

namespace {

struct OffsetCase
{
    std::vector<double> lines;
    double x;
    double expected;
};

class NearestOffset : public ::testing::TestWithParam<OffsetCase>
{};

TEST_P(NearestOffset, TheNearestLineCloserThanFiveWins)
{
    const OffsetCase c = GetParam();
    SnapIndex index;
    for (double line : c.lines)
        index.m_lefts.emplace(line, SnapTarget{});
    Snapper snapper{&index, 5.0};
    EXPECT_EQ(snapper.nearestOffset(c.x, index.m_lefts), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Snapping,
                         NearestOffset,
                         ::testing::Values(OffsetCase{{0}, 5.0, noSnap},
                                           OffsetCase{{0}, 4.999, 4.999},
                                           OffsetCase{{0}, -5.0, noSnap},
                                           // Equally near on both sides: the smaller key, a positive offset.
                                           OffsetCase{{8, 12}, 10, 2},
                                           OffsetCase{{}, 3, noSnap}));

TEST(MoveSnap, TheSmallestSignedOffsetWinsAcrossEdges)
{
    // Left edge 3 right of a line at 0, right edge 4 left of a line at 107.
    SnapIndex index;
    index.m_lefts.emplace(0, SnapTarget{});
    index.m_rights.emplace(107, SnapTarget{});
    Snapper snapper{&index, 5.0};
    const QPointF snap = combineMoveSnap(snapper, {{QRectF(3, 50, 100, 20)}});
    EXPECT_EQ(snap.x(), -4);
    EXPECT_EQ(snap.y(), 0);
}

TEST(MoveSnap, OfTwoItemsWithEqualMagnitudesTheLaterDecides)
{
    SnapIndex index;
    index.m_lefts.emplace(0, SnapTarget{});
    index.m_lefts.emplace(500, SnapTarget{});
    Snapper snapper{&index, 5.0};
    EXPECT_EQ(combineMoveSnap(snapper, {{QRectF(2, 0, 10, 10)}, {QRectF(498, 0, 10, 10)}}).x(), -2);
}

TEST(MoveSnap, ABoundAxisDoesNotSnap)
{
    SnapIndex index;
    index.m_lefts.emplace(0, SnapTarget{});
    index.m_tops.emplace(0, SnapTarget{});
    Snapper snapper{&index, 5.0};
    MovingRect moving{QRectF(2, 3, 10, 10), false, true};
    EXPECT_EQ(combineMoveSnap(snapper, {moving}), QPointF(2, 0));
}

TEST(MoveSnap, AnAbuttingEdgeCountsOnlyWithOverlapTouchingIncluded)
{
    SnapIndex index;
    index.rebuild({}, {{NodeId{33554433}, QRectF(0, 0, 50, 50)}}, {});
    Snapper snapper{&index, 5.0};
    // Left edge 2 right of the other's right edge; touching at y = 50.
    EXPECT_EQ(combineMoveSnap(snapper, {{QRectF(52, 50, 10, 10)}}).x(), 2);
    EXPECT_EQ(combineMoveSnap(snapper, {{QRectF(52, 51, 10, 10)}}).x(), 0);
}

// A moved item whose centre, not one of its edges, comes near a centre line
// of another item (0,0 100x60: centre lines at x 50 and y 30) snaps by it.
TEST(MoveSnap, ACentreNearAnotherItemsCentreLineSnapsToIt)
{
    SnapIndex index;
    index.rebuild({}, {{NodeId{33554433}, QRectF(0, 0, 100, 60)}}, {});
    Snapper snapper{&index, 5.0};
    const std::vector<std::pair<QRectF, QPointF>> cases = {
        {QRectF(27, 300, 40, 20), QPointF(-3, 0)}, // centre x 47, edges 27 and 67
        {QRectF(300, 18, 20, 30), QPointF(0, 3)},  // centre y 33, edges 18 and 48
        {QRectF(31, 16, 40, 30), QPointF(1, 1)},   // both centres
        {QRectF(25, 300, 40, 20), QPointF(0, 0)},  // centre x 45: five away is too far
    };
    for (const auto &[moving, snap] : cases)
        EXPECT_EQ(combineMoveSnap(snapper, {{moving}}), snap) << moving.x() << "," << moving.y();
}

// A resized edge snaps to the facing edge of an item it abuts and to the
// same edge of another item; the other item is 0,0 100x100.
TEST(ResizeSnap, EachEdgeSnapsToTheFacingAndTheSameEdgeOfAnother)
{
    SnapIndex index;
    index.rebuild({}, {{NodeId{33554433}, QRectF(0, 0, 100, 100)}}, {});
    Snapper snapper{&index, 5.0};
    struct Case
    {
        const char *edge;
        double (Snapper::*snap)(const QRectF &) const;
        QRectF rect;
        double offset;
    };
    const Case cases[] = {
        {"top below the bottom", &Snapper::snapTop, QRectF(10, 103, 50, 50), 3},
        {"top beside the top", &Snapper::snapTop, QRectF(200, -4, 10, 50), -4},
        {"bottom above the top", &Snapper::snapBottom, QRectF(10, -53, 50, 50), -3},
        {"bottom beside the bottom", &Snapper::snapBottom, QRectF(200, 60, 10, 42), 2},
        {"left right of the right", &Snapper::snapLeft, QRectF(102, 10, 50, 50), 2},
        {"left below the left", &Snapper::snapLeft, QRectF(-1, 200, 50, 10), -1},
        {"right left of the left", &Snapper::snapRight, QRectF(-54, 10, 50, 50), -4},
        {"right below the right", &Snapper::snapRight, QRectF(60, 200, 43, 10), 3},
    };
    for (const Case &each : cases)
        EXPECT_EQ((snapper.*each.snap)(each.rect), each.offset) << each.edge;
}

TEST(SnappingMode, CtrlTogglesTheCheckedCommand)
{
    EXPECT_EQ(snappingMode(true, false, Qt::NoModifier), SnappingMode::SnapWithoutAnchors);
    EXPECT_EQ(snappingMode(true, false, Qt::ControlModifier), SnappingMode::NoSnapping);
    EXPECT_EQ(snappingMode(false, true, Qt::NoModifier), SnappingMode::SnapWithAnchors);
    EXPECT_EQ(snappingMode(false, true, Qt::ControlModifier), SnappingMode::NoSnapping);
    EXPECT_EQ(snappingMode(false, false, Qt::NoModifier), SnappingMode::NoSnapping);
    EXPECT_EQ(snappingMode(false, false, Qt::ControlModifier), SnappingMode::SnapWithoutAnchors);
}

TEST(SnapIndex, AFrameWithoutContentSnapsToItsEdgesAndThePaddingInside)
{
    SnapIndex index;
    index.setPaddings(8, 8, 8, 8);
    index.rebuild({NodeId{33554433}, QRectF(0, 0, 200, 100)},
                  {{NodeId{33554434}, QRectF(10, 10, 20, 20)}},
                  {NodeId{33554434}});
    std::vector<double> lefts;
    for (const auto &entry : index.m_lefts)
        lefts.push_back(entry.first);
    EXPECT_EQ(lefts, (std::vector<double>{0, 8}));
}

namespace {

std::string marginWrite(int property, double margin)
{
    return std::format("{} = {}", property, margin);
}

std::string anchorWrite(int property, NodeId targetNode, int targetLineProperty)
{
    return std::format("{} -> {}.{}", property, targetNode.internalId(), targetLineProperty);
}

// Items by node in the container's coordinates. A written anchor line is
// read back at once, as the canvas's observer does.
class RecordingAnchorHost : public SnapAnchorHost
{
public:
    explicit RecordingAnchorHost(NodeId item)
        : m_item(item)
    {}

    std::optional<QRectF> rectOf(NodeId node) const override
    {
        const auto found = rects.find(node);
        return found == rects.end() ? std::nullopt : std::optional<QRectF>(found->second);
    }

    std::optional<SnapAnchorLine> anchorOf(NodeId node, int line) const override
    {
        if (!rects.contains(node))
            return std::nullopt;
        const auto found = anchors.find({node, line});
        return found == anchors.end() ? SnapAnchorLine{} : found->second;
    }

    void writeMargin(int property, double margin) override
    {
        writes.push_back(marginWrite(property, margin));
    }

    void writeAnchor(int property, NodeId targetNode, int targetLineProperty) override
    {
        writes.push_back(anchorWrite(property, targetNode, targetLineProperty));
        anchors[{m_item, anchorLineOfProperty(property)}] = {true, 0, targetNode};
    }

    std::map<NodeId, QRectF> rects;
    std::map<std::pair<NodeId, int>, SnapAnchorLine> anchors;
    std::vector<std::string> writes;

private:
    NodeId m_item;
};

struct SnapAnchorCase
{
    const char *name;
    QRectF item;
    QRectF sibling;
    // The sibling's left line anchored to the item.
    bool siblingAnchoredToItem;
    std::vector<std::string> writes;
};

class SnapAnchors : public ::testing::TestWithParam<SnapAnchorCase>
{};

} // namespace

TEST_P(SnapAnchors, WriteTheLinesTheItemLiesOn)
{
    const SnapAnchorCase &c = GetParam();
    const NodeId container{33554433};
    const NodeId sibling{33554434};
    const NodeId item{33554435};
    const QRectF frame(0, 0, 400, 300);
    SnapIndex index;
    index.setPaddings(8, 8, 8, 8);
    index.rebuild({container, frame}, {{sibling, c.sibling}, {item, c.item}}, {item});
    RecordingAnchorHost host(item);
    host.rects = {{container, frame}, {sibling, c.sibling}, {item, c.item}};
    if (c.siblingAnchoredToItem)
        host.anchors[{sibling, LeftAnchor}] = {true, 0, item};

    anchorToSnapLines({&index, container, QRectF(), frame}, item, container, host);

    EXPECT_EQ(host.writes, c.writes);
}

INSTANTIATE_TEST_SUITE_P(
    Snapping,
    SnapAnchors,
    ::testing::Values(
        // On the padding line: to the frame's left with the padding as margin;
        // the centre stays free because the left is now anchored.
        SnapAnchorCase{"padding",
                       QRectF(8, 200, 40, 30),
                       QRectF(300, 20, 50, 50),
                       false,
                       {marginWrite(BuiltinIds::Property::Item::anchors_leftMargin, 8),
                        anchorWrite(BuiltinIds::Property::Item::anchors_left, NodeId{33554433},
                                    BuiltinIds::Property::Item::left)}},
        // Beside the sibling: the left edge on its right edge, the top on its
        // top, both without a margin.
        SnapAnchorCase{"beside",
                       QRectF(150, 20, 30, 30),
                       QRectF(100, 20, 50, 50),
                       false,
                       {anchorWrite(BuiltinIds::Property::Item::anchors_left, NodeId{33554434},
                                    BuiltinIds::Property::Item::right),
                        anchorWrite(BuiltinIds::Property::Item::anchors_top, NodeId{33554434},
                                    BuiltinIds::Property::Item::top)}},
        // The sibling's left already follows the item: no anchor back.
        SnapAnchorCase{"cycle", QRectF(100, 200, 30, 30), QRectF(100, 20, 50, 50), true, {}}),
    [](const ::testing::TestParamInfo<SnapAnchorCase> &info) { return std::string(info.param.name); });

TEST(Guides, TwoTopsOnOneLineMergeIntoOneGuide)
{
    SnapIndex index;
    index.rebuild({}, {{NodeId{33554433}, QRectF(0, 100, 50, 50)}}, {});
    Snapper snapper{&index, 5.0};
    const QList<QLineF> guides = alignmentGuides(snapper, {QRectF(200, 100, 30, 30)});
    ASSERT_FALSE(guides.isEmpty());
    EXPECT_EQ(guides.first(), QLineF(0, 100, 230, 100));
}

struct GapCase
{
    double gap;
    bool labelled;
};

class Gaps : public ::testing::TestWithParam<GapCase>
{};

TEST_P(Gaps, OnlyAGapAboveHalfAUnitIsMeasured)
{
    SnapIndex index;
    index.rebuild({}, {{NodeId{33554433}, QRectF(0, 0, 50, 50)}}, {});
    Snapper snapper{&index, 5.0};
    // Tops aligned, so the neighbour on the left is measured.
    const QList<Measurement> records = distanceMeasurements(snapper, {QRectF(50 + GetParam().gap, 0, 20, 20)});
    EXPECT_EQ(!records.isEmpty(), GetParam().labelled);
}

INSTANTIATE_TEST_SUITE_P(Measurements, Gaps, ::testing::Values(GapCase{0.5, false}, GapCase{0.51, true}));

TEST(Measurements, TheLargerEnclosingRectangleWins)
{
    SnapIndex index;
    index.rebuild({},
                  {{NodeId{33554433}, QRectF(0, 0, 100, 100)}, {NodeId{33554434}, QRectF(-50, -50, 300, 300)}},
                  {});
    Snapper snapper{&index, 5.0};
    const QList<Measurement> records = distanceMeasurements(snapper, {QRectF(10, 10, 10, 10)});
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records.first().distance, 60);
}

// Frames among a grid of small cells, more than one search box holds.
std::vector<SnapIndex::Entry> framesAmongCells(const std::vector<QRectF> &frames)
{
    std::vector<SnapIndex::Entry> others;
    int node = 33554432;
    for (int index = 0; index < 2000; ++index)
        others.push_back({NodeId{++node}, QRectF((index % 50) * 30.0, (index / 50) * 30.0, 20, 20)});
    for (const QRectF &frame : frames)
        others.push_back({NodeId{++node}, frame});
    return others;
}

struct EnclosingCase
{
    const char *name;
    QRectF rect;
    std::optional<QRectF> expected;
};

TEST(Measurements, TheLargestEnclosingRectangleIsFoundAmongThousandsOfCells)
{
    const QRectF outer(295, 295, 610, 610);
    const QRectF inner(600, 600, 200, 200);
    const QRectF twinLeft(1200, 100, 100, 100);
    const QRectF twinRight(1250, 100, 100, 100);
    SnapIndex index;
    index.rebuild({}, framesAmongCells({inner, outer, twinRight, twinLeft}), {});
    const EnclosingCase cases[] = {
        {"a cell inside both frames: the larger", QRectF(630, 630, 20, 20), outer},
        {"a cell inside the outer frame only", QRectF(300, 300, 20, 20), outer},
        {"half a unit out still counts", QRectF(294.5, 300, 20, 20), outer},
        {"more than half a unit out does not", QRectF(294.4, 300, 20, 20), std::nullopt},
        {"a cell far from every frame", QRectF(30, 1170, 20, 20), std::nullopt},
        {"equal areas: the one with the smaller left edge", QRectF(1260, 130, 20, 20), twinLeft},
        {"a frame is not enclosed by a frame of its own size", inner, outer},
        {"nor is the outer frame by anything", outer, std::nullopt},
    };
    for (const EnclosingCase &c : cases)
        EXPECT_EQ(index.largestEnclosing(c.rect), c.expected) << c.name;
}

TEST(Measurements, TheEnclosingSearchFollowsTheIndexWhenItChanges)
{
    SnapIndex index;
    index.rebuild({}, framesAmongCells({QRectF(0, 0, 400, 400)}), {});
    const QRectF cell(330, 330, 20, 20);
    EXPECT_EQ(index.largestEnclosing(cell), QRectF(0, 0, 400, 400));

    // The same number of rectangles, the frame elsewhere.
    index.rebuild({}, framesAmongCells({QRectF(600, 600, 400, 400)}), {});
    EXPECT_EQ(index.largestEnclosing(cell), std::nullopt);
    index.rebuild({}, {{NodeId{33554433}, QRectF(300, 300, 100, 100)}}, {});
    EXPECT_EQ(index.largestEnclosing(cell), QRectF(300, 300, 100, 100));

    // A line added straight to the map is searched as well.
    index.m_lefts.emplace(-100, SnapTarget{QRectF(-100, -100, 1000, 1000), NodeId{33554434}});
    EXPECT_EQ(index.largestEnclosing(cell), QRectF(-100, -100, 1000, 1000));
}

// Every map entry by entry, in order: key, rectangle bits and node.
std::vector<std::string> snapIndexContents(const SnapIndex &index)
{
    std::vector<std::string> contents;
    for (const SnapMap *map : {&index.m_tops, &index.m_bottoms, &index.m_lefts, &index.m_rights, &index.m_centreYs,
                               &index.m_centreXs, &index.m_itemTops, &index.m_itemBottoms, &index.m_itemLefts,
                               &index.m_itemRights}) {
        for (const auto &[key, target] : *map) {
            const QRectF &r = target.rect;
            contents.push_back(std::format("{} {} {} {} {} {}", key, r.x(), r.y(), r.width(), r.height(),
                                           target.nodeId.internalId()));
        }
        contents.push_back("|");
    }
    return contents;
}

// What snapping, guides and measurements answer for each probe.
std::vector<std::string> snapAnswersAt(const SnapIndex &index, const std::vector<QRectF> &probes)
{
    const Snapper snapper{&index, 5.0};
    std::vector<std::string> result;
    for (const QRectF &probe : probes) {
        const QPointF snap = combineMoveSnap(snapper, {{probe}});
        result.push_back(std::format("snap {} {}", snap.x(), snap.y()));
        for (const QLineF &line : alignmentGuides(snapper, {probe}))
            result.push_back(std::format("guide {} {} {} {}", line.x1(), line.y1(), line.x2(), line.y2()));
        for (const Measurement &m : distanceMeasurements(snapper, {probe}))
            result.push_back(std::format("gap {} {} {} {} {}", m.line.x1(), m.line.y1(), m.line.x2(),
                                         m.line.y2(), m.placement));
    }
    return result;
}

// What the drag's queries answer over a grid of cells 30 apart, an
// enclosing frame among them.
std::vector<std::string> snapAnswers(const SnapIndex &index)
{
    return snapAnswersAt(index, {QRectF(1, 2, 20, 20), QRectF(29, 31, 20, 20), QRectF(88, -1, 22, 20),
                                 QRectF(5, 5, 3, 3), QRectF(-0.0, 29.5, 20, 20)});
}

struct RefillCase
{
    const char *name;
    std::vector<int> excludedBefore;
    std::vector<int> excludedAfter;
    // Cells given a new rectangle before the second fill.
    std::vector<std::pair<int, QRectF>> moved;
};

// A second fill of an index changes only what differs, and must leave the
// maps exactly as a fresh fill would, equal keys in list order included.
TEST(SnapIndex, ARefillEqualsAFreshFill)
{
    const RefillCase cases[] = {
        {"nothing changed", {3}, {3}, {}},
        {"other items excluded", {3, 4}, {7, 40}, {}},
        {"moved onto keys others share", {3}, {3}, {{5, QRectF(0, 0, 20, 20)}, {60, QRectF(30.4, 29.6, 20, 20)}}},
        {"moved while excluded, then included", {5}, {}, {{5, QRectF(-0.0, 30, 20, 20)}}},
        {"a zero turned negative", {}, {}, {{0, QRectF(-0.0, -0.0, 20, 20)}}},
        {"moved and excluded at once", {}, {1, 2}, {{1, QRectF(90, 0, 20, 20)}, {2, QRectF(7.5, 8.5, 1, 1)}}},
    };
    auto cells = [] {
        std::vector<SnapIndex::Entry> others;
        for (int index = 0; index < 120; ++index)
            others.push_back({NodeId{33554433 + index}, QRectF((index % 10) * 30.0, (index / 10) * 30.0, 20, 20)});
        // An item without a node is never excluded.
        others.push_back({NodeId{}, QRectF(60, 60, 20, 20)});
        return others;
    };
    auto ids = [](const std::vector<int> &cellIndexes) {
        std::vector<NodeId> result;
        for (int cell : cellIndexes)
            result.push_back(NodeId{33554433 + cell});
        return result;
    };
    const auto answers = snapAnswers;
    enum class Refill { Rebuild, Refresh };
    const SnapIndex::Entry container{NodeId{33554432}, QRectF(-10, -10, 400, 500)};
    for (const RefillCase &c : cases) {
        for (const Refill way : {Refill::Rebuild, Refill::Refresh}) {
            // Asked before the refill, the arrays the queries use follow it.
            for (const bool askedBefore : {false, true}) {
                const std::string name = std::format("{}, {}{}", c.name, way == Refill::Rebuild ? "rebuilt" : "refreshed",
                                                     askedBefore ? ", asked before" : "");
                std::vector<SnapIndex::Entry> others = cells();
                others.push_back({NodeId{33554433 + 500}, QRectF(-5, -5, 150, 150)});
                SnapIndex refilled;
                refilled.setPaddings(8, 8, 8, 8);
                refilled.rebuild(container, others, ids(c.excludedBefore));
                if (askedBefore)
                    answers(refilled);
                std::vector<SnapIndex::Entry> changed;
                for (const auto &[cell, rect] : c.moved) {
                    others[std::size_t(cell)].rect = rect;
                    changed.push_back(others[std::size_t(cell)]);
                }
                if (way == Refill::Rebuild)
                    refilled.rebuild(container, others, ids(c.excludedAfter));
                else
                    EXPECT_TRUE(refilled.refresh(changed, ids(c.excludedAfter))) << name;
                SnapIndex fresh;
                fresh.setPaddings(8, 8, 8, 8);
                fresh.rebuild(container, others, ids(c.excludedAfter));
                EXPECT_EQ(snapIndexContents(refilled), snapIndexContents(fresh)) << name;
                EXPECT_EQ(answers(refilled), answers(fresh)) << name;
            }
        }
    }
}

// A press of other items than the last one, on a page whose lines are long:
// the refresh changes more entries than it moves in place, and the long
// runs' sorted entries, asked before it, are carried through the merge.
// Cells that moved along their own line keep their key but not their place
// along it.
TEST(SnapIndex, ALargeRefreshAnswersAsAFreshFillAlongLongLines)
{
    std::vector<SnapIndex::Entry> others;
    for (int index = 0; index < 3000; ++index)
        others.push_back({NodeId{33554433 + index}, QRectF((index % 50) * 30.0, (index / 50) * 30.0, 20, 20)});
    const auto everyThird = [&](int first) {
        std::vector<NodeId> ids;
        for (int index = first; index < 600; index += 3)
            ids.push_back(others[std::size_t(index)].nodeId);
        return ids;
    };
    const auto answers = [](const SnapIndex &index) {
        std::vector<QRectF> probes;
        for (int row = -21; row < 60; row += 3) {
            // Edges beside other items' edges too, which ask the lines
            // they lie on whether those reach across.
            for (const double x : {1.0, 22.0, 38.0, 299.0})
                probes.emplace_back(x, row * 30.0 + (x == 1.0 ? 4 : 22), 20, 20);
        }
        return snapAnswersAt(index, probes);
    };
    SnapIndex refilled;
    refilled.rebuild({}, others, everyThird(0));
    answers(refilled);
    std::vector<SnapIndex::Entry> changed;
    // Above the grid, each alone on the probes' rows there.
    for (int index = 50, row = -21; index < 3000; index += 150, row += 1) {
        others[std::size_t(index)].rect.moveTop(row * 30.0);
        changed.push_back(others[std::size_t(index)]);
    }
    ASSERT_TRUE(refilled.refresh(changed, everyThird(1)));
    SnapIndex fresh;
    fresh.rebuild({}, others, everyThird(1));
    EXPECT_EQ(snapIndexContents(refilled), snapIndexContents(fresh));
    EXPECT_EQ(answers(refilled), answers(fresh));
}

// A page opened again over the index's last fill, its arrays asked before:
// every entry leaves and enters anew, on lines shared by many, so each
// entering one has runs of leaving ones to step over.
TEST(SnapIndex, ARefillOfEveryEntryAlongLongLinesEqualsAFreshFill)
{
    struct Case
    {
        const char *name;
        int step;
        QPointF offset;
    };
    const Case cases[] = {{"every cell down by a unit", 1, {0, 1}}, {"every cell across by a cell", 1, {30, 0}},
                          {"every other cell by half a unit", 2, {0.5, 0.5}}, {"every fifth cell back", 5, {-3, -2}}};
    for (const Case &c : cases) {
        std::vector<SnapIndex::Entry> others;
        for (int index = 0; index < 3000; ++index)
            others.push_back({NodeId{33554433 + index}, QRectF((index % 50) * 30.0, (index / 50) * 30.0, 20, 20)});
        SnapIndex refilled;
        refilled.rebuild({}, others, {});
        // As a page's move tool has it once the page is built.
        refilled.prepareQueries();
        for (std::size_t index = 0; index < others.size(); index += std::size_t(c.step))
            others[index].rect.translate(c.offset);
        refilled.rebuild({}, others, {others[7].nodeId});
        SnapIndex fresh;
        fresh.rebuild({}, others, {others[7].nodeId});
        EXPECT_EQ(snapIndexContents(refilled), snapIndexContents(fresh)) << c.name;
        EXPECT_EQ(snapAnswers(refilled), snapAnswers(fresh)) << c.name;
    }
}

// Presses one after the other on a page of long lines, each excluding its
// own items and giving back those of the press before, the first right after
// the page was filled and made ready for queries. The maps must stay those
// of a fresh fill, and every answer that of a walk of its entries: none of an
// excluded item, whole lines of them included.
TEST(SnapIndex, PressesThatExcludeAndGiveBackItemsAnswerAsAWalkOfAFreshFill)
{
    // Lines of 40, long enough to be searched through their sorted entries.
    constexpr int columns = 40;
    std::vector<SnapIndex::Entry> others;
    for (int index = 0; index < columns * columns; ++index)
        others.push_back({NodeId{33554433 + index}, QRectF((index % columns) * 30.0, (index / columns) * 30.0, 20, 20)});
    const auto everyThird = [&](int first) {
        std::vector<int> cells;
        for (int index = first; index < 600; index += 3)
            cells.push_back(index);
        return cells;
    };
    std::vector<int> rowAndColumn;
    for (int index = 0; index < columns; ++index)
        rowAndColumn.push_back(index);
    for (int index = columns; index < columns * columns; index += columns)
        rowAndColumn.push_back(index);
    std::vector<int> many;
    for (int index = 0; index < 1200; index += 3)
        many.push_back(index);
    struct Press
    {
        const char *name;
        std::vector<int> excluded;
        // Cells given a new rectangle before the press.
        std::vector<std::pair<int, QRectF>> moved;
        // A cell that left the list before the press.
        std::optional<int> gone;
    };
    const Press presses[] = {
        {"the first press", everyThird(0), {}, {}},
        {"other items", everyThird(1), {}, {}},
        {"the first items again", everyThird(0), {}, {}},
        {"moved while excluded", everyThird(0), {{3, QRectF(3, 4, 20, 20)}, {30, QRectF(900, 0, 20, 20)}}, {}},
        {"the moved ones given back", everyThird(1), {}, {}},
        {"a whole row and column", rowAndColumn, {}, {}},
        {"one removed while excluded", rowAndColumn, {}, 25},
        {"more than are kept hidden", many, {}, {}},
        {"few again", everyThird(2), {}, {}},
    };
    const auto ids = [&](const std::vector<int> &cells) {
        std::vector<NodeId> result;
        for (int cell : cells)
            result.push_back(NodeId{33554433 + cell});
        return result;
    };
    std::vector<QRectF> probes;
    for (int row = -1; row < 15; ++row) {
        for (const double x : {1.0, 22.0, 38.0, 299.0, 601.0})
            probes.emplace_back(x, row * 30.0 + (x == 1.0 ? 4 : 22), 20, 20);
        // On the grid's own lines.
        probes.emplace_back(0, row * 30.0, 20, 20);
        probes.emplace_back(row * 30.0, 0, 20, 20);
        // Against other items' edges, reaching across one of them or two.
        probes.emplace_back(50, row * 30.0 + 22, 20, 20);
        probes.emplace_back(40, row * 30.0 + 22, 20, 50);
        probes.emplace_back(row * 30.0 + 22, 50, 50, 20);
    }
    SnapIndex pressed;
    pressed.rebuild({}, others, {});
    pressed.prepareQueries();
    for (const Press &press : presses) {
        std::vector<SnapIndex::Entry> changed;
        for (const auto &[cell, rect] : press.moved) {
            others[std::size_t(cell)].rect = rect;
            changed.push_back(others[std::size_t(cell)]);
        }
        std::vector<NodeId> gone;
        if (press.gone) {
            gone.push_back(others[std::size_t(*press.gone)].nodeId);
            others.erase(others.begin() + *press.gone);
        }
        ASSERT_TRUE(press.gone ? pressed.refreshList(changed, gone, ids(press.excluded))
                               : pressed.refresh(changed, ids(press.excluded)))
            << press.name;
        SnapIndex fresh;
        fresh.rebuild({}, others, ids(press.excluded));
        EXPECT_EQ(snapIndexContents(pressed), snapIndexContents(fresh)) << press.name;
        // A line nothing meets in each map makes every query walk it.
        for (SnapMap *map : {&fresh.m_tops, &fresh.m_bottoms, &fresh.m_centreYs, &fresh.m_lefts, &fresh.m_rights,
                             &fresh.m_centreXs, &fresh.m_itemTops, &fresh.m_itemBottoms, &fresh.m_itemLefts,
                             &fresh.m_itemRights})
            map->emplace_hint(map->end(), qQNaN(), SnapTarget{QRectF(0, 0, 1, 1), NodeId{33554432}});
        ASSERT_EQ(fresh.flatMap(fresh.m_itemLefts), nullptr);
        EXPECT_EQ(snapAnswersAt(pressed, probes), snapAnswersAt(fresh, probes)) << press.name;
    }
}

// Presses in turn on a row of 40 cells, a lone cell, a frame and a short
// column beside one more cell: what a press excludes gives no snap, guide or
// label, even where kept items share its line, and what the next press gives back gives them again. Each press
// is asked once right after it and again once its long lines were asked often
// enough to be searched through their sorted entries, and must answer as a
// fresh fill that never held the excluded items.
TEST(SnapIndex, WhatAPressExcludesNeitherSnapsNorShowsAndComesBackWithTheNextPress)
{
    std::vector<SnapIndex::Entry> others;
    for (int index = 0; index < 40; ++index)
        others.push_back({NodeId{33554433 + index}, QRectF(index * 30.0, 0, 20, 20)});
    constexpr int lone = 40;
    constexpr int frame = 41;
    others.push_back({NodeId{33554433 + lone}, QRectF(2000, 2300, 20, 20)});
    others.push_back({NodeId{33554433 + frame}, QRectF(1500, 300, 200, 200)});
    // Its left edge shared with a cell below it and its top with one beside it.
    constexpr int column = 42;
    others.push_back({NodeId{33554433 + column}, QRectF(2500, 3000, 20, 20)});
    others.push_back({NodeId{33554433 + column + 1}, QRectF(2500, 3100, 20, 20)});
    others.push_back({NodeId{33554433 + column + 2}, QRectF(2600, 3000, 20, 20)});
    std::vector<int> rightHalf;
    for (int index = 20; index < 40; ++index)
        rightHalf.push_back(index);
    const QRectF nearLone(2002, 2303, 20, 20);
    const QRectF onLone(2000, 2300, 20, 20);
    // On the row's top line, between cells 33 and 34.
    const QRectF inRow(995, 0, 20, 20);
    const QRectF inRowRight(1000, 0, 20, 20);
    // Its top on the row's bottom line, reaching across cells 33 and 34.
    const QRectF underRow(1003, 20, 20, 20);
    const QRectF nearUnderRow(1003, 22, 20, 20);
    const QRectF inFrame(1550, 350, 20, 20);
    // Its right edge against the column's left one, beside the top cell alone.
    const QRectF nearColumn(2477, 3002, 20, 20);
    const QRectF onColumn(2480, 3000, 20, 20);
    const QRectF besideColumn(2470, 3000, 20, 20);
    const std::vector<std::string> rowGuides{"guide 0 0 1190 0", "guide 0 10 1190 10", "guide 0 20 1190 20"};
    const auto with = [](std::vector<std::string> a, const std::vector<std::string> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Press
    {
        const char *name;
        std::vector<int> excluded;
        std::vector<QRectF> probes;
        std::vector<std::string> answers;
    };
    const Press presses[] = {
        {"excluded items' own lines, alone or shared with kept items",
         {lone, column},
         {nearLone, onLone, nearColumn, onColumn, besideColumn},
         {"snap 0 0", "snap 0 0", "snap 0 2", "snap 0 0", "guide 2480 3000 2620 3000", "guide 2480 3010 2620 3010",
          "guide 2480 3020 2620 3020", "gap 2500 3010 2600 3010 1", "snap 0 0", "guide 2470 3000 2620 3000",
          "guide 2470 3010 2620 3010", "guide 2470 3020 2620 3020", "gap 2490 3010 2600 3010 1"}},
        {"given back, they snap, guide and measure again",
         {5},
         {nearLone, onLone, nearColumn, onColumn, besideColumn},
         {"snap 2 3", "snap 0 0", "guide 2000 2300 2020 2300", "guide 2000 2310 2020 2310", "guide 2000 2320 2020 2320",
          "guide 2000 2300 2000 2320", "guide 2010 2300 2010 2320", "guide 2020 2300 2020 2320", "snap -3 2",
          "snap 0 0", "guide 2480 3000 2620 3000", "guide 2480 3010 2620 3010", "guide 2480 3020 2620 3020",
          "guide 2500 3000 2500 3020", "gap 2500 3010 2600 3010 1", "snap 0 0", "guide 2470 3000 2620 3000",
          "guide 2470 3010 2620 3010", "guide 2470 3020 2620 3020", "gap 2490 3010 2500 3010 1"}},
        {"half a line excluded: its guides and labels reach only the kept half",
         rightHalf,
         {inRowRight},
         {"snap 0 0", "guide 0 0 1020 0", "guide 0 10 1020 10", "guide 0 20 1020 20", "gap 590 10 1000 10 1"}},
        {"the nearer neighbours and all that reach across excluded",
         {32, 33, 34},
         {inRow, nearUnderRow},
         with(with({"snap 0 0"}, rowGuides), {"gap 950 10 995 10 1", "gap 1015 10 1050 10 1", "snap 0 0"})},
        {"one neighbour given back, one still excluded",
         {34},
         {inRow, underRow},
         with(with({"snap 0 0"}, rowGuides),
              {"gap 980 10 995 10 1", "gap 1015 10 1050 10 1", "snap 0 0", "guide 990 20 1023 20"})},
        {"the enclosing frame excluded, the row given back",
         {frame},
         {inRow, underRow, inFrame},
         with(with({"snap 0 0"}, rowGuides),
              {"gap 980 10 995 10 1", "gap 1015 10 1020 10 1", "snap 3 0", "guide 990 20 1040 20", "snap 0 0"})},
        {"the frame given back encloses again",
         {},
         {inFrame},
         {"snap 0 0", "gap 1500 360 1550 360 1", "gap 1570 360 1700 360 1", "gap 1560 300 1560 350 2",
          "gap 1560 370 1560 500 2"}},
    };
    const auto ids = [](const std::vector<int> &cells) {
        std::vector<NodeId> result;
        for (int cell : cells)
            result.push_back(NodeId{33554433 + cell});
        return result;
    };
    // Past this many asks a long line is searched through its sorted entries.
    constexpr int often = 20;
    for (const bool askedBefore : {false, true}) {
        for (const bool refreshed : {true, false}) {
            SnapIndex pressed;
            pressed.rebuild({}, others, {});
            pressed.prepareQueries();
            for (const Press &press : presses) {
                const std::string name = std::format("{}{}{}", press.name, refreshed ? "" : ", rebuilt",
                                                     askedBefore ? ", asked before" : "");
                if (askedBefore) {
                    for (int ask = 0; ask < often; ++ask)
                        snapAnswersAt(pressed, press.probes);
                }
                if (refreshed)
                    ASSERT_TRUE(pressed.refresh({}, ids(press.excluded))) << name;
                else
                    pressed.rebuild({}, others, ids(press.excluded));
                SnapIndex fresh;
                fresh.rebuild({}, others, ids(press.excluded));
                EXPECT_EQ(snapAnswersAt(pressed, press.probes), press.answers) << name;
                EXPECT_EQ(snapAnswersAt(fresh, press.probes), press.answers) << name << ", fresh";
                for (int ask = 0; ask < often; ++ask)
                    snapAnswersAt(pressed, press.probes);
                EXPECT_EQ(snapAnswersAt(pressed, press.probes), press.answers) << name << ", asked often";
            }
        }
    }
}

// Along a long line of equal keys only the nearest neighbours are looked
// at; the labels must be those every neighbour looked at would give.
// A grid of 50 columns and 60 rows of cells 30 apart, sized by `sizeOf`
// (column, row), filled into two indexes: one as it is, and one with a line
// nothing meets in each map, which makes every map walk its entries one by
// one.
struct FastAndWalked
{
    SnapIndex fast;
    SnapIndex walked;
};

std::unique_ptr<FastAndWalked> gridIndexes(const std::function<QSizeF(int, int)> &sizeOf)
{
    std::vector<SnapIndex::Entry> others;
    int node = 33554432;
    for (int index = 0; index < 3000; ++index) {
        const int column = index % 50;
        const int row = index / 50;
        others.push_back({NodeId{++node}, QRectF(QPointF(column * 30.0, row * 30.0), sizeOf(column, row))});
    }
    auto indexes = std::make_unique<FastAndWalked>();
    indexes->fast.rebuild({}, others, {});
    SnapIndex &walked = indexes->walked;
    walked.rebuild({}, others, {});
    for (SnapMap *map : {&walked.m_tops, &walked.m_bottoms, &walked.m_centreYs, &walked.m_lefts, &walked.m_rights,
                         &walked.m_centreXs, &walked.m_itemTops, &walked.m_itemBottoms, &walked.m_itemLefts,
                         &walked.m_itemRights})
        map->emplace_hint(map->end(), qQNaN(), SnapTarget{QRectF(0, 0, 1, 1), NodeId{++node}});
    return indexes;
}

TEST(Measurements, ALongLineOfNeighboursGivesTheLabelsOfEveryOneLookedAt)
{
    // Every fifth row wider, every seventh column taller: unequal gaps and
    // equal ones on both sides.
    const auto grid = gridIndexes([](int column, int row) {
        return QSizeF(row % 5 == 0 ? 24 : 20, column % 7 == 0 ? 26 : 20);
    });
    ASSERT_EQ(grid->walked.flatMap(grid->walked.m_lefts), nullptr);
    const Snapper fastSnapper{&grid->fast, 5.0};
    const Snapper walkedSnapper{&grid->walked, 5.0};
    auto labels = [](const QList<Measurement> &records) {
        std::vector<std::string> result;
        for (const Measurement &m : records)
            result.push_back(std::format("{} {} {} {} {} {}", m.line.x1(), m.line.y1(), m.line.x2(), m.line.y2(),
                                         m.distance, m.placement));
        return result;
    };
    int probes = 0;
    for (double x : {0.0, 30.0, 33.0, 300.0, 720.0, 1470.0, -30.0})
        for (double y : {0.0, 60.0, 150.0, 900.0, 1770.0})
            for (const QSizeF size : {QSizeF(20, 20), QSizeF(24, 26), QSizeF(5, 80)}) {
                const QRectF probe(QPointF(x, y), size);
                const QList<Measurement> got = distanceMeasurements(fastSnapper, {probe});
                EXPECT_EQ(labels(got), labels(distanceMeasurements(walkedSnapper, {probe}))) << x << " " << y;
                probes += got.isEmpty() ? 0 : 1;
            }
    EXPECT_GT(probes, 50);
}

// Long lines of other items' edges, searched for the ones that reach across
// a moving rectangle, give the guides and snaps a walk of every entry gives.
TEST(Guides, ALongLineOfOtherEdgesGivesTheGuidesAndSnapsOfEveryOneLookedAt)
{
    // Uneven sizes, so that the edges in one line reach out unequally, some
    // past the items that start after them.
    const auto grid = gridIndexes([](int column, int row) {
        return QSizeF(column % 11 == 3 ? 95 : (row % 5 == 0 ? 24 : (row % 3 == 0 ? 12 : 20)),
                      row % 13 == 2 ? 95 : (column % 7 == 0 ? 26 : (column % 4 == 0 ? 9 : 20)));
    });
    SnapIndex &fast = grid->fast;
    SnapIndex &walked = grid->walked;
    ASSERT_EQ(walked.flatMap(walked.m_itemRights), nullptr);
    ASSERT_NE(fast.flatMap(fast.m_itemRights), nullptr);
    const Snapper fastSnapper{&fast, 5.0};
    const Snapper walkedSnapper{&walked, 5.0};
    auto lines = [](const QList<QLineF> &guides) {
        std::vector<std::string> result;
        for (const QLineF &line : guides)
            result.push_back(std::format("{} {} {} {}", line.x1(), line.y1(), line.x2(), line.y2()));
        return result;
    };
    int guided = 0;
    int snapped = 0;
    for (double x : {0.0, 20.0, 24.0, 32.0, 110.0, 115.0, 300.0, 712.0, 1470.0, 1500.0, -40.0})
        for (double y : {0.0, 9.0, 26.0, 60.0, 110.0, 115.0, 150.0, 901.0, 1770.0, 1800.0})
            for (const QSizeF size : {QSizeF(20, 20), QSizeF(10, 10), QSizeF(6, 90), QSizeF(90, 6), QSizeF(0, 0)}) {
                const QRectF probe(QPointF(x, y), size);
                const QList<QLineF> got = alignmentGuides(fastSnapper, {probe});
                EXPECT_EQ(lines(got), lines(alignmentGuides(walkedSnapper, {probe}))) << x << " " << y;
                guided += got.isEmpty() ? 0 : 1;
                const std::vector<MovingRect> moving{{probe.translated(1.5, -2.5)}};
                const QPointF snap = combineMoveSnap(fastSnapper, moving);
                EXPECT_EQ(snap, combineMoveSnap(walkedSnapper, moving)) << x << " " << y;
                snapped += snap.isNull() ? 0 : 1;
                // Only the line of the other items' edges, whose entries
                // must reach across the moving edge.
                for (const auto &[map, walkedMap, extent] :
                     {std::tuple{&fast.m_itemRights, &walked.m_itemRights, 2},
                      std::tuple{&fast.m_itemBottoms, &walked.m_itemBottoms, 1}}) {
                    const double at = extent == 2 ? x + 2 : y + 2;
                    const double low = extent == 2 ? y : x;
                    const double high = low + (extent == 2 ? size.height() : size.width());
                    EXPECT_EQ(fastSnapper.nearestOffsetWithOverlap(at, low, high, *map, extent),
                              walkedSnapper.nearestOffsetWithOverlap(at, low, high, *walkedMap, extent))
                        << x << " " << y << " " << extent;
                }
            }
    EXPECT_GT(guided, 100);
    EXPECT_GT(snapped, 100);
}

// Items that come onto the top level (drawn, pasted, taken out of a frame)
// join the end of the list, items that leave it are taken out, and the
// index must stay as a fresh fill of the list as it now is would make it.
// The steps run one after the other on one index.
TEST(SnapIndex, FollowingTheListEqualsAFreshFillOfIt)
{
    struct Step
    {
        const char *name;
        std::vector<int> gone;
        std::vector<std::pair<int, QRectF>> present;
        std::vector<int> excluded;
    };
    std::vector<std::pair<int, QRectF>> many;
    for (int index = 0; index < 300; ++index)
        many.emplace_back(1000 + index, QRectF((index % 10) * 30.0 + 0.3, (index / 10) * 30.0, 20, 20));
    const Step steps[] = {
        {"one drawn on keys others share", {}, {{600, QRectF(60, 30, 20, 20)}}, {}},
        {"one drawn before every other key", {}, {{603, QRectF(-100, -100, 20, 20)}}, {}},
        {"one removed", {7}, {}, {}},
        {"one removed while excluded, another excluded", {3}, {}, {3, 4}},
        {"one taken into a frame, one out of it", {12}, {{601, QRectF(300, 300, 20, 20)}}, {4}},
        {"one moved", {}, {{5, QRectF(0.4, 29.6, 20, 20)}}, {}},
        {"a removal undone", {}, {{7, QRectF(210, 0, 20, 20)}}, {}},
        {"the enclosing frame removed", {500}, {}, {}},
        {"one added and gone again before the press", {602}, {{602, QRectF(0, 0, 20, 20)}}, {}},
        {"a node never on the top level gone", {999}, {}, {}},
        {"many pasted", {}, many, {1005}},
        {"many removed", {1000, 1001, 1002, 1003, 1004, 1005, 600, 601}, {}, {}},
    };
    const auto idOf = [](int cell) { return NodeId{33554433 + cell}; };
    const SnapIndex::Entry container{NodeId{33554432}, QRectF(-10, -10, 400, 500)};
    for (const bool askedBefore : {false, true}) {
        // Columns of 40, long enough to be searched through their sorted
        // entries.
        std::vector<SnapIndex::Entry> list;
        for (int index = 0; index < 400; ++index)
            list.push_back({idOf(index), QRectF((index % 10) * 30.0, (index / 10) * 30.0, 20, 20)});
        list.push_back({idOf(500), QRectF(-5, -5, 150, 150)});
        SnapIndex followed;
        followed.rebuild(container, list, {});
        for (const Step &step : steps) {
            const std::string name = std::format("{}{}", step.name, askedBefore ? ", asked before" : "");
            // Asked before, the arrays the queries use follow the change.
            if (askedBefore)
                snapAnswers(followed);
            std::vector<NodeId> gone;
            for (int cell : step.gone) {
                gone.push_back(idOf(cell));
                std::erase_if(list, [&](const SnapIndex::Entry &entry) { return entry.nodeId == idOf(cell); });
            }
            std::vector<SnapIndex::Entry> present;
            for (const auto &[cell, rect] : step.present) {
                present.push_back({idOf(cell), rect});
                if (std::ranges::contains(step.gone, cell))
                    continue;
                const auto found = std::ranges::find(list, idOf(cell), &SnapIndex::Entry::nodeId);
                if (found != list.end())
                    found->rect = rect;
                else
                    list.push_back({idOf(cell), rect});
            }
            std::vector<NodeId> excluded;
            for (int cell : step.excluded)
                excluded.push_back(idOf(cell));
            ASSERT_TRUE(followed.refreshList(present, gone, excluded)) << name;
            SnapIndex fresh;
            fresh.rebuild(container, list, excluded);
            EXPECT_EQ(snapIndexContents(followed), snapIndexContents(fresh)) << name;
            EXPECT_EQ(snapAnswers(followed), snapAnswers(fresh)) << name;
        }
        // Entries it cannot place leave the index as it was.
        const std::vector<std::string> before = snapIndexContents(followed);
        EXPECT_FALSE(followed.refreshList({{NodeId{}, QRectF(0, 0, 1, 1)}}, {idOf(0)}, {})) << "an item without a node";
        EXPECT_FALSE(followed.refreshList({{idOf(600), QRectF(qQNaN(), 0, 1, 1)}}, {idOf(0)}, {})) << "no place";
        EXPECT_EQ(snapIndexContents(followed), before);
    }
}

TEST(SnapIndex, ARefreshNeedsTheListItWasFilledFrom)
{
    SnapIndex index;
    const NodeId node{33554433};
    EXPECT_FALSE(index.refresh({}, {})) << "never filled";
    index.rebuild({}, {{node, QRectF(0, 0, 20, 20)}, {node, QRectF(0, 30, 20, 20)}}, {});
    EXPECT_FALSE(index.refresh({}, {})) << "one node twice";
    index.rebuild({}, {{node, QRectF(0, 0, 20, 20)}}, {});
    EXPECT_FALSE(index.refresh({{NodeId{33554434}, QRectF(0, 0, 1, 1)}}, {})) << "a node not in the list";
    EXPECT_FALSE(index.refresh({{node, QRectF(qQNaN(), 0, 1, 1)}}, {})) << "a rectangle without a place";
    EXPECT_TRUE(index.refresh({{node, QRectF(40, 0, 20, 20)}}, {}));
    EXPECT_EQ(index.m_lefts.begin()->first, 40);
}

TEST(SnapIndex, ARefillFollowsAChangedListPaddingOrDirectEdit)
{
    std::vector<SnapIndex::Entry> others{{NodeId{33554433}, QRectF(0, 0, 20, 20)},
                                         {NodeId{33554434}, QRectF(0, 30, 20, 20)}};
    const SnapIndex::Entry container{NodeId{33554432}, QRectF(-10, -10, 100, 100)};
    SnapIndex index;
    index.rebuild(container, others, {});
    // The same items in another order.
    std::swap(others[0], others[1]);
    index.rebuild(container, others, {});
    SnapIndex fresh;
    fresh.rebuild(container, others, {});
    EXPECT_EQ(snapIndexContents(index), snapIndexContents(fresh));

    index.setPaddings(4, 4, 4, 4);
    fresh.setPaddings(4, 4, 4, 4);
    index.rebuild(container, others, {});
    fresh.rebuild(container, others, {});
    EXPECT_EQ(snapIndexContents(index), snapIndexContents(fresh));

    index.m_lefts.emplace(-100, SnapTarget{});
    index.rebuild(container, others, {});
    EXPECT_EQ(snapIndexContents(index), snapIndexContents(fresh));

    // A copy refills its own maps and leaves those it came from alone.
    const std::vector<std::string> original = snapIndexContents(index);
    SnapIndex copy = index;
    others[0].rect.translate(100, 0);
    copy.rebuild(container, others, {});
    fresh.rebuild(container, others, {});
    EXPECT_EQ(snapIndexContents(copy), snapIndexContents(fresh));
    EXPECT_EQ(snapIndexContents(index), original);
}

struct ResizeCase
{
    const char *name;
    int handle;
    QPointF pointer;
    bool shift;
    bool alt;
    AnchorMargins anchors;
    QRectF expected;
};

class SingleResize : public ::testing::TestWithParam<ResizeCase>
{};

TEST_P(SingleResize, GivesWholeUnits)
{
    const ResizeCase c = GetParam();
    ResizeStep step;
    step.handle = c.handle;
    step.startSize = QSizeF(100, 50);
    step.pointer = c.pointer;
    step.shift = c.shift;
    step.alt = c.alt;
    step.startMargins = c.anchors;
    step.itemTransform = QTransform::fromTranslate(10, 20);
    const ResizeResult result = resizeSingle(step);
    EXPECT_EQ(result.rect, c.expected) << c.name;
    EXPECT_EQ(result.position, QPointF(10, 20) + c.expected.topLeft()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Handles,
    SingleResize,
    ::testing::Values(ResizeCase{"right +20.4", HandleRight, {120.4, 25}, false, false, {}, QRectF(0, 0, 120, 50)},
                      ResizeCase{"right +20.5", HandleRight, {120.5, 25}, false, false, {}, QRectF(0, 0, 121, 50)},
                      ResizeCase{"left past right", HandleLeft, {150, 25}, false, false, {}, QRectF(100, 0, 0, 50)},
                      ResizeCase{"shift corner", HandleBottomRight, {180, 60}, true, false, {}, QRectF(0, 0, 120, 60)},
                      ResizeCase{"shift edge", HandleRight, {180, 60}, true, false, {}, QRectF(0, 0, 180, 50)},
                      ResizeCase{"alt right", HandleRight, {110, 25}, false, true, {}, QRectF(-10, -10, 120, 70)},
                      ResizeCase{"alt right, left anchored",
                                 HandleRight,
                                 {110, 25},
                                 false,
                                 true,
                                 {{BuiltinIds::Property::Item::anchors_leftMargin, 0}},
                                 QRectF(0, -10, 110, 70)}));

TEST(SingleResize, ATopAnchoredItemGetsItsMarginMovedWithTheTopEdge)
{
    ResizeStep step;
    step.handle = HandleTop;
    step.startSize = QSizeF(100, 50);
    step.pointer = QPointF(50, 15);
    step.startMargins = {{BuiltinIds::Property::Item::anchors_topMargin, 4}};
    const ResizeResult result = resizeSingle(step);
    EXPECT_EQ(result.rect, QRectF(0, 15, 100, 35));
    ASSERT_EQ(result.margins.size(), 1u);
    EXPECT_EQ(result.margins.front().value, 19);
}

TEST(SingleResize, ARotatedItemKeepsItsPlaceThroughTheTransformOrigin)
{
    // 90 degrees about the centre of a 100 × 50 item at (0, 0).
    QTransform t;
    t.translate(50, 25).rotate(90).translate(-50, -25);
    ResizeStep step;
    step.handle = HandleRight;
    step.startSize = QSizeF(100, 50);
    step.pointer = QPointF(120, 25);
    step.itemTransform = t;
    const ResizeResult result = resizeSingle(step);
    // The unchanged left edge stays where it was on the canvas.
    const QPointF o(60, 25);
    QTransform placed;
    placed.translate(result.position.x() + o.x(), result.position.y() + o.y()).rotate(90).translate(-o.x(), -o.y());
    EXPECT_EQ(placed.map(QPointF(0, 0)), t.map(QPointF(0, 0)));
}

TEST(Rounding, FortiethsAndSizeLabels)
{
    EXPECT_DOUBLE_EQ(roundToFortieth(100.0125), 100.025);
    EXPECT_DOUBLE_EQ(roundToFortieth(-0.0125), -0.025);
    EXPECT_EQ(sizeLabelText(99.5, 20.4), QStringLiteral("100 \u00d7 20"));
    EXPECT_EQ(sizeLabelText(-0.5, 12.49), QStringLiteral("-1 \u00d7 12"));
    // Beyond a 64-bit integer the label still shows the stored number.
    EXPECT_EQ(sizeLabelText(1e19, -0.4), QStringLiteral("10000000000000000000 \u00d7 0"));
    EXPECT_EQ(sizeLabelText(-2e19, std::numeric_limits<double>::infinity()), QStringLiteral("-20000000000000000000 \u00d7 inf"));
}

ItemStartState unrotated(QRectF rect)
{
    ItemStartState state;
    state.sceneRect = rect;
    state.size = rect.size();
    state.scenePos = rect.topLeft();
    state.originInScene = rect.center();
    return state;
}

TEST(GroupResize, TwiceTheBoxDoublesBothItems)
{
    const QRectF box(0, 0, 200, 100);
    GroupResizeStep step;
    step.handle = HandleRight;
    step.startRect = box;
    step.pointer = QPointF(400, 50);
    const GroupResizeResult result = resizeGroupBox(step);
    const ItemGeometry left = groupItemGeometry(unrotated({0, 0, 100, 100}), HandleRight, box, result);
    const ItemGeometry right = groupItemGeometry(unrotated({100, 0, 100, 100}), HandleRight, box, result);
    EXPECT_EQ(QRectF(left.x, left.y, left.width, left.height), QRectF(0, 0, 200, 100));
    EXPECT_EQ(QRectF(right.x, right.y, right.width, right.height), QRectF(200, 0, 200, 100));
}

TEST(GroupResize, LeftPastRightKeepsTheOrder)
{
    const QRectF box(0, 0, 200, 100);
    GroupResizeStep step;
    step.handle = HandleLeft;
    step.startRect = box;
    step.pointer = QPointF(300, 50);
    const GroupResizeResult result = resizeGroupBox(step);
    EXPECT_EQ(result.rect, QRectF(200, 0, 100, 100));
    EXPECT_DOUBLE_EQ(result.sx, 0.5);
    const ItemGeometry left = groupItemGeometry(unrotated({0, 0, 100, 100}), HandleLeft, box, result);
    const ItemGeometry right = groupItemGeometry(unrotated({100, 0, 100, 100}), HandleLeft, box, result);
    EXPECT_EQ(QRectF(left.x, left.y, left.width, left.height), QRectF(200, 0, 50, 100));
    EXPECT_EQ(QRectF(right.x, right.y, right.width, right.height), QRectF(250, 0, 50, 100));
}

TEST(GroupResize, ARotatedItemMakesTheScaleUniformAboutTheOppositeCorner)
{
    GroupResizeStep step;
    step.handle = HandleBottomRight;
    step.startRect = QRectF(0, 0, 200, 100);
    step.pointer = QPointF(400, 150);
    step.anyRotated = true;
    const GroupResizeResult result = resizeGroupBox(step);
    EXPECT_DOUBLE_EQ(result.sx, 1.5);
    EXPECT_DOUBLE_EQ(result.sy, 1.5);
    EXPECT_EQ(result.rect, QRectF(0, 0, 300, 150));
    ItemStartState rotated = unrotated({0, 0, 100, 100});
    rotated.xAxis = QPointF(std::cos(M_PI / 6), std::sin(M_PI / 6));
    rotated.yAxis = QPointF(-std::sin(M_PI / 6), std::cos(M_PI / 6));
    const ItemGeometry geometry = groupItemGeometry(rotated, HandleBottomRight, step.startRect, result);
    EXPECT_EQ(geometry.width, 150);
    EXPECT_EQ(geometry.height, 150);
}

struct AngleCase
{
    double pointerDegrees;
    bool alt;
    bool shift;
    double expected;
};

class RotateAngles : public ::testing::TestWithParam<AngleCase>
{};

TEST_P(RotateAngles, RoundToStepsOfTheResultingRotation)
{
    const AngleCase c = GetParam();
    const QPointF centre(0, 0);
    // The press lies left of the centre (angle 0); the pointer turns from there.
    const QPointF press(-100, 0);
    const double radians = c.pointerDegrees * M_PI / 180;
    const QPointF pointer(-100 * std::cos(radians), -100 * std::sin(radians));
    EXPECT_NEAR(rotationDragAngle(centre, press, pointer, 10, c.alt, c.shift), c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Steps,
                         RotateAngles,
                         ::testing::Values(AngleCase{33, false, true, 35},
                                           AngleCase{33, true, false, 35},
                                           AngleCase{12, true, false, -10},
                                           AngleCase{12, true, true, -10}));

// A press right of the centre starts on the half-turn line of atan2: a turn
// across it is still the short way round the pointer went.
TEST(Rotate, ATurnAcrossTheHalfTurnLineIsTheShortWay)
{
    const QPointF centre(0, 0);
    const QPointF press(100, 0);
    const struct
    {
        QPointF pointer;
        bool shift;
        double expected;
    } cases[] = {
        {{0, 100}, false, 90},
        {{0, -100}, false, -90},
        {{-100, 1}, false, 179.42706130231652},
        {{100, -1}, false, -0.5729386976834859},
        {{0, 100}, true, 90},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.x() << ", " << c.pointer.y());
        EXPECT_NEAR(rotationDragAngle(centre, press, c.pointer, 10, false, c.shift), c.expected, 1e-9);
    }
}

TEST(Rotate, AQuarterTurnKeepsTheCentre)
{
    ItemStartState state = unrotated({0, 0, 100, 50});
    const RotatedPlacement placement = rotatedPlacement(state, QPointF(50, 25), 90);
    EXPECT_EQ(placement.rotation, 90);
    EXPECT_EQ(QPointF(placement.x, placement.y), QPointF(0, 0));
    // An item off the centre turns around it.
    ItemStartState other = unrotated({100, 0, 20, 20});
    const RotatedPlacement turned = rotatedPlacement(other, QPointF(50, 25), 90);
    EXPECT_EQ(QPointF(turned.x, turned.y), QPointF(55, 75));
}

TEST(GuideLayerPools, GrowOnDemandAndHideTheSurplus)
{
    GuideLayer layer;
    EXPECT_EQ(layer.guideLines().size(), 8);
    EXPECT_EQ(layer.labels().size(), 4);
    QList<Measurement> many;
    for (int i = 0; i < 6; ++i)
        many.append({QLineF(0, i * 10, 12.5, i * 10), 12.5, 1});
    layer.showMeasurements(many, QTransform(), true);
    EXPECT_EQ(layer.labels().size(), 6);
    EXPECT_EQ(layer.labels().first()->text(), QStringLiteral("13"));
    EXPECT_EQ(layer.labels().first()->pos(), QPointF(6.25, 0));
    EXPECT_EQ(layer.labels().first()->boundingRect().top(), 2);
    layer.showMeasurements(many.mid(0, 2), QTransform(), false);
    EXPECT_EQ(layer.labels().size(), 6);
    EXPECT_TRUE(layer.labels().at(1)->isVisible());
    EXPECT_FALSE(layer.labels().at(2)->isVisible());
    EXPECT_FALSE(layer.measurementLines().first()->isVisible());
}

// A guide's bounds hold its whole dashed stroke at every length: a level or
// upright one's are its ends widened by half the pen, a slanted one's Qt's.
TEST(GuideLayerPools, AGuideLinesBoundsHoldItsStroke)
{
    GuideLayer layer;
    const QList<QLineF> lines{QLineF(0, 5, 12, 5), QLineF(-3, 25000, -3, 0), QLineF(9000, 7, -9000, 7),
                              QLineF(0, 0, 40, 30)};
    layer.showGuideLines(lines, QTransform());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QGraphicsLineItem *shown = layer.guideLines().at(i);
        QGraphicsLineItem plain(lines.at(i));
        plain.setPen(shown->pen());
        EXPECT_TRUE(shown->boundingRect().contains(plain.boundingRect())) << i;
        if (i == 3)
            EXPECT_EQ(shown->boundingRect(), plain.boundingRect());
        else
            EXPECT_EQ(shown->boundingRect(), QRectF(lines.at(i).p1(), lines.at(i).p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5)) << i;
    }
    EXPECT_EQ(layer.guideLines().first()->shape().boundingRect(), QRectF(-0.5, 4.5, 13, 1));
}

// A label keeps its box from one step to the next only while its text and
// placement stay; each new text or side is measured again.
TEST(GuideLayerPools, ALabelsBoxFollowsItsTextAndPlacement)
{
    GuideLayer layer;
    const auto show = [&](double distance, int placement) {
        layer.showMeasurements({{QLineF(0, 0, 10, 0), distance, placement}}, QTransform(), false);
        return layer.labels().first()->boundingRect();
    };
    const QRectF short_ = show(12.5, 1);
    const QRectF long_ = show(1000.4, 1);
    EXPECT_EQ(layer.labels().first()->text(), QStringLiteral("1000"));
    EXPECT_GT(long_.width(), short_.width());
    EXPECT_EQ(long_.left(), -long_.width() / 2);
    EXPECT_EQ(show(12.5, 1), short_);
    const QRectF right = show(12.5, 2);
    EXPECT_EQ(right.left(), 2);
    EXPECT_EQ(right.width(), short_.width());
    EXPECT_EQ(show(12.5, 1), short_);

    GuideLabelItem *label = layer.labels().first();
    label->m_font.setPixelSize(22);
    label->updateGeometry();
    EXPECT_GT(label->boundingRect().height(), short_.height());
}

} // namespace
