pragma Singleton

import QtQml
import ZizIdozivez.ModelIntegration

QtObject {
    readonly property list<var> textHAlignment: [
        { value: QmlEnumerations.TextAlignLeft, text: qsTr("Align left") },
        { value: QmlEnumerations.TextAlignRight, text: qsTr("Align right") },
        { value: QmlEnumerations.TextAlignHCenter, text: qsTr("Align center") },
        { value: QmlEnumerations.TextAlignJustify, text: qsTr("Align justify") }
    ]
    readonly property list<var> textVAlignment: [
        { value: QmlEnumerations.TextAlignTop, text: qsTr("Align top") },
        { value: QmlEnumerations.TextAlignBottom, text: qsTr("Align bottom") },
        { value: QmlEnumerations.TextAlignVCenter, text: qsTr("Align center") }
    ]
    readonly property list<var> textTextFormat: [
        { value: QmlEnumerations.TextPlainText, text: qsTr("Plain text") },
        { value: QmlEnumerations.TextRichText, text: qsTr("Rich text") },
        { value: QmlEnumerations.TextMarkdownText, text: qsTr("Markdown text") },
        { value: QmlEnumerations.TextAutoText, text: qsTr("Auto text") },
        { value: QmlEnumerations.TextStyledText, text: qsTr("Styled text") }
    ]
    readonly property list<var> textTextElideMode: [
        { value: QmlEnumerations.TextElideLeft, text: qsTr("Elide left") },
        { value: QmlEnumerations.TextElideRight, text: qsTr("Elide right") },
        { value: QmlEnumerations.TextElideMiddle, text: qsTr("Elide middle") },
        { value: QmlEnumerations.TextElideNone, text: qsTr("Elide none") }
    ]
    readonly property list<var> textTextStyle: [
        { value: QmlEnumerations.TextNormal, text: qsTr("Normal") },
        { value: QmlEnumerations.TextOutline, text: qsTr("Outline") },
        { value: QmlEnumerations.TextRaised, text: qsTr("Raised") },
        { value: QmlEnumerations.TextSunken, text: qsTr("Sunken") }
    ]
    readonly property list<var> textFontSizeMode: [
        { value: QmlEnumerations.TextFixedSize, text: qsTr("Fixed size") },
        { value: QmlEnumerations.TextHorizontalFit, text: qsTr("Horizontal fit") },
        { value: QmlEnumerations.TextVerticalFit, text: qsTr("Vertical fit") },
        { value: QmlEnumerations.TextFit, text: qsTr("Fit") }
    ]
    readonly property list<var> textWrapMode: [
        { value: QmlEnumerations.TextNoWrap, text: qsTr("No wrap") },
        { value: QmlEnumerations.TextWrap, text: qsTr("Wrap") },
        { value: QmlEnumerations.TextWordWrap, text: qsTr("Word wrap") },
        { value: QmlEnumerations.TextWrapAnywhere, text: qsTr("Wrap anywhere") }
    ]
    readonly property list<var> textLineHeightMode: [
        { value: QmlEnumerations.TextProportionalHeight, text: qsTr("Proportional height") },
        { value: QmlEnumerations.TextFixedHeight, text: qsTr("Fixed height") }
    ]
    readonly property list<var> textRenderType: [
        { value: QmlEnumerations.TextQtRendering, text: qsTr("Qt rendering") },
        { value: QmlEnumerations.TextNativeRendering, text: qsTr("Native rendering") },
        { value: QmlEnumerations.TextCurveRendering, text: qsTr("Curve rendering") }
    ]
    readonly property list<var> textInputHAlignment: [
        { value: QmlEnumerations.TextInputAlignLeft, text: qsTr("Align left") },
        { value: QmlEnumerations.TextInputAlignRight, text: qsTr("Align right") },
        { value: QmlEnumerations.TextInputAlignHCenter, text: qsTr("Align center") }
    ]
    readonly property list<var> textInputVAlignment: [
        { value: QmlEnumerations.TextInputAlignTop, text: qsTr("Align top") },
        { value: QmlEnumerations.TextInputAlignBottom, text: qsTr("Align bottom") },
        { value: QmlEnumerations.TextInputAlignVCenter, text: qsTr("Align center") }
    ]
    readonly property list<var> textInputEchoMode: [
        { value: QmlEnumerations.TextInputNormal, text: qsTr("Normal") },
        { value: QmlEnumerations.TextInputNoEcho, text: qsTr("No echo") },
        { value: QmlEnumerations.TextInputPassword, text: qsTr("Password") },
        { value: QmlEnumerations.TextInputPasswordEchoOnEdit, text: qsTr("Password echo on edit") }
    ]
    readonly property list<var> textInputWrapMode: [
        { value: QmlEnumerations.TextInputNoWrap, text: qsTr("No wrap") },
        { value: QmlEnumerations.TextInputWrap, text: qsTr("Wrap") },
        { value: QmlEnumerations.TextInputWordWrap, text: qsTr("Word wrap") },
        { value: QmlEnumerations.TextInputWrapAnywhere, text: qsTr("Wrap anywhere") }
    ]
    readonly property list<var> textInputRenderType: [
        { value: QmlEnumerations.TextInputQtRendering, text: qsTr("Qt rendering") },
        { value: QmlEnumerations.TextInputNativeRendering, text: qsTr("Native rendering") },
        { value: QmlEnumerations.TextInputCurveRendering, text: qsTr("Curve rendering") }
    ]
    readonly property list<var> textEditHAlignment: [
        { value: QmlEnumerations.TextEditAlignLeft, text: qsTr("Align left") },
        { value: QmlEnumerations.TextEditAlignRight, text: qsTr("Align right") },
        { value: QmlEnumerations.TextEditAlignHCenter, text: qsTr("Align center") },
        { value: QmlEnumerations.TextEditAlignJustify, text: qsTr("Align justify") }
    ]
    readonly property list<var> textEditVAlignment: [
        { value: QmlEnumerations.TextEditAlignTop, text: qsTr("Align top") },
        { value: QmlEnumerations.TextEditAlignBottom, text: qsTr("Align bottom") },
        { value: QmlEnumerations.TextEditAlignVCenter, text: qsTr("Align center") }
    ]
    readonly property list<var> textEditTextFormat: [
        { value: QmlEnumerations.TextEditPlainText, text: qsTr("Plain text") },
        { value: QmlEnumerations.TextEditRichText, text: qsTr("Rich text") },
        { value: QmlEnumerations.TextEditMarkdownText, text: qsTr("Markdown text") },
        { value: QmlEnumerations.TextEditAutoText, text: qsTr("Auto text") }
    ]
    readonly property list<var> textEditWrapMode: [
        { value: QmlEnumerations.TextEditNoWrap, text: qsTr("No wrap") },
        { value: QmlEnumerations.TextEditWrap, text: qsTr("Wrap") },
        { value: QmlEnumerations.TextEditWordWrap, text: qsTr("Word wrap") },
        { value: QmlEnumerations.TextEditWrapAnywhere, text: qsTr("Wrap anywhere") }
    ]
    readonly property list<var> textEditRenderType: [
        { value: QmlEnumerations.TextEditQtRendering, text: qsTr("Qt rendering") },
        { value: QmlEnumerations.TextEditNativeRendering, text: qsTr("Native rendering") },
        { value: QmlEnumerations.TextEditCurveRendering, text: qsTr("Curve rendering") }
    ]
    readonly property list<var> itemTransformOrigin: [
        { value: QmlEnumerations.ItemTopLeft, text: qsTr("Top left") },
        { value: QmlEnumerations.ItemTop, text: qsTr("Top") },
        { value: QmlEnumerations.ItemTopRight, text: qsTr("Top right") },
        { value: QmlEnumerations.ItemLeft, text: qsTr("Left") },
        { value: QmlEnumerations.ItemCenter, text: qsTr("Center") },
        { value: QmlEnumerations.ItemRight, text: qsTr("Right") },
        { value: QmlEnumerations.ItemBottomLeft, text: qsTr("Bottom left") },
        { value: QmlEnumerations.ItemBottom, text: qsTr("Bottom") },
        { value: QmlEnumerations.ItemBottomRight, text: qsTr("Bottom right") }
    ]
    readonly property list<var> fontCapitalization: [
        { value: QmlEnumerations.FontMixedCase, text: qsTr("Mixed case") },
        { value: QmlEnumerations.FontAllUppercase, text: qsTr("All uppercase") },
        { value: QmlEnumerations.FontAllLowercase, text: qsTr("All lowercase") },
        { value: QmlEnumerations.FontSmallCaps, text: qsTr("Small caps") },
        { value: QmlEnumerations.FontCapitalize, text: qsTr("Capitalize") }
    ]
    readonly property list<var> fontHintingPreference: [
        { value: QmlEnumerations.FontPreferDefaultHinting, text: qsTr("Prefer default hinting") },
        { value: QmlEnumerations.FontPreferNoHinting, text: qsTr("Prefer no hinting") },
        { value: QmlEnumerations.FontPreferVerticalHinting, text: qsTr("Prefer vertical hinting") },
        { value: QmlEnumerations.FontPreferFullHinting, text: qsTr("Prefer full hinting") }
    ]
    readonly property list<var> imageFillMode: [
        { value: QmlEnumerations.ImageStretch, text: qsTr("Stretch") },
        { value: QmlEnumerations.ImagePreserveAspectFit, text: qsTr("Preserve aspect fit") },
        { value: QmlEnumerations.ImagePreserveAspectCrop, text: qsTr("Preserve aspect crop") },
        { value: QmlEnumerations.ImageTile, text: qsTr("Tile") },
        { value: QmlEnumerations.ImageTileVertically, text: qsTr("Tile vertically") },
        { value: QmlEnumerations.ImageTileHorizontally, text: qsTr("Tile horizontally") },
        { value: QmlEnumerations.ImagePad, text: qsTr("Pad") }
    ]
    readonly property list<var> imageHAlignment: [
        { value: QmlEnumerations.ImageAlignLeft, text: qsTr("Align left") },
        { value: QmlEnumerations.ImageAlignRight, text: qsTr("Align right") },
        { value: QmlEnumerations.ImageAlignHCenter, text: qsTr("Align center") }
    ]
    readonly property list<var> imageVAlignment: [
        { value: QmlEnumerations.ImageAlignTop, text: qsTr("Align top") },
        { value: QmlEnumerations.ImageAlignBottom, text: qsTr("Align bottom") },
        { value: QmlEnumerations.ImageAlignVCenter, text: qsTr("Align center") }
    ]
    readonly property list<var> borderImageTileMode: [
        { value: QmlEnumerations.BorderImageStretch, text: qsTr("Stretch") },
        { value: QmlEnumerations.BorderImageRepeat, text: qsTr("Repeat") },
        { value: QmlEnumerations.BorderImageRound, text: qsTr("Round") }
    ]
    readonly property list<var> gradientOrientation: [
        { value: QmlEnumerations.GradientHorizontal, text: qsTr("Horizontal") },
        { value: QmlEnumerations.GradientVertical, text: qsTr("Vertical") }
    ]
    readonly property list<var> flickableBoundsBehavior: [
        { value: QmlEnumerations.FlickableStopAtBounds, text: qsTr("Stop at bounds") },
        { value: QmlEnumerations.FlickableDragOverBounds, text: qsTr("Drag over bounds") },
        { value: QmlEnumerations.FlickableOvershootBounds, text: qsTr("Overshoot bounds") },
        { value: QmlEnumerations.FlickableDragAndOvershootBounds, text: qsTr("Drag and overshoot bounds") }
    ]
    readonly property list<var> flickableFlickableDirection: [
        { value: QmlEnumerations.FlickableAutoFlickDirection, text: qsTr("Auto flick direction") },
        { value: QmlEnumerations.FlickableHorizontalFlick, text: qsTr("Horizontal flick") },
        { value: QmlEnumerations.FlickableVerticalFlick, text: qsTr("Vertical flick") },
        { value: QmlEnumerations.FlickableHorizontalAndVerticalFlick, text: qsTr("Horizontal and vertical flick") },
        { value: QmlEnumerations.FlickableAutoFlickIfNeeded, text: qsTr("Auto flick if needed") }
    ]
    readonly property list<var> shapeFillMode: [
        { value: QmlEnumerations.ShapeStretch, text: qsTr("Stretch") },
        { value: QmlEnumerations.ShapePreserveAspectFit, text: qsTr("Preserve aspect fit") },
        { value: QmlEnumerations.ShapePreserveAspectCrop, text: qsTr("Preserve aspect crop") },
        { value: QmlEnumerations.ShapeNoResize, text: qsTr("No resize") }
    ]
    readonly property list<var> shapeContainsMode: [
        { value: QmlEnumerations.ShapeBoundingRectContains, text: qsTr("Bounding rect contains") },
        { value: QmlEnumerations.ShapeFillContains, text: qsTr("Fill contains") }
    ]
    readonly property list<var> shapeHAlignment: [
        { value: QmlEnumerations.ShapeAlignLeft, text: qsTr("Align left") },
        { value: QmlEnumerations.ShapeAlignRight, text: qsTr("Align right") },
        { value: QmlEnumerations.ShapeAlignHCenter, text: qsTr("Align center") }
    ]
    readonly property list<var> shapeVAlignment: [
        { value: QmlEnumerations.ShapeAlignTop, text: qsTr("Align top") },
        { value: QmlEnumerations.ShapeAlignBottom, text: qsTr("Align bottom") },
        { value: QmlEnumerations.ShapeAlignVCenter, text: qsTr("Align center") }
    ]
    readonly property list<var> shapeRendererType: [
        { value: QmlEnumerations.ShapeUnknownRenderer, text: qsTr("Unknown renderer") },
        { value: QmlEnumerations.ShapeGeometryRenderer, text: qsTr("Geometry renderer") },
        { value: QmlEnumerations.ShapeNvprRenderer, text: qsTr("NVPR renderer") },
        { value: QmlEnumerations.ShapeSoftwareRenderer, text: qsTr("Software renderer") },
        { value: QmlEnumerations.ShapeCurveRenderer, text: qsTr("Curve renderer") }
    ]
    readonly property list<var> shapeGradientSpreadMode: [
        { value: QmlEnumerations.ShapeGradientPadSpread, text: qsTr("Pad spread") },
        { value: QmlEnumerations.ShapeGradientReflectSpread, text: qsTr("Reflect spread") },
        { value: QmlEnumerations.ShapeGradientRepeatSpread, text: qsTr("Repeat spread") }
    ]
    readonly property list<var> shapePathCapStyle: [
        { value: QmlEnumerations.ShapePathFlatCap, text: qsTr("Flat cap") },
        { value: QmlEnumerations.ShapePathSquareCap, text: qsTr("Square cap") },
        { value: QmlEnumerations.ShapePathRoundCap, text: qsTr("Round cap") }
    ]
    readonly property list<var> shapePathJoinStyle: [
        { value: QmlEnumerations.ShapePathMiterJoin, text: qsTr("Miter join") },
        { value: QmlEnumerations.ShapePathBevelJoin, text: qsTr("Bevel join") },
        { value: QmlEnumerations.ShapePathRoundJoin, text: qsTr("Round join") }
    ]
    readonly property list<var> shapePathStrokeStyle: [
        { value: QmlEnumerations.ShapePathSolidLine, text: qsTr("Solid line") },
        { value: QmlEnumerations.ShapePathDashLine, text: qsTr("Dash line") }
    ]
    readonly property list<var> shapePathFillRule: [
        { value: QmlEnumerations.ShapePathOddEvenFill, text: qsTr("Odd-even fill") },
        { value: QmlEnumerations.ShapePathWindingFill, text: qsTr("Winding fill") }
    ]
    readonly property list<var> ellipseShapeBorderMode: [
        { value: QmlEnumerations.EllipseShapeInside, text: qsTr("Inside") },
        { value: QmlEnumerations.EllipseShapeMiddle, text: qsTr("Middle") },
        { value: QmlEnumerations.EllipseShapeOutside, text: qsTr("Outside") }
    ]
    readonly property list<var> rectangleShapeBorderMode: [
        { value: QmlEnumerations.RectangleShapeInside, text: qsTr("Inside") },
        { value: QmlEnumerations.RectangleShapeMiddle, text: qsTr("Middle") },
        { value: QmlEnumerations.RectangleShapeOutside, text: qsTr("Outside") }
    ]
}
