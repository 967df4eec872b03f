import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

Rectangle {
    id: root

    required property var assetId
    required property string display
    required property string assetType
    required property string previewSource
    required property real previewMaxWidth
    property bool menuActive: false
    readonly property bool highlighted: hover.hovered || root.menuActive

    signal menuRequested(Item parentItem, point position)

    function wholePixels(value) {
        return Number.isFinite(value) ? Math.max(0, Math.trunc(value)) : 0
    }

    radius: Themes.Primitives.radius.r4
    color: root.highlighted ? Themes.TokenInterface.semantics.foreground_subtle
                            : Themes.TokenInterface.semantics.background_muted

    HoverHandler { id: hover }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Themes.Primitives.spacing.sp050
        spacing: 0

        Item {
            id: previewArea
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            Image {
                objectName: "preview"
                anchors.fill: parent
                asynchronous: true
                fillMode: Image.PreserveAspectFit
                source: root.previewSource
                sourceSize.width: root.wholePixels(root.previewMaxWidth - Themes.Primitives.spacing.sp050 * 2)
                sourceSize.height: root.wholePixels(previewArea.height)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            AssetNameField {
                id: nameField
                assetId: root.assetId
                display: root.display
                labelSize: Controls.LabelStyle.small
                Layout.fillWidth: true
                Layout.margins: Themes.Primitives.spacing.sp050
            }

            Controls.IconButton {
                id: menuButton
                objectName: "menuButton"
                styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.small]
                iconGlyph: Fonts.FontInterface.icons.menu_dots_vertical_16
                visible: root.highlighted && !nameField.editing
                onClicked: root.menuRequested(menuButton, Qt.point(0, menuButton.height))
            }
        }
    }

    Rectangle {
        objectName: "typeBadge"
        x: Themes.Primitives.spacing.sp075
        y: Themes.Primitives.spacing.sp075
        radius: Themes.Primitives.radius.r4
        color: Themes.TokenInterface.semantics.background_subtle
        width: badge.implicitWidth + Themes.Primitives.spacing.sp050 * 2
        height: badge.implicitHeight + Themes.Primitives.spacing.sp050 * 2

        Controls.Label {
            id: badge
            styles: [Controls.LabelStyle.primary, Controls.LabelStyle.small]
            text: root.assetType
            anchors.centerIn: parent
        }
    }
}
