import QtQuick
import QtTest
import ZizIdozivez.ModelIntegration

TestCase {
    name: "EnumerationModels"

    function texts(list) {
        return list.map(entry => entry.text)
    }

    function values(list) {
        return list.map(entry => entry.value)
    }

    function test_originInGridReadingOrder() {
        compare(texts(EnumerationModels.itemTransformOrigin),
                ["Top left", "Top", "Top right", "Left", "Center", "Right", "Bottom left", "Bottom", "Bottom right"])
        compare(values(EnumerationModels.itemTransformOrigin),
                [QmlEnumerations.ItemTopLeft, QmlEnumerations.ItemTop, QmlEnumerations.ItemTopRight,
                 QmlEnumerations.ItemLeft, QmlEnumerations.ItemCenter, QmlEnumerations.ItemRight,
                 QmlEnumerations.ItemBottomLeft, QmlEnumerations.ItemBottom, QmlEnumerations.ItemBottomRight])
    }

    function test_listShapes() {
        compare(EnumerationModels.textTextFormat.length, 5)
        compare(EnumerationModels.textTextFormat[4].text, "Styled text")
        compare(EnumerationModels.textTextFormat[4].value, QmlEnumerations.TextStyledText)
        compare(EnumerationModels.textEditTextFormat.length, 4)
        for (const list of [EnumerationModels.textWrapMode, EnumerationModels.textInputWrapMode,
                            EnumerationModels.textEditWrapMode]) {
            compare(list.length, 4)
            compare(list[3].text, "Wrap anywhere")
        }
        compare(EnumerationModels.textWrapMode.findIndex(
                    entry => entry.value === QmlEnumerations.TextWrapAtWordBoundaryOrAnywhere), -1)
        compare(EnumerationModels.textHAlignment[3].text, "Align justify")
        compare(EnumerationModels.imageHAlignment.length, 3)
        compare(EnumerationModels.shapeVAlignment[2].text, "Align center")
    }

    function test_oneTextDifferentValues() {
        compare(EnumerationModels.imageHAlignment[0].text, "Align left")
        compare(EnumerationModels.imageHAlignment[0].value, QmlEnumerations.ImageAlignLeft)
        compare(EnumerationModels.textHAlignment[0].text, "Align left")
        compare(EnumerationModels.textHAlignment[0].value, QmlEnumerations.TextAlignLeft)
        compare(EnumerationModels.ellipseShapeBorderMode[0].value, QmlEnumerations.EllipseShapeInside)
        compare(EnumerationModels.rectangleShapeBorderMode[0].value, QmlEnumerations.RectangleShapeInside)
    }

    // Read one after the other, the lists cover every key but four.
    function test_listsCoverTheKeysInOrder() {
        const lists = [
            "textHAlignment", "textVAlignment", "textTextFormat", "textTextElideMode", "textTextStyle",
            "textFontSizeMode", "textWrapMode", "textLineHeightMode", "textRenderType", "textInputHAlignment",
            "textInputVAlignment", "textInputEchoMode", "textInputWrapMode", "textInputRenderType",
            "textEditHAlignment", "textEditVAlignment", "textEditTextFormat", "textEditWrapMode",
            "textEditRenderType", "itemTransformOrigin", "fontCapitalization", "fontHintingPreference",
            "imageFillMode", "imageHAlignment", "imageVAlignment", "borderImageTileMode", "gradientOrientation",
            "flickableBoundsBehavior", "flickableFlickableDirection", "shapeFillMode", "shapeContainsMode",
            "shapeHAlignment", "shapeVAlignment", "shapeRendererType", "shapeGradientSpreadMode",
            "shapePathCapStyle", "shapePathJoinStyle", "shapePathStrokeStyle", "shapePathFillRule",
            "ellipseShapeBorderMode", "rectangleShapeBorderMode"]
        let all = []
        for (const name of lists)
            all = all.concat(values(EnumerationModels[name]))
        const skipped = [QmlEnumerations.TextWrapAtWordBoundaryOrAnywhere,
                         QmlEnumerations.TextInputWrapAtWordBoundaryOrAnywhere,
                         QmlEnumerations.TextEditWrapAtWordBoundaryOrAnywhere]
        let expected = []
        for (let value = 1; value <= 152; ++value) {
            if (!skipped.includes(value))
                expected.push(value)
        }
        compare(all, expected)
    }

    // Qt lets a script replace a read-only list property as a whole, so
    // only changing its elements in place is refused.
    function test_listsRefuseChangesInPlace() {
        let failed = false
        try {
            EnumerationModels.textHAlignment.push({ value: 0, text: "" })
        } catch (error) {
            failed = true
        }
        verify(failed)
        compare(EnumerationModels.textHAlignment.length, 4)
        compare(EnumerationModels.textHAlignment[0].value, QmlEnumerations.TextAlignLeft)
    }

    function test_retranslationKeepsValuesAndChangesTexts() {
        const before = values(EnumerationModels.textFontSizeMode)
        fixture.translate(true)
        compare(values(EnumerationModels.textFontSizeMode), before)
        compare(texts(EnumerationModels.textFontSizeMode),
                ["<Fixed size>", "<Horizontal fit>", "<Vertical fit>", "<Fit>"])
        compare(EnumerationModels.imageHAlignment[0].text, "<Align left>")
        fixture.translate(false)
        compare(EnumerationModels.textFontSizeMode[0].text, "Fixed size")
    }
}
