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
        id: checkBoxComponent

        Controls.CheckBox { property bool mirror; x: 20; y: 20; hoverEnabled: true; text: "Check"; LayoutMirroring.enabled: mirror }
    }

    Component {
        id: radioComponent

        Controls.RadioButton { property bool mirror; x: 20; y: 20; hoverEnabled: true; text: "Radio"; LayoutMirroring.enabled: mirror }
    }

    Component {
        id: switchComponent

        Controls.Switch { x: 20; y: 20; hoverEnabled: true; text: "Switch" }
    }

    TestCase {
        name: "Toggles"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|TypeError/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function test_checkBoxState_data() {
            return [
                { tag: "idle", state: Controls.StyleState.Idle },
                { tag: "hovered", hover: true, state: Controls.StyleState.Hover },
                { tag: "hovered pressed", hover: true, press: true, state: Controls.StyleState.Active },
                { tag: "keyboard pressed away", key: true, state: Controls.StyleState.Idle },
                { tag: "disabled hovered", disabled: true, hover: true, state: Controls.StyleState.Disable },
            ]
        }

        function test_checkBoxState(data) {
            const box = createTemporaryObject(checkBoxComponent, root, { enabled: !data.disabled })
            if (data.hover)
                mouseMove(box, 5, box.height / 2)
            if (data.press)
                mousePress(box, 5, box.height / 2)
            if (data.key) {
                box.forceActiveFocus()
                keyPress(Qt.Key_Space)
                verify(box.pressed)
            }
            tryCompare(box, "_state", data.state)
            if (data.press)
                mouseRelease(box, 5, box.height / 2)
            if (data.key) {
                // Still pressed, once the pointer comes over it it is Active.
                mouseMove(box, 5, box.height / 2)
                tryCompare(box, "_state", Controls.StyleState.Active)
                keyRelease(Qt.Key_Space)
            }
        }

        function test_checkBoxLooks_data() {
            return [
                { tag: "unchecked", checkState: Qt.Unchecked, fill: "foreground_subtle", border: "stroke_subtle",
                  tick: false, minus: false },
                { tag: "partial", checkState: Qt.PartiallyChecked, fill: "primary_default",
                  border: "primary_default", tick: false, minus: true, highlight: true },
                { tag: "checked", checkState: Qt.Checked, fill: "primary_default", border: "primary_default",
                  tick: true, minus: false, highlight: true },
                { tag: "checked subtle", checkState: Qt.Checked, fill: "foreground_subtle",
                  border: "foreground_subtle", tick: true, minus: false },
            ]
        }

        function test_checkBoxLooks(data) {
            const box = createTemporaryObject(checkBoxComponent, root, {
                tristate: true, checkState: data.checkState,
                styles: data.highlight ? [Controls.CheckBoxStyle.highlight] : [] })
            const indicator = box.indicator
            compare(indicator.width, 24)
            compare(indicator.height, 24)
            compare(indicator.radius, 4)
            compare(indicator.border.width, 1)
            verify(sameColor(indicator.color, semantics[data.fill]))
            verify(sameColor(indicator.border.color, semantics[data.border]))
            compare(indicator.children[0].visible, data.tick)
            compare(indicator.children[1].visible, data.minus)
        }

        function test_boxPosition_data() {
            return [
                { tag: "text", text: "Check", mirrored: false, x: () => 0 },
                { tag: "text mirrored", text: "Check", mirrored: true, x: (c) => c.width - 24 },
                { tag: "space is text", text: " ", mirrored: false, x: () => 0 },
                { tag: "empty", text: "", mirrored: false, x: (c) => (c.width - 24) / 2 },
                { tag: "empty mirrored", text: "", mirrored: true, x: (c) => (c.width - 24) / 2 },
            ]
        }

        function test_boxPosition(data) {
            for (const component of [checkBoxComponent, radioComponent]) {
                const control = createTemporaryObject(component, root,
                                                      { text: data.text, width: 120, mirror: data.mirrored })
                compare(control.mirrored, data.mirrored)
                const size = control.indicator.width
                if (data.text === "")
                    compare(control.indicator.x, (control.width - size) / 2)
                else if (data.mirrored)
                    compare(control.indicator.x, control.width - size)
                else
                    compare(control.indicator.x, 0)
                compare(control.contentItem.leftPadding, size + spacing.sp100)
            }
        }

        function test_radio() {
            const radio = createTemporaryObject(radioComponent, root)
            const ring = radio.indicator
            const dot = ring.children[0]
            compare(ring.width, 16)
            compare(ring.radius, 8)
            compare(dot.x, 3)
            compare(dot.y, 3)
            verify(!dot.visible)
            mouseMove(radio, 5, radio.height / 2)
            tryCompare(radio, "_state", Controls.StyleState.Hover)
            mousePress(radio, 5, radio.height / 2)
            compare(radio._state, Controls.StyleState.Hover)
            mouseRelease(radio, 5, radio.height / 2)
            verify(radio.checked)
            verify(dot.visible)
            verify(sameColor(dot.color, semantics.text_muted))
            mouseMove(root, root.width - 1, root.height - 1)
            tryCompare(radio, "_state", Controls.StyleState.Idle)
            verify(sameColor(dot.color, semantics.text_default))
            radio.enabled = false
            compare(radio._state, Controls.StyleState.Disable)
        }

        function test_switchHandle_data() {
            return [
                { tag: "0", position: 0, x: 0 },
                { tag: "0.25", position: 0.25, x: 0 },
                { tag: "0.5", position: 0.5, x: 0 },
                { tag: "0.75", position: 0.75, x: 8 },
                { tag: "1", position: 1, x: 16 },
            ]
        }

        function test_switchHandle(data) {
            const control = createTemporaryObject(switchComponent, root, { styles: [Controls.SwitchStyle.small] })
            const track = control.indicator
            compare(track.width, 32)
            compare(track.height, 16)
            const handle = track.children[0]
            compare(handle.width, 16)
            control.checked = false
            control.position = data.position
            compare(control.visualPosition, data.position)
            compare(handle.x, data.x)
        }

        function test_switchChecked() {
            const control = createTemporaryObject(switchComponent, root, { iconGlyphChecked: "x" })
            const track = control.indicator
            const handle = track.children[0]
            const icon = handle.children[0]
            compare(track.width, 48)
            compare(track.height, 24)
            compare(handle.x, 0)
            verify(!icon.visible)
            verify(sameColor(handle.color, semantics.foreground_muted))
            verify(sameColor(track.color, semantics.background_subtle))
            const state = control._state
            control.toggle()
            verify(control.checked)
            compare(control._state, state)
            tryCompare(handle, "x", 24)
            verify(icon.visible)
            // Only the checked layer changes: the handle and glyph colours.
            tryVerify(() => sameColor(handle.color, semantics.foreground_elevated_muted))
            tryVerify(() => sameColor(icon.color, semantics.text_accent))
            verify(sameColor(track.color, semantics.background_subtle))
        }

        function test_switchPressedAway() {
            const control = createTemporaryObject(switchComponent, root)
            control.forceActiveFocus()
            keyPress(Qt.Key_Space)
            compare(control._state, Controls.StyleState.Active)
            keyRelease(Qt.Key_Space)
            compare(control._state, Controls.StyleState.Idle)
            control.enabled = false
            compare(control._state, Controls.StyleState.Disable)
        }
    }
}
