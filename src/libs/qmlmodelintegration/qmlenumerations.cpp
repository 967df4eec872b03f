/*
 * Converts between the flat keys that QML uses and the enumerator ids that the project stores, by
 * way of one constant table. Each list pairs the ids of one enumeration type with their keys, and
 * enumerationTable gathers the lists so that both directions read the same rows. Going from key to
 * id walks the rows, and the property variant then checks the type of the id it got. Going from id
 * to key picks a list by type first and compares whole ids after that. A failed lookup comes back
 * as a default id or Invalid, not as an error.
 */
#include "qmlenumerations.h"

#include "projectpropertyvaluetype.h"

#include <systemstorage/builtinids.h>

namespace QmlModelIntegration {

namespace {

using E = QmlEnumerations::Enumerator;

namespace Type = BuiltinIds::Type;
namespace Enumerator = BuiltinIds::Enumerator;

// Builds the id half of a table row from a type and an enumerator name. Both are needed because
// names are shared between types: Enumerator::AlignLeft occurs under Text, TextInput, TextEdit,
// Image and Shape, and the type alone tells those five ids apart. In the rows, Enumerator is the
// alias for the built-in id namespace, while E is the enumeration that QML reads, so the two
// columns of a row come from different sets of constants. Being constexpr lets the lists below be
// compile-time constants.
constexpr Ids::EnumeratorId id(Ids::TypeId type, std::uint32_t name) noexcept
{
    // The type goes first and the name second; the lookups below read them back through typeId()
    // and number().
    return Ids::EnumeratorId{type, name};
}

// Text.HAlignment
constexpr EnumeratorMapping textHAlignment[] = {
    {id(Type::Text_HAlignment, Enumerator::AlignLeft), E::TextAlignLeft},
    {id(Type::Text_HAlignment, Enumerator::AlignRight), E::TextAlignRight},
    {id(Type::Text_HAlignment, Enumerator::AlignHCenter), E::TextAlignHCenter},
    {id(Type::Text_HAlignment, Enumerator::AlignJustify), E::TextAlignJustify},
};

// Text.VAlignment
constexpr EnumeratorMapping textVAlignment[] = {
    {id(Type::Text_VAlignment, Enumerator::AlignTop), E::TextAlignTop},
    {id(Type::Text_VAlignment, Enumerator::AlignBottom), E::TextAlignBottom},
    {id(Type::Text_VAlignment, Enumerator::AlignVCenter), E::TextAlignVCenter},
};

// Text.TextFormat
constexpr EnumeratorMapping textTextFormat[] = {
    {id(Type::Text_TextFormat, Enumerator::PlainText), E::TextPlainText},
    {id(Type::Text_TextFormat, Enumerator::RichText), E::TextRichText},
    {id(Type::Text_TextFormat, Enumerator::MarkdownText), E::TextMarkdownText},
    {id(Type::Text_TextFormat, Enumerator::AutoText), E::TextAutoText},
    {id(Type::Text_TextFormat, Enumerator::StyledText), E::TextStyledText},
};

// Text.TextElideMode
constexpr EnumeratorMapping textTextElideMode[] = {
    {id(Type::Text_TextElideMode, Enumerator::ElideLeft), E::TextElideLeft},
    {id(Type::Text_TextElideMode, Enumerator::ElideRight), E::TextElideRight},
    {id(Type::Text_TextElideMode, Enumerator::ElideMiddle), E::TextElideMiddle},
    {id(Type::Text_TextElideMode, Enumerator::ElideNone), E::TextElideNone},
};

// Text.TextStyle
constexpr EnumeratorMapping textTextStyle[] = {
    {id(Type::Text_TextStyle, Enumerator::Normal), E::TextNormal},
    {id(Type::Text_TextStyle, Enumerator::Outline), E::TextOutline},
    {id(Type::Text_TextStyle, Enumerator::Raised), E::TextRaised},
    {id(Type::Text_TextStyle, Enumerator::Sunken), E::TextSunken},
};

// Text.FontSizeMode
constexpr EnumeratorMapping textFontSizeMode[] = {
    {id(Type::Text_FontSizeMode, Enumerator::FixedSize), E::TextFixedSize},
    {id(Type::Text_FontSizeMode, Enumerator::HorizontalFit), E::TextHorizontalFit},
    {id(Type::Text_FontSizeMode, Enumerator::VerticalFit), E::TextVerticalFit},
    {id(Type::Text_FontSizeMode, Enumerator::Fit), E::TextFit},
};

// Text.WrapMode
constexpr EnumeratorMapping textWrapMode[] = {
    {id(Type::Text_WrapMode, Enumerator::NoWrap), E::TextNoWrap},
    {id(Type::Text_WrapMode, Enumerator::Wrap), E::TextWrap},
    {id(Type::Text_WrapMode, Enumerator::WordWrap), E::TextWordWrap},
    {id(Type::Text_WrapMode, Enumerator::WrapAnywhere), E::TextWrapAnywhere},
    {id(Type::Text_WrapMode, Enumerator::WrapAtWordBoundaryOrAnywhere), E::TextWrapAtWordBoundaryOrAnywhere},
};

// Text.LineHeightMode
constexpr EnumeratorMapping textLineHeightMode[] = {
    {id(Type::Text_LineHeightMode, Enumerator::ProportionalHeight), E::TextProportionalHeight},
    {id(Type::Text_LineHeightMode, Enumerator::FixedHeight), E::TextFixedHeight},
};

// Text.RenderType
constexpr EnumeratorMapping textRenderType[] = {
    {id(Type::Text_RenderType, Enumerator::QtRendering), E::TextQtRendering},
    {id(Type::Text_RenderType, Enumerator::NativeRendering), E::TextNativeRendering},
    {id(Type::Text_RenderType, Enumerator::CurveRendering), E::TextCurveRendering},
};

// TextInput.HAlignment
constexpr EnumeratorMapping textInputHAlignment[] = {
    {id(Type::TextInput_HAlignment, Enumerator::AlignLeft), E::TextInputAlignLeft},
    {id(Type::TextInput_HAlignment, Enumerator::AlignRight), E::TextInputAlignRight},
    {id(Type::TextInput_HAlignment, Enumerator::AlignHCenter), E::TextInputAlignHCenter},
};

// TextInput.VAlignment
constexpr EnumeratorMapping textInputVAlignment[] = {
    {id(Type::TextInput_VAlignment, Enumerator::AlignTop), E::TextInputAlignTop},
    {id(Type::TextInput_VAlignment, Enumerator::AlignBottom), E::TextInputAlignBottom},
    {id(Type::TextInput_VAlignment, Enumerator::AlignVCenter), E::TextInputAlignVCenter},
};

// TextInput.EchoMode
constexpr EnumeratorMapping textInputEchoMode[] = {
    {id(Type::TextInput_EchoMode, Enumerator::Normal), E::TextInputNormal},
    {id(Type::TextInput_EchoMode, Enumerator::NoEcho), E::TextInputNoEcho},
    {id(Type::TextInput_EchoMode, Enumerator::Password), E::TextInputPassword},
    {id(Type::TextInput_EchoMode, Enumerator::PasswordEchoOnEdit), E::TextInputPasswordEchoOnEdit},
};

// TextInput.WrapMode
constexpr EnumeratorMapping textInputWrapMode[] = {
    {id(Type::TextInput_WrapMode, Enumerator::NoWrap), E::TextInputNoWrap},
    {id(Type::TextInput_WrapMode, Enumerator::Wrap), E::TextInputWrap},
    {id(Type::TextInput_WrapMode, Enumerator::WordWrap), E::TextInputWordWrap},
    {id(Type::TextInput_WrapMode, Enumerator::WrapAnywhere), E::TextInputWrapAnywhere},
    {id(Type::TextInput_WrapMode, Enumerator::WrapAtWordBoundaryOrAnywhere), E::TextInputWrapAtWordBoundaryOrAnywhere},
};

// TextInput.RenderType
constexpr EnumeratorMapping textInputRenderType[] = {
    {id(Type::TextInput_RenderType, Enumerator::QtRendering), E::TextInputQtRendering},
    {id(Type::TextInput_RenderType, Enumerator::NativeRendering), E::TextInputNativeRendering},
    {id(Type::TextInput_RenderType, Enumerator::CurveRendering), E::TextInputCurveRendering},
};

// TextEdit.HAlignment
constexpr EnumeratorMapping textEditHAlignment[] = {
    {id(Type::TextEdit_HAlignment, Enumerator::AlignLeft), E::TextEditAlignLeft},
    {id(Type::TextEdit_HAlignment, Enumerator::AlignRight), E::TextEditAlignRight},
    {id(Type::TextEdit_HAlignment, Enumerator::AlignHCenter), E::TextEditAlignHCenter},
    {id(Type::TextEdit_HAlignment, Enumerator::AlignJustify), E::TextEditAlignJustify},
};

// TextEdit.VAlignment
constexpr EnumeratorMapping textEditVAlignment[] = {
    {id(Type::TextEdit_VAlignment, Enumerator::AlignTop), E::TextEditAlignTop},
    {id(Type::TextEdit_VAlignment, Enumerator::AlignBottom), E::TextEditAlignBottom},
    {id(Type::TextEdit_VAlignment, Enumerator::AlignVCenter), E::TextEditAlignVCenter},
};

// TextEdit.TextFormat
constexpr EnumeratorMapping textEditTextFormat[] = {
    {id(Type::TextEdit_TextFormat, Enumerator::PlainText), E::TextEditPlainText},
    {id(Type::TextEdit_TextFormat, Enumerator::RichText), E::TextEditRichText},
    {id(Type::TextEdit_TextFormat, Enumerator::MarkdownText), E::TextEditMarkdownText},
    {id(Type::TextEdit_TextFormat, Enumerator::AutoText), E::TextEditAutoText},
};

// TextEdit.WrapMode
constexpr EnumeratorMapping textEditWrapMode[] = {
    {id(Type::TextEdit_WrapMode, Enumerator::NoWrap), E::TextEditNoWrap},
    {id(Type::TextEdit_WrapMode, Enumerator::Wrap), E::TextEditWrap},
    {id(Type::TextEdit_WrapMode, Enumerator::WordWrap), E::TextEditWordWrap},
    {id(Type::TextEdit_WrapMode, Enumerator::WrapAnywhere), E::TextEditWrapAnywhere},
    {id(Type::TextEdit_WrapMode, Enumerator::WrapAtWordBoundaryOrAnywhere), E::TextEditWrapAtWordBoundaryOrAnywhere},
};

// TextEdit.RenderType
constexpr EnumeratorMapping textEditRenderType[] = {
    {id(Type::TextEdit_RenderType, Enumerator::QtRendering), E::TextEditQtRendering},
    {id(Type::TextEdit_RenderType, Enumerator::NativeRendering), E::TextEditNativeRendering},
    {id(Type::TextEdit_RenderType, Enumerator::CurveRendering), E::TextEditCurveRendering},
};

// Item.TransformOrigin
constexpr EnumeratorMapping itemTransformOrigin[] = {
    {id(Type::Item_TransformOrigin, Enumerator::TopLeft), E::ItemTopLeft},
    {id(Type::Item_TransformOrigin, Enumerator::Top), E::ItemTop},
    {id(Type::Item_TransformOrigin, Enumerator::TopRight), E::ItemTopRight},
    {id(Type::Item_TransformOrigin, Enumerator::Left), E::ItemLeft},
    {id(Type::Item_TransformOrigin, Enumerator::Center), E::ItemCenter},
    {id(Type::Item_TransformOrigin, Enumerator::Right), E::ItemRight},
    {id(Type::Item_TransformOrigin, Enumerator::BottomLeft), E::ItemBottomLeft},
    {id(Type::Item_TransformOrigin, Enumerator::Bottom), E::ItemBottom},
    {id(Type::Item_TransformOrigin, Enumerator::BottomRight), E::ItemBottomRight},
};

// Font.Capitalization
constexpr EnumeratorMapping fontCapitalization[] = {
    {id(Type::Font_Capitalization, Enumerator::MixedCase), E::FontMixedCase},
    {id(Type::Font_Capitalization, Enumerator::AllUppercase), E::FontAllUppercase},
    {id(Type::Font_Capitalization, Enumerator::AllLowercase), E::FontAllLowercase},
    {id(Type::Font_Capitalization, Enumerator::SmallCaps), E::FontSmallCaps},
    {id(Type::Font_Capitalization, Enumerator::Capitalize), E::FontCapitalize},
};

// Font.HintingPreference
constexpr EnumeratorMapping fontHintingPreference[] = {
    {id(Type::Font_HintingPreference, Enumerator::PreferDefaultHinting), E::FontPreferDefaultHinting},
    {id(Type::Font_HintingPreference, Enumerator::PreferNoHinting), E::FontPreferNoHinting},
    {id(Type::Font_HintingPreference, Enumerator::PreferVerticalHinting), E::FontPreferVerticalHinting},
    {id(Type::Font_HintingPreference, Enumerator::PreferFullHinting), E::FontPreferFullHinting},
};

// Image.FillMode
constexpr EnumeratorMapping imageFillMode[] = {
    {id(Type::Image_FillMode, Enumerator::Stretch), E::ImageStretch},
    {id(Type::Image_FillMode, Enumerator::PreserveAspectFit), E::ImagePreserveAspectFit},
    {id(Type::Image_FillMode, Enumerator::PreserveAspectCrop), E::ImagePreserveAspectCrop},
    {id(Type::Image_FillMode, Enumerator::Tile), E::ImageTile},
    {id(Type::Image_FillMode, Enumerator::TileVertically), E::ImageTileVertically},
    {id(Type::Image_FillMode, Enumerator::TileHorizontally), E::ImageTileHorizontally},
    {id(Type::Image_FillMode, Enumerator::Pad), E::ImagePad},
};

// Image.HAlignment
constexpr EnumeratorMapping imageHAlignment[] = {
    {id(Type::Image_HAlignment, Enumerator::AlignLeft), E::ImageAlignLeft},
    {id(Type::Image_HAlignment, Enumerator::AlignRight), E::ImageAlignRight},
    {id(Type::Image_HAlignment, Enumerator::AlignHCenter), E::ImageAlignHCenter},
};

// Image.VAlignment
constexpr EnumeratorMapping imageVAlignment[] = {
    {id(Type::Image_VAlignment, Enumerator::AlignTop), E::ImageAlignTop},
    {id(Type::Image_VAlignment, Enumerator::AlignBottom), E::ImageAlignBottom},
    {id(Type::Image_VAlignment, Enumerator::AlignVCenter), E::ImageAlignVCenter},
};

// BorderImage.TileMode
constexpr EnumeratorMapping borderImageTileMode[] = {
    {id(Type::BorderImage_TileMode, Enumerator::Stretch), E::BorderImageStretch},
    {id(Type::BorderImage_TileMode, Enumerator::Repeat), E::BorderImageRepeat},
    {id(Type::BorderImage_TileMode, Enumerator::Round), E::BorderImageRound},
};

// Gradient.Orientation
constexpr EnumeratorMapping gradientOrientation[] = {
    {id(Type::Gradient_Orientation, Enumerator::Horizontal), E::GradientHorizontal},
    {id(Type::Gradient_Orientation, Enumerator::Vertical), E::GradientVertical},
};

// Flickable.BoundsBehavior
constexpr EnumeratorMapping flickableBoundsBehavior[] = {
    {id(Type::Flickable_BoundsBehavior, Enumerator::StopAtBounds), E::FlickableStopAtBounds},
    {id(Type::Flickable_BoundsBehavior, Enumerator::DragOverBounds), E::FlickableDragOverBounds},
    {id(Type::Flickable_BoundsBehavior, Enumerator::OvershootBounds), E::FlickableOvershootBounds},
    {id(Type::Flickable_BoundsBehavior, Enumerator::DragAndOvershootBounds), E::FlickableDragAndOvershootBounds},
};

// Flickable.FlickableDirection
constexpr EnumeratorMapping flickableFlickableDirection[] = {
    {id(Type::Flickable_FlickableDirection, Enumerator::AutoFlickDirection), E::FlickableAutoFlickDirection},
    {id(Type::Flickable_FlickableDirection, Enumerator::HorizontalFlick), E::FlickableHorizontalFlick},
    {id(Type::Flickable_FlickableDirection, Enumerator::VerticalFlick), E::FlickableVerticalFlick},
    {id(Type::Flickable_FlickableDirection, Enumerator::HorizontalAndVerticalFlick), E::FlickableHorizontalAndVerticalFlick},
    {id(Type::Flickable_FlickableDirection, Enumerator::AutoFlickIfNeeded), E::FlickableAutoFlickIfNeeded},
};

// Shape.FillMode
constexpr EnumeratorMapping shapeFillMode[] = {
    {id(Type::Shape_FillMode, Enumerator::Stretch), E::ShapeStretch},
    {id(Type::Shape_FillMode, Enumerator::PreserveAspectFit), E::ShapePreserveAspectFit},
    {id(Type::Shape_FillMode, Enumerator::PreserveAspectCrop), E::ShapePreserveAspectCrop},
    {id(Type::Shape_FillMode, Enumerator::NoResize), E::ShapeNoResize},
};

// Shape.ContainsMode
constexpr EnumeratorMapping shapeContainsMode[] = {
    {id(Type::Shape_ContainsMode, Enumerator::BoundingRectContains), E::ShapeBoundingRectContains},
    {id(Type::Shape_ContainsMode, Enumerator::FillContains), E::ShapeFillContains},
};

// Shape.HAlignment
constexpr EnumeratorMapping shapeHAlignment[] = {
    {id(Type::Shape_HAlignment, Enumerator::AlignLeft), E::ShapeAlignLeft},
    {id(Type::Shape_HAlignment, Enumerator::AlignRight), E::ShapeAlignRight},
    {id(Type::Shape_HAlignment, Enumerator::AlignHCenter), E::ShapeAlignHCenter},
};

// Shape.VAlignment
constexpr EnumeratorMapping shapeVAlignment[] = {
    {id(Type::Shape_VAlignment, Enumerator::AlignTop), E::ShapeAlignTop},
    {id(Type::Shape_VAlignment, Enumerator::AlignBottom), E::ShapeAlignBottom},
    {id(Type::Shape_VAlignment, Enumerator::AlignVCenter), E::ShapeAlignVCenter},
};

// Shape.RendererType
constexpr EnumeratorMapping shapeRendererType[] = {
    {id(Type::Shape_RendererType, Enumerator::UnknownRenderer), E::ShapeUnknownRenderer},
    {id(Type::Shape_RendererType, Enumerator::GeometryRenderer), E::ShapeGeometryRenderer},
    {id(Type::Shape_RendererType, Enumerator::NvprRenderer), E::ShapeNvprRenderer},
    {id(Type::Shape_RendererType, Enumerator::SoftwareRenderer), E::ShapeSoftwareRenderer},
    {id(Type::Shape_RendererType, Enumerator::CurveRenderer), E::ShapeCurveRenderer},
};

// ShapeGradient.SpreadMode
constexpr EnumeratorMapping shapeGradientSpreadMode[] = {
    {id(Type::ShapeGradient_SpreadMode, Enumerator::PadSpread), E::ShapeGradientPadSpread},
    {id(Type::ShapeGradient_SpreadMode, Enumerator::ReflectSpread), E::ShapeGradientReflectSpread},
    {id(Type::ShapeGradient_SpreadMode, Enumerator::RepeatSpread), E::ShapeGradientRepeatSpread},
};

// ShapePath.CapStyle
constexpr EnumeratorMapping shapePathCapStyle[] = {
    {id(Type::ShapePath_CapStyle, Enumerator::FlatCap), E::ShapePathFlatCap},
    {id(Type::ShapePath_CapStyle, Enumerator::SquareCap), E::ShapePathSquareCap},
    {id(Type::ShapePath_CapStyle, Enumerator::RoundCap), E::ShapePathRoundCap},
};

// ShapePath.JoinStyle
constexpr EnumeratorMapping shapePathJoinStyle[] = {
    {id(Type::ShapePath_JoinStyle, Enumerator::MiterJoin), E::ShapePathMiterJoin},
    {id(Type::ShapePath_JoinStyle, Enumerator::BevelJoin), E::ShapePathBevelJoin},
    {id(Type::ShapePath_JoinStyle, Enumerator::RoundJoin), E::ShapePathRoundJoin},
};

// ShapePath.StrokeStyle
constexpr EnumeratorMapping shapePathStrokeStyle[] = {
    {id(Type::ShapePath_StrokeStyle, Enumerator::SolidLine), E::ShapePathSolidLine},
    {id(Type::ShapePath_StrokeStyle, Enumerator::DashLine), E::ShapePathDashLine},
};

// ShapePath.FillRule
constexpr EnumeratorMapping shapePathFillRule[] = {
    {id(Type::ShapePath_FillRule, Enumerator::OddEvenFill), E::ShapePathOddEvenFill},
    {id(Type::ShapePath_FillRule, Enumerator::WindingFill), E::ShapePathWindingFill},
};

// EllipseShape.BorderMode
constexpr EnumeratorMapping ellipseShapeBorderMode[] = {
    {id(Type::EllipseShape_BorderMode, Enumerator::Inside), E::EllipseShapeInside},
    {id(Type::EllipseShape_BorderMode, Enumerator::Middle), E::EllipseShapeMiddle},
    {id(Type::EllipseShape_BorderMode, Enumerator::Outside), E::EllipseShapeOutside},
};

// RectangleShape.BorderMode
constexpr EnumeratorMapping rectangleShapeBorderMode[] = {
    {id(Type::RectangleShape_BorderMode, Enumerator::Inside), E::RectangleShapeInside},
    {id(Type::RectangleShape_BorderMode, Enumerator::Middle), E::RectangleShapeMiddle},
    {id(Type::RectangleShape_BorderMode, Enumerator::Outside), E::RectangleShapeOutside},
};

} // namespace

// The spans refer to the constexpr lists above without copying them; those lists have static
// storage, so the spans stay valid for the whole run. The size 41 is written here and in the
// extern declaration, and must equal the number of lists. An extra list fails to compile, but a
// size larger than the number of lists would leave empty spans at the end, and enumeratorForEntry
// calls front() on the spans it visits, which is undefined for an empty one. A new enumeration
// type therefore needs its list, its entry here and both sizes changed together.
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
    // The whole table is searched because a key does not say which list it is in. For
    // TextAlignTop, which is 5, the four rows of textHAlignment hold 1 to 4 and do not match; the
    // first row of textVAlignment does, and its id is returned. The rows currently run through the
    // keys 1 to 152 in ascending order, but the search does not rely on that, so lists may be
    // reordered without changing the result.
    for (std::span<const EnumeratorMapping> list : enumerationTable) {
        for (const EnumeratorMapping &row : list) {
            // The first matching row wins. Each key stands in exactly one row, which makes the
            // answer unique; if a key were entered twice, the later row could not be reached from
            // this direction, although its id would still convert back to the key.
            if (row.enumerator == enumerator)
                return row.id;
        }
    }
    // Reached for Invalid, which has no row, and for an integer cast to the enumeration that
    // matches no key, such as 200. It is also where a key ends up that was added to the
    // enumeration without a row in the table, so such an omission shows up as a null id and not as
    // a compile error.
    return {};
}

// Guards a write against a key of the wrong enumeration. The key is converted first, then the type
// inside the resulting id is compared with the enumeration type of the property. With a property
// of type Text_HAlignment, TextAlignLeft yields its id. With one of type Image_HAlignment the same
// key yields the null id, although that type has an AlignLeft too; ImageAlignLeft is the key that
// fits there. A caller sees no difference between an unknown key and a key of another type.
Ids::EnumeratorId propertyEnumerationEntry(const ProjectPropertyValue &property,
                                           QmlEnumerations::Enumerator enumerator) noexcept
{
    // An unknown key gives a default id here; it is not tested separately, since the type check
    // below covers it.
    const Ids::EnumeratorId entry = enumerationEntry(enumerator);
    // The type is taken from the id itself, so no second table from keys to types has to be kept
    // in step.
    const int type = entry.typeId().internalId();
    // The test for a positive type has to stay beside the comparison. Without it, a default id and
    // a property that has no enumeration type could carry equal type numbers, and the two would
    // pass as a match. Only the type is compared, not the value the property holds at the moment,
    // so every key of the right enumeration is accepted.
    if (type > 0 && type == property.enumerationTypeId().internalId())
        return entry;
    // The id that was found is dropped here on purpose: returning it would let the caller store an
    // enumerator that belongs to another type.
    return {};
}

// The reverse of enumerationEntry: for any id taken from a table row it returns the key of that
// row, so converting a key to its id and back gives the same key. The search has two stages, first
// the list by type and then the row by id. For the id of Item's BottomRight, 19 lists are passed
// over on their first row, the 20th is itemTransformOrigin, and its ninth row gives
// ItemBottomRight, which is 80. Inside this function the parameter hides the helper id() used to
// build the table.
QmlEnumerations::Enumerator enumeratorForEntry(Ids::EnumeratorId id) noexcept
{
    const int type = id.typeId().internalId();
    // An id without a positive type cannot name a list, so the search is not started. This also
    // settles a default id early if its type number is zero or negative, the same convention that
    // propertyEnumerationEntry applies.
    if (type <= 0)
        return E::Invalid;
    // At most 41 first rows are looked at, plus the rows of one list, the longest of which has
    // nine.
    for (std::span<const EnumeratorMapping> list : enumerationTable) {
        // The first row speaks for its whole list. That holds because every list contains ids of a
        // single type and has at least one row. Mixing two types in one list would hide the ids of
        // the second type from this lookup, while enumerationEntry would still find them; an empty
        // list would make front() undefined.
        if (list.front().id.typeId().internalId() != type)
            continue;
        // The type is known but the id carries no enumerator number. Zero is treated as no
        // enumerator, so the rows are not compared. A row whose number was zero could thus be
        // found by its key but not converted back.
        if (id.number() == 0)
            return E::Invalid;
        for (const EnumeratorMapping &row : list) {
            // The packed forms are compared, so type and number are matched in one step. The
            // number has to take part because all rows of this list share the type and differ in
            // nothing else.
            if (row.id.packed() == id.packed())
                return row.enumerator;
        }
        // The type has a list but the number is not in it, for instance an enumerator of that type
        // without a row. Going on to later lists would be pointless, because a type has one list;
        // splitting a type over two lists would make the rows of the second unreachable from here.
        return E::Invalid;
    }
    // The type is valid but has no list in the table, so its enumerators have no key that QML
    // could show. Callers get the same Invalid as for a null id or an unlisted number.
    return E::Invalid;
}

} // namespace QmlModelIntegration
