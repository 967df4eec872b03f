import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.ComponentsView

Item {
    implicitHeight: row.implicitHeight + 2 * Themes.Primitives.spacing.sp050

    RowLayout {
        id: row

        anchors.fill: parent
        spacing: Themes.Primitives.spacing.sp050

        Controls.Label {
            objectName: "componentsTitle"
            text: qsTr("Libraries")
            styles: [Controls.LabelStyle.primary, Controls.LabelStyle.h5]
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        // The glyph names the presentation shown now.
        Controls.IconButton {
            objectName: "viewModeButton"
            styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium]
            iconGlyph: ComponentsBackend.gridView ? Fonts.FontInterface.icons.grid_16
                                                  : Fonts.FontInterface.icons.list_16
            onClicked: ComponentsBackend.toggleViewMode()
        }
    }
}
