import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Components as Components
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.PropertyInspector
import ZizIdozivez.Themes as Themes

// The fill of a shape through the inspector's paint model: a swatch that
// opens the paint editor, the colour's digits or the paint's name, the
// alpha in percent, an eye and a remove button.
Section {
    id: root

    required property string colorPropertyName
    required property string gradientPropertyName
    readonly property var paintModel: PropertyInspectorBackend.paintModel(root.colorPropertyName,
                                                                           root.gradientPropertyName)
    readonly property int paintType: root.paintModel ? root.paintModel.paintType : Components.PaintModel.Solid
    readonly property color paintColor: root.paintModel ? root.paintModel.color : "transparent"
    readonly property bool paintVisible: root.paintType === Components.PaintModel.Gradient
                                         ? root.paintModel.gradientModel.stopsVisible
                                         : Components.Utils.alphaPercent(root.paintColor) > 0
    property PropertyBackend colorBackend: PropertyBackend {
        name: root.colorPropertyName
    }
    property PropertyBackend gradientBackend: PropertyBackend {
        name: root.gradientPropertyName
    }
    property PropertyBackend fillItemBackend: PropertyBackend {
        name: "fillItem"
    }

    // The open editor's hold on the shared paint model; a section that goes
    // while its editor is open (its object deleted, the panel replaced)
    // ends it too, or the model would wait for a release that never comes.
    property bool holdsPaintModel: false

    function releasePaintModel() {
        if (!root.holdsPaintModel)
            return
        root.holdsPaintModel = false
        if (root.paintModel)
            root.paintModel.release()
    }

    Component.onDestruction: root.releasePaintModel()

    function writeColor(hexText: string, alphaPercent: int, continuesPreviousChange: bool) {
        const color = FieldText.parsedColor(Components.Utils.buildColor(hexText, alphaPercent))
        if (color === null || !root.paintModel)
            return
        if (continuesPreviousChange)
            root.paintModel.setColorMerged(color)
        else
            root.paintModel.color = color
    }

    function togglePaintVisible() {
        if (root.paintType === Components.PaintModel.Gradient) {
            root.paintModel.gradientModel.stopsVisible = !root.paintVisible
            return
        }
        root.writeColor(Components.Utils.formatColor(root.paintColor), root.paintVisible ? 0 : 100, false)
    }

    function removePaint() {
        const sets = [{ property: root.colorBackend.propertyId, value: Qt.color("transparent") },
                      { property: root.gradientBackend.propertyId, value: null }]
        if (root.fillItemBackend.available)
            sets.push({ property: root.fillItemBackend.propertyId, value: null })
        PropertyInspectorBackend.set(qsTr("Remove fill"), sets)
    }

    objectName: "paintSection"
    title: qsTr("Fill")
    enabled: root.paintModel ? root.paintModel.available : false
    empty: root.paintModel !== null && root.paintModel.available
           && root.paintType === Components.PaintModel.Solid
           && Qt.colorEqual(root.paintColor, "transparent")
           && !root.fillItemBackend.exists
    onAddClicked: {
        PropertyInspectorBackend.set(qsTr("Add fill"),
                                     [{ property: root.colorBackend.propertyId, value: Qt.color("white") }])
        Qt.callLater(() => popup.open())
    }

    PropertyControls {
        controlsUniformCellSizes: false

        RowLayout {
            Layout.fillWidth: true
            uniformCellSizes: false
            spacing: Themes.Primitives.spacing.sp025

            Controls.TextField {
                id: paintTextField

                readonly property bool solid: root.paintType === Components.PaintModel.Solid

                function paintText() {
                    if (root.paintType === Components.PaintModel.Gradient)
                        return paintTextField.gradientTypeName(root.paintModel.gradientModel.gradientType)
                    if (root.paintType === Components.PaintModel.Image)
                        return qsTr("Image")
                    return Components.Utils.formatColor(root.paintColor)
                }

                function gradientTypeName(gradientType) {
                    if (gradientType === Components.QGradient.RadialGradient)
                        return qsTr("Radial Gradient")
                    if (gradientType === Components.QGradient.ConicalGradient)
                        return qsTr("Conical Gradient")
                    return qsTr("Linear Gradient")
                }

                objectName: "paintTextField"
                Layout.preferredWidth: 300
                Layout.horizontalStretchFactor: 3
                Layout.fillWidth: true
                groupPosition: Controls.ControlStyle.GroupPosition.First
                styles: [Controls.TextFieldStyle.small]
                text: paintTextField.paintText()
                readOnly: !paintTextField.solid
                selectByMouse: paintTextField.solid
                activeFocusOnPress: paintTextField.solid
                focusPolicy: paintTextField.solid ? Qt.StrongFocus : Qt.NoFocus
                onEditingFinished: {
                    if (!paintTextField.solid)
                        return
                    // Passing through the field is no edit; nor is the same
                    // text in another case (it would move the alpha a step).
                    if (!FieldText.sameDigits(paintTextField.text, root.paintColor))
                        root.writeColor(paintTextField.text, alphaSpinBox.value, false)
                    // Text that named no colour wrote nothing; left shown, its
                    // digits would also be what an alpha change writes.
                    paintTextField.text = Qt.binding(paintTextField.paintText)
                }
                leadingItem: Item {
                    anchors.fill: parent

                    StackLayout {
                        anchors.fill: parent
                        currentIndex: root.paintType

                        Components.ColorThumbnail {
                            value: root.paintColor
                        }

                        Components.GradientThumbnail {
                            gradientModel: root.paintModel ? root.paintModel.gradientModel : null
                        }

                        Components.ImageThumbnail {
                            imageModel: root.paintModel ? root.paintModel.imageModel : null
                        }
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
                        popupType: Controls.Popup.Window
                        x: -280
                        width: 260
                        horizontalPadding: Themes.Primitives.spacing.sp150
                        verticalPadding: Themes.Primitives.spacing.sp150
                        onOpened: popup.focus = true
                        // While open, the editor stays on the object it was
                        // opened for; it closes when the selection leaves it,
                        // later, since a close commits a typed colour and the
                        // model takes no writes while it reports a change.
                        onAboutToShow: {
                            if (root.paintModel) {
                                root.paintModel.hold()
                                root.holdsPaintModel = true
                            }
                        }
                        onClosed: releaseLater.restart()

                        // Later, as said above. Timers go with the section, so
                        // nothing left for later reaches a section whose
                        // object was undone away and whose tree has gone; a
                        // deferred call would still run against it.
                        Timer {
                            id: releaseLater

                            interval: 0
                            onTriggered: {
                                if (!popup.visible)
                                    root.releasePaintModel()
                            }
                        }

                        Timer {
                            id: closeLater

                            interval: 0
                            onTriggered: popup.close()
                        }

                        Connections {
                            target: root.paintModel

                            function onHeldObjectLeft() {
                                closeLater.restart()
                            }
                        }

                        Components.PaintEditor {
                            objectName: "paintEditor"
                            width: parent.width
                            model: root.paintModel
                            onClosed: popup.close()
                        }
                    }
                }
            }

            Controls.SpinBox {
                id: alphaSpinBox

                readonly property regexp numberExtractionRegExp: /^\s*(\d*\.?\d*)\s*%?\s*$/

                objectName: "alphaSpinBox"
                Layout.preferredWidth: 100
                Layout.horizontalStretchFactor: 1
                Layout.fillWidth: true
                from: 0
                to: 100
                editable: true
                value: Components.Utils.alphaPercent(root.paintColor)
                enabled: root.paintType === Components.PaintModel.Solid
                groupPosition: Controls.ControlStyle.GroupPosition.Last
                styles: [Controls.SpinBoxStyle.small]
                validator: RegularExpressionValidator {
                    regularExpression: alphaSpinBox.numberExtractionRegExp
                }
                textFromValue: (value, locale) => FieldText.percentText(value, locale)
                valueFromText: (text, locale) => FieldText.percentValue(text, locale,
                                                                        alphaSpinBox.numberExtractionRegExp,
                                                                        alphaSpinBox.value)
                onValueModified: root.writeColor(paintTextField.text, alphaSpinBox.value,
                                                 alphaSpinBox.continuesPreviousChange)
                onValueDragged: value => root.writeColor(paintTextField.text, value,
                                                         alphaSpinBox.continuesPreviousChange)
            }
        }

        Controls.IconButton {
            objectName: "paintVisibilityButton"
            iconGlyph: root.paintVisible ? Fonts.FontInterface.icons.eye_open_16
                                         : Fonts.FontInterface.icons.eye_closed_16
            styles: [Controls.IconButtonStyle.medium]
            enabled: root.paintType !== Components.PaintModel.Image
            onClicked: root.togglePaintVisible()
        }

        trailingControl: Controls.IconButton {
            objectName: "paintRemoveButton"
            iconGlyph: Fonts.FontInterface.icons.minus_16
            styles: [Controls.IconButtonStyle.medium]
            onClicked: root.removePaint()
        }
    }
}
