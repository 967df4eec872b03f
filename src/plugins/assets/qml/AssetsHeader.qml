import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.Assets

Item {
    implicitHeight: row.implicitHeight + Themes.Primitives.spacing.sp050 * 2

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: Themes.Primitives.spacing.sp050

        Controls.Label {
            objectName: "assetsTitle"
            text: qsTr("Local Assets")
            styles: [Controls.LabelStyle.primary, Controls.LabelStyle.h5]
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        Controls.IconButton {
            objectName: "viewModeButton"
            styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium]
            iconGlyph: AssetsBackend.gridView ? Fonts.FontInterface.icons.grid_16
                                              : Fonts.FontInterface.icons.list_16
            onClicked: AssetsBackend.toggleViewMode()
        }

        Controls.IconButton {
            objectName: "addAssetsButton"
            styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium]
            iconGlyph: Fonts.FontInterface.icons.plus_large_outline_16
            onClicked: AssetsBackend.addAssets()
        }
    }
}
