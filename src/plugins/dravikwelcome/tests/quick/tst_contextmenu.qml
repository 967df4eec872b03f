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
            menu.projectIndex = -1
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
                { tag: "open", text: "Open", index: 3, call: "open" },
                { tag: "duplicate", text: "Duplicate", index: 4, call: "duplicate" },
                { tag: "save local copy", text: "Save Local Copy", index: 5, call: "export" },
                { tag: "remove", text: "Remove", index: 6, call: "delete" },
                { tag: "no index set", text: "Open", index: -1, call: "open" }
            ]
        }

        function test_actions(data) {
            menu.projectIndex = data.index
            menu.open()
            tryVerify(() => menu.opened)
            entry(data.text).triggered()
            compare(projectsListModel.calls.length, 1)
            compare(projectsListModel.calls[0][0], data.call)
            compare(projectsListModel.calls[0][1], data.index)
            menu.close()
            tryVerify(() => !menu.visible)
        }

        function test_saveLocalCopyClosesFirst() {
            menu.projectIndex = 2
            menu.open()
            tryVerify(() => menu.opened)
            entry("Save Local Copy").triggered()
            verify(!projectsListModel.menuWasOpen)
        }

        function test_renameCallsNothing() {
            menu.projectIndex = 7
            entry("Rename").triggered()
            compare(projectsListModel.calls.length, 0)
            compare(renameSpy.count, 1)
            compare(renameSpy.signalArguments[0][0], 7)
        }
    }
}
