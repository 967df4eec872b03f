import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes
import VelmoraColorPalette

// The recent or favourite colours of the palette back end as eight
// swatches; a left tap selects a colour, a right tap adds it to or removes
// it from the favourites. Follows the back end's colour dialog.
Column {
    id: root

    property color selectedColor
    property color oldColor
    property real fourColumnWidth: 25
    property alias enableSingletonConnection: singletonConnection.enabled

    signal dialogColorChanged()

    function addColorToPalette(colorStr) {
        ColorPaletteBackend.addRecentColor(colorStr)
    }

    function showColorDialog(color) {
        root.oldColor = color
        ColorPaletteBackend.showDialog(color)
    }

    spacing: Themes.Primitives.spacing.sp125

    Component {
        id: colorItemDelegate

        Rectangle {
            id: colorRectangle

            required property string modelData
            required property int index

            objectName: "swatch"
            width: root.fourColumnWidth
            height: Themes.Primitives.size.s24
            color: colorRectangle.modelData !== "" ? colorRectangle.modelData : "transparent"
            border.width: Themes.Primitives.stroke.thin
            border.color: colorRectangle.modelData !== "" ? Themes.TokenInterface.semantics.stroke_subtle
                                                          : Themes.TokenInterface.semantics.stroke_muted

            Image {
                objectName: "checkerboard"
                z: -1
                anchors.fill: parent
                source: "qrc:/navigator/icon/checkers.png"
                fillMode: Image.Tile
                visible: colorRectangle.modelData !== ""
            }

            HoverHandler {
                id: colorHoverHandler
            }

            TapHandler {
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onTapped: (eventPoint, button) => {
                    if (button === Qt.LeftButton)
                        root.selectedColor = colorRectangle.color
                    if (button === Qt.RightButton && colorRectangle.modelData !== "")
                        contextMenu.popup()
                }
            }

            Controls.ToolTip {
                objectName: "toolTip"
                text: colorRectangle.modelData
                delay: 200
                visible: colorHoverHandler.hovered && colorRectangle.modelData !== ""
            }

            Controls.Menu {
                id: contextMenu

                objectName: "contextMenu"

                Controls.MenuItem {
                    objectName: "removeFavoriteItem"
                    text: qsTr("Remove from Favorites")
                    visible: colorMode.currentText === "Favorite"
                    height: visible ? implicitHeight : 0
                    onTriggered: ColorPaletteBackend.removeFavoriteColor(colorRectangle.index)
                }

                Controls.MenuItem {
                    objectName: "addFavoriteItem"
                    text: qsTr("Add to Favorites")
                    visible: colorMode.currentText !== "Favorite"
                    height: visible ? implicitHeight : 0
                    onTriggered: ColorPaletteBackend.addFavoriteColor(colorRectangle.modelData)
                }
            }
        }
    }

    Connections {
        id: singletonConnection

        target: ColorPaletteBackend

        function onCurrentColorChanged(color) {
            root.selectedColor = color
            root.dialogColorChanged()
        }

        function onColorDialogRejected() {
            root.selectedColor = root.oldColor
            root.dialogColorChanged()
        }
    }

    Controls.ComboBox {
        id: colorMode

        objectName: "colorMode"
        implicitWidth: root.width
        width: colorMode.implicitWidth
        model: ColorPaletteBackend.palettes
        currentIndex: colorMode.find(ColorPaletteBackend.currentPalette)
        onActivated: ColorPaletteBackend.currentPalette = colorMode.currentText
        // From here on the box changes only when the user picks a palette.
        Component.onCompleted: colorMode.currentIndex = colorMode.find(ColorPaletteBackend.currentPalette)
    }

    Grid {
        id: colorPaletteView

        objectName: "colorPaletteView"
        columns: 4
        spacing: Themes.Primitives.spacing.sp050

        Repeater {
            model: ColorPaletteBackend.currentPaletteColors
            delegate: colorItemDelegate
        }
    }
}
