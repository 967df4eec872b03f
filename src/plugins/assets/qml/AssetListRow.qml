import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

Item {
    id: root

    required property var assetId
    required property string display
    required property string assetType
    property real editorRightInset: 0
    property bool menuActive: false

    implicitHeight: row.implicitHeight + Themes.Primitives.spacing.sp050 * 2

    Rectangle {
        objectName: "rowBackground"
        anchors.fill: parent
        radius: Themes.Primitives.radius.r4
        color: hover.hovered || root.menuActive ? Themes.TokenInterface.semantics.foreground_subtle
                                                : Themes.TokenInterface.transparent
    }

    HoverHandler { id: hover }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Themes.Primitives.spacing.sp050 + Themes.Primitives.size.s16
                            + Themes.Primitives.spacing.sp100
        anchors.rightMargin: Themes.Primitives.spacing.sp100 + (nameField.editing ? root.editorRightInset : 0)
        spacing: Themes.Primitives.spacing.sp100

        Text {
            objectName: "rowGlyph"
            text: Fonts.FontInterface.icons.image_16
            color: Themes.TokenInterface.semantics.text_muted
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: Themes.Primitives.size.s16
        }

        AssetNameField {
            id: nameField
            assetId: root.assetId
            display: root.display
            labelSize: Controls.LabelStyle.medium
            Layout.fillWidth: nameField.editing
        }

        Controls.Label {
            objectName: "typeLabel"
            styles: [Controls.LabelStyle.muted, Controls.LabelStyle.caption]
            text: root.assetType
            visible: !nameField.editing
        }

        Item {
            Layout.fillWidth: true
            visible: !nameField.editing
        }
    }
}
