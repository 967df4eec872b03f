import QtQuick
import QtTest
import ZizIdozivez.Components as Components

// The hue and opacity sliders under a real pointer, each with an owner that
// records every report with its merge flag and writes the colour back.
Item {
    id: root

    width: 400
    height: 200

    Component {
        id: hueOwner

        Item {
            property alias slider: slider
            property color shown: "red"
            property var reports: []

            Components.HueSlider {
                id: slider

                width: 216
                value: parent.shown
                onValueModified: value => {
                    parent.reports.push({ color: value, continues: slider.continuesPreviousChange })
                    parent.shown = value
                }
            }
        }
    }

    Component {
        id: opacityOwner

        Item {
            property alias slider: slider
            property color shown: "red"
            property var reports: []

            Components.OpacitySlider {
                id: slider

                width: 216
                value: parent.shown
                onValueModified: value => {
                    parent.reports.push({ color: value, continues: slider.continuesPreviousChange })
                    parent.shown = value
                }
            }
        }
    }

    TestCase {
        id: testCase

        name: "Sliders"
        when: windowShown

        function findChild(item, test) {
            if (test(item))
                return item
            for (const child of item.children) {
                const found = findChild(child, test)
                if (found)
                    return found
            }
            return null
        }

        function owner(component, color) {
            const o = testCase.createTemporaryObject(component, root, { shown: color })
            verify(o)
            waitForRendering(o.slider)
            return o
        }

        function flags(o) {
            return o.reports.map(r => r.continues)
        }

        function test_endsReachZeroAndOne_data() {
            // On 216 wide the handle's centre travels 200 from x 8.
            return [
                { tag: "opacity left", component: opacityOwner, x: 4, alpha: 0 },
                { tag: "opacity right", component: opacityOwner, x: 212, alpha: 1 },
                { tag: "opacity middle", component: opacityOwner, x: 108, alpha: 0.5 },
                { tag: "hue left", component: hueOwner, x: 4, hue: 0 },
                { tag: "hue middle", component: hueOwner, x: 108, hue: 0.5 }
            ]
        }

        function test_endsReachZeroAndOne(data) {
            const o = owner(data.component, "#ff0000")
            mousePress(o.slider, data.x, 8)
            mouseRelease(o.slider, data.x, 8)
            compare(o.reports.length, 1)
            const reported = o.reports[0].color
            if (data.alpha !== undefined) {
                fuzzyCompare(reported.a, data.alpha, 0.002)
                compare(reported.hsvHue, 0)
            } else {
                fuzzyCompare(reported.hsvHue, data.hue, 0.002)
                compare(reported.a, 1)
            }
        }

        // Past either end the clamp holds the result, also at hue 1 (red again).
        function test_dragPastTheEnds() {
            const o = owner(opacityOwner, "#ff0000")
            mousePress(o.slider, 100, 8)
            mouseMove(o.slider, -40, 8, -1, Qt.LeftButton)
            fuzzyCompare(o.reports[o.reports.length - 1].color.a, 0, 0.002)
            mouseMove(o.slider, 300, 8, -1, Qt.LeftButton)
            fuzzyCompare(o.reports[o.reports.length - 1].color.a, 1, 0.002)
            mouseRelease(o.slider, 300, 8)

            const h = owner(hueOwner, "#00ff00")
            mousePress(h.slider, 100, 8)
            mouseMove(h.slider, 300, 8, -1, Qt.LeftButton)
            mouseRelease(h.slider, 300, 8)
            const last = h.reports[h.reports.length - 1].color
            verify(last.hsvHue === 0 || last.hsvHue > 0.999, "hue " + last.hsvHue)
            compare(last.r, 1)
        }

        function test_pressAndThreeMovesEmitFourTimes_data() {
            return [{ tag: "hue", component: hueOwner }, { tag: "opacity", component: opacityOwner }]
        }

        function test_pressAndThreeMovesEmitFourTimes(data) {
            const o = owner(data.component, "#ff0000")
            mousePress(o.slider, 50, 8)
            mouseMove(o.slider, 60, 8, -1, Qt.LeftButton)
            mouseMove(o.slider, 70, 8, -1, Qt.LeftButton)
            mouseMove(o.slider, 80, 8, -1, Qt.LeftButton)
            mouseRelease(o.slider, 80, 8)
            compare(flags(o), [false, true, true, true])
        }

        // Hue, saturation and value carry over; only the alpha changes, and the
        // other way round for the hue slider.
        function test_onlyOneQuantityChanges() {
            const darkBlue = Qt.rgba(0, 0, 0.5, 0.5)
            const h = owner(hueOwner, darkBlue)
            mouseClick(h.slider, 108, 8)
            const hued = h.reports[0].color
            fuzzyCompare(hued.hsvHue, 0.5, 0.002)
            fuzzyCompare(hued.hsvSaturation, darkBlue.hsvSaturation, 0.002)
            fuzzyCompare(hued.hsvValue, darkBlue.hsvValue, 0.002)
            fuzzyCompare(hued.a, 0.5, 0.002)

            const o = owner(opacityOwner, Qt.rgba(0, 0, 0, 0.3))
            const handle = findChild(o.slider, i => i.objectName === "handle")
            fuzzyCompare(handle.x, 0.3 * 200, 0.5)
            mouseClick(o.slider, 158, 8)
            const faded = o.reports[0].color
            compare([faded.r, faded.g, faded.b], [0, 0, 0])
            fuzzyCompare(faded.a, 0.75, 0.002)
        }

        // A grey sits at hue 0 with a pure red swatch; a press keeps it grey.
        function test_greyAndOutsideChanges() {
            const h = owner(hueOwner, "#808080")
            const handle = findChild(h.slider, i => i.objectName === "handle")
            const inside = findChild(h.slider, i => i.objectName === "handleInside")
            compare(handle.x, 0)
            compare(inside.color, Qt.rgba(1, 0, 0, 1))
            mouseClick(h.slider, 108, 8)
            compare(h.reports[0].color.hsvSaturation, 0)

            h.reports = []
            h.shown = "blue"
            fuzzyCompare(handle.x, 2 / 3 * 200, 0.5)
            compare(inside.color, Qt.rgba(0, 0, 1, 1))
            compare(h.reports.length, 0)
        }

        // A slider no wider than its handle has no travel: a press reports
        // nothing rather than a colour made of 0 / 0, and the strip's inset is 0
        // while the track has no width.
        function test_noTravelReportsNothing_data() {
            return [{ tag: "hue", component: hueOwner }, { tag: "opacity", component: opacityOwner }]
        }

        function test_noTravelReportsNothing(data) {
            const o = owner(data.component, "#ff0000")
            o.slider.width = 16
            mousePress(o.slider, 8, 8)
            mouseMove(o.slider, 12, 8, -1, Qt.LeftButton)
            mouseRelease(o.slider, 12, 8)
            compare(o.reports.length, 0)
            compare(o.shown, Qt.rgba(1, 0, 0, 1))

            o.slider.width = 0
            const inset = findChild(o.slider, i => i.halfHandle !== undefined)
            compare(inset.halfHandle, 0)
        }
    }
}
