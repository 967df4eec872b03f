import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// One cell of the components grid: preview above the name, a menu button
// while hovered. The owner sizes it and opens the menu it asks for.
Rectangle {
    id: root

    required property string display
    required property string previewSource
    required property real previewMaxWidth
    readonly property bool highlighted: hover.hovered

    signal menuRequested(Item parentItem, point position)

    radius: Themes.Primitives.radius.r4
    color: root.highlighted ? Themes.TokenInterface.semantics.foreground_subtle
                            : Themes.TokenInterface.semantics.background_muted
    border.width: root.highlighted ? Themes.Primitives.stroke.s1 : 0
    border.color: Themes.TokenInterface.semantics.stroke_subtle

    HoverHandler {
        id: hover
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => root.menuRequested(root, eventPoint.position)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Themes.Primitives.spacing.sp050
        spacing: Themes.Primitives.spacing.sp025

        Rectangle {
            id: previewArea

            objectName: "previewArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: Themes.Primitives.radius.r4
            color: Themes.TokenInterface.semantics.base_inverted
            clip: true

            Image {
                objectName: "preview"
                anchors.fill: parent
                anchors.margins: Themes.Primitives.spacing.sp100
                source: root.previewSource
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                // The widest card's room, so resizing the panel asks for no new width.
                sourceSize.width: Math.trunc(root.previewMaxWidth - 2 * Themes.Primitives.spacing.sp050
                                             - 2 * Themes.Primitives.spacing.sp100) || 0
                sourceSize.height: Math.trunc(previewArea.height) || 0
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            Controls.Label {
                objectName: "nameLabel"
                Layout.fillWidth: true
                Layout.margins: Themes.Primitives.spacing.sp050
                styles: [Controls.LabelStyle.primary, Controls.LabelStyle.small]
                text: Controls.ShownText.oneLine(root.display)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }

            Controls.IconButton {
                id: menuButton

                objectName: "menuButton"
                styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.small]
                iconGlyph: Fonts.FontInterface.icons.menu_dots_vertical_16
                visible: root.highlighted
                onClicked: root.menuRequested(menuButton, Qt.point(0, menuButton.height))
            }
        }
    }
}
