import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// The frame of the pop-up editors: a header row with the close button at its
// right end over a separator, the editor's own content below.
Column {
    id: root

    property alias header: row.children
    property alias closeButtonVisible: closeButton.visible

    signal closed()
    signal accepted()
    signal rejected()

    spacing: Themes.Primitives.spacing.sp150

    Item {
        width: root.width
        height: row.implicitHeight

        Controls.MenuSeparator {
            width: parent.width
            anchors.bottom: parent.bottom
            styles: [Controls.MenuSeparatorStyle.flush]
        }

        RowLayout {
            id: row

            width: parent.width
            spacing: Themes.Primitives.spacing.sp050
            layoutDirection: Qt.RightToLeft

            Controls.IconButton {
                id: closeButton

                objectName: "closeButton"
                iconGlyph: Fonts.FontInterface.icons.close_large_16
                styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium]
                onClicked: root.closed()
            }
        }
    }
}
