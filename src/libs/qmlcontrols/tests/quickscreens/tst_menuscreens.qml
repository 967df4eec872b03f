import QtQuick
import QtTest
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// Both screens of the configuration are 600 high.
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
}
