import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Components as Components
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.ModelIntegration
import ZizIdozivez.PropertyInspector
import ZizIdozivez.Themes as Themes

// The stroke of shapes (colour and width) or the outline of a text (style
// and colour): a colour row and, for shapes, border mode, width and the
// stroke settings. Colour and width that change together are one step.
Section {
    id: root

    required property string propertyName
    property bool strokeSettingsAvailable: true
    property var borderModeModel: []
    property string borderModePropertyName: "borderMode"
    readonly property bool colorVisible: Components.Utils.alphaPercent(hexTextField.value) > 0
    property PropertyBackend styleBackend: PropertyBackend {
        name: "style"
    }
    readonly property bool isText: root.styleBackend.available

    function setShapeStroke(color: color, width: real, description: string) {
        const sets = [{ property: hexTextField.propertyBackend.propertyId, value: color }]
        if (strokeWidthSpinBox.propertyBackend.available)
            sets.push({ property: strokeWidthSpinBox.propertyBackend.propertyId, value: width })
        PropertyInspectorBackend.set(description, sets)
    }

    function removeStroke() {
        if (root.isText)
            root.styleBackend.writeEnumerator(QmlEnumerations.Enumerator.TextNormal)
        else
            root.setShapeStroke(Qt.color("transparent"), 0, qsTr("Remove stroke"))
    }

    objectName: "strokeSection"
    title: qsTr("Stroke")
    empty: root.isText ? root.styleBackend.enumerator === QmlEnumerations.Enumerator.TextNormal
                       : hexTextField.propertyBackend.available && Qt.colorEqual(hexTextField.value, "transparent")
    onAddClicked: {
        if (root.isText)
            root.styleBackend.writeEnumerator(QmlEnumerations.Enumerator.TextOutline)
        else
            root.setShapeStroke(Qt.color("black"), 1, qsTr("Add stroke"))
        Qt.callLater(() => popup.open())
    }

    PropertyControls {
        controlsUniformCellSizes: false

        RowLayout {
            uniformCellSizes: false
            spacing: Themes.Primitives.spacing.sp025
            Layout.fillWidth: true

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
                        popupType: Controls.Popup.Window
                        horizontalPadding: Themes.Primitives.spacing.sp150
                        verticalPadding: Themes.Primitives.spacing.sp150
                        onOpened: popup.focus = true

                        Components.ColorEditor {
                            id: colorEditor

                            objectName: "colorEditor"
                            width: parent.width
                            color: hexTextField.value
                            onColorModified: color => {
                                if (colorEditor.continuesPreviousChange)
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
            objectName: "strokeVisibilityButton"
            iconGlyph: root.colorVisible ? Fonts.FontInterface.icons.eye_open_16
                                         : Fonts.FontInterface.icons.eye_closed_16
            styles: [Controls.IconButtonStyle.medium]
            onClicked: alphaSpinBox.writeAlpha(root.colorVisible ? 0 : 100, false)
        }

        trailingControl: Controls.IconButton {
            objectName: "strokeRemoveButton"
            iconGlyph: Fonts.FontInterface.icons.minus_16
            styles: [Controls.IconButtonStyle.medium]
            onClicked: root.removeStroke()
        }
    }

    PropertyBlock {
        visible: root.strokeSettingsAvailable

        PropertyLabel {
            Controls.Label {
                text: qsTr("Position")
                horizontalAlignment: Text.AlignLeft
                visible: borderModeComboBox.visible
                Layout.fillWidth: true
            }

            Controls.Label {
                text: qsTr("Width")
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }
        }

        PropertyControls {
            Controls.ComboBox {
                id: borderModeComboBox

                property PropertyBackend propertyBackend: PropertyBackend {
                    name: root.borderModePropertyName
                }

                objectName: "borderModeComboBox"
                visible: borderModeComboBox.propertyBackend.available && root.borderModeModel.length > 0
                popupPosition: Controls.ComboBox.PopupPosition.Under
                styles: [Controls.ComboBoxStyle.small]
                model: root.borderModeModel
                textRole: "text"
                valueRole: "value"
                Layout.fillWidth: true
                currentIndex: {
                    const enumerator = borderModeComboBox.propertyBackend.enumerator
                    const model = root.borderModeModel
                    for (let i = 0; i < model.length; ++i) {
                        if (model[i].value === enumerator)
                            return i
                    }
                    return -1
                }
                onActivated: borderModeComboBox.propertyBackend.writeEnumerator(borderModeComboBox.currentValue)
                delegate: Controls.MenuItem {
                    required property var model
                    required property int index

                    width: ListView.view ? ListView.view.width : 0
                    text: model[borderModeComboBox.textRole]
                    highlighted: borderModeComboBox.highlightedIndex === index
                    hoverEnabled: borderModeComboBox.hoverEnabled ?? true
                    checkable: true
                    checked: borderModeComboBox.currentIndex === index
                    styles: [Controls.MenuItemStyle.small]
                }
            }

            Controls.SpinBox {
                id: strokeWidthSpinBox

                property PropertyBackend propertyBackend: PropertyBackend {
                    name: "strokeWidth"
                }

                objectName: "strokeWidthSpinBox"
                from: 0
                to: 100
                value: strokeWidthSpinBox.propertyBackend.value ?? 0
                styles: [Controls.SpinBoxStyle.small]
                Layout.fillWidth: true
                leadingItem: Controls.Icon {
                    text: Fonts.FontInterface.icons.width_16
                }
                onValueModified: strokeWidthSpinBox.propertyBackend.write(strokeWidthSpinBox.value)
                onValueDragged: value => {
                    if (strokeWidthSpinBox.continuesPreviousChange)
                        strokeWidthSpinBox.propertyBackend.writeMerged(value)
                    else
                        strokeWidthSpinBox.propertyBackend.write(value)
                }
            }

            trailingControl: Controls.IconButton {
                objectName: "strokeSettingsButton"
                iconGlyph: Fonts.FontInterface.icons.custom_settings_16
                styles: [Controls.IconButtonStyle.medium]
                onClicked: strokeSettingsPopup.open()

                Controls.Popup {
                    id: strokeSettingsPopup

                    objectName: "strokeSettingsPopup"
                    width: 260
                    popupType: Controls.Popup.Window
                    horizontalPadding: Themes.Primitives.spacing.sp150
                    verticalPadding: Themes.Primitives.spacing.sp150
                    onOpened: strokeSettingsPopup.focus = true

                    StrokeSettings {
                        width: parent.width
                        onClosed: strokeSettingsPopup.close()
                    }
                }
            }
        }
    }
}
