import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Components as Components
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.PropertyInspector
import ZizIdozivez.Themes as Themes

// One solid colour property: swatch, hexadecimal digits, alpha in percent,
// an eye that hides or shows the colour and a remove button. Every write
// goes through the one back end of the property.
Section {
    id: root

    required property string propertyName
    readonly property bool colorVisible: Components.Utils.alphaPercent(hexTextField.value) > 0

    objectName: "fillSection"
    title: qsTr("Fill")
    empty: hexTextField.propertyBackend.available && Qt.colorEqual(hexTextField.value, "transparent")
    onAddClicked: {
        hexTextField.propertyBackend.write(Qt.color("white"))
        Qt.callLater(() => popup.open())
    }

    PropertyControls {
        controlsUniformCellSizes: false

        RowLayout {
            Layout.fillWidth: true
            spacing: Themes.Primitives.spacing.sp025
            uniformCellSizes: false

            Controls.TextField {
                id: hexTextField

                property color value: {
                    const backend = hexTextField.propertyBackend
                    const stored = backend.available ? backend.value : undefined
                    return stored === null || stored === undefined ? "transparent" : stored
                }
                property PropertyBackend propertyBackend: PropertyBackend {
                    name: root.propertyName
                }

                objectName: "hexTextField"
                text: Components.Utils.formatColor(hexTextField.value)
                groupPosition: Controls.ControlStyle.GroupPosition.First
                styles: [Controls.TextFieldStyle.small]
                Layout.preferredWidth: 300
                Layout.horizontalStretchFactor: 3
                Layout.fillWidth: true
                onEditingFinished: {
                    // Passing through the field is no edit: with several
                    // objects selected it would copy this colour onto all.
                    if (!FieldText.sameDigits(hexTextField.text, hexTextField.value)) {
                        const color = FieldText.parsedColor(Components.Utils.buildColor(hexTextField.text,
                                                                                         alphaSpinBox.value))
                        if (color !== null)
                            hexTextField.propertyBackend.write(color)
                    }
                    // Text that named no colour wrote nothing; left shown, its
                    // digits would also be what an alpha change writes.
                    hexTextField.text = Qt.binding(() => Components.Utils.formatColor(hexTextField.value))
                }
                leadingItem: Item {
                    anchors.fill: parent

                    Components.ColorThumbnail {
                        anchors.fill: parent
                        value: hexTextField.value
                    }

                    MouseArea {
                        objectName: "thumbnailMouseArea"
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: popup.open()
                    }

                    Controls.Popup {
                        id: popup

                        objectName: "popup"
                        x: -280
                        width: 260
                        horizontalPadding: Themes.Primitives.spacing.sp150
                        verticalPadding: Themes.Primitives.spacing.sp150
                        popupType: Controls.Popup.Window
                        onOpened: popup.focus = true

                        Components.ColorEditor {
                            id: fillColorEditor

                            objectName: "fillColorEditor"
                            width: parent.width
                            color: hexTextField.value
                            onColorModified: color => {
                                if (fillColorEditor.continuesPreviousChange)
                                    hexTextField.propertyBackend.writeMerged(color)
                                else
                                    hexTextField.propertyBackend.write(color)
                            }
                            onClosed: popup.close()
                        }
                    }
                }
            }

            Controls.SpinBox {
                id: alphaSpinBox

                readonly property regexp numberExtractionRegExp: /^\s*(\d*\.?\d*)\s*%?\s*$/

                function writeAlpha(alphaPercent: int, continuesPreviousChange: bool) {
                    const color = FieldText.parsedColor(Components.Utils.buildColor(hexTextField.text, alphaPercent))
                    if (color === null)
                        return
                    if (continuesPreviousChange)
                        hexTextField.propertyBackend.writeMerged(color)
                    else
                        hexTextField.propertyBackend.write(color)
                }

                objectName: "alphaSpinBox"
                from: 0
                to: 100
                editable: true
                value: Components.Utils.alphaPercent(hexTextField.value)
                groupPosition: Controls.ControlStyle.GroupPosition.Last
                styles: [Controls.SpinBoxStyle.small]
                Layout.preferredWidth: 100
                Layout.horizontalStretchFactor: 1
                Layout.fillWidth: true
                validator: RegularExpressionValidator {
                    regularExpression: alphaSpinBox.numberExtractionRegExp
                }
                textFromValue: (value, locale) => FieldText.percentText(value, locale)
                valueFromText: (text, locale) => FieldText.percentValue(text, locale,
                                                                        alphaSpinBox.numberExtractionRegExp,
                                                                        alphaSpinBox.value)
                onValueModified: alphaSpinBox.writeAlpha(alphaSpinBox.value, alphaSpinBox.continuesPreviousChange)
                onValueDragged: value => alphaSpinBox.writeAlpha(value, alphaSpinBox.continuesPreviousChange)
            }
        }

        Controls.IconButton {
            objectName: "fillVisibilityButton"
            iconGlyph: root.colorVisible ? Fonts.FontInterface.icons.eye_open_16
                                         : Fonts.FontInterface.icons.eye_closed_16
            styles: [Controls.IconButtonStyle.medium]
            onClicked: alphaSpinBox.writeAlpha(root.colorVisible ? 0 : 100, false)
        }

        trailingControl: Controls.IconButton {
            objectName: "fillRemoveButton"
            iconGlyph: Fonts.FontInterface.icons.minus_16
            styles: [Controls.IconButtonStyle.medium]
            onClicked: hexTextField.propertyBackend.write(Qt.color("transparent"))
        }
    }
}
