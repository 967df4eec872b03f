import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Components as Components
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Edits one paint: tabs for solid colour, gradient and image over the
// matching picker. The tab follows the model's paint type and, once the
// editor is complete, writes the type the user picks.
Editor {
    id: root

    property Components.PaintModel model: null

    spacing: Themes.Primitives.spacing.sp150

    header: Controls.TabBar {
        id: tabBar

        // Set while the editor is built, so the binding's first tab is not
        // written back into the model.
        property bool blockReflection: true

        objectName: "tabBar"
        Layout.fillWidth: true
        contentHeight: Themes.Primitives.size.s32
        onCurrentIndexChanged: {
            if (tabBar.blockReflection)
                return
            if (!root.model)
                return
            root.model.paintType = tabBar.currentIndex
        }
        Component.onCompleted: tabBar.blockReflection = false

        Repeater {
            model: ["Solid", "Gradient", "Image"]

            Controls.TabButton {
                required property int index
                required property string modelData

                objectName: "tab" + modelData
                text: modelData
                enabled: index !== 2
                widthBehavior: Controls.TabButton.WidthBehavior.Content
                minWidth: 40
                maxWidth: 200
                styles: [Controls.TabButtonStyle.underline, Controls.TabButtonStyle.small]
            }
        }
    }

    Binding {
        target: tabBar
        property: "currentIndex"
        value: root.model ? root.model.paintType : 0
        restoreMode: Binding.RestoreNone
    }

    StackLayout {
        id: stackLayout

        objectName: "stackLayout"
        width: root.width
        currentIndex: tabBar.currentIndex
        // All three heights are read on every pass, so that each one is a
        // dependency whichever page shows.
        height: {
            const heights = [colorPicker.implicitHeight, gradientPicker.implicitHeight, imagePicker.implicitHeight]
            const index = stackLayout.currentIndex
            return index >= 0 && index < heights.length ? heights[index] : 0
        }

        ColorPicker {
            id: colorPicker

            objectName: "colorPicker"
            width: stackLayout.width
            value: {
                const color = root.model ? root.model.color : undefined
                return color === null || color === undefined ? "transparent" : color
            }
            onValueModified: value => {
                if (!root.model)
                    return
                if (colorPicker.continuesPreviousChange)
                    root.model.setColorMerged(value)
                else
                    root.model.color = value
            }
        }

        GradientPicker {
            id: gradientPicker

            objectName: "gradientPicker"
            width: stackLayout.width
            gradientModel: root.model ? root.model.gradientModel : null
        }

        ImagePicker {
            id: imagePicker

            readonly property var paintImageModel: root.model ? root.model.imageModel : null

            objectName: "imagePicker"
            width: stackLayout.width
            imageModel: imagePicker.paintImageModel
            imageOpacity: {
                const opacity = imagePicker.paintImageModel ? imagePicker.paintImageModel.opacity : undefined
                return opacity === null || opacity === undefined ? 1 : opacity
            }
            imageRotation: {
                const rotation = imagePicker.paintImageModel ? imagePicker.paintImageModel.rotation : undefined
                return rotation === null || rotation === undefined ? 0 : rotation
            }
            // Every report is a plain write; the image model keeps no undo.
            onImageOpacityModified: opacity => {
                if (root.model)
                    root.model.imageModel.opacity = opacity
            }
            onImageRotationModified: rotation => {
                if (root.model)
                    root.model.imageModel.rotation = rotation
            }
        }
    }
}
