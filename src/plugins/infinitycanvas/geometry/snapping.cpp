/*
 * Keeps the edges and centres of a container and its items in ten sorted maps and answers from
 * them where a moving or resized rectangle snaps, which guide lines it lies on and how far its
 * neighbours are. A rebuild fills the maps, or passes to the incremental path when little differs
 * from the last fill; the refresh calls take that path directly. Flat arrays and a tree of
 * rectangles mirror the maps; they are built when a query first needs them and then follow small
 * changes, or are dropped. Queries read the flat arrays where they are usable and otherwise walk
 * the maps, with the same answers. The code relies on one fixed slot order of the maps and on each
 * entry's order number, its list index plus two.
 */
#include "geometry/snapping.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <optional>
#include <utility>

namespace InfinityCanvas {

namespace {

// Relative comparison to about twelve digits: near 100 a difference of 1e-10 still counts as
// equal, as 1e-10 * 1e12 = 100. Because the smaller magnitude is the limit, zero equals only zero,
// and NaN equals nothing.
bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1000000000000. <= std::min(std::abs(a), std::abs(b));
}

// Where a rectangle starts and ends along x (`alongX`) or y.
double startAlong(const QRectF &rect, bool alongX)
{
    return alongX ? rect.x() : rect.y();
}

double endAlong(const QRectF &rect, bool alongX)
{
    return alongX ? rect.x() + rect.width() : rect.y() + rect.height();
}

// Whether the target reaches into [low, high] along x when extent is 1, else along y. Ends count
// as touching, so a target from 0 to 10 touches a range that starts at 10. The test is written as
// a negation, so a NaN bound never rules a target out.
bool extentTouches(const QRectF &target, double low, double high, int extent)
{
    return !(low > endAlong(target, extent == 1) || high < startAlong(target, extent == 1));
}

// The entries whose keys can be fuzzy-equal to the coordinate, in key order.
std::pair<SnapMap::const_iterator, SnapMap::const_iterator> nearKeys(const SnapMap &map, double coordinate)
{
    // The slack is twice the tolerance of fuzzyEqual, so no equal key is cut off by rounding;
    // callers still test each key with fuzzyEqual. At coordinate 0 the slack is 0 and only zero
    // keys are found.
    const double slack = std::abs(coordinate) * 2e-12;
    return {map.lower_bound(coordinate - slack), map.upper_bound(coordinate + slack)};
}

// Compares with the sign, not by distance: of -3 and 2 it gives -3. It also lets a found offset
// win over noSnap, which relies on noSnap being greater than the offsets found.
double smallerSigned(double a, double b)
{
    return std::min(a, b);
}

} // namespace

// The position in this array is the slot number used throughout: 0 to 3 are tops, bottoms, lefts
// and rights, 4 and 5 the centres, 6 to 9 the item edges. snapKeys, fillOthers, flatMap, the
// per-slot arrays of the fill and the test for slot 2 in applyFilled all depend on this order, so
// a change here has to be made there too.
std::array<SnapMap *, 10> SnapIndex::maps()
{
    return {&m_tops, &m_bottoms, &m_lefts, &m_rights, &m_centreYs,
            &m_centreXs, &m_itemTops, &m_itemBottoms, &m_itemLefts, &m_itemRights};
}

// Needed after any change of the maps that does not go through applyFilled. The largest size_t
// never equals the size of a map, so each cache counts as outdated and is built again at the next
// query, and the next rebuild cannot take the incremental path.
void SnapIndex::invalidateCaches()
{
    m_filled.valid = false;
    m_enclosuresBuiltFrom = std::numeric_limits<std::size_t>::max();
    for (FlatMap &flat : m_flatMaps)
        flat.builtFrom = std::numeric_limits<std::size_t>::max();
}

void SnapIndex::clear()
{
    for (SnapMap *map : maps())
        map->clear();
    invalidateCaches();
}

// The keys decide where the entry sorts, while the value is the rectangle that queries see. Only
// the six edge and centre maps get it, not the four item maps, so a rectangle added here is never
// an answer to an overlap query.
void SnapIndex::addRect(const QRectF &keys, const QRectF &value, DesignerCore::NodeId nodeId)
{
    invalidateCaches();
    const SnapTarget target{value, nodeId};
    m_tops.emplace(keys.y(), target);
    m_bottoms.emplace(keys.y() + keys.height(), target);
    m_lefts.emplace(keys.x(), target);
    m_rights.emplace(keys.x() + keys.width(), target);
    m_centreYs.emplace(keys.y() + keys.height() * 0.5, target);
    m_centreXs.emplace(keys.x() + keys.width() * 0.5, target);
}

// Only stores the values. The maps take them up at the next rebuild, where updateFilled sees that
// they differ from those of the last fill and makes it a full one.
void SnapIndex::setPaddings(double top, double bottom, double left, double right)
{
    m_topPadding = top;
    m_bottomPadding = bottom;
    m_leftPadding = left;
    m_rightPadding = right;
}

namespace {

// Stricter than ==: 0.0 and -0.0 differ here, while a NaN equals itself if its bits are the same.
// An entry is left in place only when a fresh fill would put in exactly the same values.
bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameRect(const QRectF &a, const QRectF &b)
{
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.width(), b.width())
           && sameBits(a.height(), b.height());
}

bool hasNaN(const QRectF &r)
{
    return std::isnan(r.x()) || std::isnan(r.y()) || std::isnan(r.width()) || std::isnan(r.height());
}

// The list has to be sorted, as it is searched by halving. An entry without a valid node is never
// excluded.
bool isExcluded(const SnapIndex::Entry &entry, const std::vector<DesignerCore::NodeId> &sortedExcluded)
{
    return entry.nodeId.isValid() && std::ranges::binary_search(sortedExcluded, entry.nodeId);
}

// Past this many changed or emptied entries a fresh fill takes less time than
// putting each one back: it sorts once and appends, where each change
// searches, and it leaves no empty places for later fills to walk.
bool worthAFreshFill(std::size_t changes, std::size_t entries)
{
    // The constant keeps short lists on the incremental path: with 1000 entries the limit is 1524,
    // which 1000 changes cannot pass. With 10000 entries it is 6024, so a change of two thirds of
    // them is filled afresh.
    return changes > entries / 2 + 1024;
}

// Among equal keys the entries stay in the order of the list they came from.
SnapMap::iterator insertInOrder(SnapMap &map, double key, const SnapTarget &target)
{
    // lower_bound lands on the first of the equal keys, and the loop then passes those with a
    // smaller order number. It is linear in the number of equal keys, which is why applyFilled
    // avoids it where the arrays can tell the place.
    auto it = map.lower_bound(key);
    while (it != map.end() && !(key < it->first) && it->second.order < target.order)
        ++it;
    return map.emplace_hint(it, key, target);
}

} // namespace

namespace {

// The order of a filled index: by key, equal keys by place.
bool placedBefore(double keyA, std::size_t orderA, double keyB, std::size_t orderB)
{
    // Keys are compared with < alone, so 0.0 and -0.0 count as one key and the order number
    // decides between them. The keys must not be NaN, or this is no ordering that a search can
    // use.
    return keyA < keyB || (!(keyB < keyA) && orderA < orderB);
}

// The first entry of the arrays not before (key, order), found by halving.
std::size_t placeAmong(const SnapIndex::FlatMap &flat, double key, std::size_t order)
{
    // Relies on the arrays being sorted as placedBefore tells. The result is the array size when
    // all entries come before the given one, so callers check for that before they read at the
    // place.
    std::size_t low = 0;
    std::size_t high = flat.entryKeys.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (placedBefore(flat.entryKeys[middle], flat.orders[middle], key, order))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The keys of an item's rectangle in each map, its edges rounded to whole
// numbers first.
std::array<double, 10> snapKeys(const QRectF &rect)
{
    // A rectangle at x 10.2 with width 20.1 gives the left key 10, the right key 30 and the centre
    // key 20. An odd rounded width puts the centre on a half. The targets in the maps keep the
    // unrounded rectangle, so key and rectangle can differ by a fraction. The last four values
    // repeat the first four for the item maps.
    const QRectF keys = QRectF(rect.toRect());
    return {keys.y(), keys.y() + keys.height(), keys.x(), keys.x() + keys.width(),
            keys.y() + keys.height() * 0.5, keys.x() + keys.width() * 0.5,
            keys.y(), keys.y() + keys.height(), keys.x(), keys.x() + keys.width()};
}

} // namespace

// Puts one entry into all ten maps and notes where it stands in each, so that it can later be
// erased without a search. With last set, the entry goes behind all equal keys, which keeps list
// order only if the entries are passed in that order.
void SnapIndex::addOther(const Entry &other,
                         std::size_t order,
                         bool last,
                         std::array<SnapMap::iterator, 10> &positions)
{
    const SnapTarget target{other.rect, other.nodeId, order};
    const std::array<double, 10> at = snapKeys(other.rect);
    const std::array<SnapMap *, 10> all = maps();
    for (std::size_t slot = 0; slot < all.size(); ++slot)
        positions[slot] = last ? all[slot]->emplace(at[slot], target) : insertInOrder(*all[slot], at[slot], target);
}

// Changes only what differs from the last fill; false when the list itself
// changed (or holds NaN, whose place among the keys depends on the order of
// insertion), so that a full fill is needed, or when most of it moved, which
// a full fill puts in sooner.
bool SnapIndex::updateFilled(const Entry &container,
                             const std::vector<Entry> &others,
                             const std::vector<DesignerCore::NodeId> &excluded)
{
    // Any difference here means that entries no longer match the last fill by index, or that the
    // container's own lines moved, which the incremental path cannot change. Places marked as gone
    // also rule it out, since the kept list then has entries that the given one need not have.
    Filled &filled = m_filled;
    if (!filled.valid || filled.goneCount > 0 || filled.others.size() != others.size()
        || filled.container.nodeId != container.nodeId
        || !sameRect(filled.container.rect, container.rect) || !sameBits(filled.paddings[0], m_topPadding)
        || !sameBits(filled.paddings[1], m_bottomPadding) || !sameBits(filled.paddings[2], m_leftPadding)
        || !sameBits(filled.paddings[3], m_rightPadding))
        return false;
    // A size that differs from the one noted after the last fill shows that a map was changed by
    // other means, so the stored iterators cannot be relied on.
    const std::array<SnapMap *, 10> all = maps();
    for (std::size_t slot = 0; slot < all.size(); ++slot) {
        if (all[slot]->size() != filled.sizes[slot])
            return false;
    }
    // The indices come out ascending and each at most once, as applyFilled needs them. Returning
    // false part way is harmless although some stored rectangles were already updated: rebuild
    // then replaces the whole record.
    std::vector<std::size_t> changed;
    std::vector<QRectF> rects;
    for (std::size_t index = 0; index < others.size(); ++index) {
        const Entry &now = others[index];
        const Entry &before = filled.others[index];
        if (now.nodeId != before.nodeId || hasNaN(now.rect))
            return false;
        const bool included = !isExcluded(now, excluded);
        // An entry counts as changed when it enters or leaves the maps, or when it stays in them
        // with another rectangle. An excluded entry that moves needs no work in the maps, so only
        // its stored rectangle is updated.
        if (included != bool(filled.included[index]) || (included && !sameRect(now.rect, before.rect))) {
            changed.push_back(index);
            rects.push_back(now.rect);
        } else {
            // An excluded entry keeps its rectangle for when it comes back.
            filled.others[index].rect = now.rect;
        }
    }
    if (worthAFreshFill(changed.size(), others.size()))
        return false;
    applyFilled(changed, rects, excluded);
    return true;
}

// Moves the maps, the stored record and the caches from the last fill to the new state in one go.
// Each index may appear only once, because an included entry is erased through its stored
// iterators and a second pass would use them after the erase. The rectangles run parallel to the
// indices.
void SnapIndex::applyFilled(const std::vector<std::size_t> &indices,
                            const std::vector<QRectF> &rects,
                            const std::vector<DesignerCore::NodeId> &excluded)
{
    Filled &filled = m_filled;
    // Stored even when no entry changes, since the next refresh compares its own exclusions with
    // these to find the entries that come back.
    filled.excluded = excluded;
    if (indices.empty())
        return;
    const std::array<SnapMap *, 10> all = maps();
    // The arrays built for the maps as they are follow the changes.
    std::array<bool, 10> following;
    std::array<std::vector<FlatChange>, 10> removed;
    std::array<std::vector<FlatChange>, 10> added;
    std::array<bool, 10> collecting;
    // Whether the tree still matches the maps has to be asked before the first erase, as it is
    // told by the size of the map of left edges. The same holds for the flat arrays in the loop
    // below.
    const bool enclosuresCurrent = m_enclosuresBuiltFrom == m_lefts.size();
    for (std::size_t slot = 0; slot < all.size(); ++slot) {
        following[slot] = m_flatMaps[slot].builtFrom == all[slot]->size() && m_flatMaps[slot].usable;
        // The tree is built from the left edges, slot 2, so the changes of that slot are collected
        // for it even when the flat arrays of the slot are not current.
        collecting[slot] = following[slot] || (slot == 2 && enclosuresCurrent);
    }
    // All changed entries leave the maps before any goes back in. The second loop can therefore
    // treat the old arrays minus the removed entries as the exact content of each map.
    for (std::size_t at = 0; at < indices.size(); ++at) {
        const std::size_t index = indices[at];
        if (filled.included[index]) {
            for (std::size_t slot = 0; slot < all.size(); ++slot) {
                const SnapMap::iterator position = filled.positions[index][slot];
                // Read through the iterator before the erase, which ends its life. The old key and
                // rectangle are needed to find the entry again in the arrays and the tree.
                if (collecting[slot])
                    removed[slot].push_back({position->first, position->second.order, position->second.rect});
                all[slot]->erase(position);
            }
        }
        filled.others[index].rect = rects[at];
        // Worked out after the new rectangle is stored and from the new exclusions, so from here
        // on the flag tells whether the entry is to be put back below.
        filled.included[index] = !filled.gone[index] && !isExcluded(filled.others[index], excluded);
    }
    // The entries put back go in front of the one that follows them, found
    // in the arrays of the map as it was, so that equal keys are not walked.
    const auto before = placedBefore;
    for (std::size_t slot = 0; slot < all.size(); ++slot) {
        SnapMap &map = *all[slot];
        std::vector<FlatChange> entering;
        for (std::size_t index : indices) {
            if (filled.included[index]) {
                const Entry &other = filled.others[index];
                // The order number is the index plus 2, as in a full fill; the numbers below 2 are
                // left to the container's entries. Subtracting 2 gives back the index into the
                // stored list.
                entering.push_back({snapKeys(other.rect)[slot], index + 2, other.rect});
            }
        }
        if (!following[slot]) {
            for (const FlatChange &change : entering) {
                const Entry &other = filled.others[change.order - 2];
                filled.positions[change.order - 2][slot] = insertInOrder(map, change.key,
                                                                         SnapTarget{other.rect, other.nodeId, change.order});
            }
        } else {
            // These arrays still show the map as it was before the erases. They are updated only
            // at the end of applyFilled, so the places found in them stay comparable for all
            // entries of this loop.
            const FlatMap &flat = m_flatMaps[slot];
            std::vector<std::size_t> gone;
            for (const FlatChange &change : removed[slot])
                gone.push_back(change.order);
            // Sorted so that the step below can ask by halving whether an entry of the arrays was
            // just erased. Its stored iterator no longer points into the map and must not serve as
            // a hint.
            std::ranges::sort(gone);
            std::ranges::sort(entering, [&](const FlatChange &a, const FlatChange &b) {
                return before(b.key, b.order, a.key, a.order);
            });
            const FlatChange *last = nullptr;
            // The entries come last to first, so each one's place is at or
            // before the one before it: the run of entries it steps over
            // ends where that one's began, and from there on the step of
            // that one is taken, so a change of every entry stays linear.
            std::optional<std::pair<std::size_t, std::size_t>> stepped;
            for (const FlatChange &change : entering) {
                // The place where the entry would stand in the old arrays. The first entry from
                // there on that still has a node in the map is the one to insert in front of,
                // which makes the insertion constant in time.
                const std::size_t place = placeAmong(flat, change.key, change.order);
                const bool follows = stepped && place <= stepped->first;
                std::size_t low = place;
                // Hidden entries have no node in the map to stand before.
                while (low < flat.entryKeys.size() && (!follows || low < stepped->first)
                       && (flat.isHidden(low) || std::ranges::binary_search(gone, flat.orders[low])))
                    ++low;
                if (follows && low >= stepped->first)
                    low = stepped->second;
                stepped.emplace(place, low);
                // Stays empty when the follower is one of the container's entries, whose order is
                // below 2 and for which no iterator is stored. The entry then goes in by a search.
                std::optional<SnapMap::iterator> next;
                if (low == flat.entryKeys.size())
                    next = map.end();
                else if (flat.orders[low] >= 2)
                    next = filled.positions[flat.orders[low] - 2][slot];
                // The entry put in just before sorts after this one and may be nearer than the
                // follower from the old arrays. With old keys 10, 20 and 30 and new ones 25 and
                // 22, first 25 goes in front of 30; then 22 also finds 30, but 25 stands before
                // that, so 22 goes in front of 25.
                if (last && (low == flat.entryKeys.size()
                             || before(last->key, last->order, flat.entryKeys[low], flat.orders[low])))
                    next = filled.positions[last->order - 2][slot];
                const Entry &other = filled.others[change.order - 2];
                const SnapTarget target{other.rect, other.nodeId, change.order};
                filled.positions[change.order - 2][slot] = next ? map.emplace_hint(*next, change.key, target)
                                                                : insertInOrder(map, change.key, target);
                last = &change;
            }
        }
        if (collecting[slot]) {
            for (const FlatChange &change : entering)
                added[slot].push_back(change);
        }
    }
    // False when the tree was outdated already or cannot take the changes. The marker is then set
    // so that the next search for an enclosing rectangle builds the tree anew.
    const bool enclosuresFollow = enclosuresCurrent && followEnclosures(removed[2], added[2]);
    m_enclosuresBuiltFrom = enclosuresFollow ? m_lefts.size() : std::numeric_limits<std::size_t>::max();
    for (std::size_t slot = 0; slot < all.size(); ++slot) {
        FlatMap &flat = m_flatMaps[slot];
        // The arrays count as current only if they were so before and took all changes. A failed
        // attempt may leave them half changed, which does no harm as the marker makes flatMap
        // build them again.
        const bool merged = following[slot] && followFlatMap(flat, removed[slot], added[slot]);
        flat.builtFrom = merged ? all[slot]->size() : std::numeric_limits<std::size_t>::max();
        filled.sizes[slot] = all[slot]->size();
    }
}

// Keeps the tree usable without building it again: entries taken out are marked dead where they
// stand, and entries put in go to a list beside the tree. The boxes of the nodes are not shrunk,
// so they may be too large but never too small. On false the tree must be built anew, as some
// changes may already be made.
bool SnapIndex::followEnclosures(const std::vector<FlatChange> &removed, const std::vector<FlatChange> &added)
{
    // There is no table from order to tree slot when the tree was built for an index without a
    // valid fill of distinct nodes. An entry could then not be found in it.
    if (m_enclosureSlots.empty())
        return false;
    for (const FlatChange &change : removed) {
        // The container's entries share one place and never change alone.
        if (change.order < 2)
            return false;
        // Entries that joined the list since the tree was built are extras.
        const auto extra = std::ranges::find(m_extraEnclosures, change.order, &Enclosure::order);
        if (extra != m_extraEnclosures.end()) {
            m_extraEnclosures.erase(extra);
            continue;
        }
        if (change.order >= m_enclosureSlots.size())
            return false;
        const std::size_t slot = m_enclosureSlots[change.order];
        if (slot >= m_enclosures.size() || !m_enclosures[slot].alive)
            return false;
        m_enclosures[slot].alive = false;
        ++m_deadEnclosures;
    }
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    for (const FlatChange &change : added) {
        const QRectF &rect = change.rect;
        // An extra has no rank, as ranks are counted while walking the map during the build.
        // largestEnclosing sorts by key and order instead as soon as there are extras.
        m_extraEnclosures.push_back(
            {change.key, rect, rect.x() + rect.width(), rect.y() + rect.height(), none, change.order});
    }
    // The extras are searched one by one, the dead still visited.
    const std::size_t limit = std::max<std::size_t>(256, m_enclosures.size() / 16);
    // With 16000 rectangles in the tree, up to 1000 extras and 4256 dead ones are carried; small
    // trees still allow 256 extras. Past that a new tree is built at the next query.
    return m_extraEnclosures.size() <= limit && m_deadEnclosures <= m_enclosures.size() / 4 + 256;
}

bool SnapIndex::refresh(const std::vector<Entry> &changed, std::vector<DesignerCore::NodeId> excluded)
{
    // Without list changes a changed entry whose node is unknown makes the refresh fail, and the
    // caller has to rebuild.
    return refreshEntries(changed, {}, std::move(excluded), false);
}

bool SnapIndex::refreshList(const std::vector<Entry> &present,
                            const std::vector<DesignerCore::NodeId> &gone,
                            std::vector<DesignerCore::NodeId> excluded)
{
    return refreshEntries(present, gone, std::move(excluded), true);
}

// Everything is checked before the first change, so that false leaves the
// index as it was.
bool SnapIndex::refreshEntries(const std::vector<Entry> &changed,
                               const std::vector<DesignerCore::NodeId> &gone,
                               std::vector<DesignerCore::NodeId> excluded,
                               bool listChanges)
{
    std::ranges::sort(excluded);
    Filled &filled = m_filled;
    // Entries are found by node here, so the last fill must be valid and must hold each node once.
    // Otherwise a change could reach the wrong entry.
    if (!filled.valid || !filled.unique)
        return false;
    const std::array<SnapMap *, 10> all = maps();
    for (std::size_t slot = 0; slot < all.size(); ++slot) {
        if (all[slot]->size() != filled.sizes[slot])
            return false;
    }
    // Halving over pairs sorted by node. Nodes that have left the list are taken out of the table,
    // so they are reported as unknown although their empty place is still there.
    auto placeOf = [&](DesignerCore::NodeId nodeId) -> std::optional<std::size_t> {
        const auto found = std::ranges::lower_bound(filled.places, nodeId, {},
                                                    &std::pair<DesignerCore::NodeId, std::size_t>::first);
        if (found == filled.places.end() || found->first != nodeId)
            return std::nullopt;
        return found->second;
    };
    std::vector<DesignerCore::NodeId> sortedGone = gone;
    std::ranges::sort(sortedGone);
    std::vector<DesignerCore::NodeId> leaving;
    for (DesignerCore::NodeId nodeId : sortedGone) {
        // Skips duplicates, which stand side by side after sorting, and nodes the index does not
        // know. Each node left in the list has a place, so the lookup further down can be
        // dereferenced unchecked.
        if ((leaving.empty() || leaving.back() != nodeId) && placeOf(nodeId))
            leaving.push_back(nodeId);
    }
    // The empty places a fresh fill would leave out are walked by every
    // fill after this one: past a share of the list, fill afresh.
    if (worthAFreshFill(filled.goneCount + leaving.size(), filled.others.size()))
        return false;
    // The exclusions that come or go change entries of their own; an entry
    // may come more than once, its change first.
    std::vector<std::pair<std::size_t, QRectF>> candidates;
    std::vector<Entry> joining;
    std::size_t moved = 0;
    for (const Entry &entry : changed) {
        if (hasNaN(entry.rect))
            return false;
        const std::optional<std::size_t> place = placeOf(entry.nodeId);
        // Counts entries that are new or that differ from the stored rectangle. Entries repeated
        // with the same values cost nothing and do not push the refresh towards a full fill.
        moved += !place || !sameRect(entry.rect, filled.others[*place].rect);
        // An entry named both as present and as gone is treated as gone.
        if (std::ranges::binary_search(sortedGone, entry.nodeId))
            continue;
        if (place) {
            candidates.emplace_back(*place, entry.rect);
            continue;
        }
        // An entry without a node could not be told from another.
        if (!listChanges || !entry.nodeId.isValid())
            return false;
        // The first mention of a new node wins, and later ones are dropped, so that it gets a
        // single place.
        if (std::ranges::find(joining, entry.nodeId, &Entry::nodeId) == joining.end())
            joining.push_back(entry);
    }
    if (worthAFreshFill(moved, filled.others.size()))
        return false;
    // From here on the index is changed and nothing returns false any more. Entries that leave
    // keep their place in the list and are only flagged, since removing them would shift the
    // indices and with them the order numbers written into the maps.
    for (DesignerCore::NodeId nodeId : leaving) {
        const std::size_t place = *placeOf(nodeId);
        filled.gone[place] = 1;
        ++filled.goneCount;
        candidates.emplace_back(place, filled.others[place].rect);
    }
    if (!leaving.empty()) {
        // Done after the loop above, which still looks the leaving nodes up in this table.
        std::erase_if(filled.places, [&](const std::pair<DesignerCore::NodeId, std::size_t> &place) {
            return std::ranges::binary_search(leaving, place.first);
        });
    }
    // New entries go to the end of the list, so their order number is larger than all others and
    // they come last among equal keys. They start as not included, and applyFilled then puts them
    // in like an entry that is no longer excluded.
    for (const Entry &entry : joining) {
        const std::size_t place = filled.others.size();
        filled.others.push_back(entry);
        filled.included.push_back(0);
        filled.gone.push_back(0);
        filled.positions.emplace_back();
        const auto at = std::ranges::lower_bound(filled.places, entry.nodeId, {},
                                                 &std::pair<DesignerCore::NodeId, std::size_t>::first);
        filled.places.emplace(at, entry.nodeId, place);
        candidates.emplace_back(place, entry.rect);
    }
    // Both lists are needed: an entry that was excluded and no longer is may not be among the
    // changed ones, and the same goes for one that is excluded from now on. Their stored
    // rectangles are offered, which change nothing unless the inclusion changes.
    for (const std::vector<DesignerCore::NodeId> *ids : {&filled.excluded, &excluded}) {
        for (DesignerCore::NodeId nodeId : *ids) {
            if (const std::optional<std::size_t> place = placeOf(nodeId))
                candidates.emplace_back(*place, filled.others[*place].rect);
        }
    }
    // The sort is stable and the changed entries were added before those from the exclusion lists,
    // so the first of each index carries the new rectangle and the loop may skip the rest.
    std::ranges::stable_sort(candidates, {}, &std::pair<std::size_t, QRectF>::first);
    std::vector<std::size_t> indices;
    std::vector<QRectF> rects;
    for (std::size_t at = 0; at < candidates.size(); ++at) {
        // Of an entry both changed and in an exclusion list, the change.
        if (at > 0 && candidates[at].first == candidates[at - 1].first)
            continue;
        const auto &[index, rect] = candidates[at];
        const bool included = !filled.gone[index] && !isExcluded(filled.others[index], excluded);
        // The same test as in updateFilled, so only entries whose content in the maps differs are
        // passed on; the others just get their stored rectangle updated.
        if (included != bool(filled.included[index]) || (included && !sameRect(rect, filled.others[index].rect))) {
            indices.push_back(index);
            rects.push_back(rect);
        } else {
            filled.others[index].rect = rect;
        }
    }
    applyFilled(indices, rects, excluded);
    return true;
}

void SnapIndex::rebuild(const Entry &container,
                        const std::vector<Entry> &others,
                        std::vector<DesignerCore::NodeId> excluded)
{
    // Sorted once here, as the exclusion test searches by halving in every function called below.
    std::ranges::sort(excluded);
    if (updateFilled(container, others, excluded))
        return;
    clear();
    const QRectF &outer = container.rect;
    // A container without extent gives no lines of its own; its items are still put in.
    if (outer.width() > 0 && outer.height() > 0) {
        addRect(outer, outer, container.nodeId);
        // The second set of lines lies inside the paddings. A container 400 wide at x 0 with
        // paddings 10 left and 20 right gives lefts at 0 and 10, rights at 400 and 380. The
        // container's keys are not rounded, unlike those of the items.
        const QRectF inner(outer.x() + m_leftPadding,
                           outer.y() + m_topPadding,
                           outer.width() - m_leftPadding - m_rightPadding,
                           outer.height() - m_topPadding - m_bottomPadding);
        addRect(inner, inner, container.nodeId);
    }
    Filled filled;
    filled.container = container;
    filled.paddings[0] = m_topPadding;
    filled.paddings[1] = m_bottomPadding;
    filled.paddings[2] = m_leftPadding;
    filled.paddings[3] = m_rightPadding;
    filled.others = others;
    filled.excluded = excluded;
    filled.places.reserve(others.size());
    for (std::size_t index = 0; index < others.size(); ++index)
        filled.places.emplace_back(others[index].nodeId, index);
    std::ranges::sort(filled.places);
    // One place per node, or a change could not tell which entry it meant.
    const bool unique = std::ranges::adjacent_find(filled.places, {}, &std::pair<DesignerCore::NodeId, std::size_t>::first)
                        == filled.places.end();
    // Moved in before fillOthers, which writes the inclusion flags and the iterators straight into
    // the member. Moving it later would overwrite them.
    m_filled = std::move(filled);
    fillOthers(others, excluded);
    // Only entries that are in the maps matter here. A NaN among them leaves the fill marked as
    // not valid, so the next rebuild is a full one.
    const bool orderable = std::ranges::none_of(others, [&](const Entry &other) {
        return !isExcluded(other, excluded) && hasNaN(other.rect);
    });
    const std::array<SnapMap *, 10> all = maps();
    // Noted after both the container and the items are in, so the later size checks cover all
    // entries of a map.
    for (std::size_t slot = 0; slot < all.size(); ++slot)
        m_filled.sizes[slot] = all[slot]->size();
    m_filled.valid = orderable && !hasNaN(outer);
    m_filled.unique = unique;
}

// Each map's entries sorted by key first and then put in at the end, as
// the tree takes them without a search; a stable sort keeps equal keys in
// list order, after the container's.
void SnapIndex::fillOthers(const std::vector<Entry> &others, const std::vector<DesignerCore::NodeId> &excluded)
{
    Filled &filled = m_filled;
    filled.included.assign(others.size(), 0);
    filled.gone.assign(others.size(), 0);
    filled.goneCount = 0;
    filled.positions.resize(others.size());
    std::vector<std::size_t> included;
    included.reserve(others.size());
    bool sortable = true;
    for (std::size_t index = 0; index < others.size(); ++index) {
        if (isExcluded(others[index], excluded))
            continue;
        included.push_back(index);
        filled.included[index] = 1;
        sortable = sortable && !hasNaN(others[index].rect);
    }
    // NaN cannot be sorted, as it compares false with everything. Such a list is put in one by one
    // in list order, each with a search of its own.
    if (!sortable) {
        for (std::size_t index : included)
            addOther(others[index], index + 2, true, filled.positions[index]);
        return;
    }
    std::vector<QRectF> keys(others.size());
    // Rounded once per item instead of once per map. The values have to agree with those of
    // snapKeys, which applyFilled uses when it puts an entry back.
    for (std::size_t index : included)
        keys[index] = QRectF(others[index].rect.toRect());
    const auto keyOf = [](const QRectF &k, std::size_t slot) {
        switch (slot % 6) {
        case 0: return k.y();
        case 1: return k.y() + k.height();
        case 2: return k.x();
        case 3: return k.x() + k.width();
        case 4: return k.y() + k.height() * 0.5;
        default: return k.x() + k.width() * 0.5;
        }
    };
    const std::array<SnapMap *, 10> all = maps();
    std::vector<std::pair<double, std::size_t>> sorted(included.size());
    for (std::size_t slot = 0; slot < 6; ++slot) {
        for (std::size_t at = 0; at < included.size(); ++at)
            sorted[at] = {keyOf(keys[included[at]], slot), included[at]};
        // Pairs start in list order and only the key is compared, so entries with equal keys keep
        // ascending order numbers, the order the incremental path relies on.
        std::ranges::stable_sort(sorted, {}, &std::pair<double, std::size_t>::first);
        // The item maps (slots 6 to 9) share the keys of the first four.
        for (std::size_t target : {slot, slot + 6}) {
            // Slots 4 and 5, the centres, have no item map: plus 6 they would give 10 and 11, past
            // the last slot.
            if (target >= all.size() || (slot >= 4 && target != slot))
                continue;
            SnapMap &map = *all[target];
            // The end as hint makes each insertion constant in time as long as no larger key is in
            // the map. While a larger key of the container is still ahead, the map searches
            // instead, and the entry still lands behind its equals.
            for (const auto &[key, index] : sorted)
                filled.positions[index][target] = map.emplace_hint(map.end(), key,
                                                                   SnapTarget{others[index].rect, others[index].nodeId, index + 2});
        }
    }
}

namespace {

// Shared by the build and the search. The search works out the range of each node again from this
// size and the same middle, so both have to split alike.
constexpr std::size_t enclosureLeafSize = 8;

double splitCoordinate(const QRectF &rect, bool byX)
{
    const double centre = byX ? rect.x() + rect.width() * 0.5 : rect.y() + rect.height() * 0.5;
    // A NaN centre is treated as 0, since nth_element needs a consistent order and NaN would break
    // it.
    return std::isnan(centre) ? 0.0 : centre;
}

} // namespace

void SnapIndex::buildEnclosures() const
{
    m_enclosures.clear();
    m_enclosures.reserve(m_lefts.size());
    std::size_t rank = 0;
    // Walked in map order, so the rank tells the place of an entry among the left edges. The build
    // then moves the rectangles around, and the rank is what brings them back into key order.
    for (const auto &[key, target] : m_lefts) {
        const QRectF &rect = target.rect;
        m_enclosures.push_back(
            {key, rect, rect.x() + rect.width(), rect.y() + rect.height(), rank++, target.order});
    }
    // A node splits only above the leaf size, so the indices stay below 2n.
    m_enclosureNodes.assign(m_enclosures.empty() ? 0 : 2 * m_enclosures.size() + 2, {});
    if (!m_enclosures.empty())
        buildEnclosureNode(1, 0, m_enclosures.size(), true);
    m_extraEnclosures.clear();
    m_deadEnclosures = 0;
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    // Filled only after the tree is built, because the build reorders the rectangles and the slots
    // noted here must be the final ones. The container's entries need no slot of their own, as
    // followEnclosures refuses to change them.
    m_enclosureSlots.clear();
    if (m_filled.valid && m_filled.unique) {
        m_enclosureSlots.assign(m_filled.others.size() + 2, none);
        for (std::size_t slot = 0; slot < m_enclosures.size(); ++slot) {
            if (m_enclosures[slot].order < m_enclosureSlots.size())
                m_enclosureSlots[m_enclosures[slot].order] = slot;
        }
    }
    m_enclosuresBuiltFrom = m_lefts.size();
}

// Bounds that leave out NaN: such a rectangle never passes the test, so it
// must not keep a box from being skipped.
void SnapIndex::buildEnclosureNode(std::size_t node, std::size_t begin, std::size_t end, bool byX) const
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Starts as an empty box, with the smallest values at plus infinity and the largest at minus
    // infinity. If all rectangles of the node are NaN it stays that way, and every search with
    // finite values skips it. The comparisons below are false for NaN, so such values never get
    // in.
    EnclosureNode bounds{infinity, infinity, -infinity, infinity, -infinity};
    for (std::size_t index = begin; index < end; ++index) {
        const Enclosure &e = m_enclosures[index];
        if (e.key < bounds.minKey)
            bounds.minKey = e.key;
        if (e.rect.x() < bounds.minX)
            bounds.minX = e.rect.x();
        if (e.right > bounds.maxRight)
            bounds.maxRight = e.right;
        if (e.rect.y() < bounds.minY)
            bounds.minY = e.rect.y();
        if (e.bottom > bounds.maxBottom)
            bounds.maxBottom = e.bottom;
    }
    m_enclosureNodes[node] = bounds;
    if (end - begin <= enclosureLeafSize)
        return;
    const std::size_t middle = begin + (end - begin) / 2;
    // Puts the half with the smaller centres before the middle without sorting fully. The axis
    // changes at each level, so the boxes get smaller in both directions.
    std::nth_element(m_enclosures.begin() + std::ptrdiff_t(begin), m_enclosures.begin() + std::ptrdiff_t(middle),
                     m_enclosures.begin() + std::ptrdiff_t(end), [byX](const Enclosure &a, const Enclosure &b) {
                         return splitCoordinate(a.rect, byX) < splitCoordinate(b.rect, byX);
                     });
    buildEnclosureNode(2 * node, begin, middle, !byX);
    buildEnclosureNode(2 * node + 1, middle, end, !byX);
}

// Finds the rectangle with the largest area that surrounds r, with half a unit of play on each
// side. The tree is built here if the marker does not match the map, although the method is const.
std::optional<QRectF> SnapIndex::largestEnclosing(const QRectF &r) const
{
    if (m_enclosuresBuiltFrom != m_lefts.size())
        buildEnclosures();
    if (m_enclosures.empty() && m_extraEnclosures.empty())
        return std::nullopt;
    const double rRight = r.x() + r.width();
    const double rBottom = r.y() + r.height();
    // Keys are rounded item edges; those past this bound cannot enclose.
    const double keyBound = r.x() + 1.0;
    std::vector<const Enclosure *> found;
    // The last condition keeps out rectangles of the same size. For r at (10, 10) and 50 by 50,
    // another of that size at x 10.3 passes the edge tests but is not more than half a unit larger
    // in either direction, so it does not enclose.
    const auto encloses = [&](const Enclosure &candidate) {
        const QRectF &e = candidate.rect;
        return candidate.alive && candidate.key <= keyBound && e.x() <= r.x() + 0.5 && e.x() + e.width() >= rRight - 0.5
               && e.y() <= r.y() + 0.5 && e.y() + e.height() >= rBottom - 0.5
               && (e.width() > r.width() + 0.5 || e.height() > r.height() + 0.5);
    };
    auto visit = [&](auto &self, std::size_t node, std::size_t begin, std::size_t end) -> void {
        const EnclosureNode &bounds = m_enclosureNodes[node];
        // Each bound is the best that any rectangle below this node can offer, so if one fails,
        // none of them can enclose r. Boxes made larger by dead rectangles only cost extra visits.
        if (bounds.minKey > keyBound || bounds.minX > r.x() + 0.5 || bounds.maxRight < rRight - 0.5
            || bounds.minY > r.y() + 0.5 || bounds.maxBottom < rBottom - 0.5)
            return;
        if (end - begin > enclosureLeafSize) {
            const std::size_t middle = begin + (end - begin) / 2;
            self(self, 2 * node, begin, middle);
            self(self, 2 * node + 1, middle, end);
            return;
        }
        for (std::size_t index = begin; index < end; ++index) {
            if (encloses(m_enclosures[index]))
                found.push_back(&m_enclosures[index]);
        }
    };
    if (!m_enclosures.empty())
        visit(visit, 1, 0, m_enclosures.size());
    for (const Enclosure &extra : m_extraEnclosures) {
        if (encloses(extra))
            found.push_back(&extra);
    }
    // In key order a larger area replaces the one found before. The extras
    // have no rank: with them the places order equal keys, which they do
    // in a filled index as the ranks do.
    if (m_extraEnclosures.empty()) {
        std::ranges::sort(found, {}, &Enclosure::rank);
    } else {
        std::ranges::sort(found, [](const Enclosure *a, const Enclosure *b) {
            if (a->key != b->key)
                return a->key < b->key;
            if (a->order != b->order)
                return a->order < b->order;
            return a->rank < b->rank;
        });
    }
    std::optional<QRectF> enclosing;
    for (const Enclosure *candidate : found) {
        const QRectF &e = candidate->rect;
        // Only a strictly larger area replaces the earlier one, so among equal areas the first in
        // key order stays. This is why the order of the found ones matters.
        if (!enclosing || e.width() * e.height() > enclosing->width() * enclosing->height())
            enclosing = e;
    }
    return enclosing;
}

namespace {

// The run of the entries [begin, end), which share one key: its bounds over
// the shown entries, NaN looked for among all.
SnapIndex::FlatMap::Run measuredRun(const SnapIndex::FlatMap &flat, std::size_t begin, std::size_t end)
{
    SnapIndex::FlatMap::Run run{flat.entryKeys[begin], begin, end, 0, 0, 0, 0, false, QRectF()};
    bool any = false;
    for (std::size_t entry = begin; entry < end; ++entry) {
        const QRectF &t = flat.rects[entry];
        const double x = t.x();
        const double right = t.x() + t.width();
        const double y = t.y();
        const double bottom = t.y() + t.height();
        // Hidden entries count here too, because they take part when the run is sorted along an
        // axis, and that must not meet NaN. It also keeps the answer the same when they are shown
        // again.
        run.hasNaN = run.hasNaN || std::isnan(x) || std::isnan(right) || std::isnan(y) || std::isnan(bottom);
        if (flat.isHidden(entry)) {
            ++run.hidden;
            continue;
        }
        if (!any) {
            run.first = t;
            run.minX = x;
            run.maxRight = right;
            run.minY = y;
            run.maxBottom = bottom;
            any = true;
        }
        run.minX = std::min(run.minX, x);
        run.maxRight = std::max(run.maxRight, right);
        run.minY = std::min(run.minY, y);
        run.maxBottom = std::max(run.maxBottom, bottom);
    }
    return run;
}

// A run whose bounds are current, measured again after entries of it were
// hidden or shown.
const SnapIndex::FlatMap::Run &measured(const SnapIndex::FlatMap &flat, std::size_t runIndex)
{
    SnapIndex::FlatMap::Run &run = flat.runs[runIndex];
    // Only the bounds and the first rectangle can be out of date; the number of hidden entries is
    // kept current when they are marked. So callers may ask how many are shown without measuring.
    if (run.stale)
        run = measuredRun(flat, run.begin, run.end);
    return run;
}

// The largest end among the shown entries of byStart up to each; minus
// infinity before the first shown one.
void fillFurthestEnd(const SnapIndex::FlatMap &flat, SnapIndex::FlatMap::RunOrder &order, bool alongX)
{
    order.furthestEnd.clear();
    order.furthestEnd.reserve(order.byStart.size());
    double furthest = -std::numeric_limits<double>::infinity();
    bool any = false;
    for (std::uint32_t entry : order.byStart) {
        if (!flat.isHidden(entry)) {
            const double end = endAlong(flat.rects[entry], alongX);
            // The values never fall, so they can be searched by halving. Ends of 30, 20 and 50 in
            // order of start give 30, 30 and 50; were the last one hidden, its value would stay at
            // 30.
            furthest = any ? std::max(furthest, end) : end;
            any = true;
        }
        order.furthestEnd.push_back(furthest);
    }
}

// The runs and keys of the entries, which are in map order.
void buildRuns(SnapIndex::FlatMap &flat)
{
    flat.runOrders.clear();
    flat.runOrderAxis = -1;
    flat.runs.clear();
    flat.keys.clear();
    flat.usable = true;
    const std::size_t size = flat.entryKeys.size();
    for (std::size_t begin = 0; begin < size;) {
        const double key = flat.entryKeys[begin];
        // Keys must rise from run to run. A NaN or a falling key makes the arrays unusable, and
        // flatMap then sends the queries to the map itself.
        if (std::isnan(key) || (!flat.keys.empty() && key < flat.keys.back())) {
            flat.usable = false;
            return;
        }
        std::size_t end = begin + 1;
        // For the keys 5, 5 and 9 this gives the runs [0, 2) and [2, 3) and the distinct keys 5
        // and 9, at the same index in both arrays.
        while (end < size && flat.entryKeys[end] == key)
            ++end;
        flat.keys.push_back(key);
        flat.runs.push_back(measuredRun(flat, begin, end));
        begin = end;
    }
}

// The runs after a few entries of the `touched` keys were put in or taken
// out in place: those of the keys are measured again, the others move
// along with their sorted entries.
void updateRuns(SnapIndex::FlatMap &flat, std::vector<double> touched)
{
    std::ranges::sort(touched);
    touched.erase(std::ranges::unique(touched).begin(), touched.end());
    // The sorted entries are worth keeping only if there is one set per run. Each insertion and
    // removal below is then made in all three arrays, or their indices no longer match.
    const bool ordered = flat.runOrderAxis != -1 && flat.runOrders.size() == flat.runs.size();
    if (!ordered) {
        flat.runOrders.clear();
        flat.runOrderAxis = -1;
    }
    for (double key : touched) {
        const auto [low, high] = std::ranges::equal_range(flat.entryKeys, key);
        const auto at = std::ranges::lower_bound(flat.keys, key);
        const std::ptrdiff_t index = at - flat.keys.begin();
        const bool exists = at != flat.keys.end() && !(key < *at);
        // The last entry of this key was taken out, so its run goes as well.
        if (low == high) {
            if (exists) {
                flat.runs.erase(flat.runs.begin() + index);
                flat.keys.erase(at);
                if (ordered)
                    flat.runOrders.erase(flat.runOrders.begin() + index);
            }
            continue;
        }
        const SnapIndex::FlatMap::Run run = measuredRun(flat, std::size_t(low - flat.entryKeys.begin()),
                                                        std::size_t(high - flat.entryKeys.begin()));
        if (exists) {
            flat.runs[std::size_t(index)] = run;
            *at = run.key;
            if (ordered)
                flat.runOrders[std::size_t(index)] = {};
        } else {
            flat.runs.insert(flat.runs.begin() + index, run);
            flat.keys.insert(at, run.key);
            if (ordered)
                flat.runOrders.insert(flat.runOrders.begin() + index, SnapIndex::FlatMap::RunOrder{});
        }
    }
    // The runs measured above already carry their new bounds, the others still the old ones. With
    // runs [0, 2) and [2, 5) and an entry put into the first, that one is now [0, 3); the second
    // moves by 3 - 2 = 1 to [3, 6), and its sorted places each grow by 1.
    std::size_t position = 0;
    for (std::size_t index = 0; index < flat.runs.size(); ++index) {
        SnapIndex::FlatMap::Run &run = flat.runs[index];
        const std::size_t length = run.end - run.begin;
        const std::ptrdiff_t shift = std::ptrdiff_t(position) - std::ptrdiff_t(run.begin);
        run.begin = position;
        run.end = position + length;
        position = run.end;
        if (shift == 0 || !ordered)
            continue;
        SnapIndex::FlatMap::RunOrder &order = flat.runOrders[index];
        for (std::vector<std::uint32_t> *entries : {&order.byStart, &order.byEnd}) {
            for (std::uint32_t &entry : *entries)
                entry = std::uint32_t(std::ptrdiff_t(entry) + shift);
        }
    }
}

void buildFlatMap(const SnapMap &map, SnapIndex::FlatMap &flat)
{
    // The map holds only shown entries, so a fresh build starts with nothing hidden.
    flat.hidden.clear();
    flat.hiddenEntries.clear();
    flat.rects.clear();
    flat.entryKeys.clear();
    flat.orders.clear();
    flat.rects.reserve(map.size());
    flat.entryKeys.reserve(map.size());
    flat.orders.reserve(map.size());
    for (const auto &[key, target] : map) {
        flat.entryKeys.push_back(key);
        flat.orders.push_back(target.order);
        flat.rects.push_back(target.rect);
    }
    buildRuns(flat);
    // The size serves as the mark that the arrays are current. It cannot show a change that keeps
    // the size, so each change of a map has to reset it or carry the arrays along.
    flat.builtFrom = map.size();
}

} // namespace

namespace {

// Runs again after a merge. A run's sorted entries are kept through it, as
// a drag asks the same runs again: those still there with the same extent
// move to their new places, and the others are put in where they sort.
// Within a run the entries stand in the order of their `orders`, before the
// merge and after it, so both are walked side by side.
void keepRunOrders(SnapIndex::FlatMap &flat,
                   const std::vector<std::size_t> &oldOrders,
                   const std::vector<QRectF> &oldRects)
{
    struct Kept
    {
        double key;
        std::size_t begin;
        std::size_t end;
        SnapIndex::FlatMap::RunOrder order;
    };
    std::vector<Kept> kept;
    const int axis = flat.runOrderAxis;
    // Taken out before buildRuns, which clears the runs and their sorted entries. At this point
    // the entry arrays are already the new ones, while the runs still describe the old ones.
    if (axis != -1) {
        for (std::size_t run = 0; run < flat.runOrders.size() && run < flat.runs.size(); ++run) {
            SnapIndex::FlatMap::RunOrder &order = flat.runOrders[run];
            const SnapIndex::FlatMap::Run &old = flat.runs[run];
            if (!order.byStart.empty())
                kept.push_back({old.key, old.begin, old.end, std::move(order)});
        }
    }
    buildRuns(flat);
    if (kept.empty() || !flat.usable)
        return;
    flat.runOrders.assign(flat.runs.size(), {});
    flat.runOrderAxis = axis;
    const bool alongX = axis == 1;
    constexpr std::uint32_t gone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> moved;
    std::vector<std::uint32_t> came;
    for (Kept &run : kept) {
        const auto found = std::ranges::lower_bound(flat.keys, run.key);
        if (found == flat.keys.end() || *found != run.key)
            continue;
        const std::size_t index = std::size_t(found - flat.keys.begin());
        const SnapIndex::FlatMap::Run &now = flat.runs[index];
        if (now.hasNaN)
            continue;
        // Maps each old place of the run to its new one, or to gone. With the old orders 2, 5, 7
        // at places 4 to 6 and the new orders 2, 6, 7 at 5 to 7, it becomes 5, gone, 7, and place
        // 6 is noted as come.
        moved.assign(run.end - run.begin, gone);
        came.clear();
        std::size_t from = run.begin;
        for (std::size_t to = now.begin; to < now.end; ++to) {
            while (from < run.end && oldOrders[from] < flat.orders[to])
                ++from;
            const QRectF &rect = flat.rects[to];
            if (from < run.end && oldOrders[from] == flat.orders[to]
                && startAlong(oldRects[from], alongX) == startAlong(rect, alongX)
                && endAlong(oldRects[from], alongX) == endAlong(rect, alongX)) {
                moved[from++ - run.begin] = std::uint32_t(to);
            } else {
                came.push_back(std::uint32_t(to));
            }
        }
        const auto follow = [&](std::vector<std::uint32_t> &entries, auto edgeOf) {
            // The entries that remain keep their order among themselves, so replacing the old
            // places by the new ones leaves the list sorted. Only those that came have to be
            // searched in.
            std::erase_if(entries, [&](std::uint32_t &entry) {
                entry = moved[entry - run.begin];
                return entry == gone;
            });
            const auto before = [&](std::uint32_t a, std::uint32_t b) {
                const double edgeA = edgeOf(a);
                const double edgeB = edgeOf(b);
                // Equal edges are ordered by place, the same order as the pairs sorted in
                // runOrder.
                return edgeA < edgeB || (edgeA == edgeB && a < b);
            };
            for (std::uint32_t entry : came)
                entries.insert(std::ranges::lower_bound(entries, entry, before), entry);
        };
        SnapIndex::FlatMap::RunOrder &order = run.order;
        follow(order.byStart, [&](std::uint32_t entry) { return startAlong(flat.rects[entry], alongX); });
        follow(order.byEnd, [&](std::uint32_t entry) { return endAlong(flat.rects[entry], alongX); });
        fillFurthestEnd(flat, order, alongX);
        flat.runOrders[index] = std::move(order);
    }
}

} // namespace

// A press excludes its moved items and gives back those of the press before:
// an entry taken out is hidden where it stands in the arrays, and one put
// back as it was hidden is shown again, so that neither moves the arrays
// (the queries pass over hidden entries). Everything else is merged, the
// hidden entries carried along, until they are so many that they are merged
// out as well.
bool SnapIndex::followFlatMap(FlatMap &flat, std::vector<FlatChange> &removed, std::vector<FlatChange> &added)
{
    using Hidden = FlatMap::Hidden;
    std::vector<Hidden> &hiddenEntries = flat.hiddenEntries;
    const std::size_t size = flat.entryKeys.size();
    // The hidden entries are kept sorted by order number, which is what this search and the
    // insertion below rely on.
    const auto hiddenOf = [&](std::size_t order) {
        return std::ranges::lower_bound(hiddenEntries, order, {}, &Hidden::order);
    };
    std::vector<std::size_t> addedOrders;
    for (const FlatChange &change : added)
        addedOrders.push_back(change.order);
    std::ranges::sort(addedOrders);
    std::vector<FlatChange> realRemoved;
    std::vector<FlatChange> realAdded;
    std::vector<std::size_t> hide;
    std::vector<std::size_t> show;
    std::vector<std::size_t> dropped;
    // An entry that only took a new rectangle is merged.
    for (const FlatChange &change : removed) {
        if (std::ranges::binary_search(addedOrders, change.order)) {
            realRemoved.push_back(change);
            continue;
        }
        const std::size_t place = placeAmong(flat, change.key, change.order);
        // The entry must stand exactly where its key and order say and must be shown. If not, the
        // arrays do not match the map, and false has them built again.
        if (place == size || flat.orders[place] != change.order || flat.entryKeys[place] < change.key
            || change.key < flat.entryKeys[place] || flat.isHidden(place))
            return false;
        hide.push_back(place);
    }
    for (const FlatChange &change : added) {
        const auto found = hiddenOf(change.order);
        if (found != hiddenEntries.end() && found->order == change.order) {
            // Only an entry with exactly the same key and rectangle may be shown again in place,
            // as its data in the arrays was left untouched while it was hidden.
            if (sameBits(found->key, change.key) && sameRect(found->rect, change.rect)) {
                const std::size_t place = placeAmong(flat, found->key, found->order);
                if (place == size || flat.orders[place] != found->order || !flat.isHidden(place))
                    return false;
                show.push_back(place);
                continue;
            }
            // Hidden with another rectangle: the old entry goes for good.
            realRemoved.push_back({found->key, found->order, found->rect});
            dropped.push_back(found->order);
        }
        realAdded.push_back(change);
    }
    // The flags exist only while something is hidden, so arrays without hidden entries need not
    // carry them.
    if (!hide.empty() && flat.hidden.empty())
        flat.hidden.assign(size, 0);
    const bool ordered = flat.runOrderAxis != -1 && flat.runOrders.size() == flat.runs.size();
    const auto mark = [&](std::size_t place, bool hiding) {
        const auto at = std::ranges::lower_bound(flat.keys, flat.entryKeys[place]);
        const std::size_t runIndex = std::size_t(at - flat.keys.begin());
        // The count is corrected at once, as queries use it to pass over lines with nothing shown.
        // The bounds are only marked stale and are measured when a guide needs them. The sorted
        // places stay valid; just the furthest ends depend on which entries are shown.
        FlatMap::Run &run = flat.runs[runIndex];
        run.hidden = hiding ? run.hidden + 1 : run.hidden - 1;
        run.stale = true;
        if (ordered)
            flat.runOrders[runIndex].furthestEnd.clear();
        flat.hidden[place] = hiding ? 1 : 0;
    };
    const auto forget = [&](std::size_t order) {
        const auto found = hiddenOf(order);
        if (found != hiddenEntries.end() && found->order == order)
            hiddenEntries.erase(found);
    };
    for (std::size_t place : show) {
        mark(place, false);
        forget(flat.orders[place]);
    }
    for (std::size_t order : dropped)
        forget(order);
    for (std::size_t place : hide) {
        mark(place, true);
        const Hidden entry{flat.entryKeys[place], flat.orders[place], flat.rects[place]};
        hiddenEntries.insert(hiddenOf(entry.order), entry);
    }
    // Every query passes over the hidden entries of the lines it asks.
    if (hiddenEntries.size() > std::max<std::size_t>(256, size / 16)) {
        for (const Hidden &entry : hiddenEntries)
            realRemoved.push_back({entry.key, entry.order, entry.rect});
        hiddenEntries.clear();
    }
    // With nothing to merge, hiding and showing was enough and the arrays keep their layout.
    const bool merged = (realRemoved.empty() && realAdded.empty()) || mergeFlatMap(flat, realRemoved, realAdded);
    if (merged && hiddenEntries.empty())
        flat.hidden.clear();
    return merged;
}

// Equal keys are in the order of their places, as insertInOrder keeps
// them, so one merge pass puts the changed entries back.
bool SnapIndex::mergeFlatMap(FlatMap &flat, std::vector<FlatChange> &removed, std::vector<FlatChange> &added)
{
    const auto byPlace = [](const FlatChange &a, const FlatChange &b) {
        return placedBefore(a.key, a.order, b.key, b.order);
    };
    std::ranges::sort(removed, byPlace);
    std::ranges::sort(added, byPlace);
    const std::size_t size = flat.entryKeys.size();
    const auto placeOf = [&](const FlatChange &change) { return placeAmong(flat, change.key, change.order); };
    // Changes at their place among the entries; at one place the entries
    // put in come before the one taken out.
    struct Edit
    {
        std::size_t place;
        const FlatChange *added;
    };
    std::vector<Edit> edits;
    edits.reserve(removed.size() + added.size());
    for (const FlatChange &change : removed) {
        const std::size_t place = placeOf(change);
        if (place == size || flat.orders[place] != change.order || flat.entryKeys[place] < change.key
            || change.key < flat.entryKeys[place])
            return false;
        edits.push_back({place, nullptr});
    }
    for (const FlatChange &change : added)
        edits.push_back({placeOf(change), &change});
    // An entry put in belongs in front of the one at its place, even if that one is taken out.
    // With keys 10 and 20, removing 20 and adding 15 both have place 1: copy 10, write 15, skip
    // 20.
    std::ranges::stable_sort(edits, [](const Edit &a, const Edit &b) {
        return a.place < b.place || (a.place == b.place && a.added && !b.added);
    });
    // A few changes move the entries behind them in place, and only the runs
    // of their keys are measured again.
    const bool orderedKeys = std::ranges::none_of(added, [](const FlatChange &change) { return std::isnan(change.key); });
    if (edits.size() <= 16 && orderedKeys && flat.usable) {
        std::vector<double> touched;
        // From back to front, so the places worked out beforehand stay right for the edits still
        // to come. At one place the removal then comes first and the insertions follow in reverse,
        // which leaves them in their sorted order.
        for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
            const auto at = std::ptrdiff_t(edit->place);
            if (edit->added) {
                touched.push_back(edit->added->key);
                flat.entryKeys.insert(flat.entryKeys.begin() + at, edit->added->key);
                flat.orders.insert(flat.orders.begin() + at, edit->added->order);
                flat.rects.insert(flat.rects.begin() + at, edit->added->rect);
                if (!flat.hidden.empty())
                    flat.hidden.insert(flat.hidden.begin() + at, 0);
            } else {
                touched.push_back(flat.entryKeys[edit->place]);
                flat.entryKeys.erase(flat.entryKeys.begin() + at);
                flat.orders.erase(flat.orders.begin() + at);
                flat.rects.erase(flat.rects.begin() + at);
                if (!flat.hidden.empty())
                    flat.hidden.erase(flat.hidden.begin() + at);
            }
        }
        updateRuns(flat, std::move(touched));
        return true;
    }
    const std::size_t newSize = size - removed.size() + added.size();
    std::vector<double> keys(newSize);
    std::vector<std::size_t> orders(newSize);
    std::vector<QRectF> rects(newSize);
    const bool withHidden = !flat.hidden.empty();
    std::vector<char> hidden(withHidden ? newSize : 0);
    std::size_t from = 0;
    std::size_t to = 0;
    // Copies the unchanged entries from the read position up to the given one. Both positions move
    // along, and the write position drifts away from the read one by the edits made so far.
    const auto copyUpTo = [&](std::size_t end) {
        if (withHidden)
            std::copy(flat.hidden.begin() + std::ptrdiff_t(from), flat.hidden.begin() + std::ptrdiff_t(end),
                      hidden.begin() + std::ptrdiff_t(to));
        std::copy(flat.entryKeys.begin() + std::ptrdiff_t(from), flat.entryKeys.begin() + std::ptrdiff_t(end),
                  keys.begin() + std::ptrdiff_t(to));
        std::copy(flat.orders.begin() + std::ptrdiff_t(from), flat.orders.begin() + std::ptrdiff_t(end),
                  orders.begin() + std::ptrdiff_t(to));
        std::copy(flat.rects.begin() + std::ptrdiff_t(from), flat.rects.begin() + std::ptrdiff_t(end),
                  rects.begin() + std::ptrdiff_t(to));
        to += end - from;
        from = end;
    };
    for (const Edit &edit : edits) {
        copyUpTo(edit.place);
        if (edit.added) {
            keys[to] = edit.added->key;
            orders[to] = edit.added->order;
            rects[to] = edit.added->rect;
            ++to;
        } else {
            ++from;
        }
    }
    copyUpTo(size);
    // The old orders and rectangles are held on to, as keepRunOrders compares them with the new
    // ones to see which sorted places survive.
    const std::vector<std::size_t> oldOrders = std::exchange(flat.orders, std::move(orders));
    const std::vector<QRectF> oldRects = std::exchange(flat.rects, std::move(rects));
    flat.entryKeys = std::move(keys);
    flat.hidden = std::move(hidden);
    keepRunOrders(flat, oldOrders, oldRects);
    return true;
}

namespace {

// The runs whose keys nearKeys would give for the coordinate.
std::pair<std::size_t, std::size_t> nearRuns(const SnapIndex::FlatMap &flat, double coordinate)
{
    // The same slack as in nearKeys, so that both ways of asking look at the same keys; here too
    // the callers test with fuzzyEqual.
    const double slack = std::abs(coordinate) * 2e-12;
    const auto first = std::ranges::lower_bound(flat.keys, coordinate - slack);
    const auto last = std::ranges::upper_bound(flat.keys, coordinate + slack);
    return {std::size_t(first - flat.keys.begin()), std::size_t(std::max(first, last) - flat.keys.begin())};
}

// Runs longer than this are searched through their entries sorted along an
// axis instead of walked.
constexpr std::size_t longRun = 32;

// The entries of a run without NaN sorted by where they start and end along
// x (`alongX`) or y, built when first asked.
const SnapIndex::FlatMap::RunOrder &runOrder(const SnapIndex::FlatMap &flat, std::size_t runIndex, bool alongX)
{
    const int axis = alongX ? 1 : 2;
    // Sorted entries exist for one axis at a time. Asking along the other one throws away those of
    // all runs.
    if (flat.runOrderAxis != axis) {
        flat.runOrders.assign(flat.runs.size(), {});
        flat.runOrderAxis = axis;
    }
    SnapIndex::FlatMap::RunOrder &order = flat.runOrders[runIndex];
    // A run has at least one entry, so an empty list means it was not sorted yet. Hidden entries
    // are sorted in as well, so that showing them again needs no new sort.
    if (order.byStart.empty()) {
        // Sorted as pairs of edge and place, which is the order wanted, so
        // that no comparison looks a rectangle up; a run already in that
        // order is left as it is.
        const SnapIndex::FlatMap::Run &run = flat.runs[runIndex];
        std::vector<std::pair<double, std::uint32_t>> keyed;
        keyed.reserve(run.end - run.begin);
        const auto sortedBy = [&](auto edgeOf, std::vector<std::uint32_t> &entries) {
            keyed.clear();
            for (std::size_t entry = run.begin; entry < run.end; ++entry)
                keyed.emplace_back(edgeOf(flat.rects[entry], alongX), std::uint32_t(entry));
            if (!std::ranges::is_sorted(keyed))
                std::ranges::sort(keyed);
            entries.clear();
            entries.reserve(keyed.size());
            for (const auto &[edge, entry] : keyed)
                entries.push_back(entry);
        };
        sortedBy(startAlong, order.byStart);
        sortedBy(endAlong, order.byEnd);
        order.furthestEnd.clear();
    }
    // Also empty after an entry of the run was hidden or shown; then only this list is made again
    // and the sorted places are kept.
    if (order.furthestEnd.empty())
        fillFurthestEnd(flat, order, alongX);
    return order;
}

// A walk of a run costs a small share of sorting it: a run is walked this
// many times before its entries are sorted, so that the first step of a drag,
// which asks many lines once each, sorts none of them.
constexpr std::uint32_t walksBeforeSorting = 16;

// Whether the run's entries along the axis are sorted, or walked this time.
bool sortedAlong(const SnapIndex::FlatMap &flat, std::size_t runIndex, bool alongX)
{
    const int axis = alongX ? 1 : 2;
    if (flat.runOrderAxis == axis && runIndex < flat.runOrders.size() && !flat.runOrders[runIndex].byStart.empty())
        return true;
    // The first 16 calls for a run answer with a walk, the 17th with sorting. Once it is sorted
    // along this axis the count is no longer asked.
    return ++flat.runs[runIndex].walks > walksBeforeSorting;
}

// Of a long run without NaN, the smallest start and the largest end along the
// axis among the entries whose extent touches [low, high]; nothing when none
// does. Those touching start at most at `high`, and the first of them by
// start is the first whose furthest end so far reaches `low`.
std::optional<std::pair<double, double>> touchingSpan(const SnapIndex::FlatMap &flat, std::size_t runIndex,
                                                      bool alongX, double low, double high)
{
    if (!sortedAlong(flat, runIndex, alongX)) {
        // The same answer from the entries in place order: of equal bounds
        // the first by start and place, as the sorted entries give it.
        const SnapIndex::FlatMap::Run &run = flat.runs[runIndex];
        std::optional<std::pair<double, double>> span;
        double endStart = 0;
        for (std::size_t entry = run.begin; entry < run.end; ++entry) {
            if (flat.isHidden(entry))
                continue;
            const double start = startAlong(flat.rects[entry], alongX);
            const double end = endAlong(flat.rects[entry], alongX);
            if (high < start || end < low)
                continue;
            if (!span) {
                span = std::pair{start, end};
                endStart = start;
                continue;
            }
            if (start < span->first)
                span->first = start;
            // Equal ends can differ only as 0.0 and -0.0. The entry with the smaller start then
            // decides, so that the walk and the sorted search give the same value down to the
            // sign.
            if (span->second < end || (!(end < span->second) && start < endStart)) {
                span->second = end;
                endStart = start;
            }
        }
        return span;
    }
    const SnapIndex::FlatMap::RunOrder &order = runOrder(flat, runIndex, alongX);
    const auto startOf = [&](std::uint32_t entry) { return startAlong(flat.rects[entry], alongX); };
    const auto &byStart = order.byStart;
    // The number of entries that start at or before high. The largest end among them follows
    // straight from the list of furthest ends; if that does not reach low, nothing touches.
    const std::size_t starting = std::size_t(
        std::ranges::partition_point(byStart, [&](std::uint32_t e) { return !(high < startOf(e)); }) - byStart.begin());
    if (starting == 0 || order.furthestEnd[starting - 1] < low)
        return std::nullopt;
    // Where the furthest end first reaches low, that very entry raised it, so it touches and none
    // with an earlier start does. With starts 0, 5, 8, 20, ends 4, 30, 10, 25 and the range 6 to
    // 12, three entries start in time, the furthest ends are 4, 30, 30, and the answer is 5 to 30.
    std::size_t first = std::size_t(
        std::partition_point(order.furthestEnd.begin(), order.furthestEnd.begin() + std::ptrdiff_t(starting),
                             [&](double end) { return end < low; })
        - order.furthestEnd.begin());
    // The furthest end grows only at shown entries; only a low bound of minus
    // infinity stops before them.
    while (first < starting && flat.isHidden(byStart[first]))
        ++first;
    if (first == starting)
        return std::nullopt;
    return std::pair{startOf(byStart[first]), order.furthestEnd[starting - 1]};
}

} // namespace

// Finds the arrays by the address of the map, so a map of another index gives null. They are built
// if the size mark does not match. Null also stands for keys that cannot be searched; callers then
// walk the map.
const SnapIndex::FlatMap *SnapIndex::flatMap(const SnapMap &map) const
{
    const SnapMap *maps[] = {&m_tops, &m_bottoms, &m_lefts, &m_rights, &m_centreYs,
                             &m_centreXs, &m_itemTops, &m_itemBottoms, &m_itemLefts, &m_itemRights};
    for (std::size_t slot = 0; slot < std::size(maps); ++slot) {
        if (maps[slot] != &map)
            continue;
        FlatMap &flat = m_flatMaps[slot];
        if (flat.builtFrom != map.size())
            buildFlatMap(map, flat);
        return flat.usable ? &flat : nullptr;
    }
    return nullptr;
}

void LayerChangeLog::noteChanged(DesignerCore::NodeId nodeId, std::size_t itemCount)
{
    // Keeps the log from growing without end: for 1000 items it holds up to about 8100 notes,
    // repeated nodes included. The note that finds it full is not stored, but the new epoch tells
    // readers that anything may have changed.
    if (m_changed.size() > 4 * itemCount + 4096) {
        noteListChanged();
        return;
    }
    m_changed.push_back(nodeId);
}

void LayerChangeLog::noteListChanged()
{
    // A new epoch makes all marks taken so far outdated, so their holders get no list and have to
    // read everything again.
    ++m_epoch;
    m_changed.clear();
}

std::optional<std::span<const DesignerCore::NodeId>> LayerChangeLog::changedSince(Mark mark) const
{
    // Nothing means that the changes since the mark are not known, while an empty span means there
    // were none. With a mark at 3 and 5 notes the last two are given. The span points into the log
    // itself, so it must be used up before the next note.
    if (mark.epoch != m_epoch || mark.position > m_changed.size())
        return std::nullopt;
    return std::span<const DesignerCore::NodeId>(m_changed).subspan(mark.position);
}

void SnapIndex::prepareQueries() const
{
    // Builds ahead what the first queries would otherwise build. The entries of long runs are
    // still sorted later, once they have been asked often enough.
    for (const SnapMap *map : {&m_tops, &m_bottoms, &m_lefts, &m_rights, &m_centreYs, &m_centreXs, &m_itemTops,
                               &m_itemBottoms, &m_itemLefts, &m_itemRights})
        flatMap(*map);
    if (m_enclosuresBuiltFrom != m_lefts.size())
        buildEnclosures();
}

SnappingMode snappingMode(bool withoutAnchorsChecked, bool withAnchorsChecked, Qt::KeyboardModifiers modifiers)
{
    const bool on = withoutAnchorsChecked || withAnchorsChecked;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    // Ctrl reverses the setting while it is held: with a snapping mode checked it turns snapping
    // off, and with none checked it turns on snapping without anchors. If both are checked, the
    // one with anchors wins.
    if (on == ctrl)
        return SnappingMode::NoSnapping;
    return withAnchorsChecked ? SnappingMode::SnapWithAnchors : SnappingMode::SnapWithoutAnchors;
}

// Only keys closer than the threshold can win, so the walk starts and ends
// there; key order, and with it the tie rule, stays.
double Snapper::nearestOffset(double x, const SnapMap &map) const
{
    // The result is x minus the line, so subtracting it puts x on the line. With threshold 5, x
    // 103 and lines at 100 and 105 it is -2. With lines at 100 and 106 both are 3 away and the
    // lower one stays, as only a smaller distance replaces it.
    double best = noSnap;
    double bestDistance = noSnap;
    // Of a run of equal keys only the first can win.
    if (const SnapIndex::FlatMap *flat = index ? index->flatMap(map) : nullptr) {
        const auto &keys = flat->keys;
        for (auto it = std::ranges::lower_bound(keys, x - threshold); it != keys.end() && *it < x + threshold; ++it) {
            const double distance = std::abs(x - *it);
            // A line whose entries are all hidden has no entry left in the map and must not win.
            if (distance < threshold && distance < bestDistance && flat->runs[std::size_t(it - keys.begin())].shown() > 0) {
                bestDistance = distance;
                best = x - *it;
            }
        }
        return best;
    }
    for (auto it = map.lower_bound(x - threshold); it != map.end() && it->first < x + threshold; ++it) {
        const double key = it->first;
        const double distance = std::abs(x - key);
        if (distance < threshold && distance < bestDistance) {
            bestDistance = distance;
            best = x - key;
        }
    }
    return best;
}

// As nearestOffset, but a line counts only if one of its entries touches [low, high] along the
// given axis. A nearer line that nothing touching lies on therefore leaves a farther one its
// chance.
double Snapper::nearestOffsetWithOverlap(double x, double low, double high, const SnapMap &map, int extent) const
{
    double best = noSnap;
    double bestDistance = noSnap;
    if (const SnapIndex::FlatMap *flat = index ? index->flatMap(map) : nullptr) {
        const auto &keys = flat->keys;
        for (auto it = std::ranges::lower_bound(keys, x - threshold); it != keys.end() && *it < x + threshold; ++it) {
            const double distance = std::abs(x - *it);
            if (!(distance < threshold && distance < bestDistance))
                continue;
            const std::size_t runIndex = std::size_t(it - keys.begin());
            const SnapIndex::FlatMap::Run &run = flat->runs[runIndex];
            if (run.shown() == 0)
                continue;
            // NaN bounds are left to the walk, where a NaN extent counts as touching; the sorted
            // search could not give that answer. Here it matters only whether a span exists, not
            // what it is.
            if (run.end - run.begin > longRun && !run.hasNaN && !std::isnan(low) && !std::isnan(high)) {
                if (touchingSpan(*flat, runIndex, extent == 1, low, high)) {
                    bestDistance = distance;
                    best = x - *it;
                }
                continue;
            }
            for (std::size_t entry = run.begin; entry < run.end; ++entry) {
                if (!flat->isHidden(entry) && extentTouches(flat->rects[entry], low, high, extent)) {
                    bestDistance = distance;
                    best = x - *it;
                    break;
                }
            }
        }
        return best;
    }
    for (auto it = map.lower_bound(x - threshold); it != map.end() && it->first < x + threshold; ++it) {
        const double key = it->first;
        const double distance = std::abs(x - key);
        if (distance < threshold && distance < bestDistance && extentTouches(it->second.rect, low, high, extent)) {
            bestDistance = distance;
            best = x - key;
        }
    }
    return best;
}

double Snapper::snapTop(const QRectF &r) const
{
    if (!index)
        return noSnap;
    // The top snaps to the tops of the container and its items anywhere, but to the bottom of an
    // item only if the two share some extent along x. The other three sides follow the same
    // pattern.
    return smallerSigned(nearestOffsetWithOverlap(r.y(), r.x(), r.x() + r.width(), index->m_itemBottoms, 1),
                         nearestOffset(r.y(), index->m_tops));
}

double Snapper::snapBottom(const QRectF &r) const
{
    if (!index)
        return noSnap;
    // The bottom pairs with the tops of items it overlaps along x, which puts the rectangle
    // directly on one, and with bottoms at any distance.
    const double bottom = r.y() + r.height();
    return smallerSigned(nearestOffsetWithOverlap(bottom, r.x(), r.x() + r.width(), index->m_itemTops, 1),
                         nearestOffset(bottom, index->m_bottoms));
}

double Snapper::snapLeft(const QRectF &r) const
{
    if (!index)
        return noSnap;
    return smallerSigned(nearestOffsetWithOverlap(r.x(), r.y(), r.y() + r.height(), index->m_itemRights, 2),
                         nearestOffset(r.x(), index->m_lefts));
}

double Snapper::snapRight(const QRectF &r) const
{
    if (!index)
        return noSnap;
    const double right = r.x() + r.width();
    return smallerSigned(nearestOffsetWithOverlap(right, r.y(), r.y() + r.height(), index->m_itemLefts, 2),
                         nearestOffset(right, index->m_rights));
}

// Gives one offset per axis for all the moving rectangles together, 0 where nothing snaps. For
// each rectangle the signed minimum over its edges and its centre is taken; between the rectangles
// the smallest distance wins.
QPointF combineMoveSnap(const Snapper &snapper, const std::vector<MovingRect> &rects)
{
    if (!snapper.index)
        return {};
    const SnapIndex &index = *snapper.index;
    std::map<double, double> horizontal;
    std::map<double, double> vertical;
    for (const MovingRect &moving : rects) {
        const double x = moving.rect.x();
        const double y = moving.rect.y();
        const double w = moving.rect.width();
        const double h = moving.rect.height();
        // A rectangle bound along x has no say in the horizontal offset, though it may still set
        // the vertical one.
        if (!moving.xBound) {
            double answer = snapper.nearestOffset(x, index.m_lefts);
            answer = std::min(answer, snapper.nearestOffsetWithOverlap(x, y, y + h, index.m_itemRights, 2));
            answer = std::min(answer, snapper.nearestOffset(x + w, index.m_rights));
            answer = std::min(answer, snapper.nearestOffsetWithOverlap(x + w, y, y + h, index.m_itemLefts, 2));
            answer = std::min(answer, snapper.nearestOffset(x + w * 0.5, index.m_centreXs));
            // The map is keyed by distance, so its first entry is the nearest: answers of 4 and -2
            // give -2. At equal distances the later rectangle overwrites the earlier one.
            if (answer != noSnap)
                horizontal[std::abs(answer)] = answer;
        }
        if (!moving.yBound) {
            double answer = snapper.nearestOffset(y, index.m_tops);
            answer = std::min(answer, snapper.nearestOffsetWithOverlap(y, x, x + w, index.m_itemBottoms, 1));
            answer = std::min(answer, snapper.nearestOffset(y + h, index.m_bottoms));
            answer = std::min(answer, snapper.nearestOffsetWithOverlap(y + h, x, x + w, index.m_itemTops, 1));
            answer = std::min(answer, snapper.nearestOffset(y + h * 0.5, index.m_centreYs));
            if (answer != noSnap)
                vertical[std::abs(answer)] = answer;
        }
    }
    return {horizontal.empty() ? 0.0 : horizontal.begin()->second, vertical.empty() ? 0.0 : vertical.begin()->second};
}

namespace {

// One comparison for the guides: a map, the edge or centre of the moving rectangle to look up in
// it, and whether the found rectangle also has to touch the moving one across the line. Sources
// with overlap set place the guide at the moving coordinate, the others at the key.
struct GuideSource
{
    const SnapMap *map;
    double coordinate;
    bool overlap;
};

// Lines along one axis (horizontal guides when `horizontal`), sorted by
// their position and merged where they meet on one line.
void appendGuides(QList<QLineF> &result, const SnapIndex &index, const QRectF &r, bool horizontal)
{
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    struct Found
    {
        double at;
        double from;
        double to;
    };
    std::vector<Found> found;
    const std::vector<GuideSource> sources = horizontal
                                      ? std::vector<GuideSource>{{&index.m_tops, y, false},
                                                                           {&index.m_itemBottoms, y, true},
                                                                           {&index.m_bottoms, y + h, false},
                                                                           {&index.m_itemTops, y + h, true},
                                                                           {&index.m_centreYs, y + h * 0.5, false}}
                                      : std::vector<GuideSource>{{&index.m_lefts, x, false},
                                                                           {&index.m_itemRights, x, true},
                                                                           {&index.m_rights, x + w, false},
                                                                           {&index.m_itemLefts, x + w, true},
                                                                           {&index.m_centreXs, x + w * 0.5, false}};
    auto addFound = [&](double key, const QRectF &t, const GuideSource &source) {
        if (horizontal) {
            if (source.overlap && !extentTouches(t, x, x + w, 1))
                return;
            // The line covers both rectangles: a moving one from x 50 to 150 and a target from 200
            // to 300 with the same top give a guide from 50 to 300.
            found.push_back(
                {source.overlap ? source.coordinate : key, std::min(t.x(), x), std::max(t.x() + t.width(), x + w)});
        } else {
            if (source.overlap && !extentTouches(t, y, y + h, 2))
                return;
            found.push_back(
                {source.overlap ? source.coordinate : key, std::min(t.y(), y), std::max(t.y() + t.height(), y + h)});
        }
    };
    for (const GuideSource &source : sources) {
        if (const SnapIndex::FlatMap *flat = index.flatMap(*source.map)) {
            const auto [first, last] = nearRuns(*flat, source.coordinate);
            for (std::size_t runIndex = first; runIndex < last; ++runIndex) {
                const SnapIndex::FlatMap::Run &run = flat->runs[runIndex];
                if (!fuzzyEqual(run.key, source.coordinate) || run.shown() == 0)
                    continue;
                // A run's lines share their place, so the merge below gives
                // them one extent: its bounds stand for them all. Where the
                // moving edge equals the bound, the merge keeps the first
                // entry's answer (a zero keeps that one's sign).
                if (!source.overlap && !run.hasNaN) {
                    // Measured only now, since the bounds are stale after entries were hidden or
                    // shown and most queries never need them.
                    const SnapIndex::FlatMap::Run &bounds = measured(*flat, runIndex);
                    const auto low = [](double bound, double first, double own) {
                        return std::min(own == bound ? first : bound, own);
                    };
                    const auto high = [](double bound, double first, double own) {
                        return std::max(own == bound ? first : bound, own);
                    };
                    const QRectF &f = bounds.first;
                    if (horizontal)
                        found.push_back({run.key, low(bounds.minX, f.x(), x), high(bounds.maxRight, f.x() + f.width(), x + w)});
                    else
                        found.push_back({run.key, low(bounds.minY, f.y(), y), high(bounds.maxBottom, f.y() + f.height(), y + h)});
                    continue;
                }
                // Of a long line of another item's edges only the outermost
                // that reach across the moving rectangle: the merge keeps no
                // more of them.
                if (source.overlap && run.end - run.begin > longRun && !run.hasNaN && !hasNaN(r)) {
                    const double low = horizontal ? x : y;
                    const double high = horizontal ? x + w : y + h;
                    if (const auto span = touchingSpan(*flat, runIndex, horizontal, low, high))
                        found.push_back({source.coordinate, std::min(span->first, low), std::max(span->second, high)});
                    continue;
                }
                for (std::size_t entry = run.begin; entry < run.end; ++entry) {
                    if (!flat->isHidden(entry))
                        addFound(run.key, flat->rects[entry], source);
                }
            }
            continue;
        }
        // The same search on the map itself, for arrays that cannot be used.
        const auto [first, last] = nearKeys(*source.map, source.coordinate);
        for (auto it = first; it != last; ++it) {
            const double key = it->first;
            if (!fuzzyEqual(key, source.coordinate))
                continue;
            const QRectF &t = it->second.rect;
            if (horizontal) {
                if (source.overlap && !extentTouches(t, x, x + w, 1))
                    continue;
                found.push_back({source.overlap ? source.coordinate : key,
                                 std::min(t.x(), x),
                                 std::max(t.x() + t.width(), x + w)});
            } else {
                if (source.overlap && !extentTouches(t, y, y + h, 2))
                    continue;
                found.push_back({source.overlap ? source.coordinate : key,
                                 std::min(t.y(), y),
                                 std::max(t.y() + t.height(), y + h)});
            }
        }
    }
    // Stable, so among lines at one position the first found gives the merged line its exact
    // coordinate.
    std::ranges::stable_sort(found, {}, &Found::at);
    for (std::size_t i = 0; i < found.size();) {
        Found merged = found[i];
        std::size_t j = i + 1;
        // Each line is compared with the one before it, not with the first of the group. Positions
        // are sorted, so equal ones stand side by side.
        while (j < found.size() && fuzzyEqual(found[j].at, found[j - 1].at)) {
            merged.from = std::min(merged.from, found[j].from);
            merged.to = std::max(merged.to, found[j].to);
            ++j;
        }
        result.append(horizontal ? QLineF(merged.from, merged.at, merged.to, merged.at)
                                 : QLineF(merged.at, merged.from, merged.at, merged.to));
        i = j;
    }
}

} // namespace

QList<QLineF> alignmentGuides(const Snapper &snapper, const QList<QRectF> &rects)
{
    QList<QLineF> result;
    if (!snapper.index)
        return result;
    // Each rectangle gives its horizontal guides first and then its vertical ones. Guides of
    // different rectangles are not merged with each other.
    for (const QRectF &rect : rects) {
        appendGuides(result, *snapper.index, rect, true);
        appendGuides(result, *snapper.index, rect, false);
    }
    return result;
}

namespace {

// Of a long run without NaN, the entries a distance pass would keep: per
// side the nearest one farther than half a unit, the first of equally near
// ones, along x (`alongX`) or y. The span functions below decide as before;
// they are given only these.
std::vector<std::size_t> nearestInRun(const SnapIndex::FlatMap &flat, std::size_t runIndex, bool alongX,
                                      double rStart, double rEnd)
{
    const auto startOf = [&](std::size_t entry) { return startAlong(flat.rects[entry], alongX); };
    const auto endOf = [&](std::size_t entry) { return endAlong(flat.rects[entry], alongX); };
    std::vector<std::size_t> kept;
    if (!sortedAlong(flat, runIndex, alongX)) {
        // The same entries from a walk in place order, which meets equally
        // near ones first by place.
        const SnapIndex::FlatMap::Run &run = flat.runs[runIndex];
        std::optional<std::size_t> before;
        std::optional<std::size_t> after;
        for (std::size_t entry = run.begin; entry < run.end; ++entry) {
            if (flat.isHidden(entry))
                continue;
            const double end = endOf(entry);
            // An entry ending up to half a unit past the start still belongs to the near side, but
            // only a gap over half a unit is kept. For a start of 100 and ends of 60, 90 and 99.8
            // the last has a gap of 0.2 and is passed over, and 90 is kept.
            if (end <= rStart + 0.5) {
                if (rStart - end > 0.5 && (!before || rStart - end < rStart - endOf(*before)))
                    before = entry;
            } else if (startOf(entry) - rEnd > 0.5 && (!after || startOf(entry) - rEnd < startOf(*after) - rEnd)) {
                after = entry;
            }
        }
        for (const std::optional<std::size_t> &entry : {before, after}) {
            if (entry)
                kept.push_back(*entry);
        }
        std::ranges::sort(kept);
        return kept;
    }
    const SnapIndex::FlatMap::RunOrder &order = runOrder(flat, runIndex, alongX);
    // Before the rectangle: ending at most half a unit past its start.
    const auto &byEnd = order.byEnd;
    std::size_t below = std::size_t(
        std::ranges::partition_point(byEnd, [&](std::uint32_t e) { return endOf(e) <= rStart + 0.5; }) - byEnd.begin());
    // The entries nearest to the start come last here. Steps back over hidden ones and over those
    // too close to count.
    while (below > 0 && (flat.isHidden(byEnd[below - 1]) || !(rStart - endOf(byEnd[below - 1]) > 0.5)))
        --below;
    if (below > 0) {
        const double distance = rStart - endOf(byEnd[below - 1]);
        std::size_t best = byEnd[below - 1];
        // Equally near entries stand in front of the one found. The lowest place among them wins,
        // as it would be met first in a full walk.
        for (std::size_t at = below - 1; at > 0 && rStart - endOf(byEnd[at - 1]) == distance; --at) {
            if (!flat.isHidden(byEnd[at - 1]))
                best = std::min<std::size_t>(best, byEnd[at - 1]);
        }
        kept.push_back(best);
    }
    // After it: the others, starting at most half a unit before its end.
    const auto &byStart = order.byStart;
    // An entry already counted as lying before the rectangle must not appear on this side too,
    // which the second condition makes sure of.
    const auto after = [&](std::size_t e) {
        return !flat.isHidden(e) && !(endOf(e) <= rStart + 0.5) && startOf(e) - rEnd > 0.5;
    };
    std::size_t at = std::size_t(
        std::ranges::partition_point(byStart, [&](std::uint32_t e) { return !(rEnd <= startOf(e) + 0.5); })
        - byStart.begin());
    while (at < byStart.size() && !after(byStart[at]))
        ++at;
    if (at < byStart.size()) {
        const double distance = startOf(byStart[at]) - rEnd;
        std::size_t best = byStart[at];
        for (++at; at < byStart.size() && startOf(byStart[at]) - rEnd == distance; ++at) {
            if (after(byStart[at]))
                best = std::min<std::size_t>(best, byStart[at]);
        }
        kept.push_back(best);
    }
    // At most two entries, in place order, so the caller meets them as in a walk of the whole run.
    std::ranges::sort(kept);
    return kept;
}

// Appends up to four gaps to the nearest aligned neighbours, one per side, and up to four to the
// sides of the largest rectangle around r. Neighbours to the left and right are looked for among
// those sharing a top, bottom or vertical centre, those above and below among those sharing a
// left, right or horizontal centre.
void measureRect(const SnapIndex &index, const QRectF &r, QList<Measurement> &records)
{
    const double rRight = r.x() + r.width();
    const double rBottom = r.y() + r.height();
    std::optional<Measurement> spans[4]; // left, right, above, below
    auto offer = [&](int slot, const QLineF &line, double distance) {
        if (distance <= 0.5)
            return;
        // Only a smaller distance replaces the one in the slot, so of equally near neighbours the
        // first met stays. nearestInRun depends on this rule.
        if (!spans[slot] || distance < spans[slot]->distance)
            spans[slot] = Measurement{line, distance, slot < 2 ? 1 : 2};
    };
    auto horizontalSpan = [&](const QRectF &n) {
        const double nRight = n.x() + n.width();
        const double nBottom = n.y() + n.height();
        const double top = std::max(n.y(), r.y());
        const double bottom = std::min(nBottom, rBottom);
        // The line runs through the middle of the shared extent: a neighbour from y 0 to 40 and r
        // from 20 to 100 share 20 to 40, so it lies at 30. Without a shared extent it lies halfway
        // between the two centres.
        const double at = bottom > top ? (top + bottom) / 2 : (n.center().y() + r.center().y()) / 2;
        // A rectangle that overlaps r along x by more than half a unit passes neither test and
        // gives no gap. So the container around r, which is in the same maps, does not show up as
        // a neighbour.
        if (nRight <= r.x() + 0.5)
            offer(0, QLineF(nRight, at, r.x(), at), r.x() - nRight);
        else if (rRight <= n.x() + 0.5)
            offer(1, QLineF(rRight, at, n.x(), at), n.x() - rRight);
    };
    auto verticalSpan = [&](const QRectF &n) {
        const double nRight = n.x() + n.width();
        const double nBottom = n.y() + n.height();
        const double left = std::max(n.x(), r.x());
        const double right = std::min(nRight, rRight);
        const double at = right > left ? (left + right) / 2 : (n.center().x() + r.center().x()) / 2;
        if (nBottom <= r.y() + 0.5)
            offer(2, QLineF(at, nBottom, at, r.y()), r.y() - nBottom);
        else if (rBottom <= n.y() + 0.5)
            offer(3, QLineF(at, rBottom, at, n.y()), n.y() - rBottom);
    };
    const std::pair<const SnapMap *, double> horizontalPasses[] = {{&index.m_tops, r.y()},
                                                                   {&index.m_bottoms, rBottom},
                                                                   {&index.m_centreYs, r.y() + r.height() * 0.5}};
    // Of a long run only the entries that can fill a slot: the rest would
    // lose to them, a nearer one or an equally near one met before.
    auto eachNear = [&](const SnapMap &map, double coordinate, auto &&span, bool alongX) {
        if (const SnapIndex::FlatMap *flat = index.flatMap(map)) {
            const auto [first, last] = nearRuns(*flat, coordinate);
            for (std::size_t runIndex = first; runIndex < last; ++runIndex) {
                const SnapIndex::FlatMap::Run &run = flat->runs[runIndex];
                if (!fuzzyEqual(run.key, coordinate) || run.shown() == 0)
                    continue;
                if (run.end - run.begin > longRun && !run.hasNaN && !hasNaN(r)) {
                    for (std::size_t entry : nearestInRun(*flat, runIndex, alongX, alongX ? r.x() : r.y(),
                                                          alongX ? rRight : rBottom))
                        span(flat->rects[entry]);
                    continue;
                }
                for (std::size_t entry = run.begin; entry < run.end; ++entry) {
                    if (!flat->isHidden(entry))
                        span(flat->rects[entry]);
                }
            }
            return true;
        }
        return false;
    };
    for (const auto &[map, coordinate] : horizontalPasses) {
        if (eachNear(*map, coordinate, horizontalSpan, true))
            continue;
        const auto [first, last] = nearKeys(*map, coordinate);
        for (auto it = first; it != last; ++it) {
            if (fuzzyEqual(it->first, coordinate))
                horizontalSpan(it->second.rect);
        }
    }
    const std::pair<const SnapMap *, double> verticalPasses[] = {{&index.m_lefts, r.x()},
                                                                 {&index.m_rights, rRight},
                                                                 {&index.m_centreXs, r.x() + r.width() * 0.5}};
    for (const auto &[map, coordinate] : verticalPasses) {
        if (eachNear(*map, coordinate, verticalSpan, false))
            continue;
        const auto [first, last] = nearKeys(*map, coordinate);
        for (auto it = first; it != last; ++it) {
            if (fuzzyEqual(it->first, coordinate))
                verticalSpan(it->second.rect);
        }
    }
    for (const auto &slot : spans) {
        if (slot)
            records.append(*slot);
    }

    // These lines run through the centre of r to each side of the surrounding rectangle. The
    // search allows half a unit of play, so a gap can be slightly negative; only gaps over half a
    // unit are recorded.
    if (const std::optional<QRectF> enclosing = index.largestEnclosing(r)) {
        const QRectF &e = *enclosing;
        const double cy = r.y() + r.height() * 0.5;
        const double cx = r.x() + r.width() * 0.5;
        const double left = r.x() - e.x();
        const double right = (e.x() + e.width()) - rRight;
        const double top = r.y() - e.y();
        const double bottom = (e.y() + e.height()) - rBottom;
        if (left > 0.5)
            records.append({QLineF(e.x(), cy, r.x(), cy), left, 1});
        if (right > 0.5)
            records.append({QLineF(rRight, cy, e.x() + e.width(), cy), right, 1});
        if (top > 0.5)
            records.append({QLineF(cx, e.y(), cx, r.y()), top, 2});
        if (bottom > 0.5)
            records.append({QLineF(cx, rBottom, cx, e.y() + e.height()), bottom, 2});
    }
}

// The placement has to match as well as both end points, in the same direction. As with
// fuzzyEqual, a coordinate of 0 matches only 0.
bool sameRecord(const Measurement &a, const Measurement &b)
{
    return a.placement == b.placement && fuzzyEqual(a.line.x1(), b.line.x1()) && fuzzyEqual(a.line.y1(), b.line.y1())
           && fuzzyEqual(a.line.x2(), b.line.x2()) && fuzzyEqual(a.line.y2(), b.line.y2());
}

} // namespace

QList<Measurement> distanceMeasurements(const Snapper &snapper, const QList<QRectF> &rects)
{
    QList<Measurement> result;
    if (!snapper.index)
        return result;
    // Collected for all rectangles first, then freed of duplicates. Two neighbours that find each
    // other give the same line twice, from the right edge of the left one to the left edge of the
    // right one.
    QList<Measurement> collected;
    for (const QRectF &rect : rects)
        measureRect(*snapper.index, rect, collected);
    // Kept records by their first x, so a duplicate is looked for only among
    // records starting at the same place.
    std::multimap<double, qsizetype> kept;
    for (const Measurement &record : collected) {
        const double x1 = record.line.x1();
        const double slack = std::abs(x1) * 2e-12;
        bool duplicate = false;
        // The slack only narrows the search to records that start near the same x; sameRecord
        // decides. The first of equal records is kept, so the result stays in the order of
        // collection.
        for (auto it = kept.lower_bound(x1 - slack); it != kept.end() && it->first <= x1 + slack; ++it) {
            if (sameRecord(result.at(it->second), record)) {
                duplicate = true;
                break;
            }
        }
        if (!duplicate) {
            kept.emplace(x1, result.size());
            result.append(record);
        }
    }
    return result;
}

} // namespace InfinityCanvas
