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
        id: barComponent

        Controls.ProgressBar { x: 20; y: 20; value: 0.5 }
    }

    TestCase {
        name: "ProgressBar"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|TypeError/)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function fill(bar) { return bar.contentItem.children[0] }
        function sweep(bar) { return bar.contentItem.children[1] }

        function test_looks() {
            const bar = createTemporaryObject(barComponent, root)
            compare(bar.width, 200)
            compare(bar.height, spacing.sp075)
            compare(bar.background.radius, Math.trunc(spacing.sp075 / 2))
            verify(sameColor(bar.background.color, semantics.foreground_default))
            verify(sameColor(fill(bar).color, semantics.text_muted))
            compare(fill(bar).width, 100)
            bar.value = 0
            verify(fill(bar).visible)
            compare(fill(bar).width, 0)
            bar.value = 1
            compare(fill(bar).width, 200)
            bar.styles = [Controls.ProgressBarStyle.small]
            tryCompare(bar, "height", spacing.sp050)
            compare(bar.background.radius, Math.trunc(spacing.sp050 / 2))
        }

        function test_outcome_data() {
            return [
                { tag: "active", state: 0, fill: "text_muted" },
                { tag: "success", state: 1, fill: "notification_success_default" },
                { tag: "error", state: 2, fill: "notification_danger_default" },
                { tag: "3", state: 3, fill: "text_muted" },
                { tag: "-1", state: -1, fill: "text_muted" },
            ]
        }

        function test_outcome(data) {
            const bar = createTemporaryObject(barComponent, root, { progressBarState: data.state })
            tryVerify(() => sameColor(fill(bar).color, semantics[data.fill]))
            verify(sameColor(sweep(bar).children[0].color, semantics[data.fill]))
            verify(sameColor(bar.background.color, semantics.foreground_default))
            compare(bar.height, spacing.sp075)
        }

        function test_tallerKeepsTrack() {
            const bar = createTemporaryObject(barComponent, root, { height: 20 })
            compare(bar.background.height, spacing.sp075)
            compare(bar.background.y, (20 - spacing.sp075) / 2)
            compare(fill(bar).height, 20)
        }

        function test_sweep() {
            const bar = createTemporaryObject(barComponent, root, { indeterminate: true })
            const layer = sweep(bar)
            verify(!fill(bar).visible)
            verify(layer.visible)
            compare(layer.children[0].width, 100)
            // The sweep runs from half a width before the bar to its end.
            const animator = findChild(bar, "sweepAnimator")
            verify(animator)
            compare(animator.from, -100)
            compare(animator.to, 200)
            compare(animator.duration, 1000)
            compare(animator.loops, -1)
            verify(animator.running)
            bar.indeterminate = false
            verify(!animator.running)
            verify(fill(bar).visible)
            verify(!layer.visible)
        }
    }
}
