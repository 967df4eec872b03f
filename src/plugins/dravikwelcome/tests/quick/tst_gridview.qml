import QtQuick
import QtTest
import ZizIdozivez.WelcomePage

Item {
    id: top
    width: 1200
    height: 600

    ListModel {
        id: projects
        ListElement { projectIndex: 2; projectName: "Alpha"; filePath: "/p/Alpha.orvex"; previewUrl: ""; lastEditedTimeText: "1 day ago"; createdTimeText: "Jan 1"; projectDirectory: ""; fileBaseName: "Alpha" }
        ListElement { projectIndex: 0; projectName: "Beta"; filePath: "/p/Beta.orvex"; previewUrl: ""; lastEditedTimeText: "2 days ago"; createdTimeText: "Jan 2"; projectDirectory: ""; fileBaseName: "Beta" }
        ListElement { projectIndex: 1; projectName: "Gamma"; filePath: "/p/Gamma.orvex"; previewUrl: ""; lastEditedTimeText: "3 days ago"; createdTimeText: "Jan 3"; projectDirectory: ""; fileBaseName: "Gamma" }
    }

    // A row whose name role is missing altogether.
    ListModel {
        id: undefinedName
        ListElement { projectIndex: 0; previewUrl: "" }
    }

    Component {
        id: viewComponent
        ProjectsGridView {
            width: 1170
            height: 500
            listMode: false
            model: projects
        }
    }

    TestCase {
        name: "ProjectsGridView"
        when: windowShown

        function delegateOf(view, projectIndex, typeName) {
            for (const cell of view.contentItem.children) {
                if (cell.projectIndex === projectIndex && cell.children.length > 0)
                    return cell.children[0]
            }
            return null
        }

        function test_columns_data() {
            return [
                { tag: "1170", width: 1170, columns: 3, cell: 390, card: 366 },
                { tag: "1171", width: 1171, columns: 4, cell: 292.75, card: 268.75 },
                { tag: "780 exactly two", width: 780, columns: 2, cell: 390, card: 366 },
                { tag: "0", width: 0, columns: 1, cell: 0, card: -24 }
            ]
        }

        function test_columns(data) {
            const view = createTemporaryObject(viewComponent, top, { width: data.width })
            compare(view.cardGap, 24)
            compare(view.columns, data.columns)
            compare(view.cellHeight, 254 + 24)
            if (data.width > 0) {
                compare(view.cellWidth, data.cell)
                const card = delegateOf(view, 2)
                verify(card)
                compare(card.width, data.card)
                compare(card.height, 254)
                compare(card.x, 12)
            }
        }

        function test_listMode() {
            const view = createTemporaryObject(viewComponent, top, { listMode: true, width: 1000 })
            compare(view.columns, 1)
            compare(view.cellWidth, 1000)
            compare(view.cellHeight, ProjectsListMetrics.rowHeight)
            compare(view.dateColumnWidth, ProjectsListMetrics.dateColumnWidth(976))
            const row = delegateOf(view, 0)
            verify(row)
            compare(row.x, 12)
            compare(row.width, 976)
            compare(row.height, ProjectsListMetrics.rowHeight)
            compare(row.createdTimeText, "Jan 2")
            compare(view.width, 0 + 1000)
            compare(ProjectsListMetrics.dateColumnWidth(0), 0)
        }

        function test_undefinedNameShowsEmpty_data() {
            return [ { tag: "cards", listMode: false }, { tag: "rows", listMode: true } ]
        }

        function test_undefinedNameShowsEmpty(data) {
            const view = createTemporaryObject(viewComponent, top, { model: undefinedName, listMode: data.listMode })
            const item = delegateOf(view, 0)
            verify(item)
            compare(item.projectName, "")
            compare(item.lastEditedTimeText, "")
        }

        function test_commitResetsBeforeSignal() {
            const view = createTemporaryObject(viewComponent, top)
            let seen = []
            view.projectRenamed.connect((filePath, name) => seen.push([filePath, name, view.renamingFilePath]))
            view.renamingFilePath = "/p/Gamma.orvex"
            const card = delegateOf(view, 1)
            verify(card.editing)
            card.renameCommitted("Delta")
            compare(seen.length, 1)
            compare(seen[0][0], "/p/Gamma.orvex")
            compare(seen[0][1], "Delta")
            compare(seen[0][2], "")
            verify(!card.editing)
        }

        function test_secondRequestMovesEditing() {
            const view = createTemporaryObject(viewComponent, top)
            const renamed = createTemporaryObject(signalSpyComponent, top, { target: view, signalName: "projectRenamed" })
            const first = delegateOf(view, 2)
            const second = delegateOf(view, 0)
            first.renameRequested()
            compare(view.renamingFilePath, "/p/Alpha.orvex")
            verify(first.editing)
            second.renameRequested()
            compare(view.renamingFilePath, "/p/Beta.orvex")
            verify(!first.editing)
            verify(second.editing)
            compare(renamed.count, 0)
        }

        function test_cancelResets() {
            const view = createTemporaryObject(viewComponent, top)
            view.renamingFilePath = "/p/Alpha.orvex"
            delegateOf(view, 2).renameCanceled()
            compare(view.renamingFilePath, "")
        }

        function test_switchingModesKeepsRename() {
            const view = createTemporaryObject(viewComponent, top)
            view.renamingFilePath = "/p/Gamma.orvex"
            const renamed = createTemporaryObject(signalSpyComponent, top, { target: view, signalName: "projectRenamed" })
            view.listMode = true
            tryVerify(() => {
                const row = delegateOf(view, 1)
                return row !== null && row.hasOwnProperty("createdTimeText")
            })
            compare(view.renamingFilePath, "/p/Gamma.orvex")
            const row = delegateOf(view, 1)
            verify(row.editing)
            verify(row.hasOwnProperty("createdTimeText"))
            compare(renamed.count, 0)
        }

        function test_signalsCarryTheRoleIndex() {
            const view = createTemporaryObject(viewComponent, top)
            const clicked = createTemporaryObject(signalSpyComponent, top, { target: view, signalName: "projectClicked" })
            const menu = createTemporaryObject(signalSpyComponent, top, { target: view, signalName: "projectMenuRequested" })
            // The first cell shows the project with index 2.
            const card = delegateOf(view, 2)
            card.clicked()
            compare(clicked.signalArguments[0][0], 2)
            card.menuRequested(card, Qt.point(120, 30))
            compare(menu.signalArguments[0][0], "/p/Alpha.orvex")
            compare(menu.signalArguments[0][1], card)
            compare(menu.signalArguments[0][2], Qt.point(120, 30))
        }

        function test_scrollBarOnlyWhenContentIsTaller_data() {
            return [
                { tag: "fits", height: 500, needed: false },
                { tag: "taller", height: 100, needed: true }
            ]
        }

        function test_scrollBarOnlyWhenContentIsTaller(data) {
            const view = createTemporaryObject(viewComponent, top, { height: data.height })
            const bar = findChild(view, "verticalScrollBar")
            verify(bar)
            tryCompare(bar, "isNeeded", data.needed)
            compare(bar.visible, data.needed)
            compare(bar.x, view.width - bar.width)
            compare(bar.height, view.height)
        }

        Component {
            id: signalSpyComponent
            SignalSpy {}
        }
    }
}
