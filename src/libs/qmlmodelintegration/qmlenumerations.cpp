#include "qmlenumerations.h"

#include "projectpropertyvaluetype.h"

namespace QmlModelIntegration {

namespace {

using E = QmlEnumerations::Enumerator;

constexpr Ids::EnumeratorId id(int type, std::uint32_t name) noexcept
{
    return Ids::EnumeratorId{Ids::TypeId{type}, name};
}

// Text.HAlignment
constexpr EnumeratorMapping textHAlignment[] = {
    {id(491, 173), E::TextAlignLeft},
    {id(491, 174), E::TextAlignRight},
    {id(491, 175), E::TextAlignHCenter},
    {id(491, 1926), E::TextAlignJustify},
};

// Text.VAlignment
constexpr EnumeratorMapping textVAlignment[] = {
    {id(498, 176), E::TextAlignTop},
    {id(498, 177), E::TextAlignBottom},
    {id(498, 178), E::TextAlignVCenter},
};

// Text.TextFormat
constexpr EnumeratorMapping textTextFormat[] = {
    {id(496, 1941), E::TextPlainText},
    {id(496, 1942), E::TextRichText},
    {id(496, 1943), E::TextMarkdownText},
    {id(496, 1944), E::TextAutoText},
    {id(496, 1945), E::TextStyledText},
};

// Text.TextElideMode
constexpr EnumeratorMapping textTextElideMode[] = {
    {id(495, 1937), E::TextElideLeft},
    {id(495, 1938), E::TextElideRight},
    {id(495, 1939), E::TextElideMiddle},
    {id(495, 1940), E::TextElideNone},
};

// Text.TextStyle
constexpr EnumeratorMapping textTextStyle[] = {
    {id(497, 193), E::TextNormal},
    {id(497, 1946), E::TextOutline},
    {id(497, 1947), E::TextRaised},
    {id(497, 1948), E::TextSunken},
};

// Text.FontSizeMode
constexpr EnumeratorMapping textFontSizeMode[] = {
    {id(490, 1922), E::TextFixedSize},
    {id(490, 1923), E::TextHorizontalFit},
    {id(490, 1924), E::TextVerticalFit},
    {id(490, 1925), E::TextFit},
};

// Text.WrapMode
constexpr EnumeratorMapping textWrapMode[] = {
    {id(499, 160), E::TextNoWrap},
    {id(499, 161), E::TextWrap},
    {id(499, 1949), E::TextWordWrap},
    {id(499, 1950), E::TextWrapAnywhere},
    {id(499, 1951), E::TextWrapAtWordBoundaryOrAnywhere},
};

// Text.LineHeightMode
constexpr EnumeratorMapping textLineHeightMode[] = {
    {id(492, 1927), E::TextProportionalHeight},
    {id(492, 1928), E::TextFixedHeight},
};

// Text.RenderType
constexpr EnumeratorMapping textRenderType[] = {
    {id(493, 1929), E::TextQtRendering},
    {id(493, 1930), E::TextNativeRendering},
    {id(493, 1931), E::TextCurveRendering},
};

// TextInput.HAlignment
constexpr EnumeratorMapping textInputHAlignment[] = {
    {id(514, 173), E::TextInputAlignLeft},
    {id(514, 174), E::TextInputAlignRight},
    {id(514, 175), E::TextInputAlignHCenter},
};

// TextInput.VAlignment
constexpr EnumeratorMapping textInputVAlignment[] = {
    {id(517, 176), E::TextInputAlignTop},
    {id(517, 177), E::TextInputAlignBottom},
    {id(517, 178), E::TextInputAlignVCenter},
};

// TextInput.EchoMode
constexpr EnumeratorMapping textInputEchoMode[] = {
    {id(513, 193), E::TextInputNormal},
    {id(513, 1962), E::TextInputNoEcho},
    {id(513, 1963), E::TextInputPassword},
    {id(513, 1964), E::TextInputPasswordEchoOnEdit},
};

// TextInput.WrapMode
constexpr EnumeratorMapping textInputWrapMode[] = {
    {id(518, 160), E::TextInputNoWrap},
    {id(518, 161), E::TextInputWrap},
    {id(518, 1949), E::TextInputWordWrap},
    {id(518, 1950), E::TextInputWrapAnywhere},
    {id(518, 1951), E::TextInputWrapAtWordBoundaryOrAnywhere},
};

// TextInput.RenderType
constexpr EnumeratorMapping textInputRenderType[] = {
    {id(515, 1929), E::TextInputQtRendering},
    {id(515, 1930), E::TextInputNativeRendering},
    {id(515, 1931), E::TextInputCurveRendering},
};

// TextEdit.HAlignment
constexpr EnumeratorMapping textEditHAlignment[] = {
    {id(504, 173), E::TextEditAlignLeft},
    {id(504, 174), E::TextEditAlignRight},
    {id(504, 175), E::TextEditAlignHCenter},
    {id(504, 1926), E::TextEditAlignJustify},
};

// TextEdit.VAlignment
constexpr EnumeratorMapping textEditVAlignment[] = {
    {id(508, 176), E::TextEditAlignTop},
    {id(508, 177), E::TextEditAlignBottom},
    {id(508, 178), E::TextEditAlignVCenter},
};

// TextEdit.TextFormat
constexpr EnumeratorMapping textEditTextFormat[] = {
    {id(507, 1941), E::TextEditPlainText},
    {id(507, 1942), E::TextEditRichText},
    {id(507, 1943), E::TextEditMarkdownText},
    {id(507, 1944), E::TextEditAutoText},
};

// TextEdit.WrapMode
constexpr EnumeratorMapping textEditWrapMode[] = {
    {id(509, 160), E::TextEditNoWrap},
    {id(509, 161), E::TextEditWrap},
    {id(509, 1949), E::TextEditWordWrap},
    {id(509, 1950), E::TextEditWrapAnywhere},
    {id(509, 1951), E::TextEditWrapAtWordBoundaryOrAnywhere},
};

// TextEdit.RenderType
constexpr EnumeratorMapping textEditRenderType[] = {
    {id(505, 1929), E::TextEditQtRendering},
    {id(505, 1930), E::TextEditNativeRendering},
    {id(505, 1931), E::TextEditCurveRendering},
};

// Item.TransformOrigin
constexpr EnumeratorMapping itemTransformOrigin[] = {
    {id(208, 296), E::ItemTopLeft},
    {id(208, 297), E::ItemTop},
    {id(208, 298), E::ItemTopRight},
    {id(208, 299), E::ItemLeft},
    {id(208, 300), E::ItemCenter},
    {id(208, 301), E::ItemRight},
    {id(208, 302), E::ItemBottomLeft},
    {id(208, 303), E::ItemBottom},
    {id(208, 304), E::ItemBottomRight},
};

// Font.Capitalization
constexpr EnumeratorMapping fontCapitalization[] = {
    {id(146, 185), E::FontMixedCase},
    {id(146, 186), E::FontAllUppercase},
    {id(146, 187), E::FontAllLowercase},
    {id(146, 188), E::FontSmallCaps},
    {id(146, 189), E::FontCapitalize},
};

// Font.HintingPreference
constexpr EnumeratorMapping fontHintingPreference[] = {
    {id(148, 199), E::FontPreferDefaultHinting},
    {id(148, 200), E::FontPreferNoHinting},
    {id(148, 201), E::FontPreferVerticalHinting},
    {id(148, 202), E::FontPreferFullHinting},
};

// Image.FillMode
constexpr EnumeratorMapping imageFillMode[] = {
    {id(190, 19), E::ImageStretch},
    {id(190, 239), E::ImagePreserveAspectFit},
    {id(190, 240), E::ImagePreserveAspectCrop},
    {id(190, 241), E::ImageTile},
    {id(190, 242), E::ImageTileVertically},
    {id(190, 243), E::ImageTileHorizontally},
    {id(190, 244), E::ImagePad},
};

// Image.HAlignment
constexpr EnumeratorMapping imageHAlignment[] = {
    {id(191, 173), E::ImageAlignLeft},
    {id(191, 174), E::ImageAlignRight},
    {id(191, 175), E::ImageAlignHCenter},
};

// Image.VAlignment
constexpr EnumeratorMapping imageVAlignment[] = {
    {id(192, 176), E::ImageAlignTop},
    {id(192, 177), E::ImageAlignBottom},
    {id(192, 178), E::ImageAlignVCenter},
};

// BorderImage.TileMode
constexpr EnumeratorMapping borderImageTileMode[] = {
    {id(42, 19), E::BorderImageStretch},
    {id(42, 20), E::BorderImageRepeat},
    {id(42, 21), E::BorderImageRound},
};

// Gradient.Orientation
constexpr EnumeratorMapping gradientOrientation[] = {
    {id(161, 62), E::GradientHorizontal},
    {id(161, 63), E::GradientVertical},
};

// Flickable.BoundsBehavior
constexpr EnumeratorMapping flickableBoundsBehavior[] = {
    {id(136, 163), E::FlickableStopAtBounds},
    {id(136, 164), E::FlickableDragOverBounds},
    {id(136, 165), E::FlickableOvershootBounds},
    {id(136, 166), E::FlickableDragAndOvershootBounds},
};

// Flickable.FlickableDirection
constexpr EnumeratorMapping flickableFlickableDirection[] = {
    {id(138, 168), E::FlickableAutoFlickDirection},
    {id(138, 169), E::FlickableHorizontalFlick},
    {id(138, 170), E::FlickableVerticalFlick},
    {id(138, 171), E::FlickableHorizontalAndVerticalFlick},
    {id(138, 172), E::FlickableAutoFlickIfNeeded},
};

// Shape.FillMode
constexpr EnumeratorMapping shapeFillMode[] = {
    {id(435, 19), E::ShapeStretch},
    {id(435, 239), E::ShapePreserveAspectFit},
    {id(435, 240), E::ShapePreserveAspectCrop},
    {id(435, 1865), E::ShapeNoResize},
};

// Shape.ContainsMode
constexpr EnumeratorMapping shapeContainsMode[] = {
    {id(434, 1863), E::ShapeBoundingRectContains},
    {id(434, 1864), E::ShapeFillContains},
};

// Shape.HAlignment
constexpr EnumeratorMapping shapeHAlignment[] = {
    {id(436, 173), E::ShapeAlignLeft},
    {id(436, 174), E::ShapeAlignRight},
    {id(436, 175), E::ShapeAlignHCenter},
};

// Shape.VAlignment
constexpr EnumeratorMapping shapeVAlignment[] = {
    {id(439, 176), E::ShapeAlignTop},
    {id(439, 177), E::ShapeAlignBottom},
    {id(439, 178), E::ShapeAlignVCenter},
};

// Shape.RendererType
constexpr EnumeratorMapping shapeRendererType[] = {
    {id(437, 1866), E::ShapeUnknownRenderer},
    {id(437, 1867), E::ShapeGeometryRenderer},
    {id(437, 1868), E::ShapeNvprRenderer},
    {id(437, 1869), E::ShapeSoftwareRenderer},
    {id(437, 1870), E::ShapeCurveRenderer},
};

// ShapeGradient.SpreadMode
constexpr EnumeratorMapping shapeGradientSpreadMode[] = {
    {id(441, 823), E::ShapeGradientPadSpread},
    {id(441, 824), E::ShapeGradientReflectSpread},
    {id(441, 825), E::ShapeGradientRepeatSpread},
};

// ShapePath.CapStyle
constexpr EnumeratorMapping shapePathCapStyle[] = {
    {id(443, 1872), E::ShapePathFlatCap},
    {id(443, 1873), E::ShapePathSquareCap},
    {id(443, 1874), E::ShapePathRoundCap},
};

// ShapePath.JoinStyle
constexpr EnumeratorMapping shapePathJoinStyle[] = {
    {id(445, 1877), E::ShapePathMiterJoin},
    {id(445, 1878), E::ShapePathBevelJoin},
    {id(445, 1879), E::ShapePathRoundJoin},
};

// ShapePath.StrokeStyle
constexpr EnumeratorMapping shapePathStrokeStyle[] = {
    {id(447, 1887), E::ShapePathSolidLine},
    {id(447, 1888), E::ShapePathDashLine},
};

// ShapePath.FillRule
constexpr EnumeratorMapping shapePathFillRule[] = {
    {id(444, 1875), E::ShapePathOddEvenFill},
    {id(444, 1876), E::ShapePathWindingFill},
};

// EllipseShape.BorderMode
constexpr EnumeratorMapping ellipseShapeBorderMode[] = {
    {id(123, 128), E::EllipseShapeInside},
    {id(123, 129), E::EllipseShapeMiddle},
    {id(123, 130), E::EllipseShapeOutside},
};

// RectangleShape.BorderMode
constexpr EnumeratorMapping rectangleShapeBorderMode[] = {
    {id(398, 128), E::RectangleShapeInside},
    {id(398, 129), E::RectangleShapeMiddle},
    {id(398, 130), E::RectangleShapeOutside},
};

} // namespace

const std::array<std::span<const EnumeratorMapping>, 41> enumerationTable = {
    std::span<const EnumeratorMapping>(textHAlignment),
    std::span<const EnumeratorMapping>(textVAlignment),
    std::span<const EnumeratorMapping>(textTextFormat),
    std::span<const EnumeratorMapping>(textTextElideMode),
    std::span<const EnumeratorMapping>(textTextStyle),
    std::span<const EnumeratorMapping>(textFontSizeMode),
    std::span<const EnumeratorMapping>(textWrapMode),
    std::span<const EnumeratorMapping>(textLineHeightMode),
    std::span<const EnumeratorMapping>(textRenderType),
    std::span<const EnumeratorMapping>(textInputHAlignment),
    std::span<const EnumeratorMapping>(textInputVAlignment),
    std::span<const EnumeratorMapping>(textInputEchoMode),
    std::span<const EnumeratorMapping>(textInputWrapMode),
    std::span<const EnumeratorMapping>(textInputRenderType),
    std::span<const EnumeratorMapping>(textEditHAlignment),
    std::span<const EnumeratorMapping>(textEditVAlignment),
    std::span<const EnumeratorMapping>(textEditTextFormat),
    std::span<const EnumeratorMapping>(textEditWrapMode),
    std::span<const EnumeratorMapping>(textEditRenderType),
    std::span<const EnumeratorMapping>(itemTransformOrigin),
    std::span<const EnumeratorMapping>(fontCapitalization),
    std::span<const EnumeratorMapping>(fontHintingPreference),
    std::span<const EnumeratorMapping>(imageFillMode),
    std::span<const EnumeratorMapping>(imageHAlignment),
    std::span<const EnumeratorMapping>(imageVAlignment),
    std::span<const EnumeratorMapping>(borderImageTileMode),
    std::span<const EnumeratorMapping>(gradientOrientation),
    std::span<const EnumeratorMapping>(flickableBoundsBehavior),
    std::span<const EnumeratorMapping>(flickableFlickableDirection),
    std::span<const EnumeratorMapping>(shapeFillMode),
    std::span<const EnumeratorMapping>(shapeContainsMode),
    std::span<const EnumeratorMapping>(shapeHAlignment),
    std::span<const EnumeratorMapping>(shapeVAlignment),
    std::span<const EnumeratorMapping>(shapeRendererType),
    std::span<const EnumeratorMapping>(shapeGradientSpreadMode),
    std::span<const EnumeratorMapping>(shapePathCapStyle),
    std::span<const EnumeratorMapping>(shapePathJoinStyle),
    std::span<const EnumeratorMapping>(shapePathStrokeStyle),
    std::span<const EnumeratorMapping>(shapePathFillRule),
    std::span<const EnumeratorMapping>(ellipseShapeBorderMode),
    std::span<const EnumeratorMapping>(rectangleShapeBorderMode),
};

// Linear scans over constant data: cheap enough for bindings, and nothing
// to build or lock.
Ids::EnumeratorId enumerationEntry(QmlEnumerations::Enumerator enumerator) noexcept
{
    for (std::span<const EnumeratorMapping> list : enumerationTable) {
        for (const EnumeratorMapping &row : list) {
            if (row.enumerator == enumerator)
                return row.id;
        }
    }
    return {};
}

Ids::EnumeratorId propertyEnumerationEntry(const ProjectPropertyValue &property,
                                           QmlEnumerations::Enumerator enumerator) noexcept
{
    const Ids::EnumeratorId entry = enumerationEntry(enumerator);
    const int type = entry.typeId().internalId();
    if (type > 0 && type == property.enumerationTypeId().internalId())
        return entry;
    return {};
}

QmlEnumerations::Enumerator enumeratorForEntry(Ids::EnumeratorId id) noexcept
{
    const int type = id.typeId().internalId();
    if (type <= 0)
        return E::Invalid;
    for (std::span<const EnumeratorMapping> list : enumerationTable) {
        if (list.front().id.typeId().internalId() != type)
            continue;
        if (id.number() == 0)
            return E::Invalid;
        for (const EnumeratorMapping &row : list) {
            if (row.id.packed() == id.packed())
                return row.enumerator;
        }
        return E::Invalid;
    }
    return E::Invalid;
}

} // namespace QmlModelIntegration
