import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.InfinityCanvas

// The tool palette over the canvas. It holds no logic: it reads the canvas
// widget's active item and calls the widget.
Rectangle {
    id: root

    required property var toolboxBackend

    readonly property int _sp100: Themes.Primitives.spacing.sp100
    readonly property int _sp050: Themes.Primitives.spacing.sp050

    // The option of the canvas's active item, or the one checked in the menu.
    function optionForActiveItem(options, selectedOption) {
        for (let i = 0; i < options.length; ++i) {
            if (options[i].type === root.toolboxBackend.activeFloatingToolboxItem)
                return options[i]
        }
        return selectedOption
    }

    color: Themes.TokenInterface.semantics.background_default
    radius: Themes.Primitives.radius.r12
    border.width: Themes.Primitives.stroke.thin
    border.color: Themes.TokenInterface.semantics.stroke_subtle
    width: column.implicitWidth + 2 * root._sp100
    height: column.implicitHeight + 2 * root._sp100

    component ToolboxButton: Row {
        id: row

        signal buttonClicked()
        signal notchClicked()

        property alias iconGlyph: button.iconGlyph
        property alias buttonChecked: button.checked
        property alias notchChecked: notch.checked
        property alias notchVisible: notch.visible

        spacing: Themes.Primitives.stroke.s1

        Controls.IconButton {
            id: button

            styles: [Controls.IconButtonStyle.toolbarHighlighted, Controls.IconButtonStyle.medium]
            onClicked: row.buttonClicked()
        }

        T.AbstractButton {
            id: notch

            checkable: false
            visible: false
            implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                    implicitContentWidth + leftPadding + rightPadding)
            implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                     implicitContentHeight + topPadding + bottomPadding)
            onClicked: row.notchClicked()

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }

            background: Rectangle {
                implicitWidth: root._sp100
                implicitHeight: Themes.Primitives.size.s16 + 2 * root._sp050
                radius: Themes.Primitives.radius.r4
                color: {
                    if (!notch.enabled)
                        return "transparent"
                    if (notch.pressed || notch.checked)
                        return Themes.TokenInterface.semantics.foreground_elevated_muted
                    if (notch.hovered)
                        return Themes.TokenInterface.semantics.foreground_subtle
                    return "transparent"
                }
            }

            contentItem: Item {
                Shape {
                    width: 4
                    height: 7
                    anchors.centerIn: parent

                    ShapePath {
                        startX: 0
                        startY: 0
                        strokeColor: Themes.TokenInterface.semantics.text_default
                        strokeWidth: Themes.Primitives.stroke.thin
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        joinStyle: ShapePath.RoundJoin

                        PathLine { x: 3.5; y: 3.5 }
                        PathLine { x: 0; y: 7 }
                    }
                }
            }
        }
    }

    Column {
        id: column

        anchors.fill: parent
        anchors.margins: root._sp100
        spacing: root._sp100

        ToolboxButton {
            id: selectionModeButton

            objectName: "selectionModeButton"

            readonly property var options: [
                { type: FloatingToolboxItemType.Pointer, icon: Fonts.FontInterface.icons.pointer_16,
                  text: qsTranslate("FloatingToolbox", "Move") },
                { type: FloatingToolboxItemType.Pan, icon: Fonts.FontInterface.icons.hand_tool_16,
                  text: qsTranslate("FloatingToolbox", "Hand") }
            ]
            readonly property var activeOption: root.optionForActiveItem(
                options, selectionGroup.checkedButton ? selectionGroup.checkedButton.modelData : options[0])
            readonly property int itemType: activeOption.type
            property Controls.Menu menu: Controls.Menu {
                parent: selectionModeButton
                popupType: Controls.Popup.Window

                Repeater {
                    model: selectionModeButton.options

                    Controls.MenuItem {
                        required property int index
                        required property var modelData

                        text: modelData.text
                        leadingIconGlyph: modelData.icon
                        checkable: true
                        checked: index === 0
                        styles: [Controls.MenuItemStyle.small]
                        ButtonGroup.group: selectionGroup
                    }
                }
            }

            iconGlyph: activeOption.icon
            buttonChecked: root.toolboxBackend.activeFloatingToolboxItem === itemType
            notchVisible: true
            notchChecked: menu.visible
            onButtonClicked: root.toolboxBackend.selectFloatingToolboxItem(itemType)
            onNotchClicked: menu.popup(root.width, -root._sp100)

            ButtonGroup {
                id: selectionGroup

                onClicked: button => root.toolboxBackend.selectFloatingToolboxItem(button.modelData.type)
            }
        }

        ToolboxButton {
            objectName: "frameModeButton"

            iconGlyph: Fonts.FontInterface.icons.frame_16
            buttonChecked: root.toolboxBackend.activeFloatingToolboxItem === FloatingToolboxItemType.Frame
            onButtonClicked: root.toolboxBackend.selectFloatingToolboxItem(FloatingToolboxItemType.Frame)
        }

        ToolboxButton {
            id: shapeModeButton

            objectName: "shapeModeButton"

            readonly property var options: [
                { type: FloatingToolboxItemType.Rectangle, icon: Fonts.FontInterface.icons.rectangle_16,
                  text: qsTranslate("FloatingToolbox", "Rectangle") },
                { type: FloatingToolboxItemType.Ellipse, icon: Fonts.FontInterface.icons.ellipse_16,
                  text: qsTranslate("FloatingToolbox", "Ellipse") },
                { type: FloatingToolboxItemType.Polygon, icon: Fonts.FontInterface.icons.polygon_16,
                  text: qsTranslate("FloatingToolbox", "Polygon") },
                { type: FloatingToolboxItemType.Star, icon: Fonts.FontInterface.icons.star_16,
                  text: qsTranslate("FloatingToolbox", "Star") }
            ]
            readonly property var chosenOption: shapeGroup.checkedButton ? shapeGroup.checkedButton.modelData : options[0]
            readonly property int itemType: chosenOption.type
            property Controls.Menu menu: Controls.Menu {
                parent: shapeModeButton
                popupType: Controls.Popup.Window

                Repeater {
                    model: shapeModeButton.options

                    Controls.MenuItem {
                        required property int index
                        required property var modelData

                        text: modelData.text
                        leadingIconGlyph: modelData.icon
                        checkable: true
                        checked: index === 0
                        styles: [Controls.MenuItemStyle.small]
                        ButtonGroup.group: shapeGroup
                    }
                }
            }

            iconGlyph: chosenOption.icon
            buttonChecked: root.toolboxBackend.activeFloatingToolboxItem === itemType
            notchVisible: true
            notchChecked: menu.visible
            onButtonClicked: root.toolboxBackend.selectFloatingToolboxItem(itemType)
            onNotchClicked: menu.popup(root.width, -root._sp100)

            ButtonGroup {
                id: shapeGroup

                onClicked: button => root.toolboxBackend.selectFloatingToolboxItem(button.modelData.type)
            }
        }

        ToolboxButton {
            objectName: "textModeButton"

            iconGlyph: Fonts.FontInterface.icons.text_24
            buttonChecked: root.toolboxBackend.activeFloatingToolboxItem === FloatingToolboxItemType.Text
            onButtonClicked: root.toolboxBackend.selectFloatingToolboxItem(FloatingToolboxItemType.Text)
        }

        ToolboxButton {
            objectName: "imageModeButton"

            iconGlyph: Fonts.FontInterface.icons.background_outline_16
            buttonChecked: root.toolboxBackend.activeFloatingToolboxItem === FloatingToolboxItemType.Image
            onButtonClicked: root.toolboxBackend.chooseImageToPlace()
        }
    }
}
