import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes
import ZizIdozivez.Fonts as Fonts
import OpenProjectsChooserBackend as Backend

// The strip across the top of the window: home, one tab per open project and
// a button that makes a new project.
Rectangle {
    id: root

    required property var projectManager
    required property var tileManager

    height: Themes.Primitives.size.s32
    color: Themes.TokenInterface.semantics.background_default

    Backend.OpenProjectsChooserBackend {
        id: backend

        tileManager: root.tileManager
        projectManager: root.projectManager
    }

    RowLayout {
        spacing: 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Themes.Primitives.spacing.sp150
        anchors.rightMargin: Themes.Primitives.spacing.sp150

        Controls.IconButton {
            id: homeButton

            objectName: "HomeButton"
            iconGlyph: Fonts.FontInterface.icons.home
            styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium]
            checked: backend.isInWelcomeMode
            Layout.alignment: Qt.AlignVCenter
            onClicked: {
                if (backend.isInWelcomeMode)
                    return
                backend.deactivateCurrentProject()
            }
        }

        OpenProjectsTabBar {
            id: tabBar

            objectName: "OpenProjectsTabBar"
            projectManager: root.projectManager
            Layout.fillWidth: true
            Layout.maximumWidth: tabBar.implicitWidth
            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: Themes.Primitives.spacing.sp100
            Layout.rightMargin: Themes.Primitives.spacing.sp100
        }

        Controls.IconButton {
            id: addButton

            objectName: "AddButton"
            iconGlyph: Fonts.FontInterface.icons.plus_large_outline_16
            styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium]
            Layout.alignment: Qt.AlignVCenter
            onClicked: backend.createNewProject()
        }

        // Takes the rest of the row, so the tabs and the add button sit at the left.
        Item {
            Layout.fillWidth: true
        }
    }
}
