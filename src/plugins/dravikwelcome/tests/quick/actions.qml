// Run by dravikwelcome_actiontests alone, with the set-up of actionsmain.cpp;
// not a tst_ file, so dravikwelcome_quicktests leaves it out.
import QtQuick
import QtTest
import ZizIdozivez.WelcomePage

// The page's card and row menus over real project files: each file holds its
// project's name, so the folder shows which project an action reached.
Item {
    // Not "top": inside the page that names the page's own anchor line.
    id: testRoot
    width: 1400
    height: 900

    ListModel {
        id: themes
        ListElement { name: "Dark"; current: true }
        function act(index) {}
    }

    Component {
        id: pageComponent
        Main {
            width: testRoot.width
            height: testRoot.height
            projectManager: projectsFixture.projectManager
            projectTransferDialog: projectsFixture.transferDialog
            themeModel: themes
        }
    }

    TestCase {
        name: "ProjectActions"
        when: windowShown

        property var page: null

        function init() {
            projectsFixture.reset(["A", "B", "C", "D"])
            page = createTemporaryObject(pageComponent, testRoot)
            const telemetry = findChild(page, "telemetryDialog")
            telemetry.answerTelemetryPrompt(false)
            telemetry.close()
            tryVerify(() => !telemetry.visible)
        }

        function view() {
            return findChild(page, "recentProjectsView")
        }

        // The card or row that shows the project with this file content.
        function delegateShowing(content) {
            const files = projectsFixture.projectFiles()
            for (const cell of view().contentItem.children) {
                if (!cell.visible || !cell.model || cell.children.length === 0)
                    continue
                if (files[cell.model.fileBaseName] === content && cell.model.fileBaseName !== undefined)
                    return cell.children[0]
            }
            return null
        }

        // How many cards or rows the view has laid out for this file content.
        function delegatesShowing(content) {
            const files = projectsFixture.projectFiles()
            let found = 0
            for (const cell of view().contentItem.children) {
                if (cell.visible && cell.model && cell.children.length > 0
                        && cell.model.fileBaseName !== undefined && files[cell.model.fileBaseName] === content)
                    ++found
            }
            return found
        }

        function namesHolding(content) {
            const files = projectsFixture.projectFiles()
            return Object.keys(files).filter(name => files[name] === content).sort()
        }

        function act(content, actionText) {
            let item = null
            tryVerify(() => (item = delegateShowing(content)) !== null, 5000, "no card for " + content)
            mouseClick(item, 20, 20, Qt.RightButton)
            const menu = findChild(page, "contextMenu")
            // The offscreen platform hands the menu's window the keyboard a
            // pass later; closed before that, the hidden menu would keep it.
            tryVerify(() => menu.opened && projectsFixture.holdsKeyboard(menu.contentItem), 5000,
                      "menu without the keyboard")
            let entry = null
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i) && menu.itemAt(i).text === actionText)
                    entry = menu.itemAt(i)
            }
            verify(entry, actionText)
            entry.triggered()
            menu.close()
            tryVerify(() => !menu.visible)
            // A desktop gives the keyboard back to the page once its menu is
            // gone; the offscreen platform has nobody to do that.
            testRoot.Window.window.requestActivate()
            tryVerify(() => projectsFixture.holdsKeyboard(page), 5000, "page without the keyboard")
        }

        function test_actionsReachTheChosenProject_data() {
            return [
                { tag: "grid, after duplicate", listMode: false, first: "B", firstAction: "Duplicate",
                  others: { A: 1, B: 2, D: 1 } },
                { tag: "grid, after remove", listMode: false, first: "A", firstAction: "Remove",
                  others: { A: 0, B: 1, D: 1 } },
                { tag: "list, after duplicate", listMode: true, first: "B", firstAction: "Duplicate",
                  others: { A: 1, B: 2, D: 1 } },
                { tag: "list, after remove", listMode: true, first: "A", firstAction: "Remove",
                  others: { A: 0, B: 1, D: 1 } }
            ]
        }

        function test_actionsReachTheChosenProject(data) {
            page.listMode = data.listMode
            tryCompare(view(), "count", 4)
            const expectedCount = data.firstAction === "Duplicate" ? 5 : 3
            act(data.first, data.firstAction)
            tryCompare(view(), "count", expectedCount)
            // Laid out before the next menu, as the user sees it: laid out
            // later, the view's current card moves and takes the keyboard
            // focus from a name field inside the view.
            const shown = data.firstAction === "Duplicate" ? 2 : 0
            tryVerify(() => delegatesShowing(data.first) === shown, 5000, "cards of " + data.first)

            act("C", "Save Local Copy")
            compare(projectsFixture.exportedFiles(), { C: "C" })

            act("C", "Rename")
            let editor = null
            tryVerify(() => (editor = findChild(delegateShowing("C"), "nameEditor")) !== null)
            tryVerify(() => editor.activeFocus)
            for (const letter of "renamed")
                keyClick(letter)
            keyClick(Qt.Key_Return)
            tryVerify(() => namesHolding("C")[0] === "renamed", 5000, namesHolding("C").join())
            compare(namesHolding("C").length, 1)

            act("C", "Remove")
            tryCompare(view(), "count", expectedCount - 1)
            compare(namesHolding("C").length, 0)
            for (const content of Object.keys(data.others))
                compare(namesHolding(content).length, data.others[content], content)
        }

        function test_aFailedRemoveIsShown() {
            projectsFixture.setTrashBroken(true)
            act("C", "Remove")
            const dialog = findChild(page, "failureDialog")
            tryVerify(() => dialog.opened)
            compare(dialog.x + dialog.width / 2, page.width / 2)
            compare(dialog.y + dialog.height / 2, page.height / 2)
            compare(dialog.title, "Remove Project")
            verify(dialog.text.includes("Unable to move file to trash"), dialog.text)
            verify(dialog.text.includes("\"C\""), dialog.text)
            compare(namesHolding("C").length, 1)
            compare(view().count, 4)
            mouseClick(findChild(dialog.footer, "okButton"))
            tryVerify(() => !dialog.visible)
        }
    }
}
