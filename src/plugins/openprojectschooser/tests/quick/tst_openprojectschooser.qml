import QtQuick
import QtTest
import ZizIdozivez.OpenProjectsChooser
import ZizIdozivez.Themes as Themes

Item {
    id: testRoot
    width: 800
    height: 32

    Component {
        id: chooserComponent

        OpenProjectsChooser {
            width: testRoot.width
            projectManager: fixture.projectManager()
            tileManager: fixture.tileManager()
        }
    }

    TestCase {
        id: testCase
        name: "OpenProjectsChooser"
        when: windowShown

        property var chooser: null

        function init() {
            fixture.reset()
            chooser = createTemporaryObject(chooserComponent, testRoot)
            verify(chooser)
            // The row lays its children out on the next polish.
            tryVerify(() => addButton().x > homeButton().x)
        }

        function tabBar() { return findChild(chooser, "OpenProjectsTabBar") }
        function homeButton() { return findChild(chooser, "HomeButton") }
        function addButton() { return findChild(chooser, "AddButton") }
        function tab(index) { return findChild(chooser, "ProjectTab" + index) }
        function checkedTabs() {
            const result = []
            for (let i = 0; i < tabBar().count; ++i) {
                if (tabBar().itemAt(i).checked)
                    result.push(i)
            }
            return result
        }

        function test_emptyStripShowsHomeCheckedAndAddButton() {
            compare(tabBar().count, 0)
            verify(homeButton().checked)
            verify(addButton().visible)
            compare(chooser.height, 32)
            compare(chooser.color, Themes.TokenInterface.semantics.background_default)
            // Tabs and the add button sit at the left, the spacer takes the rest.
            verify(addButton().x < 100, addButton().x)
            verify(homeButton().x < addButton().x)
        }

        function test_addButtonCreatesAndChecksAnUntitledProject() {
            mouseClick(addButton())
            tryCompare(tabBar(), "count", 1)
            compare(tab(0).text, "Untitled")
            compare(checkedTabs(), [0])
            compare(fixture.projectFiles(), ["Untitled.orvex"])
            mouseClick(addButton())
            tryCompare(tabBar(), "count", 2)
            compare(tab(1).text, "Untitled 1")
            compare(checkedTabs(), [1])
        }

        function test_twoProjectsGiveTwoTabsTheLastChecked() {
            fixture.createProject("First")
            fixture.createProject("Second")
            tryCompare(tabBar(), "count", 2)
            compare(tab(0).text, "First")
            compare(tab(1).text, "Second")
            compare(checkedTabs(), [1])
            // The bar never grows beyond what its tabs need.
            verify(tabBar().width <= tabBar().implicitWidth)
            verify(addButton().x + addButton().width < testRoot.width / 2)

            // A click asks the manager; its answer moves the check.
            mouseClick(tab(0))
            tryVerify(() => fixture.currentName() === "First")
            tryVerify(() => checkedTabs().length === 1 && checkedTabs()[0] === 0)

            // Clicking the checked tab changes nothing.
            mouseClick(tab(0))
            wait(0)
            compare(fixture.currentName(), "First")
            compare(checkedTabs(), [0])
        }

        function test_dismissingTheCurrentTabMovesToANeighbour() {
            fixture.createProject("First")
            fixture.createProject("Second")
            tryCompare(tabBar(), "count", 2)
            const second = tab(1)
            mouseMove(second, second.width / 2, second.height / 2)
            tryVerify(() => second.hovered)
            // The close button sits over the end of the hovered tab.
            mouseClick(second, second.width - second.rightPadding - 6, second.height / 2)
            tryCompare(tabBar(), "count", 1)
            compare(tab(0).text, "First")
            compare(fixture.openNames(), ["First"])
            compare(checkedTabs(), [0])
        }

        function test_homeLeavesTheTabsWithNoneChecked() {
            fixture.createProject("First")
            fixture.setMode(1)
            tryCompare(homeButton(), "checked", false)
            mouseClick(homeButton())
            tryVerify(() => fixture.currentName() === "")
            compare(tabBar().count, 1)
            compare(checkedTabs(), [])
            compare(fixture.openNames(), ["First"])

            // In welcome mode the home button does nothing.
            fixture.setMode(0)
            tryCompare(homeButton(), "checked", true)
            fixture.createProject("Second")
            mouseClick(homeButton())
            compare(fixture.currentName(), "Second")
        }

        function test_closingATabAtHomeChecksNoOther() {
            fixture.createProject("First")
            fixture.createProject("Second")
            fixture.createProject("Third")
            tryCompare(tabBar(), "count", 3)
            fixture.setMode(1)
            tryCompare(homeButton(), "checked", false)
            mouseClick(homeButton())
            tryVerify(() => fixture.currentName() === "")
            compare(checkedTabs(), [])
            // The last current tab, then the one before it.
            for (const closed of [2, 1]) {
                const last = tab(closed)
                mouseMove(last, last.width / 2, last.height / 2)
                tryVerify(() => last.hovered)
                mouseClick(last, last.width - last.rightPadding - 6, last.height / 2)
                tryCompare(tabBar(), "count", closed)
                compare(fixture.currentName(), "")
                compare(checkedTabs(), [])
            }
            // The manager's next answer still checks the tab it names.
            mouseClick(tab(0))
            tryVerify(() => fixture.currentName() === "First")
            tryVerify(() => checkedTabs().length === 1 && checkedTabs()[0] === 0)
        }
    }
}
