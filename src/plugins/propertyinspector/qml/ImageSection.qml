import QtQuick
import QtQuick.Layouts
import ZizIdozivez.PropertyInspector
import ZizIdozivez.Components as Components
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// An image object's picture: the asset's name beside a thumbnail that opens
// the image editor, the opacity in percent, an eye and a remove button.
Section {
    id: root

    readonly property var imageModel: PropertyInspectorBackend.imageModel()
    property PropertyBackend opacityBackend: PropertyBackend {
        name: "opacity"
    }
    property PropertyBackend rotationBackend: PropertyBackend {
        name: "rotation"
    }
    property PropertyBackend visibleBackend: PropertyBackend {
        name: "visible"
    }
    property PropertyBackend sourceBackend: PropertyBackend {
        name: "source"
    }
    readonly property bool imageVisible: root.visibleBackend.value ?? true
    property bool opacityStepOpen: false

    // A continuing write merges only into a step an earlier write of the
    // same gesture opened; an unchanged or first value opens none.
    function writeOpacity(opacity: real, continuesPreviousChange: bool) {
        const previous = root.opacityBackend.value
        const merge = continuesPreviousChange && root.opacityStepOpen
        if (merge)
            root.opacityBackend.writeMerged(opacity)
        else
            root.opacityBackend.write(opacity)
        root.opacityStepOpen = merge || (previous !== undefined && previous !== opacity)
    }

    objectName: "imageSection"
    title: qsTr("Image")
    enabled: root.imageModel.available
    empty: root.imageModel.available && !root.imageModel.exists
    onAddClicked: root.imageModel.importImage()

    PropertyControls {
        controlsUniformCellSizes: false

        RowLayout {
            Layout.fillWidth: true
            spacing: Themes.Primitives.spacing.sp025
            uniformCellSizes: false

            Controls.TextField {
                id: nameField

                objectName: "nameField"
                text: Controls.ShownText.oneLine(root.imageModel.displayName)
                placeholderText: qsTr("No image")
                readOnly: true
                selectByMouse: false
                focusPolicy: Qt.NoFocus
                activeFocusOnPress: false
                groupPosition: Controls.ControlStyle.GroupPosition.First
                styles: [Controls.TextFieldStyle.small]
                Layout.preferredWidth: 300
                Layout.horizontalStretchFactor: 3
                Layout.fillWidth: true
                leadingItem: Item {
                    id: thumbnail

                    property bool editorReturnsAfterChoosing: false

                    anchors.fill: parent

                    Connections {
                        target: root.imageModel

                        function onChoosingFileChanged() {
                            if (root.imageModel.choosingFile)
                                thumbnail.editorReturnsAfterChoosing = popup.visible
                            else if (thumbnail.editorReturnsAfterChoosing)
                                popup.open()
                        }
                    }

                    Components.ImageThumbnail {
                        anchors.fill: parent
                        imageModel: root.imageModel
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

                        Components.ImageEditor {
                            id: imageEditor

                            objectName: "imageEditor"
                            width: parent.width
                            imageModel: root.imageModel
                            imageOpacity: root.opacityBackend.value ?? 1
                            imageRotation: root.rotationBackend.value ?? 0
                            onImageOpacityModified: opacity => root.writeOpacity(opacity,
                                                                                 imageEditor.continuesPreviousChange)
                            onImageRotationModified: rotation => root.rotationBackend.write(rotation)
                            onClosed: popup.close()
                        }
                    }
                }
            }

            Controls.SpinBox {
                id: opacitySpinBox

                readonly property regexp numberExtractionRegExp: /^\s*(\d*\.?\d*)\s*%?\s*$/

                objectName: "opacitySpinBox"
                from: 0
                to: 100
                editable: true
                // Rounded, not truncated: 0.29 is stored as 0.28999... and
                // must still show 29.
                value: Math.round((root.opacityBackend.value ?? 1) * 100) || 0
                groupPosition: Controls.ControlStyle.GroupPosition.Last
                styles: [Controls.SpinBoxStyle.small]
                Layout.preferredWidth: 100
                Layout.horizontalStretchFactor: 1
                Layout.fillWidth: true
                validator: RegularExpressionValidator {
                    regularExpression: opacitySpinBox.numberExtractionRegExp
                }
                textFromValue: (value, locale) => FieldText.percentText(value, locale)
                valueFromText: (text, locale) => FieldText.percentValue(text, locale,
                                                                        opacitySpinBox.numberExtractionRegExp,
                                                                        opacitySpinBox.value)
                onValueModified: root.writeOpacity(opacitySpinBox.value / 100, opacitySpinBox.continuesPreviousChange)
                onValueDragged: value => root.writeOpacity(value / 100, opacitySpinBox.continuesPreviousChange)
            }
        }

        Controls.IconButton {
            objectName: "imageVisibilityButton"
            iconGlyph: root.imageVisible ? Fonts.FontInterface.icons.eye_open_16
                                         : Fonts.FontInterface.icons.eye_closed_16
            styles: [Controls.IconButtonStyle.medium]
            onClicked: root.visibleBackend.write(!root.imageVisible)
        }

        trailingControl: Controls.IconButton {
            objectName: "imageRemoveButton"
            iconGlyph: Fonts.FontInterface.icons.minus_16
            styles: [Controls.IconButtonStyle.medium]
            onClicked: root.sourceBackend.reset()
        }
    }
}
