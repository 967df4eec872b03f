pragma ComponentBehavior: Bound

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import OpenProjectsChooserBackend as Backend

// One tab per open project; the current project's tab is checked.
Controls.TabBar {
    id: root

    required property var projectManager

    // The bar checks the tab at its own current index when tabs come and go;
    // kept at the current project's row (-1 for none), it checks no other.
    currentIndex: openProjectsModel.currentProjectIndex

    Repeater {
        id: tabsRepeater

        model: Backend.OpenProjectsModel {
            id: openProjectsModel

            projectManager: root.projectManager
        }

        delegate: Controls.TabButton {
            id: tabButton

            required property int index
            required property string name
            required property string originalName
            required property string path

            objectName: "ProjectTab" + tabButton.index
            text: tabButton.name
            // A delegate on its way out has the index -1, which is no project.
            checked: tabButton.index >= 0 && openProjectsModel.currentProjectIndex === tabButton.index
            iconGlyph: Fonts.FontInterface.icons.orvex_icon_fill_16
            styles: [Controls.TabButtonStyle.fill, Controls.TabButtonStyle.small]
            widthBehavior: Controls.TabButton.WidthBehavior.Content
            dismissible: true
            onClicked: openProjectsModel.switchToProject(tabButton.index)
            onDismissed: openProjectsModel.closeProject(tabButton.index)
        }
    }
}
