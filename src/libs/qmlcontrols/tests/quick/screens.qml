import QtQuick
import QtTest
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// Run by qmlcontrols_quicktests_screens alone, on two offscreen screens
// (screens.json), both 600 high: "left" at x -1000 (1000 wide), listed
// first, and "main" at 0 (800 wide). Not a tst_ file, so the one-screen run
// of this folder leaves it out.
Item {
    id: root

    width: 800
    height: 600

    Component {
        id: longMenuComponent

        Controls.Menu {
            Repeater {
                model: 40

                Controls.MenuItem {
                    required property int index

                    text: "Entry " + index
                }
            }
        }
    }

    Component {
        id: popupComponent

        Controls.Popup {
            width: 200
            height: 100
            popupType: T.Popup.Window
        }
    }

    TestCase {
        name: "MenuScreens"
        when: windowShown

        function bar(menu) {
            for (const child of menu.contentItem.children) {
                if (child.isNeeded !== undefined)
                    return child
            }
            return null
        }

        function test_heightCap() {
            const menu = createTemporaryObject(longMenuComponent, root, { x: 10, y: 10 })
            compare(menu._maximumHeight, Number.POSITIVE_INFINITY)
            menu.open()
            tryCompare(menu, "opened", true)
            compare(root.Screen.height, 600)
            compare(root.Screen.desktopAvailableHeight, 600)
            compare(menu._maximumHeight, 500)
            tryCompare(menu, "height", 500)
            const list = menu.contentItem
            verify(list.interactive)
            verify(bar(menu).isNeeded)
            verify(bar(menu).visible)
            const y0 = list.contentY
            list.flick(0, -2000)
            tryVerify(() => list.contentY > y0)
        }
    }

    TestCase {
        name: "PopupScreens"
        when: windowShown

        function test_screens() {
            compare(Application.screens.length, 2)
            compare(Application.screens[0].virtualX, -1000)
            compare(Application.screens[1].virtualX, 0)
        }

        function test_clampToScreens_data() {
            return [
                // Centre at x 0 touches both screens: the first listed wins.
                { tag: "tie", x: -100, y: 100, result: Qt.point(-200, 100) },
                // Centre (150, 700): 100 below main, 150 right of the left screen.
                { tag: "nearer main", x: 50, y: 650, result: Qt.point(50, 500) },
                // Centre (-50, 700): 100 below the left screen, 50 left of main.
                { tag: "nearer left", x: -150, y: 650, result: Qt.point(-200, 500) },
                { tag: "on the left screen", x: -1050, y: 550, result: Qt.point(-1000, 500) },
                { tag: "past main's right", x: 950, y: -40, result: Qt.point(600, 0) },
            ]
        }

        function test_clampToScreens(data) {
            const popup = createTemporaryObject(popupComponent, root)
            compare(popup.clampToScreens(data.x, data.y), data.result)
        }
    }
}
