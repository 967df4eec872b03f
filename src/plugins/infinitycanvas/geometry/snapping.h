#pragma once

#include <designercore/model/modelids.h>

#include <QLineF>
#include <QList>
#include <QRectF>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace InfinityCanvas {

// The line a moving edge may meet: the rectangle it belongs to and its node.
struct SnapTarget
{
    QRectF rect;
    DesignerCore::NodeId nodeId;
    // The place in the list the index was filled from, which orders equal
    // keys when an entry is put back alone.
    std::size_t order = 0;
};

// Equal keys keep their insertion order.
using SnapMap = std::multimap<double, SnapTarget>;

// Lines of one container and its direct children, in the coordinates in
// which the queries compare.
class SnapIndex
{
public:
    struct Entry
    {
        DesignerCore::NodeId nodeId;
        QRectF rect;
    };

    void clear();
    void addRect(const QRectF &keys, const QRectF &value, DesignerCore::NodeId nodeId);
    void rebuild(const Entry &container, const std::vector<Entry> &others, std::vector<DesignerCore::NodeId> excluded);
    // As a rebuild with the last list where only the entries of `changed`
    // (by node id) took a new rectangle, now excluding `excluded`; false,
    // changing nothing, when that needs the whole list.
    bool refresh(const std::vector<Entry> &changed, std::vector<DesignerCore::NodeId> excluded);
    // The same where the list itself changed: the nodes of `gone` left it
    // and the entries of `present` not in it joined at its end, in their
    // order. A node in both leaves.
    bool refreshList(const std::vector<Entry> &present,
                     const std::vector<DesignerCore::NodeId> &gone,
                     std::vector<DesignerCore::NodeId> excluded);
    void setPaddings(double top, double bottom, double left, double right);

    // The largest rectangle of the left-edge map that encloses `rect` (within
    // half a unit) and is larger than it; of equal areas the first in key
    // order. A measurement asks this for every moved item.
    std::optional<QRectF> largestEnclosing(const QRectF &rect) const;

    // One map laid out in its own order in arrays, its entries of equal keys
    // in runs, for the queries that a drag step repeats for every moved item.
    // Built on first use and again whenever the map's size differs from what
    // it was built from.
    struct FlatMap
    {
        struct Run
        {
            double key;
            std::size_t begin;
            std::size_t end;
            // Over the run's shown targets; meaningful only without NaN among
            // all of them, and measured again when first asked after `stale`.
            double minX;
            double maxRight;
            double minY;
            double maxBottom;
            bool hasNaN;
            QRectF first;
            // Of its entries, those hidden.
            std::size_t hidden = 0;
            bool stale = false;
            // Times it was walked for want of its sorted entries.
            std::uint32_t walks = 0;
            std::size_t shown() const { return end - begin - hidden; }
        };
        mutable std::vector<Run> runs;
        std::vector<QRectF> rects;
        // Of every entry, for putting entries back without the map.
        std::vector<double> entryKeys;
        std::vector<std::size_t> orders;
        std::vector<double> keys; // of the runs, ascending
        std::size_t builtFrom = std::numeric_limits<std::size_t>::max();
        // False when the map's order is no ascending one (a NaN key).
        bool usable = false;
        // Entries taken out of the map but left in the arrays, so that the
        // exclusions of a press change no array: 1 by place when hidden
        // (empty when none is), and the hidden ones by their order.
        std::vector<char> hidden;
        struct Hidden
        {
            double key;
            std::size_t order;
            QRectF rect;
        };
        std::vector<Hidden> hiddenEntries;
        bool isHidden(std::size_t entry) const { return !hidden.empty() && hidden[entry]; }
        // The entries of long runs sorted by where they start and end along
        // one axis, for the distance passes and the overlap searches; built
        // once a run was walked a few times.
        struct RunOrder
        {
            std::vector<std::uint32_t> byStart;
            std::vector<std::uint32_t> byEnd;
            // The largest end among the entries of byStart up to each.
            std::vector<double> furthestEnd;
        };
        mutable std::vector<RunOrder> runOrders;
        mutable int runOrderAxis = -1;
    };
    // An entry taken out of or put into one map's arrays.
    struct FlatChange
    {
        double key;
        std::size_t order;
        QRectF rect;
    };
    // Builds what the queries use ahead of the first of them.
    void prepareQueries() const;
    // The arrays of `map` when it is one of this index's maps and usable.
    const FlatMap *flatMap(const SnapMap &map) const;

    SnapMap m_tops;
    SnapMap m_bottoms;
    SnapMap m_lefts;
    SnapMap m_rights;
    SnapMap m_centreYs;
    SnapMap m_centreXs;
    SnapMap m_itemTops;
    SnapMap m_itemBottoms;
    SnapMap m_itemLefts;
    SnapMap m_itemRights;
    double m_topPadding = 0;
    double m_bottomPadding = 0;
    double m_leftPadding = 0;
    double m_rightPadding = 0;

private:
    void invalidateCaches();
    // `last` when no entry of a later place is in the maps yet.
    void addOther(const Entry &other, std::size_t order, bool last, std::array<SnapMap::iterator, 10> &positions);
    // What the last rebuild was given, so that the next one for the same
    // list changes only the entries whose rectangle or exclusion changed.
    struct Filled
    {
        Filled() = default;
        // A copy's positions would point into the other index's maps.
        Filled(const Filled &) {}
        Filled &operator=(const Filled &other)
        {
            if (this != &other)
                *this = Filled();
            return *this;
        }
        Filled(Filled &&) = default;
        Filled &operator=(Filled &&) = default;

        bool valid = false;
        bool unique = false;
        Entry container;
        double paddings[4] = {};
        std::vector<Entry> others;
        std::vector<char> included;
        // Places whose node left the list; they stay empty until a full fill.
        std::vector<char> gone;
        std::size_t goneCount = 0;
        std::vector<std::array<SnapMap::iterator, 10>> positions;
        std::array<std::size_t, 10> sizes = {};
        // Node ids with their place in `others`, by id.
        std::vector<std::pair<DesignerCore::NodeId, std::size_t>> places;
        std::vector<DesignerCore::NodeId> excluded;
    };
    bool refreshEntries(const std::vector<Entry> &changed,
                        const std::vector<DesignerCore::NodeId> &gone,
                        std::vector<DesignerCore::NodeId> excluded,
                        bool listChanges);
    bool updateFilled(const Entry &container, const std::vector<Entry> &others,
                      const std::vector<DesignerCore::NodeId> &excluded);
    // Puts the entries at `indices` of the last list back with `rects`.
    void applyFilled(const std::vector<std::size_t> &indices, const std::vector<QRectF> &rects,
                     const std::vector<DesignerCore::NodeId> &excluded);
    void fillOthers(const std::vector<Entry> &others, const std::vector<DesignerCore::NodeId> &excluded);

    // False when an entry to remove is not there; the arrays are then to be
    // built again.
    static bool mergeFlatMap(FlatMap &flat, std::vector<FlatChange> &removed, std::vector<FlatChange> &added);
    // The same where entries only leave or come back as they were: they are
    // hidden or shown in place.
    static bool followFlatMap(FlatMap &flat, std::vector<FlatChange> &removed, std::vector<FlatChange> &added);
    std::array<SnapMap *, 10> maps();
    Filled m_filled;

    // A tree over the left-edge map's rectangles, split alternately by x and
    // y, so that the enclosing search visits only boxes that can contain the
    // query instead of every rectangle left of it. Built on first use and
    // again whenever the map's size differs from what it was built from.
    struct Enclosure
    {
        double key;
        QRectF rect;
        double right;
        double bottom;
        std::size_t rank;
        std::size_t order = 0;
        bool alive = true;
    };
    struct EnclosureNode
    {
        double minKey;
        double minX;
        double maxRight;
        double minY;
        double maxBottom;
    };
    void buildEnclosures() const;
    void buildEnclosureNode(std::size_t node, std::size_t begin, std::size_t end, bool byX) const;
    // Changed entries leave the tree dead and join the extras, until there
    // are so many that the tree is built again.
    bool followEnclosures(const std::vector<FlatChange> &removed, const std::vector<FlatChange> &added);
    mutable std::vector<Enclosure> m_enclosures;
    mutable std::vector<std::size_t> m_enclosureSlots; // by order
    mutable std::vector<Enclosure> m_extraEnclosures;
    mutable std::size_t m_deadEnclosures = 0;
    mutable std::vector<EnclosureNode> m_enclosureNodes;
    mutable std::size_t m_enclosuresBuiltFrom = std::numeric_limits<std::size_t>::max();
    mutable FlatMap m_flatMaps[10];
};

// What changed among a scene's layer items, so that an index over them is
// brought up to date with those alone instead of the whole page.
class LayerChangeLog
{
public:
    struct Mark
    {
        std::uint64_t epoch = 0;
        std::size_t position = 0;
    };
    // An item took new geometry, came, went or changed parents. The log is
    // cut, as if the list changed, once it holds more than a few times the
    // items: a reader that far behind walks the page anyway.
    void noteChanged(DesignerCore::NodeId nodeId, std::size_t itemCount);
    // Every item went at once: every reader starts afresh.
    void noteListChanged();
    Mark mark() const { return {m_epoch, m_changed.size()}; }
    // The nodes changed since `mark`, some maybe more than once; nothing
    // when the list changed since.
    std::optional<std::span<const DesignerCore::NodeId>> changedSince(Mark mark) const;

private:
    std::uint64_t m_epoch = 1;
    std::vector<DesignerCore::NodeId> m_changed;
};

enum class SnappingMode { SnapWithoutAnchors = 0, SnapWithAnchors = 1, NoSnapping = 2 };

// Ctrl turns a checked snapping command off, and plain snapping on while
// "No Snapping" is checked.
SnappingMode snappingMode(bool withoutAnchorsChecked, bool withAnchorsChecked, Qt::KeyboardModifiers modifiers);

// A distance label: the measured span, its length and where the label sits
// (1 below a horizontal span, 2 right of a vertical one).
struct Measurement
{
    QLineF line;
    double distance = 0;
    int placement = 1;
};

inline constexpr double noSnap = std::numeric_limits<double>::max();

struct Snapper
{
    const SnapIndex *index = nullptr;
    double threshold = 5.0;

    // The signed offset x − key of the nearest key closer than the
    // threshold; on a tie the smaller key. noSnap when there is none.
    double nearestOffset(double x, const SnapMap &map) const;
    // The same, counting only targets whose extent (1 horizontal,
    // 2 vertical) touches [low, high].
    double nearestOffsetWithOverlap(double x, double low, double high, const SnapMap &map, int extent) const;

    // Edge queries of a resize: the smaller signed answer of the item map
    // and the edge map.
    double snapTop(const QRectF &rect) const;
    double snapBottom(const QRectF &rect) const;
    double snapLeft(const QRectF &rect) const;
    double snapRight(const QRectF &rect) const;
};

// A moving rectangle and whether its axes take part.
struct MovingRect
{
    QRectF rect;
    bool xBound = false;
    bool yBound = false;
};

// The offsets (sx, sy) to subtract from a drag so that the nearest snapped
// edge lands on its line; 0 on an axis that does not snap.
QPointF combineMoveSnap(const Snapper &snapper, const std::vector<MovingRect> &rects);

QList<QLineF> alignmentGuides(const Snapper &snapper, const QList<QRectF> &rects);
QList<Measurement> distanceMeasurements(const Snapper &snapper, const QList<QRectF> &rects);

} // namespace InfinityCanvas
