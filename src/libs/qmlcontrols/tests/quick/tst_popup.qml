import QtQuick
import QtTest
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 400
    height: 300

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Component {
        id: popupComponent

        Controls.Popup {
            x: 100
            y: 100
            width: 100
            height: 80
            closePolicy: T.Popup.NoAutoClose
        }
    }

    Item {
        id: bounds

        x: 50
        y: 50
        width: 200
        height: 150
    }

    TestCase {
        name: "Popup"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign/)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function openPopup(properties) {
            const popup = createTemporaryObject(popupComponent, root, properties ?? {})
            popup.open()
            tryCompare(popup, "opened", true)
            return popup
        }

        // Drags from a point of the background in steps, in the window's
        // coordinates, as the background moves with the popup.
        function drag(popup, dx, dy) {
            const start = popup.background.mapToItem(root, 10, 10)
            mousePress(root, start.x, start.y)
            const steps = 10
            for (let i = 1; i <= steps; ++i)
                mouseMove(root, start.x + dx * i / steps, start.y + dy * i / steps)
            mouseRelease(root, start.x + dx, start.y + dy)
        }

        function test_looks() {
            const popup = openPopup()
            verify(sameColor(popup.background.color, semantics.background_default))
            verify(sameColor(popup.background.border.color, semantics.stroke_subtle))
            compare(popup.background.border.width, 1)
            compare(popup.background.radius, 8)
            compare([popup.leftPadding, popup.rightPadding, popup.topPadding, popup.bottomPadding],
                    [spacing.sp100, spacing.sp100, spacing.sp100, spacing.sp100])
        }

        function test_partOfHost() {
            const host = createTemporaryQmlObject(`
                import ZizIdozivez.Controls as Controls
                Controls.StyleCascade {
                    base: [Controls.Style {
                        background: "red"
                        Controls.Style { part: Controls.StylePart.Popup; background: "blue"; padding.value: 3 }
                    }]
                }`, root)
            const popup = openPopup({ parentCascade: host, part: Controls.StylePart.Popup, draggable: false })
            verify(sameColor(popup.background.color, "blue"))
            compare(popup.leftPadding, 3)
            compare(popup.background.radius, 8)
        }

        function test_drag_data() {
            return [
                { tag: "inside", dx: 50, dy: 30, x: 150, y: 130 },
                { tag: "past the right edge", dx: 500, dy: 0, x: 300, y: 100 },
                { tag: "past the top edge", dx: 0, dy: -500, x: 100, y: 0 },
                { tag: "not draggable", draggable: false, dx: 50, dy: 50, x: 100, y: 100 },
                { tag: "inside clamp bounds", bounds: true, dx: 500, dy: 500, x: 150, y: 120 },
            ]
        }

        function test_drag(data) {
            const popup = openPopup({ draggable: data.draggable ?? true })
            if (data.bounds)
                popup.clampBounds = bounds
            drag(popup, data.dx, data.dy)
            compare(popup.x, data.x)
            compare(popup.y, data.y)
        }

        function test_clampBoundsWithoutArea() {
            const popup = openPopup()
            popup.clampBounds = null
            compare(popup.clampToWindow(-50, 900), Qt.point(-50, 900))
            bounds.width = 0
            popup.clampBounds = bounds
            compare(popup.clampToWindow(-50, 900), Qt.point(-50, 900))
            bounds.width = 200
        }

        function test_reopenWhereDragged() {
            const popup = openPopup()
            drag(popup, 40, 20)
            compare(popup.x, 140)
            compare(popup.y, 120)
            popup.close()
            tryCompare(popup, "visible", false)
            popup.open()
            tryCompare(popup, "opened", true)
            compare(popup.x, 140)
            compare(popup.y, 120)
        }
    }
}
