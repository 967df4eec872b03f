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
        id: spinComponent

        Controls.SpinBox {
            x: 20
            y: 20
            from: 0
            to: 100
            value: 10
        }
    }

    TestCase {
        name: "SpinBox"
        when: windowShown

        property var reports: []

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|TypeError/)
            reports = []
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function makeSpin(properties) {
            const spin = createTemporaryObject(spinComponent, root, properties ?? {})
            spin.valueDragged.connect(value => reports.push([value, spin.continuesPreviousChange]))
            return spin
        }

        // Presses on the number, passes the start distance with the real
        // pointer and returns a function that moves it by a travel from there.
        function startDrag(spin) {
            const local = Qt.point(spin.leftPadding + 2, spin.height / 2)
            const start = spin.mapToGlobal(local.x, local.y)
            windowProbe.setCursorPos(start.x, start.y)
            mousePress(spin, local.x, local.y)
            const begin = start.x + Application.styleHints.startDragDistance + 1
            windowProbe.setCursorPos(begin, start.y)
            verify(Controls.ValueDrag.active)
            return travel => windowProbe.setCursorPos(begin + travel, start.y)
        }

        function endDrag(spin) {
            mouseRelease(spin, spin.leftPadding + 2, spin.height / 2)
            verify(!Controls.ValueDrag.active)
        }

        function test_looks() {
            const spin = makeSpin()
            compare(spin.height, 20 + 2 * spacing.sp075)
            compare(spin.leftPadding, spacing.sp100)
            compare(spin.rightPadding, spacing.sp100)
            verify(sameColor(spin.background.border.color, semantics.background_subtle))
            spin.styles = [Controls.SpinBoxStyle.small]
            tryCompare(spin, "height", 16 + 2 * spacing.sp050)
            compare(spin.contentItem.text, "10")
            spin.overrideText = "Mixed"
            compare(spin.contentItem.text, "Mixed")
            spin.overrideText = ""
            compare(spin.contentItem.text, "10")
        }

        function test_steps_data() {
            return [
                { tag: "ppu 4 travel 3", ppu: 4, step: 1, from: 10, travel: [3], values: [] },
                { tag: "ppu 4 travel 4", ppu: 4, step: 1, from: 10, travel: [4], values: [11] },
                { tag: "ppu 4 travel -3", ppu: 4, step: 1, from: 10, travel: [-3], values: [] },
                { tag: "ppu 4 travel -4", ppu: 4, step: 1, from: 10, travel: [-4], values: [9] },
                { tag: "ppu 2 step 5", ppu: 2, step: 5, from: 10, travel: [7], values: [25] },
                // A caller that writes each reported value hears the bound once.
                { tag: "past the range", ppu: 1, step: 1, from: 98, travel: [1, 2, 5, 9], values: [99, 100],
                  write: true },
                { tag: "ppu 0 counts as 1", ppu: 0, step: 1, from: 10, travel: [1, 2], values: [11, 12] },
            ]
        }

        function test_steps(data) {
            const spin = makeSpin({ pixelsPerUnit: data.ppu, stepSize: data.step, value: data.from })
            if (data.write)
                spin.valueDragged.connect(value => spin.value = value)
            const move = startDrag(spin)
            for (const t of data.travel)
                move(t)
            compare(reports.map(r => r[0]), data.values)
            // The first report of a drag does not continue a change; later ones do.
            compare(reports.map(r => r[1]), data.values.map((v, i) => i > 0))
            // The drag itself never writes the value.
            compare(spin.value, data.write ? data.values[data.values.length - 1] : data.from)
            endDrag(spin)
            verify(!spin.continuesPreviousChange)
        }

        function test_reversedRange() {
            const spin = makeSpin({ from: 10, to: 0, value: 5 })
            compare(spin.validator.bottom, 0)
            compare(spin.validator.top, 10)
            const move = startDrag(spin)
            move(20)
            move(-20)
            compare(reports.map(r => r[0]), [10, 0])
            endDrag(spin)
        }

        function test_clickFocusesAndSelects() {
            const spin = makeSpin({ value: 42 })
            mouseClick(spin, spin.leftPadding + 2, spin.height / 2)
            verify(spin.contentItem.activeFocus)
            compare(spin.contentItem.selectedText, "42")
            compare(reports.length, 0)
            compare(spin._state, Controls.StyleState.Active)
            tryVerify(() => sameColor(spin.background.border.color, semantics.stroke_strong))
        }

        // Text that the value did not take (clamped to the value it already
        // had, or left unfinished) gives way to the value once the field
        // loses the focus: the field never shows a number it does not hold.
        function test_textShowsTheValueAfterEditing_data() {
            return [
                { tag: "above the range at the top", value: 100, keys: ["1", "5", "0"], end: Qt.Key_Return,
                  expected: 100 },
                { tag: "below the range at the bottom", from: 5, value: 5, keys: ["2"], end: Qt.Key_Return,
                  expected: 5 },
                { tag: "emptied, left with Escape", value: 40, keys: [Qt.Key_Backspace], end: Qt.Key_Escape, expected: 40 },
                { tag: "a new number", value: 40, keys: ["7", "3"], end: Qt.Key_Return, expected: 73 },
            ]
        }

        function test_textShowsTheValueAfterEditing(data) {
            const spin = makeSpin({ from: data.from ?? 0, value: data.value })
            spin.forceActiveFocus()
            verify(spin.contentItem.activeFocus)
            compare(spin.contentItem.selectedText, String(data.value))
            for (const key of data.keys)
                keyClick(key)
            keyClick(data.end)
            verify(!spin.contentItem.activeFocus)
            compare(spin.value, data.expected)
            tryCompare(spin.contentItem, "text", String(data.expected))
        }

        function test_keysDropFocus_data() {
            return [
                { tag: "Escape", key: Qt.Key_Escape, keeps: false },
                { tag: "Return", key: Qt.Key_Return, keeps: false },
                { tag: "keypad Enter", key: Qt.Key_Enter, keeps: true },
            ]
        }

        function test_keysDropFocus(data) {
            const spin = makeSpin()
            spin.forceActiveFocus()
            verify(spin.contentItem.activeFocus)
            keyClick(data.key)
            compare(spin.focus, data.keeps)
        }
    }
}
