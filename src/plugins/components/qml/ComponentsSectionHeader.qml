import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// A section's title line; a left tap folds or unfolds the section. The
// state lives only here.
Item {
    id: root

    property bool expanded: true
    property alias text: nameLabel.text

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
        onTapped: root.expanded = !root.expanded
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: Themes.Primitives.spacing.sp050
        anchors.rightMargin: Themes.Primitives.spacing.sp050
        spacing: Themes.Primitives.spacing.sp100

        Text {
            objectName: "arrow"
            text: Fonts.FontInterface.icons.arrowHead_down_16
            color: Themes.TokenInterface.semantics.text_muted
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: Themes.Primitives.size.s16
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
    }
}
