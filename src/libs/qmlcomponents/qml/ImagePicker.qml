pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Edits an image fill: upload, fill mode, flips, quarter turns and opacity.
// Fill mode and flips go straight into the image model; opacity and rotation
// are the host's, reported through the two signals.
Column {
    id: root

    property var imageModel
    property real imageOpacity: 1.0
    property int imageRotation: 0
    property bool continuesPreviousChange: false

    signal imageOpacityModified(real opacity)
    signal imageRotationModified(int rotation)

    function reportDiscreteOpacity(opacity: real) {
        root.continuesPreviousChange = false
        root.imageOpacityModified(opacity)
    }

    spacing: Themes.Primitives.spacing.sp150

    RowLayout {
        width: root.width
        spacing: Themes.Primitives.spacing.sp100

        Controls.ComboBox {
            id: typeComboBox

            objectName: "typeComboBox"
            Layout.fillWidth: true
            popupPosition: Controls.ComboBox.PopupPosition.Under
            styles: [Controls.ComboBoxStyle.small]
            model: ListModel {
                ListElement { name: "Fill" }
                ListElement { name: "Fit" }
                ListElement { name: "Crop" }
                ListElement { name: "Tile" }
            }
            // Without a model nothing is chosen, and choosing writes nothing.
            currentIndex: root.imageModel ? root.imageModel.fillMode : -1
            onActivated: index => {
                if (root.imageModel)
                    root.imageModel.fillMode = index
            }
        }

        Controls.IconButton {
            id: flipButton

            objectName: "flipButton"
            iconGlyph: Fonts.FontInterface.icons.arrows_left_right_16
            styles: [Controls.IconButtonStyle.medium]
            checked: root.imageModel ? !!(root.imageModel.mirrored || root.imageModel.mirroredVertically) : false
            onClicked: flipMenu.open()

            Controls.Menu {
                id: flipMenu

                objectName: "flipMenu"
                popupType: Controls.Popup.Window

                Controls.MenuItem {
                    objectName: "flipVerticalItem"
                    text: qsTr("Flip Vertical")
                    checkable: true
                    checked: root.imageModel ? !!root.imageModel.mirroredVertically : false
                    styles: [Controls.MenuItemStyle.small]
                    onToggled: {
                        if (root.imageModel)
                            root.imageModel.mirroredVertically = checked
                    }
                }

                Controls.MenuItem {
                    objectName: "flipHorizontalItem"
                    text: qsTr("Flip Horizontal")
                    checkable: true
                    checked: root.imageModel ? !!root.imageModel.mirrored : false
                    styles: [Controls.MenuItemStyle.small]
                    onToggled: {
                        if (root.imageModel)
                            root.imageModel.mirrored = checked
                    }
                }
            }
        }

        Controls.IconButton {
            objectName: "rotateButton"
            iconGlyph: Fonts.FontInterface.icons.rotate_16
            iconRotation: root.imageRotation
            styles: [Controls.IconButtonStyle.medium]
            onClicked: {
                root.continuesPreviousChange = false
                // Truncated remainder: -180 turns to -90, 270 to 0.
                root.imageRotationModified((root.imageRotation + 90) % 360)
            }
        }
    }

    Image {
        id: img

        visible: false
        source: "assets/checkerboard.png"
        width: 12
        height: 12
        layer.enabled: true
        layer.wrapMode: ShaderEffectSource.Repeat
    }

    Shape {
        id: checkerBoard

        readonly property string previewSource: {
            const source = root.imageModel ? root.imageModel.previewSource : undefined
            return source === null || source === undefined ? "" : source
        }

        objectName: "checkerBoard"
        width: root.width
        height: 200
        clip: true
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeWidth: -1
            fillItem: img

            PathRectangle {
                width: checkerBoard.width
                height: checkerBoard.height
                radius: Themes.Primitives.radius.r4
            }
        }

        Image {
            objectName: "previewImage"
            asynchronous: true
            anchors.fill: parent
            anchors.margins: Themes.Primitives.spacing.sp050
            fillMode: Image.PreserveAspectFit
            source: checkerBoard.previewSource
            visible: checkerBoard.previewSource !== ""
            mirror: root.imageModel ? Boolean(root.imageModel.mirrored) : false
            mirrorVertically: root.imageModel ? Boolean(root.imageModel.mirroredVertically) : false
            rotation: root.imageRotation
            opacity: root.imageOpacity
        }

        HoverHandler {
            id: checkerBoardHover
        }

        Rectangle {
            objectName: "hoverVeil"
            anchors.fill: parent
            color: Themes.TokenInterface.semantics.background_default
            opacity: 0.5
            radius: Themes.Primitives.radius.r4
            visible: checkerBoardHover.hovered
        }

        Controls.Button {
            objectName: "uploadButton"
            text: qsTr("Upload Image")
            styles: [Controls.ButtonStyle.primary, Controls.ButtonStyle.small]
            anchors.centerIn: parent
            visible: checkerBoard.previewSource === "" || checkerBoardHover.hovered
            onClicked: {
                const model = root.imageModel
                if (model && model.importImage !== null && model.importImage !== undefined)
                    model.importImage()
            }
        }
    }

    OpacitySlider {
        id: opacitySlider

        objectName: "opacitySlider"
        width: root.width
        value: Qt.rgba(0, 0, 0, root.imageOpacity)
        onValueModified: value => {
            root.continuesPreviousChange = opacitySlider.continuesPreviousChange
            root.imageOpacityModified(value.a)
        }
    }

    RowLayout {
        width: root.width
        uniformCellSizes: false
        spacing: Themes.Primitives.spacing.sp025

        Controls.TextField {
            id: nameField

            objectName: "nameField"
            readOnly: true
            text: {
                const name = root.imageModel ? root.imageModel.displayName : undefined
                return name === null || name === undefined ? "" : Controls.ShownText.oneLine(name)
            }
            groupPosition: Controls.ControlStyle.GroupPosition.First
            styles: [Controls.TextFieldStyle.small]
            Layout.fillWidth: true
            Layout.preferredWidth: 400
            Layout.horizontalStretchFactor: 4
        }

        Controls.SpinBox {
            id: alphaSpinBox

            objectName: "alphaSpinBox"
            from: 0
            to: 100
            editable: true
            value: Math.round(root.imageOpacity * 100)
            groupPosition: Controls.ControlStyle.GroupPosition.Last
            styles: [Controls.SpinBoxStyle.small]
            Layout.fillWidth: true
            Layout.preferredWidth: 100
            Layout.horizontalStretchFactor: 1
            onValueModified: root.reportDiscreteOpacity(alphaSpinBox.value / 100)
        }
    }
}
