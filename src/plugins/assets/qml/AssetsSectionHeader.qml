import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

Item {
    id: root

    property int count: 0
    property bool expanded: true
    property alias text: nameLabel.text

    implicitHeight: row.implicitHeight + Themes.Primitives.spacing.sp050 * 2

    Rectangle {
        anchors.fill: parent
        radius: Themes.Primitives.radius.r4
        color: hover.hovered ? Themes.TokenInterface.semantics.foreground_subtle
                             : Themes.TokenInterface.transparent
    }

    HoverHandler { id: hover }

    TapHandler {
        onTapped: root.expanded = !root.expanded
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Themes.Primitives.spacing.sp050
        anchors.rightMargin: Themes.Primitives.spacing.sp100
        spacing: Themes.Primitives.spacing.sp100

        Text {
            objectName: "chevron"
            text: Fonts.FontInterface.icons.arrowHead_down_16
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: Themes.Primitives.size.s16
            color: Themes.TokenInterface.semantics.text_muted
            rotation: root.expanded ? 0 : -90
        }

        Controls.Label {
            id: nameLabel
            textFormat: Text.PlainText
            styles: [Controls.LabelStyle.primary, Controls.LabelStyle.medium]
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        Controls.Label {
            objectName: "countLabel"
            text: root.count.toString()
            styles: [Controls.LabelStyle.muted, Controls.LabelStyle.caption]
        }
    }
}
