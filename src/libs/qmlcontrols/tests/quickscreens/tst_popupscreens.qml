import QtQuick
import QtTest
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// Runs on two offscreen screens, both 600 high: "left" at x -1000 (1000 wide),
// listed first, and "main" at 0 (800 wide).
Item {
    id: root

    width: 400
    height: 300

    Component {
        id: popupComponent

        Controls.Popup {
            width: 200
            height: 100
            popupType: T.Popup.Window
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
