import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// Actions on one project; projectsListModel is the context's model by id.
// The project is kept by its file and found again when an action runs, so
// rows that came or went meanwhile do not redirect it.
Controls.Menu {
    id: contextMenu

    property string filePath: ""

    signal renameRequested(string filePath)

    function projectIndex(): int {
        return projectsListModel.projectIndexOf(contextMenu.filePath)
    }

    popupType: T.Popup.Window

    Controls.MenuItem {
        text: qsTr("Open")
        onTriggered: projectsListModel.openProjectAt(contextMenu.projectIndex())
    }
    Controls.MenuItem {
        text: qsTr("Rename")
        onTriggered: contextMenu.renameRequested(contextMenu.filePath)
    }
    Controls.MenuItem {
        text: qsTr("Duplicate")
        onTriggered: projectsListModel.duplicateProjectAt(contextMenu.projectIndex())
    }
    Controls.MenuItem {
        text: qsTr("Save Local Copy")
        // The save dialog must not open under a still open menu.
        onTriggered: {
            contextMenu.close()
            projectsListModel.exportProjectAt(contextMenu.projectIndex())
        }
    }
    Controls.MenuSeparator {}
    Controls.MenuItem {
        text: qsTr("Remove")
        onTriggered: projectsListModel.deleteProjectAt(contextMenu.projectIndex())
    }
}
