import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 400
    height: 300

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Component {
        id: sliderComponent

        Controls.Slider {
            property bool mirror
            x: 20
            y: 20
            width: 200
            LayoutMirroring.enabled: mirror
        }
    }

    Component {
        id: rangeComponent

        Controls.RangeSlider {
            property bool mirror
            x: 20
            y: 100
            width: 200
            LayoutMirroring.enabled: mirror
        }
    }

    TestCase {
        name: "Sliders"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|TypeError/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function fill(control) { return control.background.children[0] }

        function test_looks() {
            const slider = createTemporaryObject(sliderComponent, root)
            compare(slider.handle.width, 12)
            compare(slider.handle.height, 12)
            compare(slider.background.height, 4)
            compare(slider.background.radius, 2)
            compare(slider.leftPadding, 0)
            verify(sameColor(slider.handle.color, semantics.primary_default))
            verify(sameColor(slider.background.color, semantics.foreground_default))
            verify(sameColor(fill(slider).color, semantics.primary_default))
            slider.styles = [Controls.SliderStyle.large]
            tryCompare(slider.handle, "width", spacing.sp200)
            compare(slider.background.height, spacing.sp075)
            compare(slider.background.radius, 3)
        }

        function test_activeAfterLeaving() {
            const slider = createTemporaryObject(sliderComponent, root, { hoverEnabled: true })
            const y = slider.height / 2
            mouseMove(slider, 6, y)
            tryCompare(slider, "_state", Controls.StyleState.Hover)
            mousePress(slider, 6, y)
            compare(slider._state, Controls.StyleState.Active)
            mouseMove(slider, 100, y + 80)
            tryCompare(slider, "hovered", false)
            compare(slider._state, Controls.StyleState.Active)
            verify(sameColor(slider.handle.color, semantics.primary_subtle))
            mouseRelease(slider, 100, y + 80)
            tryCompare(slider, "_state", Controls.StyleState.Idle)
            slider.enabled = false
            compare(slider._state, Controls.StyleState.Disable)
        }

        function test_keysStopAtTo() {
            const slider = createTemporaryObject(sliderComponent, root, { from: 0, to: 1, stepSize: 0.4, value: 0.5 })
            slider.forceActiveFocus()
            keyClick(Qt.Key_Right)
            fuzzyCompare(slider.value, 0.9, 1e-9)
            keyClick(Qt.Key_Right)
            compare(slider.value, 1)
            keyClick(Qt.Key_Right)
            compare(slider.value, 1)
        }

        function test_fill_data() {
            return [
                { tag: "0", value: 0, mirror: false },
                { tag: "0.25", value: 0.25, mirror: false },
                { tag: "1", value: 1, mirror: false },
                { tag: "0.25 mirrored", value: 0.25, mirror: true },
            ]
        }

        function test_fill(data) {
            const slider = createTemporaryObject(sliderComponent, root, { value: data.value, mirror: data.mirror })
            const track = slider.background
            compare(track.width, 200)
            compare(fill(slider).width, data.value * 200)
            compare(track.scale, data.mirror ? -1 : 1)
            const handleX = data.mirror ? (1 - data.value) * (200 - 12) : data.value * (200 - 12)
            compare(slider.handle.x, handleX)
        }

        function test_verticalFill() {
            const slider = createTemporaryObject(sliderComponent, root,
                                                 { orientation: Qt.Vertical, width: 20, height: 200, value: 0.25 })
            const track = slider.background
            compare(track.scale, 1)
            compare(fill(slider).y, 0.75 * track.height)
            compare(fill(slider).y + fill(slider).height, track.height)
            compare(slider.handle.y, 0.75 * (200 - 12))
        }

        function test_rangeFill_data() {
            return [
                { tag: "full", first: 0, second: 1, x: 2, width: 200 - 4 },
                { tag: "equal", first: 0.5, second: 0.5, x: 102, width: -4 },
                { tag: "part", first: 0.25, second: 0.75, x: 52, width: 100 - 4 },
            ]
        }

        function test_rangeFill(data) {
            const range = createTemporaryObject(rangeComponent, root)
            range.setValues(data.first, data.second)
            const f = fill(range)
            compare(f.x, data.x)
            compare(f.width, data.width)
            compare(f.height, 4)
            // A full range fill ends at track width + r - t.
            if (data.tag === "full")
                compare(f.x + f.width, 200 + 2 - 4)
            verify(sameColor(f.color, semantics.primary_default))
        }

        function test_rangeSecondPressMakesActive() {
            const range = createTemporaryObject(rangeComponent, root)
            range.setValues(0.2, 0.8)
            const second = range.second.handle
            mousePress(second, 6, 6)
            verify(range.second.pressed)
            compare(range._state, Controls.StyleState.Active)
            verify(sameColor(range.first.handle.color, semantics.primary_subtle))
            mouseRelease(second, 6, 6)
            compare(range.implicitWidth, 120)
            compare(range.implicitHeight, 12)
        }
    }
}
