import QtQuick
import QtTest
import ZizIdozivez.WelcomePage

Item {
    id: top
    width: 600
    height: 400

    // Stands in for the main view's model, reached by the menu through its id.
    QtObject {
        id: projectsListModel
        property var calls: []
        property bool menuWasOpen: false
        function record(name, index) { calls = calls.concat([[name, index]]) }
        // Rows as the real model has them at the moment of the call.
        property var rows: ["/p/A.orvex", "/p/B.orvex", "/p/C.orvex", "/p/D.orvex"]
        function projectIndexOf(filePath) { return rows.indexOf(filePath) }
        function openProjectAt(index) { record("open", index) }
        function duplicateProjectAt(index) { record("duplicate", index) }
        function deleteProjectAt(index) { record("delete", index) }
        function exportProjectAt(index) {
            menuWasOpen = menu.opened
            record("export", index)
        }
    }

    ProjectContextMenu {
        id: menu
    }

    SignalSpy { id: renameSpy; target: menu; signalName: "renameRequested" }

    TestCase {
        name: "ProjectContextMenu"
        when: windowShown

        function init() {
            projectsListModel.calls = []
            renameSpy.clear()
            menu.filePath = ""
            projectsListModel.rows = ["/p/A.orvex", "/p/B.orvex", "/p/C.orvex", "/p/D.orvex"]
        }

        function entry(text) {
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                if (item && item.text === text)
                    return item
            }
            return null
        }

        function test_entries() {
            compare(menu.count, 6)
            const texts = []
            for (let i = 0; i < menu.count; ++i)
                texts.push(menu.itemAt(i).text === undefined ? "-" : menu.itemAt(i).text)
            compare(texts.join("|"), "Open|Rename|Duplicate|Save Local Copy|-|Remove")
        }

        function test_actions_data() {
            return [
                { tag: "open", text: "Open", filePath: "/p/D.orvex", index: 3, call: "open" },
                { tag: "duplicate", text: "Duplicate", filePath: "/p/A.orvex", index: 0, call: "duplicate" },
                { tag: "save local copy", text: "Save Local Copy", filePath: "/p/B.orvex", index: 1, call: "export" },
                { tag: "remove", text: "Remove", filePath: "/p/C.orvex", index: 2, call: "delete" },
                { tag: "no project set", text: "Open", filePath: "", index: -1, call: "open" }
            ]
        }

        function test_actions(data) {
            menu.filePath = data.filePath
            menu.open()
            tryVerify(() => menu.opened)
            entry(data.text).triggered()
            compare(projectsListModel.calls.length, 1)
            compare(projectsListModel.calls[0][0], data.call)
            compare(projectsListModel.calls[0][1], data.index)
            menu.close()
            tryVerify(() => !menu.visible)
        }

        // A row inserted above the project while the menu is open moves it down.
        function test_actionsFindTheProjectAgain() {
            menu.filePath = "/p/C.orvex"
            menu.open()
            tryVerify(() => menu.opened)
            projectsListModel.rows = ["/p/A.orvex", "/p/B copy.orvex", "/p/B.orvex", "/p/C.orvex", "/p/D.orvex"]
            entry("Remove").triggered()
            compare(projectsListModel.calls, [["delete", 3]])
            menu.close()
            tryVerify(() => !menu.visible)
        }

        function test_saveLocalCopyClosesFirst() {
            menu.filePath = "/p/C.orvex"
            menu.open()
            tryVerify(() => menu.opened)
            entry("Save Local Copy").triggered()
            verify(!projectsListModel.menuWasOpen)
        }

        function test_renameCallsNothing() {
            menu.filePath = "/p/D.orvex"
            entry("Rename").triggered()
            compare(projectsListModel.calls.length, 0)
            compare(renameSpy.count, 1)
            compare(renameSpy.signalArguments[0][0], "/p/D.orvex")
        }
    }
}
