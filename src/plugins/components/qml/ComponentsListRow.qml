import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// One line of the components list; its inset lines the name up with the
// section header's name.
Item {
    id: root

    required property string display

    signal menuRequested(Item parentItem, point position)

    implicitHeight: row.implicitHeight + 2 * Themes.Primitives.spacing.sp050

    Rectangle {
        anchors.fill: parent
        radius: Themes.Primitives.radius.r4
        color: hover.hovered ? Themes.TokenInterface.semantics.foreground_subtle
                             : Themes.TokenInterface.transparent
    }

    HoverHandler {
        id: hover
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => root.menuRequested(root, eventPoint.position)
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: Themes.Primitives.spacing.sp050 + Themes.Primitives.size.s16
                            + Themes.Primitives.spacing.sp100
        anchors.rightMargin: Themes.Primitives.spacing.sp100
        spacing: Themes.Primitives.spacing.sp100

        Text {
            objectName: "componentIcon"
            text: Fonts.FontInterface.icons.component_16
            color: Themes.TokenInterface.semantics.text_muted
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: Themes.Primitives.size.s16
        }

        Controls.Label {
            objectName: "nameLabel"
            Layout.fillWidth: true
            styles: [Controls.LabelStyle.primary, Controls.LabelStyle.medium]
            text: Controls.ShownText.oneLine(root.display)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
        }
    }
}
