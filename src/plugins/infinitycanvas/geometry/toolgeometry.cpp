/*
 * Computes resize and rotation geometry from plain values; nothing here changes a model or a
 * scene. A single-item resize turns a handle and a pointer into edges, then snaps, keeps the
 * aspect, mirrors, clamps and rounds them, in that order, because each stage works on the edges
 * left by the one before. A group resize takes two calls: resizeGroupBox gives the new box and its
 * scale, and groupItemGeometry applies that to one item's start state. Rotation is split the same
 * way, with rotationDragAngle giving the angle and rotatedPlacement the item's new place. The
 * results are derived from the state at the press, so steps do not accumulate rounding.
 */
#include "geometry/toolgeometry.h"

#include "geometry/snapping.h"

#include <systemstorage/builtinids.h>

#include <algorithm>
#include <cmath>

namespace InfinityCanvas {

namespace Item = BuiltinIds::Property::Item;

// A corner answers true to one horizontal and one vertical test, so callers treat the axes
// independently. A number outside the enum is false in all of these tests.
bool isLeftHandle(int handle)
{
    return handle == HandleTopLeft || handle == HandleLeft || handle == HandleBottomLeft;
}

bool isRightHandle(int handle)
{
    return handle == HandleTopRight || handle == HandleRight || handle == HandleBottomRight;
}

bool isTopHandle(int handle)
{
    return handle == HandleTopLeft || handle == HandleTop || handle == HandleTopRight;
}

bool isBottomHandle(int handle)
{
    return handle == HandleBottomLeft || handle == HandleBottom || handle == HandleBottomRight;
}

bool isCornerHandle(int handle)
{
    return handle == HandleTopLeft || handle == HandleTopRight || handle == HandleBottomLeft
           || handle == HandleBottomRight;
}

// An axis the handle does not touch falls to the middle: HandleTop on a 100 by 40 item gives (50,
// 0).
QPointF handlePoint(int handle, double w, double h)
{
    const double x = isLeftHandle(handle) ? 0 : isRightHandle(handle) ? w : w / 2;
    const double y = isTopHandle(handle) ? 0 : isBottomHandle(handle) ? h : h / 2;
    return {x, y};
}

// Origins run row by row through a 3 by 3 grid that includes the centre, so they are not the
// handle numbers: the right middle is 5 here, but HandleRight is 4.
QPointF transformOriginPoint(int origin, double w, double h)
{
    switch (origin) {
    case 0:
        return {0, 0};
    case 1:
        return {w / 2, 0};
    case 2:
        return {w, 0};
    case 3:
        return {0, h / 2};
    case 5:
        return {w, h / 2};
    case 6:
        return {0, h};
    case 7:
        return {w / 2, h};
    case 8:
        return {w, h};
    // The centre, 4, arrives here, and so does any number outside the grid.
    default:
        return {w / 2, h / 2};
    }
}

// Halves go outwards on both sides of zero: 2.5 gives 3 and -2.5 gives -3.
double roundAwayFromZero(double value)
{
    return std::round(value);
}

double roundToFortieth(double value)
{
    const double scaled = value * 40;
    // Adding a half with the value's own sign before truncating makes negative values mirror
    // positive ones: 0.49 scales to 19.6, becomes 20.1, truncates to 20 and gives 0.5, and -0.49
    // gives -0.5.
    return std::trunc(scaled + std::copysign(0.5, scaled)) / 40;
}

// The smaller of the two ratios wins, so the result fits inside the current size: 200 by 60 from a
// start of 100 by 50 has ratios 2 and 1.2 and gives 120 by 60. Both start sides must be nonzero,
// which resizeSingle checks before it calls.
QSizeF keepAspectSize(const QRectF &current, const QRectF &start)
{
    const double s = std::min(current.height() / start.height(), current.width() / start.width());
    return {start.width() * s, start.height() * s};
}

QPointF itemPositionForRect(const QRectF &rect, const QTransform &itemTransform, int transformOrigin)
{
    const QTransform &t = itemTransform;
    // The same transform without its translation, so that mapping the origin shows only how far
    // rotation and scale move it.
    const QTransform m(t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), 0, 0, t.m33());
    const QPointF o = transformOriginPoint(transformOrigin, rect.width(), rect.height());
    // An item turned about its origin has a translation of position + o - m(o). Taking that last
    // part off the mapped corner leaves the bare position. The origin must come from the new size,
    // since it moves when the item grows; with no rotation or scale the correction is zero.
    return t.map(rect.topLeft()) - (o - m.map(o));
}

namespace {

bool hasMargin(const AnchorMargins &margins, int property)
{
    return std::ranges::any_of(margins, [&](const AnchorMargin &margin) { return margin.property == property; });
}

// Edges of a rectangle as left, top, right and bottom values.
struct Edges
{
    double left;
    double top;
    double right;
    double bottom;

    // The width or height is negative while a dragged edge lies beyond its opposite; resizeSingle
    // clamps that only at the end.
    QRectF rect() const { return {left, top, right - left, bottom - top}; }
};

// Starts from the item's own rectangle at (0, 0) and replaces just the edges the handle drags, so
// a side handle ignores the pointer's other coordinate.
Edges rawEdges(int handle, double w0, double h0, double px, double py)
{
    Edges edges{0, 0, w0, h0};
    if (isLeftHandle(handle))
        edges.left = px;
    if (isRightHandle(handle))
        edges.right = px;
    if (isTopHandle(handle))
        edges.top = py;
    if (isBottomHandle(handle))
        edges.bottom = py;
    return edges;
}

} // namespace

// Works in the item's coordinates at the press, where the start rectangle is (0, 0, w0, h0). The
// returned rect stays in those coordinates, while position and margins go through itemTransform.
ResizeResult resizeSingle(const ResizeStep &step)
{
    const int handle = step.handle;
    const double w0 = step.startSize.width();
    const double h0 = step.startSize.height();
    double px = step.pointer.x();
    double py = step.pointer.y();

    Edges edges = rawEdges(handle, w0, h0, px, py);
    if (step.snapper) {
        const QRectF raw = edges.rect();
        // Both queries of a corner see the same raw rectangle.
        double dx = noSnap;
        double dy = noSnap;
        if (isLeftHandle(handle))
            dx = step.snapper->snapLeft(raw);
        if (isRightHandle(handle))
            dx = step.snapper->snapRight(raw);
        if (isTopHandle(handle))
            dy = step.snapper->snapTop(raw);
        if (isBottomHandle(handle))
            dy = step.snapper->snapBottom(raw);
        // A snap distance is how far the edge lies past its target, so it is subtracted. noSnap is
        // a marker and must not enter the arithmetic.
        if (dx != noSnap)
            px -= dx;
        if (dy != noSnap)
            py -= dy;
        edges = rawEdges(handle, w0, h0, px, py);
    }

    QRectF rect = edges.rect();
    // The size test keeps keepAspectSize from dividing by a zero or tiny start side.
    if (step.shift && isCornerHandle(handle) && w0 > 0.0001 && h0 > 0.0001) {
        const QSizeF size = keepAspectSize(rect, QRectF(0, 0, w0, h0));
        double x = rect.x();
        double y = rect.y();
        // The corner opposite the handle must stay put. With a 100 by 50 start and the top left
        // dragged to (-100, -10), the size becomes 120 by 60 and x becomes -100 + 200 - 120 = -20,
        // which leaves the right edge at 100.
        if (handle == HandleTopLeft || handle == HandleBottomLeft)
            x = rect.x() + rect.width() - size.width();
        if (handle == HandleTopLeft || handle == HandleTopRight)
            y = rect.y() + rect.height() - size.height();
        rect = QRectF(x, y, size.width(), size.height());
    }

    // Symmetric resizing.
    const AnchorMargins &anchored = step.startMargins;
    const bool leftAnchored = hasMargin(anchored, Item::anchors_leftMargin);
    const bool rightAnchored = hasMargin(anchored, Item::anchors_rightMargin);
    const bool topAnchored = hasMargin(anchored, Item::anchors_topMargin);
    const bool bottomAnchored = hasMargin(anchored, Item::anchors_bottomMargin);
    double left = rect.x();
    double top = rect.y();
    double right = rect.x() + rect.width();
    double bottom = rect.y() + rect.height();
    // Reflects the dragged edge about the start centre: with w0 = 100 and left at -10, right
    // becomes 110 and the middle stays at 50.
    auto mirrorHorizontal = [&] {
        if (isLeftHandle(handle))
            right = w0 - left;
        else if (isRightHandle(handle))
            left = w0 - right;
    };
    auto mirrorVertical = [&] {
        if (isTopHandle(handle))
            bottom = h0 - top;
        else if (isBottomHandle(handle))
            top = h0 - bottom;
    };
    // A centre anchor forces mirroring on its own axis even without Alt, and on either axis it
    // switches Alt off. Otherwise Alt mirrors an axis unless the opposite edge is held by a
    // margin.
    if (isCornerHandle(handle)) {
        const bool oppositeHorizontalAnchored = isLeftHandle(handle) ? rightAnchored : leftAnchored;
        const bool oppositeVerticalAnchored = isTopHandle(handle) ? bottomAnchored : topAnchored;
        const bool noCentreAnchor = !step.hCentreAnchored && !step.vCentreAnchored;
        if (step.hCentreAnchored || (step.alt && noCentreAnchor && !oppositeHorizontalAnchored))
            mirrorHorizontal();
        if (step.vCentreAnchored || (step.alt && noCentreAnchor && !oppositeVerticalAnchored))
            mirrorVertical();
    } else if (handle == HandleTop || handle == HandleBottom) {
        if (step.vCentreAnchored) {
            mirrorVertical();
        } else if (step.alt && !step.hCentreAnchored) {
            // With Alt a side handle grows the other sides by the same amount. Pulling the top of
            // a 50 high item up by 10 gives d = 10, so bottom, left and right each move out by 10
            // unless a margin holds them. Shrinking makes d negative and pulls them in.
            const double d = (bottom - top) - h0;
            if (handle == HandleTop && !bottomAnchored)
                bottom += d;
            if (handle == HandleBottom && !topAnchored)
                top -= d;
            if (!leftAnchored)
                left -= d;
            if (!rightAnchored)
                right += d;
        }
    } else {
        if (step.hCentreAnchored) {
            mirrorHorizontal();
        } else if (step.alt && !step.vCentreAnchored) {
            const double d = (right - left) - w0;
            if (handle == HandleLeft && !rightAnchored)
                right += d;
            if (handle == HandleRight && !leftAnchored)
                left -= d;
            if (!topAnchored)
                top -= d;
            if (!bottomAnchored)
                bottom += d;
        }
    }

    // An edge stops at the edge opposite it; the item never flips.
    double x = left;
    double y = top;
    double w = right - left;
    double h = bottom - top;
    if (w < 0) {
        // Here w is negative, so x + w is the right edge: a left edge dragged past it comes to
        // rest on it.
        if (isLeftHandle(handle))
            x = x + w;
        w = 0;
    }
    if (h < 0) {
        if (isTopHandle(handle))
            y = y + h;
        h = 0;
    }

    ResizeResult result;
    const QTransform &t = step.itemTransform;
    const QPointF startBottomRight = t.map(QPointF(w0, h0));
    // Only the margins of dragged edges change; the others are copied as they were. The shift is
    // measured after mapping, as margins run along the parent's axes. Left and top margins grow as
    // their edge moves inwards, while right and bottom ones shrink as it moves outwards: right
    // edge from 100 to 110, margin from 20 to 10.
    for (const AnchorMargin &start : step.startMargins) {
        AnchorMargin margin = start;
        if (start.property == Item::anchors_topMargin && isTopHandle(handle))
            margin.value = start.value + (t.map(QPointF(x, y)).y() - t.map(QPointF(0, 0)).y());
        else if (start.property == Item::anchors_leftMargin && isLeftHandle(handle))
            margin.value = start.value + (t.map(QPointF(x, y)).x() - t.map(QPointF(0, 0)).x());
        else if (start.property == Item::anchors_rightMargin && isRightHandle(handle))
            margin.value = start.value - (t.map(QPointF(x + w, y + h)).x() - startBottomRight.x());
        else if (start.property == Item::anchors_bottomMargin && isBottomHandle(handle))
            margin.value = start.value - (t.map(QPointF(x + w, y + h)).y() - startBottomRight.y());
        result.margins.push_back(margin);
    }

    const double xr = roundAwayFromZero(x);
    const double yr = roundAwayFromZero(y);
    // Rounds the edges and takes the size from them, so both edges land on whole units: x 0.4 and
    // width 10.2 end at 10.6, giving 0 to 11, where rounding the width alone would give 10.
    result.rect = QRectF(xr, yr, roundAwayFromZero(x + w) - xr, roundAwayFromZero(y + h) - yr);
    result.position = itemPositionForRect(result.rect, step.itemTransform, step.transformOrigin);
    return result;
}

// Unlike resizeSingle, the box keeps its own position here, so the pointer and the edges share the
// coordinates of startRect.
GroupResizeResult resizeGroupBox(const GroupResizeStep &step)
{
    const int handle = step.handle;
    const QRectF &start = step.startRect;
    const double x0 = start.x();
    const double y0 = start.y();
    const double w0 = start.width();
    const double h0 = start.height();
    const double cx = x0 + w0 / 2;
    const double cy = y0 + h0 / 2;
    const QPointF p = step.pointer;

    double x = x0;
    double y = y0;
    double w = w0;
    double h = h0;
    if (isLeftHandle(handle)) {
        x = p.x();
        w = w0 - (p.x() - x0);
    }
    if (isTopHandle(handle)) {
        y = p.y();
        h = h0 - (p.y() - y0);
    }
    if (isRightHandle(handle))
        w = p.x() - x0;
    if (isBottomHandle(handle))
        h = p.y() - y0;

    // Each query sees the box as already snapped by the ones before it, horizontal first. For left
    // and top the size takes back what the position gives, which keeps the opposite edge still.
    if (step.snapper) {
        if (isRightHandle(handle)) {
            const double d = step.snapper->snapRight(QRectF(x, y, w, h));
            if (d != noSnap)
                w -= d;
        }
        if (isLeftHandle(handle)) {
            const double d = step.snapper->snapLeft(QRectF(x, y, w, h));
            if (d != noSnap) {
                x -= d;
                w += d;
            }
        }
        if (isTopHandle(handle)) {
            const double d = step.snapper->snapTop(QRectF(x, y, w, h));
            if (d != noSnap) {
                y -= d;
                h += d;
            }
        }
        if (isBottomHandle(handle)) {
            const double d = step.snapper->snapBottom(QRectF(x, y, w, h));
            if (d != noSnap)
                h -= d;
        }
    }

    const bool hasArea = w0 > 0.0001 && h0 > 0.0001;
    if (step.shift && isCornerHandle(handle) && hasArea) {
        const double s = std::min(h / h0, w / w0);
        const double right = x + w;
        const double bottom = y + h;
        w = w0 * s;
        h = h0 * s;
        // Uses the edges saved before scaling, so the side opposite the handle does not move.
        if (isLeftHandle(handle))
            x = right - w;
        if (isTopHandle(handle))
            y = bottom - h;
    }

    // Mirrors just the dragged axes about the start centre: a box from 0 to 100 with its right
    // edge at 120 gets x = 2 * 50 - 120 = -20 and width 140.
    if (step.alt) {
        if (isRightHandle(handle)) {
            const double right = x + w;
            x = 2 * cx - right;
            w = right - x;
        } else if (isLeftHandle(handle)) {
            w = 2 * (cx - x);
        }
        if (isBottomHandle(handle)) {
            const double bottom = y + h;
            y = 2 * cy - bottom;
            h = bottom - y;
        } else if (isTopHandle(handle)) {
            h = 2 * (cy - y);
        }
    }

    GroupResizeResult result;
    // A box dragged through itself is turned the right way round, so the scales below are never
    // negative. A side too thin to divide by keeps scale 1.
    result.rect = QRectF(x, y, w, h).normalized();
    result.sx = w0 > 0.0001 ? result.rect.width() / w0 : 1;
    result.sy = h0 > 0.0001 ? result.rect.height() / h0 : 1;

    // Unequal scales would skew a rotated item, so one factor serves both axes and the box is
    // rebuilt around a fixed point. For (0, 0, 100, 50) with the right handle at 200, m is 2 and
    // the fixed point (0, 25), which gives (0, -25, 200, 100).
    if (step.anyRotated && hasArea) {
        double m = 1;
        if (isCornerHandle(handle))
            m = std::min(result.sx, result.sy);
        else if (handle == HandleLeft || handle == HandleRight)
            m = result.sx;
        else
            m = result.sy;
        QPointF fixed(cx, cy);
        if (!step.alt) {
            const double fx = isLeftHandle(handle) ? x0 + w0 : isRightHandle(handle) ? x0 : cx;
            const double fy = isTopHandle(handle) ? y0 + h0 : isBottomHandle(handle) ? y0 : cy;
            fixed = QPointF(fx, fy);
        }
        result.sx = result.sy = m;
        result.rect = QRectF(fixed.x() + (x0 - fixed.x()) * m, fixed.y() + (y0 - fixed.y()) * m, w0 * m, h0 * m);
    }
    return result;
}

ItemGeometry groupItemGeometry(const ItemStartState &state,
                               int handle,
                               const QRectF &startBox,
                               const GroupResizeResult &box)
{
    const QPointF u = state.xAxis;
    const QPointF v = state.yAxis;
    const double sx = box.sx;
    const double sy = box.sy;
    // Carries a scene point from its place in the start box to the matching place in the new one.
    auto q = [&](QPointF p) {
        return QPointF(box.rect.x() + (p.x() - startBox.x()) * sx, box.rect.y() + (p.y() - startBox.y()) * sy);
    };
    ItemGeometry geometry;
    // The length of the item's scaled axis. For an item turned by 90 degrees, u is (0, 1) and v is
    // (-1, 0), so sx = 2 with sy = 1 gives a = 1 and b = 2: widening the box makes that item
    // taller.
    geometry.a = std::hypot(u.x() * sx, u.y() * sy);
    geometry.b = std::hypot(v.x() * sx, v.y() * sy);
    geometry.width = roundAwayFromZero(std::max(geometry.a * state.size.width(), 0.0));
    geometry.height = roundAwayFromZero(std::max(geometry.b * state.size.height(), 0.0));
    // Half the scene extents of the turned item, from its rounded size. Using u for both sides
    // relies on the axes being perpendicular unit vectors.
    const double hx = (std::abs(u.x()) * geometry.width + std::abs(u.y()) * geometry.height) / 2;
    const double hy = (std::abs(u.y()) * geometry.width + std::abs(u.x()) * geometry.height) / 2;
    const QRectF &r = state.sceneRect;
    QPointF centre = r.center();
    // Measures from the item's edge that faces away from the handle, so the rounding of its size
    // shows on the dragged side.
    if (isRightHandle(handle))
        centre.setX(q(r.topLeft()).x() + hx);
    else if (isLeftHandle(handle))
        centre.setX(q(r.bottomRight()).x() - hx);
    if (isBottomHandle(handle))
        centre.setY(q(r.topLeft()).y() + hy);
    else if (isTopHandle(handle))
        centre.setY(q(r.bottomRight()).y() - hy);
    const QPointF local = state.parentToScene.inverted().map(centre);
    // The size is already whole, but its half may not be: a width of 5 centred on 10 gives 7.5,
    // which rounds to 8.
    geometry.x = roundAwayFromZero(local.x() - geometry.width / 2);
    geometry.y = roundAwayFromZero(local.y() - geometry.height / 2);
    return geometry;
}

double rotationDragAngle(QPointF centre, QPointF press, QPointF pointer, double baseRotation, bool alt, bool shift)
{
    constexpr double degrees = 57.29577951308232;
    // Both directions run towards the centre rather than away from it; the half turn this adds
    // cancels in the difference.
    double angle = std::atan2(centre.y() - pointer.y(), centre.x() - pointer.x()) * degrees
                   - std::atan2(centre.y() - press.y(), centre.x() - press.x()) * degrees;
    // Each atan2 lies in (-180, 180]: their difference does not, and a turn
    // past the half-turn line would come out a full turn off, as -270 for 90.
    if (angle > 180)
        angle -= 360;
    else if (angle <= -180)
        angle += 360;
    const double step = alt ? 45 : shift ? 5 : 0;
    // Alt wins when both keys are held. The total rotation is rounded, not the drag: base 10 and
    // angle 32 with a step of 5 round 42 to 40 and return 30.
    if (step > 0)
        angle = roundAwayFromZero((angle + baseRotation) / step) * step - baseRotation;
    return angle;
}

RotatedPlacement rotatedPlacement(const ItemStartState &state, QPointF centre, double angle)
{
    // The origin is the one point the item's own rotation leaves in place, so moving it is enough
    // to find the new position.
    const QPointF o = transformOriginPoint(state.transformOrigin, state.size.width(), state.size.height());
    QTransform rotation;
    // QTransform applies the last call first: points move to the centre's frame, turn, then move
    // back.
    rotation.translate(centre.x(), centre.y());
    rotation.rotate(angle, Qt::ZAxis);
    rotation.translate(-centre.x(), -centre.y());
    const QPointF q = rotation.map(state.originInScene);
    const QPointF l = state.parentToScene.inverted().map(q);
    // With the centre at (0, 0), an origin at (10, 0) turned by 90 degrees goes to (0, 10); for a
    // 20 by 20 item with a centre origin and an untransformed parent, that gives x = -10 and y =
    // 0.
    return {state.rotation + angle, roundAwayFromZero(l.x() - o.x()), roundAwayFromZero(l.y() - o.y())};
}

double numberOr(const DesignerCore::PropertyValue &value, double fallback)
{
    if (const double *number = std::get_if<double>(&value))
        return *number;
    // Integers beyond 2^53 may lose their last digits in the conversion.
    if (const long long *integer = std::get_if<long long>(&value))
        return double(*integer);
    return fallback;
}

} // namespace InfinityCanvas
