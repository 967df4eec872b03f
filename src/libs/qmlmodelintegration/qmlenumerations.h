/*
 * Declares the enumerator keys that QML sees and the conversions between them and the stored ids.
 * A key read in QML goes through propertyEnumerationEntry or enumerationEntry to become an id, and
 * a stored id goes through enumeratorForEntry to become a key again. Both ways depend on
 * enumerationTable, so a new key takes effect once it has a row there. The functions read constant
 * data and need no setup call.
 */
#pragma once

#include <designercore/model/modelids.h>

#include <QMetaType>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <span>

namespace QmlModelIntegration {

// A forward declaration is enough here because the type appears only as a const reference; the
// source file includes its full definition to call it.
class ProjectPropertyValue;

// The enumerators the property editors offer, as one flat enumeration that
// QML reads by name. The project stores Ids::EnumeratorId instead; the table
// below converts between the two.
namespace QmlEnumerations {
// Gives the namespace a meta-object, which Q_ENUM_NS below needs in order to register the
// enumeration and its names.
Q_NAMESPACE
QML_ELEMENT

enum class Enumerator : int {
    // Stands for no key: it has no row in the table, converts to the null id, and is what
    // enumeratorForEntry returns on failure. Zero also makes it the value of a value-initialized
    // Enumerator.
    Invalid = 0,
    // Names carry the owning QML type as a prefix because all enumerations share this one scope:
    // AlignLeft alone would stand for TextAlignLeft 1, TextInputAlignLeft 35, TextEditAlignLeft
    // 53, ImageAlignLeft 97 and ShapeAlignLeft 123. Values must stay distinct, since the lookup
    // compares values and two names with one value would both get the id of the first matching
    // row.
    TextAlignLeft = 1,
    TextAlignRight = 2,
    TextAlignHCenter = 3,
    TextAlignJustify = 4,
    TextAlignTop = 5,
    TextAlignBottom = 6,
    TextAlignVCenter = 7,
    TextPlainText = 8,
    TextRichText = 9,
    TextMarkdownText = 10,
    TextAutoText = 11,
    TextStyledText = 12,
    TextElideLeft = 13,
    TextElideRight = 14,
    TextElideMiddle = 15,
    TextElideNone = 16,
    TextNormal = 17,
    TextOutline = 18,
    TextRaised = 19,
    TextSunken = 20,
    TextFixedSize = 21,
    TextHorizontalFit = 22,
    TextVerticalFit = 23,
    TextFit = 24,
    TextNoWrap = 25,
    TextWrap = 26,
    TextWordWrap = 27,
    TextWrapAnywhere = 28,
    TextWrapAtWordBoundaryOrAnywhere = 29,
    TextProportionalHeight = 30,
    TextFixedHeight = 31,
    TextQtRendering = 32,
    TextNativeRendering = 33,
    TextCurveRendering = 34,
    TextInputAlignLeft = 35,
    TextInputAlignRight = 36,
    TextInputAlignHCenter = 37,
    TextInputAlignTop = 38,
    TextInputAlignBottom = 39,
    TextInputAlignVCenter = 40,
    TextInputNormal = 41,
    TextInputNoEcho = 42,
    TextInputPassword = 43,
    TextInputPasswordEchoOnEdit = 44,
    TextInputNoWrap = 45,
    TextInputWrap = 46,
    TextInputWordWrap = 47,
    TextInputWrapAnywhere = 48,
    TextInputWrapAtWordBoundaryOrAnywhere = 49,
    TextInputQtRendering = 50,
    TextInputNativeRendering = 51,
    TextInputCurveRendering = 52,
    TextEditAlignLeft = 53,
    TextEditAlignRight = 54,
    TextEditAlignHCenter = 55,
    TextEditAlignJustify = 56,
    TextEditAlignTop = 57,
    TextEditAlignBottom = 58,
    TextEditAlignVCenter = 59,
    TextEditPlainText = 60,
    TextEditRichText = 61,
    TextEditMarkdownText = 62,
    TextEditAutoText = 63,
    TextEditNoWrap = 64,
    TextEditWrap = 65,
    TextEditWordWrap = 66,
    TextEditWrapAnywhere = 67,
    TextEditWrapAtWordBoundaryOrAnywhere = 68,
    TextEditQtRendering = 69,
    TextEditNativeRendering = 70,
    TextEditCurveRendering = 71,
    ItemTopLeft = 72,
    ItemTop = 73,
    ItemTopRight = 74,
    ItemLeft = 75,
    ItemCenter = 76,
    ItemRight = 77,
    ItemBottomLeft = 78,
    ItemBottom = 79,
    ItemBottomRight = 80,
    FontMixedCase = 81,
    FontAllUppercase = 82,
    FontAllLowercase = 83,
    FontSmallCaps = 84,
    FontCapitalize = 85,
    FontPreferDefaultHinting = 86,
    FontPreferNoHinting = 87,
    FontPreferVerticalHinting = 88,
    FontPreferFullHinting = 89,
    ImageStretch = 90,
    ImagePreserveAspectFit = 91,
    ImagePreserveAspectCrop = 92,
    ImageTile = 93,
    ImageTileVertically = 94,
    ImageTileHorizontally = 95,
    ImagePad = 96,
    ImageAlignLeft = 97,
    ImageAlignRight = 98,
    ImageAlignHCenter = 99,
    ImageAlignTop = 100,
    ImageAlignBottom = 101,
    ImageAlignVCenter = 102,
    BorderImageStretch = 103,
    BorderImageRepeat = 104,
    BorderImageRound = 105,
    GradientHorizontal = 106,
    GradientVertical = 107,
    FlickableStopAtBounds = 108,
    FlickableDragOverBounds = 109,
    FlickableOvershootBounds = 110,
    FlickableDragAndOvershootBounds = 111,
    FlickableAutoFlickDirection = 112,
    FlickableHorizontalFlick = 113,
    FlickableVerticalFlick = 114,
    FlickableHorizontalAndVerticalFlick = 115,
    FlickableAutoFlickIfNeeded = 116,
    // Similar names are not interchangeable: ShapePreserveAspectFit 118 and ImagePreserveAspectFit
    // 91 belong to different types, and propertyEnumerationEntry turns down the wrong one.
    ShapeStretch = 117,
    ShapePreserveAspectFit = 118,
    ShapePreserveAspectCrop = 119,
    ShapeNoResize = 120,
    ShapeBoundingRectContains = 121,
    ShapeFillContains = 122,
    ShapeAlignLeft = 123,
    ShapeAlignRight = 124,
    ShapeAlignHCenter = 125,
    ShapeAlignTop = 126,
    ShapeAlignBottom = 127,
    ShapeAlignVCenter = 128,
    // An ordinary enumerator with its own row and id, unlike Invalid.
    ShapeUnknownRenderer = 129,
    ShapeGeometryRenderer = 130,
    ShapeNvprRenderer = 131,
    ShapeSoftwareRenderer = 132,
    ShapeCurveRenderer = 133,
    ShapeGradientPadSpread = 134,
    ShapeGradientReflectSpread = 135,
    ShapeGradientRepeatSpread = 136,
    ShapePathFlatCap = 137,
    ShapePathSquareCap = 138,
    ShapePathRoundCap = 139,
    ShapePathMiterJoin = 140,
    ShapePathBevelJoin = 141,
    ShapePathRoundJoin = 142,
    ShapePathSolidLine = 143,
    ShapePathDashLine = 144,
    ShapePathOddEvenFill = 145,
    ShapePathWindingFill = 146,
    EllipseShapeInside = 147,
    EllipseShapeMiddle = 148,
    EllipseShapeOutside = 149,
    RectangleShapeInside = 150,
    RectangleShapeMiddle = 151,
    RectangleShapeOutside = 152,
};
Q_ENUM_NS(Enumerator)

} // namespace QmlEnumerations

// One table row, read in both directions: by enumerator to get the id, and by id to get the
// enumerator.
struct EnumeratorMapping
{
    Ids::EnumeratorId id;
    QmlEnumerations::Enumerator enumerator;
};

// One list per built-in enumeration type, each in the order the type table
// gives the type's enumerators. Stored ids are part of the project file
// format: never renumber.
extern const std::array<std::span<const EnumeratorMapping>, 41> enumerationTable;

// The stored id of the key, or the null id.
Ids::EnumeratorId enumerationEntry(QmlEnumerations::Enumerator enumerator) noexcept;
// The same, but only when the key belongs to the property's enumeration type.
Ids::EnumeratorId propertyEnumerationEntry(const ProjectPropertyValue &property,
                                           QmlEnumerations::Enumerator enumerator) noexcept;
// The key of a stored id, or Invalid.
QmlEnumerations::Enumerator enumeratorForEntry(Ids::EnumeratorId id) noexcept;

} // namespace QmlModelIntegration
