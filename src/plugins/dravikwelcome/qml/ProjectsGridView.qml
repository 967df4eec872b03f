import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The projects as cards or rows. Owns which project is being renamed. A tap
// goes out with the projectIndex role the cell has at that moment; what
// outlives the moment (a menu, a rename) is kept by the project's filePath,
// which inserts and removals above it leave alone.
GridView {
    id: root

    required property bool listMode
    readonly property real cardGap: Themes.Primitives.spacing.sp300
    readonly property real cardHeight: 254
    readonly property real cardMaxWidth: 366
    readonly property real rowWidth: root.width - root.cardGap
    readonly property real dateColumnWidth: ProjectsListMetrics.dateColumnWidth(root.rowWidth)
    readonly property int columns: root.listMode
                                   ? 1 : Math.max(1, Math.ceil(root.width / (root.cardMaxWidth + root.cardGap)))
    property string renamingFilePath: ""
    // Swapping cards for rows moves the keyboard focus between editors; the
    // focus losses of that swap end no rename.
    property bool _switchingMode: false

    onListModeChanged: {
        root._switchingMode = true
        Qt.callLater(() => Qt.callLater(() => root._switchingMode = false))
    }

    signal projectClicked(int projectIndex)
    signal projectMenuRequested(string filePath, Item parentItem, point position)
    signal projectRenamed(string filePath, string newName)

    // No card or row is editing any more when projectRenamed is handled.
    function commitRenaming(filePath: string, newName: string) {
        root.renamingFilePath = ""
        root.projectRenamed(filePath, newName)
    }

    function isRenaming(filePath: string): bool {
        return filePath !== "" && root.renamingFilePath === filePath
    }

    function text(value): string {
        return value === undefined || value === null ? "" : String(value)
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    cellWidth: root.width / root.columns
    cellHeight: root.listMode ? ProjectsListMetrics.rowHeight : root.cardHeight + root.cardGap
    delegate: root.listMode ? rowDelegate : cardDelegate

    Component {
        id: cardDelegate

        Item {
            id: cell

            required property var model
            readonly property int projectIndex: cell.model.projectIndex
            readonly property string filePath: root.text(cell.model.filePath)

            width: root.cellWidth
            height: root.cellHeight

            ProjectCard {
                anchors.centerIn: cell
                width: root.cellWidth - root.cardGap
                height: root.cardHeight
                projectName: root.text(cell.model.projectName)
                previewSource: root.text(cell.model.previewUrl)
                previewMaxWidth: root.cardMaxWidth
                lastEditedTimeText: root.text(cell.model.lastEditedTimeText)
                projectDirectory: root.text(cell.model.projectDirectory)
                fileBaseName: root.text(cell.model.fileBaseName)
                editing: root.isRenaming(cell.filePath)
                onClicked: root.projectClicked(cell.projectIndex)
                onMenuRequested: (parentItem, position) =>
                                 root.projectMenuRequested(cell.filePath, parentItem, position)
                onRenameRequested: root.renamingFilePath = cell.filePath
                onRenameCommitted: newName => {
                    if (!root._switchingMode)
                        root.commitRenaming(cell.filePath, newName)
                }
                onRenameCanceled: {
                    if (!root._switchingMode)
                        root.renamingFilePath = ""
                }
            }
        }
    }

    Component {
        id: rowDelegate

        Item {
            id: rowCell

            required property var model
            readonly property int projectIndex: rowCell.model.projectIndex
            readonly property string filePath: root.text(rowCell.model.filePath)

            width: root.cellWidth
            height: root.cellHeight

            ProjectRow {
                x: root.cardGap / 2
                width: root.rowWidth
                height: rowCell.height
                projectName: root.text(rowCell.model.projectName)
                previewSource: root.text(rowCell.model.previewUrl)
                lastEditedTimeText: root.text(rowCell.model.lastEditedTimeText)
                createdTimeText: root.text(rowCell.model.createdTimeText)
                dateColumnWidth: root.dateColumnWidth
                projectDirectory: root.text(rowCell.model.projectDirectory)
                fileBaseName: root.text(rowCell.model.fileBaseName)
                editing: root.isRenaming(rowCell.filePath)
                onClicked: root.projectClicked(rowCell.projectIndex)
                onMenuRequested: (parentItem, position) =>
                                 root.projectMenuRequested(rowCell.filePath, parentItem, position)
                onRenameRequested: root.renamingFilePath = rowCell.filePath
                onRenameCommitted: newName => {
                    if (!root._switchingMode)
                        root.commitRenaming(rowCell.filePath, newName)
                }
                onRenameCanceled: {
                    if (!root._switchingMode)
                        root.renamingFilePath = ""
                }
            }
        }
    }

    T.ScrollBar.vertical: Controls.ScrollBar {
        id: verticalScrollBar
        objectName: "verticalScrollBar"
        styles: [Controls.ScrollBarStyle.floating, Controls.ScrollBarStyle.large]
        parent: root
        x: root.width - verticalScrollBar.width
        y: 0
        height: root.height
        orientation: Qt.Vertical
        policy: verticalScrollBar.isNeeded ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
    }
}
