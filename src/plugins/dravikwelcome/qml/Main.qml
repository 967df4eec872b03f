import QtQuick
import DravikWelcomeBackend

// The welcome page's root: for now the projects as a plain list, a button
// that creates a project and a click on a row that opens it.
Rectangle {
    id: root

    required property var projectManager
    required property var projectTransferDialog
    required property var themeModel

    color: "#1f1f1f"

    ProjectsListModel {
        id: projectsModel
        projectManager: root.projectManager
        projectTransferDialog: root.projectTransferDialog
    }

    Column {
        anchors.fill: parent
        anchors.margins: 40
        spacing: 16

        Text {
            text: qsTr("All Projects") + "  " + projectsList.count
            color: "#ffffff"
            font.pixelSize: 20
        }

        Rectangle {
            objectName: "newProjectButton"
            width: 160
            height: 32
            radius: 4
            color: newProjectArea.containsMouse ? "#3d7be0" : "#2f6bd0"
            Text {
                anchors.centerIn: parent
                text: qsTr("New Project")
                color: "#ffffff"
            }
            MouseArea {
                id: newProjectArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: projectsModel.createNewProject()
            }
        }

        ListView {
            id: projectsList
            objectName: "projectsList"
            width: parent.width
            height: parent.height - 100
            clip: true
            model: projectsModel
            spacing: 2
            delegate: Rectangle {
                required property string projectName
                required property string lastEditedTimeText
                required property int projectIndex
                width: ListView.view.width
                height: 40
                color: rowArea.containsMouse ? "#333333" : "#2a2a2a"
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    text: projectName
                    color: "#ffffff"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    text: lastEditedTimeText
                    color: "#aaaaaa"
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onDoubleClicked: projectsModel.openProjectAt(projectIndex)
                }
            }
        }
    }
}
