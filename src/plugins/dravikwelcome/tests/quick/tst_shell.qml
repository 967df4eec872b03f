import QtQuick
import QtTest
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.WelcomePage

// The page's shell on a recording model: sidebar with its entries and menu,
// the header's buttons and the consent dialog.
Item {
    id: root
    width: 1100
    height: 700

    property bool listMode: false

    // The main view's model as the header and the menus reach it, by id.
    QtObject {
        id: projectsListModel
        property var calls: []
        function record(call) { calls = calls.concat([call]) }
        function createNewProject() { record("create") }
        function importProject() { record("import") }
        function openProjectAt(index) { record("open " + index) }
    }

    ListModel {
        id: projects
    }

    ListModel {
        id: themes
        ListElement { name: "Dark"; current: true }
        function act(index) {}
    }

    Sidebar {
        id: sidebar
        anchors.top: root.top
        anchors.bottom: root.bottom
        width: sidebar.implicitWidth
        projectCount: projects.count
        themeModel: themes
        projectsModel: projects
        telemetryEnabled: false
    }

    MainHeader {
        id: header
        anchors.top: root.top
        anchors.left: sidebar.right
        anchors.right: root.right
        listMode: root.listMode
    }

    SidebarListButton {
        id: plainButton
        x: 400
        y: 300
        width: 240
        text: qsTr("A rather long entry text that cannot fit")
        leadingIconGlyph: Fonts.FontInterface.icons.note_16
    }

    // As the program makes it: the menu waits for the first frame.
    Component {
        id: sidebarBeforeItsMenu
        Sidebar {
            width: 300
            height: 700
            projectCount: 0
            themeModel: themes
            projectsModel: projects
            telemetryEnabled: false
            popupsReady: false
        }
    }

    SignalSpy { id: links; target: sidebar; signalName: "linkRequested" }
    SignalSpy { id: toggles; target: sidebar; signalName: "toggleTelemetryRequested" }

    TestCase {
        name: "Shell"
        when: windowShown

        function init() {
            projectsListModel.calls = []
            projects.clear()
            links.clear()
            toggles.clear()
            root.listMode = false
        }

        function child(item, name) {
            return findChild(item, name)
        }

        function test_countAndAll() {
            const all = child(sidebar, "allProjectsButton")
            compare(child(all, "secondaryLabel").text, "0")
            verify(child(all, "secondaryLabel").visible)
            projects.append({ projectName: "One", projectIndex: 0 })
            compare(child(all, "secondaryLabel").text, "1")
            mouseClick(all)
            compare(links.count, 0)
            compare(toggles.count, 0)
            verify(all.highlighted)
        }

        function test_linksAskOnceWithTheirAddress_data() {
            return [
                { tag: "release notes", name: "releaseNotesButton", url: sidebar.releaseNotesUrl },
                { tag: "documentation", name: "documentationButton", url: sidebar.documentationUrl },
                { tag: "feedback", name: "feedbackButton", url: sidebar.bugReportUrl }
            ]
        }

        function test_linksAskOnceWithTheirAddress(data) {
            verify(data.url.length > 0)
            mouseClick(child(sidebar, data.name))
            compare(links.count, 1)
            compare(links.signalArguments[0][0], data.url)
        }

        function test_geometry() {
            compare(sidebar.width, 300)
            const edge = child(sidebar, "edgeLine")
            compare(edge.width, 1)
            compare(edge.x, 299)
            compare(edge.height, sidebar.height)
            compare(edge.color, Themes.TokenInterface.semantics.stroke_subtle)
            const description = child(sidebar, "firstVisitDescription")
            compare(description.width, 300 - 2 * Themes.Primitives.spacing.sp150)
            const column = child(sidebar, "contentColumn")
            verify(column.height < sidebar.height, "the column does not stretch")
            const wordmark = child(sidebar, "wordmark")
            compare(wordmark.width, 63)
            compare(wordmark.height, 18)
        }

        function test_listButton() {
            const label = child(plainButton, "textLabel")
            verify(!child(plainButton, "secondaryLabel").visible)
            verify(!child(plainButton, "trailingGlyph").visible)
            // The text reaches the right padding and is cut there.
            compare(label.x + label.width, plainButton.availableWidth)
            verify(label.truncated)
            const background = child(plainButton, "background")
            compare(background.color, Themes.TokenInterface.semantics.background_default)
            const glyphColor = child(plainButton, "leadingGlyph").color
            mouseMove(plainButton, 10, 10)
            tryCompare(background, "color", Themes.TokenInterface.semantics.foreground_muted)
            compare(child(plainButton, "leadingGlyph").color, glyphColor)
            mouseMove(root, 5, 690)
            tryCompare(background, "color", Themes.TokenInterface.semantics.background_default)
        }

        function test_menuChecksItsButton() {
            const button = child(sidebar, "mainMenuButton")
            const menu = child(sidebar, "mainMenu")
            verify(!button.checked)
            mouseClick(button)
            tryVerify(() => menu.opened)
            verify(button.checked)
            menu.close()
            tryVerify(() => !menu.visible)
            verify(!button.checked)
        }

        function test_aMenuNotMadeYetOpensAtTheFirstClick() {
            const later = createTemporaryObject(sidebarBeforeItsMenu, root, { x: 700 })
            verify(!child(later, "mainMenu"))
            const button = child(later, "mainMenuButton")
            mouseClick(button)
            const menu = child(later, "mainMenu")
            verify(menu)
            tryVerify(() => menu.opened)
            verify(button.checked)
            menu.close()
            tryVerify(() => !menu.visible)
            verify(!button.checked)
            later.popupsReady = true
            compare(child(later, "mainMenu"), menu)
        }

        function test_openProjectFollowsTheRows() {
            const menu = child(sidebar, "mainMenu")
            const open = child(menu, "openProjectMenu")
            verify(!open.enabled)
            projects.append({ projectName: "Later", projectIndex: 4 })
            projects.append({ projectName: "Earlier", projectIndex: 1 })
            verify(open.enabled)
            // The menu's list makes the entries it shows while the menu shows.
            const list = open.contentItem
            compare(list.count, 0)
            menu.open()
            open.open()
            tryCompare(list, "count", 2)
            tryVerify(() => list.itemAtIndex(0) !== null)
            compare(list.itemAtIndex(0).text, "Later")
            list.itemAtIndex(0).triggered()
            compare(projectsListModel.calls, ["open 4"])
            tryCompare(menu, "visible", false)
        }

        function test_shareUsageDataShowsTheConsent() {
            const menu = child(sidebar, "mainMenu")
            let item = null
            for (let i = 0; i < menu.count; ++i) {
                const sub = menu.menuAt(i)
                if (sub && sub.title === "Analytics")
                    item = sub.itemAt(0)
            }
            verify(item)
            compare(item.text, "Share Usage Data")
            verify(!item.checked)
            item.toggle()
            item.clicked()
            compare(toggles.count, 1)
            verify(!item.checked, "the mark shows the stored consent")
            sidebar.telemetryEnabled = true
            verify(item.checked)
            sidebar.telemetryEnabled = false
        }

        function test_menuEntries() {
            const menu = child(sidebar, "mainMenu")
            const texts = []
            for (let i = 0; i < menu.count; ++i) {
                const sub = menu.menuAt(i)
                const item = menu.itemAt(i)
                texts.push(sub ? sub.title : (item.text === undefined ? "-" : item.text))
            }
            compare(texts.join("|"), "New Project|Import Project|Open Project...|-|Settings|Appearance|Analytics|"
                                     + "Help & Support|-|About Orvex|Quit Orvex")
            menu.itemAt(0).triggered()
            menu.itemAt(1).triggered()
            compare(projectsListModel.calls, ["create", "import"])
        }

        function test_header() {
            const viewMode = child(header, "viewModeButton")
            compare(viewMode.iconGlyph, Fonts.FontInterface.icons.grid_16)
            mouseClick(viewMode)
            verify(root.listMode)
            compare(viewMode.iconGlyph, Fonts.FontInterface.icons.list_16)
            mouseClick(viewMode)
            verify(!root.listMode)
            compare(viewMode.iconGlyph, Fonts.FontInterface.icons.grid_16)
            mouseClick(child(header, "importProjectButton"))
            mouseClick(child(header, "newProjectButton"))
            compare(projectsListModel.calls, ["import", "create"])
            compare(header.height, Themes.Primitives.spacing.sp400)
            const label = child(header, "headerLabel")
            compare(label.text, "All Projects")
            compare(label.mapToItem(root, 0, 0).x, 300 + Themes.Primitives.spacing.sp500)
            const newProject = child(header, "newProjectButton")
            compare(newProject.mapToItem(root, newProject.width, 0).x, root.width - Themes.Primitives.spacing.sp500)
        }
    }
}
