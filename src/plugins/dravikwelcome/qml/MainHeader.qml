import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Title and the view-mode, import and new-project buttons. Acts on the main
// view's root and projectsListModel, reached by id.
Item {
    id: headerRow

    property bool listMode: false

    height: Themes.Primitives.spacing.sp400
    anchors.topMargin: Themes.Primitives.spacing.sp500
    anchors.leftMargin: Themes.Primitives.spacing.sp500
    anchors.rightMargin: Themes.Primitives.spacing.sp500

    Text {
        id: headerLabel
        objectName: "headerLabel"
        text: qsTr("All Projects")
        color: Themes.TokenInterface.semantics.text_default
        font.family: Fonts.FontInterface.interFont.font.family
        font.weight: Themes.Primitives.fontWeight.bold
        font.pixelSize: 24
        anchors.left: headerRow.left
        anchors.verticalCenter: headerRow.verticalCenter
    }

    Row {
        spacing: Themes.Primitives.spacing.sp100
        anchors.right: headerRow.right
        anchors.verticalCenter: headerRow.verticalCenter

        Controls.IconButton {
            id: viewModeButton
            objectName: "viewModeButton"
            anchors.verticalCenter: parent.verticalCenter
            styles: [Controls.IconButtonStyle.large, Controls.IconButtonStyle.outline]
            // Shows the current mode, not the one a click switches to.
            iconGlyph: headerRow.listMode ? Fonts.FontInterface.icons.list_16 : Fonts.FontInterface.icons.grid_16
            onClicked: root.listMode = !root.listMode
        }
        Controls.Button {
            id: importProjectButton
            objectName: "importProjectButton"
            anchors.verticalCenter: parent.verticalCenter
            styles: [Controls.ButtonStyle.medium, Controls.ButtonStyle.secondary]
            iconGlyph: Fonts.FontInterface.icons.import_16
            text: qsTr("Import Project")
            onClicked: projectsListModel.importProject()
        }
        Controls.Button {
            id: newProjectButton
            objectName: "newProjectButton"
            anchors.verticalCenter: parent.verticalCenter
            styles: [Controls.ButtonStyle.medium]
            iconGlyph: Fonts.FontInterface.icons.plus_large_outline_16
            text: qsTr("New Project")
            onClicked: projectsListModel.createNewProject()
        }
    }
}
