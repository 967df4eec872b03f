#pragma once

#include "geometry/anchors.h"

#include <designercore/model/modelids.h>
#include <designercore/model/propertyvalue.h>
#include <designercore/model/transformorigin.h>

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

namespace InfinityCanvas {

struct Snapper;

// Resize handles, in the handle set's numbering.
enum ResizeHandle {
    HandleTopLeft = 0,
    HandleTop = 1,
    HandleTopRight = 2,
    HandleLeft = 3,
    HandleRight = 4,
    HandleBottomLeft = 5,
    HandleBottom = 6,
    HandleBottomRight = 7
};

bool isLeftHandle(int handle);
bool isRightHandle(int handle);
bool isTopHandle(int handle);
bool isBottomHandle(int handle);
bool isCornerHandle(int handle);
// Where the handle sits on an item of size (w, h).
QPointF handlePoint(int handle, double w, double h);

QPointF transformOriginPoint(int origin, double w, double h);
double roundAwayFromZero(double value);
double roundToFortieth(double value);
QSizeF keepAspectSize(const QRectF &current, const QRectF &start);

// The x and y values that put an item's rectangle (0, 0, w, h) where `rect`
// lies, through its transform `itemTransform` and its transform origin.
QPointF itemPositionForRect(const QRectF &rect, const QTransform &itemTransform, int transformOrigin);

// One step of a single-item resize, all in the item's own coordinates.
struct ResizeStep
{
    int handle = HandleBottomRight;
    QSizeF startSize;
    // Where the handle point should go.
    QPointF pointer;
    // Null when nothing snaps.
    const Snapper *snapper = nullptr;
    bool shift = false;
    bool alt = false;
    AnchorMargins startMargins;
    bool hCentreAnchored = false;
    bool vCentreAnchored = false;
    QTransform itemTransform;
    int transformOrigin = DesignerCore::centreTransformOrigin;
};

struct ResizeResult
{
    QRectF rect; // whole units
    QPointF position;
    AnchorMargins margins;
};

ResizeResult resizeSingle(const ResizeStep &step);

// The box of a group resize after one pointer step, and its scale.
struct GroupResizeStep
{
    int handle = HandleBottomRight;
    QRectF startRect;
    QPointF pointer;
    const Snapper *snapper = nullptr;
    bool shift = false;
    bool alt = false;
    bool anyRotated = false;
};

struct GroupResizeResult
{
    QRectF rect;
    double sx = 1;
    double sy = 1;
};

GroupResizeResult resizeGroupBox(const GroupResizeStep &step);

// An item of a group resize or a rotation, as it was at the press.
struct ItemStartState
{
    DesignerCore::NodeId nodeId;
    QTransform parentToScene;
    QPointF scenePos;
    QPointF originInScene;
    QRectF sceneRect;
    QPointF xAxis{1, 0};
    QPointF yAxis{0, 1};
    QSizeF size;
    double rotation = 0;
    int transformOrigin = DesignerCore::centreTransformOrigin;
};

struct ItemGeometry
{
    double width = 0;
    double height = 0;
    double x = 0;
    double y = 0;
    // How much the item's own axes are stretched.
    double a = 1;
    double b = 1;
};

// Where one item of a group goes when the start box becomes `box`.
ItemGeometry groupItemGeometry(const ItemStartState &state,
                               int handle,
                               const QRectF &startBox,
                               const GroupResizeResult &box);

// The rotation of a drag from `press` to `pointer` about `centre`, rounded
// to 45 degrees with Alt or 5 with Shift so that base + angle lands on a step.
double rotationDragAngle(QPointF centre, QPointF press, QPointF pointer, double baseRotation, bool alt, bool shift);

struct RotatedPlacement
{
    double rotation = 0;
    double x = 0;
    double y = 0;
};

RotatedPlacement rotatedPlacement(const ItemStartState &state, QPointF centre, double angle);

// A model value as a number: a double or an integer; anything else (unset,
// a binding) gives the fallback.
double numberOr(const DesignerCore::PropertyValue &value, double fallback);

} // namespace InfinityCanvas
