import QtQuick
import QtQml.Models
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import DravikWelcomeBackend as Backend
import ZizIdozivez.WelcomePage

// The welcome page: sidebar, header and the projects as cards or rows. It
// routes between its children and the back end and owns only the view mode.
// The header, the menus and the context menu reach root and
// projectsListModel by these ids.
Rectangle {
    id: root

    required property var projectManager
    required property var projectTransferDialog
    required property QtObject themeModel
    property bool listMode: false
    // False until the program's first frame is up: the menus and the failure
    // dialog, which that frame does not show, are made after it or when
    // first needed.
    property bool popupsReady: true

    color: Themes.TokenInterface.semantics.background_default

    Backend.ProjectsListModel {
        id: projectsListModel
        projectManager: root.projectManager
        projectTransferDialog: root.projectTransferDialog
    }

    SortFilterProxyModel {
        id: sortedProjects
        model: projectsListModel
        sorters: [
            RoleSorter {
                roleName: "fileModificationTime"
                sortOrder: Qt.DescendingOrder
                priority: 0
            },
            RoleSorter {
                roleName: "fileBirthTime"
                sortOrder: Qt.DescendingOrder
                priority: 1
            }
        ]
    }

    Backend.WelcomeBackend {
        id: backend
    }

    Sidebar {
        id: sidebar
        objectName: "sidebar"
        anchors.top: root.top
        anchors.bottom: root.bottom
        anchors.left: root.left
        width: sidebar.implicitWidth
        projectCount: recentProjectsView.count
        themeModel: root.themeModel
        projectsModel: recentProjectsView.model
        telemetryEnabled: telemetryDialog.telemetryEnabled
        popupsReady: root.popupsReady
        onLinkRequested: url => backend.showLink(url)
        onToggleTelemetryRequested: telemetryDialog.toggleTelemetry()
    }

    MainHeader {
        id: headerRow
        objectName: "headerRow"
        anchors.top: root.top
        anchors.left: sidebar.right
        anchors.right: root.right
        listMode: root.listMode
    }

    ProjectsListHeader {
        id: listHeader
        objectName: "listHeader"
        anchors.top: headerRow.bottom
        anchors.left: sidebar.right
        anchors.right: root.right
        anchors.topMargin: Themes.Primitives.spacing.sp400
        anchors.leftMargin: Themes.Primitives.spacing.sp500
        anchors.rightMargin: Themes.Primitives.spacing.sp500
        height: root.listMode ? listHeader.implicitHeight : 0
        visible: root.listMode
        dateColumnWidth: recentProjectsView.dateColumnWidth
    }

    ProjectsGridView {
        id: recentProjectsView
        objectName: "recentProjectsView"
        anchors.top: listHeader.bottom
        anchors.left: sidebar.right
        anchors.right: root.right
        anchors.bottom: root.bottom
        anchors.topMargin: root.listMode ? 0 : -recentProjectsView.cardGap / 2
        anchors.leftMargin: Themes.Primitives.spacing.sp500 - recentProjectsView.cardGap / 2
        anchors.rightMargin: Themes.Primitives.spacing.sp500 - recentProjectsView.cardGap / 2
        anchors.bottomMargin: Themes.Primitives.spacing.sp500 - recentProjectsView.cardGap / 2
        listMode: root.listMode
        model: sortedProjects
        onProjectClicked: projectIndex => projectsListModel.openProjectAt(projectIndex)
        onProjectMenuRequested: (filePath, parentItem, position) => {
            contextMenuLoader.active = true
            const contextMenu = contextMenuLoader.item
            contextMenu.filePath = filePath
            contextMenu.popup(parentItem, position)
        }
        onProjectRenamed: (filePath, newName) =>
                          projectsListModel.renameProjectAt(projectsListModel.projectIndexOf(filePath), newName)
    }

    TelemetryDialog {
        id: telemetryDialog
        objectName: "telemetryDialog"
    }

    // The hidden popups are made from their addresses: their types then load
    // when they are made, not with the page.
    Loader {
        id: contextMenuLoader
        active: root.popupsReady
        Component.onCompleted: contextMenuLoader.setSource(Qt.resolvedUrl("ProjectContextMenu.qml"),
                                                           { objectName: "contextMenu" })
        onLoaded: contextMenuLoader.item.renameRequested.connect(
                      filePath => recentProjectsView.renamingFilePath = filePath)
    }

    // Fills the page, so that the dialog centres on it.
    Loader {
        id: failureDialogLoader
        anchors.fill: root
        active: root.popupsReady
        Component.onCompleted: failureDialogLoader.setSource(Qt.resolvedUrl("ProjectFailureDialog.qml"),
                                                             { objectName: "failureDialog" })
    }

    Connections {
        target: projectsListModel
        function onActionFailed(title, text) {
            failureDialogLoader.active = true
            failureDialogLoader.item.show(title, text)
        }
    }
}
