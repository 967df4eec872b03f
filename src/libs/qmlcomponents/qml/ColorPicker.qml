import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import ZizIdozivez.Components as Components
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Chooses one colour with its alpha: a saturation and value field, hue and
// opacity sliders, typed hexadecimal or RGB values, an eye dropper and fixed
// swatches. It shows value and reports every edit through valueModified;
// the owner writes the colour back.
Column {
    id: root

    property color value
    property bool continuesPreviousChange: false

    signal valueModified(color value)

    function reportDiscreteChange(value) {
        root.continuesPreviousChange = false
        root.valueModified(value)
    }

    // The colour that Qt's parser makes of a text, or null where it rejects
    // the text (Qt.color throws for a non-colour).
    function parsedColor(text: string): var {
        try {
            const parsed = Qt.color(text)
            return parsed.valid ? parsed : null
        } catch (error) {
            return null
        }
    }

    function reportTypedColor(hexText: string, alpha: int) {
        const parsed = root.parsedColor(Components.Utils.buildColor(hexText, alpha))
        if (parsed !== null)
            root.reportDiscreteChange(parsed)
    }

    function drawHSVA(ctx, width: real, height: real, hue: real) {
        ctx.fillStyle = Qt.hsla(hue, 1, 0.5, 1)
        ctx.fillRect(0, 0, width, height)

        const white = ctx.createLinearGradient(0, 0, width, 0)
        white.addColorStop(0, Qt.rgba(1, 1, 1, 1))
        white.addColorStop(1, Qt.rgba(1, 1, 1, 0))
        ctx.fillStyle = white
        ctx.fillRect(0, 0, width, height)

        const black = ctx.createLinearGradient(0, 0, 0, height)
        black.addColorStop(0, Qt.rgba(0, 0, 0, 0))
        black.addColorStop(1, Qt.rgba(0, 0, 0, 1))
        ctx.fillStyle = black
        ctx.fillRect(0, 0, width, height)
    }

    spacing: Themes.Primitives.spacing.sp150

    Components.EyeDropper {
        id: eyeDropper

        onCurrentColorChanged: color => root.reportDiscreteChange(color)
    }

    RowLayout {
        width: root.width
        spacing: Themes.Primitives.spacing.sp100

        Controls.Label {
            text: qsTr("Fill")
            styles: [Controls.LabelStyle.h5]
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
        }

        Controls.IconButton {
            objectName: "eyeDropperButton"
            iconGlyph: Fonts.FontInterface.icons.picker_16
            styles: [Controls.IconButtonStyle.medium]
            onClicked: eyeDropper.invoke()
        }
    }

    Item {
        id: field

        objectName: "field"
        width: root.width
        height: field.width

        Canvas {
            id: gradientOverlay

            anchors.fill: parent
            onPaint: {
                const ctx = gradientOverlay.getContext("2d")
                ctx.save()
                ctx.clearRect(0, 0, gradientOverlay.width, gradientOverlay.height)
                ctx.beginPath()
                ctx.roundedRect(0, 0, gradientOverlay.width, gradientOverlay.height, 4, 4)
                ctx.clip()
                root.drawHSVA(ctx, gradientOverlay.width, gradientOverlay.height, Components.Utils.hue(root.value))
                ctx.restore()
            }

            Connections {
                target: root

                function onValueChanged() { gradientOverlay.requestPaint() }
            }
        }

        Shape {
            id: pickerCross

            readonly property int radius: 10
            readonly property real crossX: pickerCross.radius
                                            + root.value.hsvSaturation * (pickerCross.width - 2 * pickerCross.radius)
            readonly property real crossY: pickerCross.radius
                                            + (1 - root.value.hsvValue) * (pickerCross.height - 2 * pickerCross.radius)

            objectName: "pickerCross"
            anchors.fill: parent
            anchors.margins: -pickerCross.radius
            preferredRendererType: Shape.CurveRenderer

            ShapePath {
                strokeWidth: 1
                strokeColor: "black"
                fillColor: Qt.rgba(root.value.r, root.value.g, root.value.b, 1)

                PathAngleArc {
                    centerX: pickerCross.crossX
                    centerY: pickerCross.crossY
                    radiusX: pickerCross.radius - 0.5
                    radiusY: pickerCross.radius - 0.5
                    startAngle: 0
                    sweepAngle: 360
                }
            }

            ShapePath {
                strokeWidth: 2
                strokeColor: "white"
                fillColor: "transparent"

                PathAngleArc {
                    centerX: pickerCross.crossX
                    centerY: pickerCross.crossY
                    radiusX: pickerCross.radius - 2
                    radiusY: pickerCross.radius - 2
                    startAngle: 0
                    sweepAngle: 360
                }
            }
        }

        MouseArea {
            id: mouseArea

            function calculateValue() {
                const fieldWidth = field.width
                const fieldHeight = field.height
                // A field without size yet has no colour under the pointer.
                if (!(fieldWidth > 0) || !(fieldHeight > 0))
                    return
                const radius = pickerCross.radius
                const x = Math.max(0, Math.min(mouseArea.mouseX - radius, fieldWidth))
                const y = Math.max(0, Math.min(mouseArea.mouseY - radius, fieldHeight))
                const s = x / fieldWidth
                const v = 1 - y / fieldHeight
                root.valueModified(Qt.hsva(Components.Utils.hue(root.value), s, v, root.value.a))
            }

            objectName: "fieldMouseArea"
            anchors.fill: parent
            anchors.margins: -pickerCross.radius
            preventStealing: true
            onPressed: {
                root.continuesPreviousChange = false
                mouseArea.calculateValue()
            }
            onPositionChanged: {
                root.continuesPreviousChange = true
                mouseArea.calculateValue()
            }
        }
    }

    HueSlider {
        id: hueSlider

        objectName: "hueSlider"
        width: root.width
        value: root.value
        onValueModified: value => {
            root.continuesPreviousChange = hueSlider.continuesPreviousChange
            root.valueModified(value)
        }
    }

    OpacitySlider {
        id: opacitySlider

        objectName: "opacitySlider"
        width: root.width
        value: root.value
        onValueModified: value => {
            root.continuesPreviousChange = opacitySlider.continuesPreviousChange
            root.valueModified(value)
        }
    }

    RowLayout {
        width: root.width
        spacing: Themes.Primitives.spacing.sp100

        Controls.ComboBox {
            id: typeComboBox

            objectName: "typeComboBox"
            styles: [Controls.ComboBoxStyle.small]
            popupPosition: Controls.ComboBox.PopupPosition.Under
            Layout.preferredWidth: 90
            Layout.fillWidth: true
            model: ListModel {
                ListElement { name: "Hex" }
                ListElement { name: "RGB" }
            }
        }

        RowLayout {
            spacing: Themes.Primitives.spacing.sp025
            Layout.fillWidth: true

            Controls.TextField {
                id: hexTextField

                property bool reportedOnFocusLoss: false

                function report() {
                    root.reportTypedColor(hexTextField.text, alphaSpinBox.value)
                }

                // Text that named no colour reported nothing; left shown, its
                // digits would also be what the alpha box reports.
                function showValue() {
                    hexTextField.text = Qt.binding(() => Components.Utils.formatColor(root.value))
                }

                objectName: "hexTextField"
                text: Components.Utils.formatColor(root.value)
                visible: typeComboBox.currentIndex === 0
                groupPosition: Controls.ControlStyle.GroupPosition.First
                styles: [Controls.TextFieldStyle.small]
                Layout.preferredWidth: 300
                Layout.horizontalStretchFactor: 3
                Layout.fillWidth: true
                onEditingFinished: {
                    // Only a text the user changed is reported when the
                    // focus leaves; passing through the field writes nothing.
                    if (!Components.Utils.sameColorText(hexTextField.text, root.value)) {
                        // Return takes the focus before the field reports the
                        // key itself; that report is this one.
                        hexTextField.reportedOnFocusLoss = true
                        Qt.callLater(() => hexTextField.reportedOnFocusLoss = false)
                        hexTextField.report()
                    }
                    hexTextField.showValue()
                }
                // Return and Enter report the text even unchanged.
                onAccepted: {
                    if (!hexTextField.reportedOnFocusLoss)
                        hexTextField.report()
                    hexTextField.showValue()
                }
            }

            RowLayout {
                visible: typeComboBox.currentIndex === 1
                spacing: Themes.Primitives.spacing.sp025
                Layout.fillWidth: true

                Controls.SpinBox {
                    id: rSpinBox

                    objectName: "rSpinBox"
                    from: 0
                    to: 255
                    value: Components.Utils.colorComponent(root.value.r)
                    groupPosition: Controls.ControlStyle.GroupPosition.First
                    styles: [Controls.SpinBoxStyle.small]
                    Layout.fillWidth: true
                    onValueModified: root.reportDiscreteChange(
                                         Qt.rgba(rSpinBox.value / 255, root.value.g, root.value.b, root.value.a))
                }

                Controls.SpinBox {
                    id: gSpinBox

                    objectName: "gSpinBox"
                    from: 0
                    to: 255
                    value: Components.Utils.colorComponent(root.value.g)
                    groupPosition: Controls.ControlStyle.GroupPosition.Middle
                    styles: [Controls.SpinBoxStyle.small]
                    Layout.fillWidth: true
                    onValueModified: root.reportDiscreteChange(
                                         Qt.rgba(root.value.r, gSpinBox.value / 255, root.value.b, root.value.a))
                }

                Controls.SpinBox {
                    id: bSpinBox

                    objectName: "bSpinBox"
                    from: 0
                    to: 255
                    value: Components.Utils.colorComponent(root.value.b)
                    groupPosition: Controls.ControlStyle.GroupPosition.Middle
                    styles: [Controls.SpinBoxStyle.small]
                    Layout.fillWidth: true
                    onValueModified: root.reportDiscreteChange(
                                         Qt.rgba(root.value.r, root.value.g, bSpinBox.value / 255, root.value.a))
                }
            }

            Controls.SpinBox {
                id: alphaSpinBox

                objectName: "alphaSpinBox"
                from: 0
                to: 100
                value: Components.Utils.alphaPercent(root.value)
                groupPosition: Controls.ControlStyle.GroupPosition.Last
                styles: [Controls.SpinBoxStyle.small]
                Layout.preferredWidth: 100
                Layout.horizontalStretchFactor: 1
                Layout.fillWidth: true
                onValueModified: root.reportTypedColor(hexTextField.text, alphaSpinBox.value)
            }
        }
    }

    Controls.MenuSeparator {
        width: root.width
        styles: [Controls.MenuSeparatorStyle.flush]
    }

    // The entries select nothing yet.
    Controls.ComboBox {
        objectName: "paletteComboBox"
        width: root.width
        styles: [Controls.ComboBoxStyle.small]
        popupPosition: Controls.ComboBox.PopupPosition.Under
        model: ListModel {
            ListElement { name: "On this page" }
            ListElement { name: "Some palette" }
            ListElement { name: "More palette" }
        }
    }

    Grid {
        objectName: "swatchGrid"
        columns: 11
        columnSpacing: Themes.Primitives.spacing.sp075
        rowSpacing: Themes.Primitives.spacing.sp075

        Repeater {
            model: ["#FFFF0000", "#FF00FF00", "#FF0000FF", "#FFFFFFFF", "#FF000000", "#FFFFD700", "#FFFFA500",
                    "#FF800080", "#BFFF0000", "#8000FF00", "#400000FF", "#80FFFFFF", "#40000000", "#BF00FFFF",
                    "#99FF00FF", "#59FFFF00", "#CC32CD32", "#734FC3F7", "#33FF69B4", "#E6008080"]
            delegate: ColorThumbnail {
                id: swatch

                required property color modelData

                value: swatch.modelData

                TapHandler {
                    cursorShape: Qt.PointingHandCursor
                    onTapped: root.reportDiscreteChange(swatch.modelData)
                }
            }
        }
    }
}
