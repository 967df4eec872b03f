import QtQml
import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ActionManagement as Actions
import SharedMenus

// The page's main menu: project actions, settings, usage data, help, about
// and quit. projectsListModel is the page's model, reached by id.
Controls.Menu {
    id: root

    required property QtObject themeModel
    required property var projectsModel
    required property int projectCount
    required property bool telemetryEnabled

    signal toggleTelemetryRequested()

    popupType: T.Popup.Window

    Controls.MenuItem {
        text: qsTr("New Project")
        onTriggered: projectsListModel.createNewProject()
    }
    Controls.MenuItem {
        text: qsTr("Import Project")
        onTriggered: projectsListModel.importProject()
    }
    Controls.Menu {
        id: openProjectMenu
        objectName: "openProjectMenu"
        title: qsTr("Open Project...")
        enabled: root.projectCount > 0

        // The projects folder may hold thousands of files other programs
        // put there: the entries are made while the menu shows.
        Controls.MenuEntries {
            menu: openProjectMenu
            entries: root.projectsModel
            only: true

            delegate: Controls.MenuItem {
                id: projectItem

                required property var projectName
                required property int projectIndex

                text: projectItem.projectName === undefined || projectItem.projectName === null
                      ? "" : String(projectItem.projectName)
                onTriggered: projectsListModel.openProjectAt(projectItem.projectIndex)
            }
        }
    }
    Controls.MenuSeparator {}
    Controls.Menu {
        title: qsTr("Settings")

        Actions.CommandMenuItem {
            actionId: "McpServer.EnableServer"
        }
    }
    ThemeMenu {
        title: qsTr("Appearance")
        model: root.themeModel
    }
    Controls.Menu {
        title: qsTr("Analytics")

        Controls.MenuItem {
            id: shareUsageDataItem
            objectName: "shareUsageDataItem"
            text: qsTr("Share Usage Data")
            checkable: true
            checked: root.telemetryEnabled
            onClicked: {
                // The click flipped the mark; it shows the stored consent.
                shareUsageDataItem.checked = Qt.binding(() => root.telemetryEnabled)
                root.toggleTelemetryRequested()
            }
        }
    }
    HelpMenu {}
    Controls.MenuSeparator {}
    Controls.MenuItem {
        text: qsTr("About Orvex")
        onTriggered: aboutAction.trigger()

        Actions.SharedAction {
            id: aboutAction
            actionId: "Core.About"
        }
    }
    Controls.MenuItem {
        text: qsTr("Quit Orvex")
        onTriggered: quitAction.trigger()

        Actions.SharedAction {
            id: quitAction
            actionId: "Core.Exit"
        }
    }
}
