import QtQuick
import QtTest
import ZizIdozivez.Components as Components

// The colour picker and the colour editor under real pointer and key
// events; each owner records every report with its merge flag and writes
// the colour back.
Item {
    id: root

    width: 500
    height: 800

    Component {
        id: pickerOwner

        Item {
            property alias picker: picker
            property color shown: "red"
            property var reports: []

            width: 300
            height: 700

            Components.ColorPicker {
                id: picker

                width: 200
                value: parent.shown
                onValueModified: value => {
                    parent.reports.push({ color: value, continues: picker.continuesPreviousChange })
                    parent.shown = value
                }
            }

            // Takes the focus when the hex field gives it up.
            Rectangle {
                objectName: "elsewhere"
                y: 650
                width: 50
                height: 30
                activeFocusOnTab: true
            }
        }
    }

    Component {
        id: editorOwner

        Item {
            property alias editor: editor
            property color shown: "#80ff0000"
            property var reports: []
            property int closes: 0
            property int accepts: 0

            width: 300
            height: 700

            Components.ColorEditor {
                id: editor

                width: 260
                color: parent.shown
                onColorModified: color => {
                    parent.reports.push({ color: color, continues: editor.continuesPreviousChange })
                    parent.shown = color
                }
                onClosed: parent.closes++
                onAccepted: parent.accepts++
                onRejected: parent.accepts++
            }
        }
    }

    TestCase {
        id: testCase

        name: "ColorPicker"
        when: windowShown

        function findNamed(item, name) {
            if (item.objectName === name)
                return item
            for (const child of item.children) {
                const found = findNamed(child, name)
                if (found)
                    return found
            }
            return null
        }

        function owner(component, color) {
            const o = createTemporaryObject(component, root, { shown: color })
            verify(o)
            waitForRendering(o)
            return o
        }

        function typeText(text) {
            for (const ch of text)
                keyClick(ch)
        }

        function colours(o) {
            return o.reports.map(r => r.color.toString())
        }

        // Field coordinates: the mouse area reaches 10 beyond each edge.
        function test_fieldPositions_data() {
            return [
                { tag: "middle of 200", x: 100, y: 50, s: 0.5, v: 0.75 },
                { tag: "10 left of the field", x: -10, y: 100, s: 0, v: 0.5 },
                { tag: "above the field", x: 50, y: -8, s: 0.25, v: 1 },
                { tag: "past the bottom right", x: 208, y: 208, s: 1, v: 0 }
            ]
        }

        function test_fieldPositions(data) {
            const o = owner(pickerOwner, Qt.rgba(0, 0, 1, 0.5))
            const field = findNamed(o.picker, "field")
            compare(field.width, 200)
            compare(field.height, 200)
            mouseClick(field, data.x, data.y)
            compare(o.reports.length, 1)
            const c = o.reports[0].color
            compare(c.hsvSaturation, data.s)
            compare(c.hsvValue, data.v)
            fuzzyCompare(c.hsvHue, 2 / 3, 0.002)
            fuzzyCompare(c.a, 0.5, 0.002)
        }

        // A grey has no hue: the field works at hue 0.
        function test_greyPressesGiveHueZero() {
            const o = owner(pickerOwner, "#808080")
            mouseClick(findNamed(o.picker, "field"), 150, 20)
            compare(o.reports[0].color.hsvHue, 0)
            verify(o.reports[0].color.hsvSaturation > 0.7)
        }

        function test_fieldDragIsOneChange() {
            const o = owner(pickerOwner, "red")
            const field = findNamed(o.picker, "field")
            mousePress(field, 20, 20)
            mouseMove(field, 40, 30, -1, Qt.LeftButton)
            mouseMove(field, 60, 40, -1, Qt.LeftButton)
            mouseMove(field, 80, 50, -1, Qt.LeftButton)
            mouseRelease(field, 80, 50)
            compare(o.reports.map(r => r.continues), [false, true, true, true])
        }

        function test_slidersPassTheirFlags() {
            const o = owner(pickerOwner, "red")
            const hue = findNamed(o.picker, "hueSlider")
            mousePress(hue, 50, 8)
            mouseMove(hue, 70, 8, -1, Qt.LeftButton)
            mouseRelease(hue, 70, 8)
            const opacity = findNamed(o.picker, "opacitySlider")
            mousePress(opacity, 50, 8)
            mouseMove(opacity, 70, 8, -1, Qt.LeftButton)
            mouseRelease(opacity, 70, 8)
            compare(o.reports.map(r => r.continues), [false, true, false, true])
        }

        // Before the picker has a width its field has none: a press on the
        // mouse area's margin reports nothing rather than 0 / 0.
        function test_fieldWithoutWidthReportsNothing() {
            const o = owner(pickerOwner, "red")
            o.picker.width = 0
            const area = findNamed(o.picker, "fieldMouseArea")
            compare(area.width, 20)
            mousePress(area, 10, 10)
            mouseMove(area, 15, 12, -1, Qt.LeftButton)
            mouseRelease(area, 15, 12)
            compare(o.reports.length, 0)
        }

        function test_hexAndAlphaShowTheColour() {
            const o = owner(pickerOwner, "#80ff0000")
            compare(findNamed(o.picker, "hexTextField").text, "FF0000")
            compare(findNamed(o.picker, "alphaSpinBox").value, 50)
            o.shown = "#00ff00"
            compare(findNamed(o.picker, "alphaSpinBox").value, 100)
        }

        // Return re-emits the shown colour as a new change, alpha through a
        // whole percent; a typed text is upper-cased with the box's alpha.
        function test_returnInTheHexField_data() {
            return [
                { tag: "alpha 1 becomes 0", color: "#01ff0000", typed: "", emitted: "#00ff0000" },
                { tag: "alpha 128 stays", color: "#80ff0000", typed: "", emitted: "#80ff0000" },
                { tag: "typed lower case", color: "#80ff0000", typed: "00ff00", emitted: "#8000ff00" }
            ]
        }

        function test_returnInTheHexField(data) {
            const o = owner(pickerOwner, data.color)
            const hex = findNamed(o.picker, "hexTextField")
            mouseClick(hex)
            verify(hex.activeFocus)
            typeText(data.typed)
            keyClick(Qt.Key_Return)
            compare(colours(o), [data.emitted])
            compare(o.reports[0].continues, false)
            compare(hex.text, Components.Utils.formatColor(data.emitted))
        }

        // Passing through the field without typing writes nothing; a typed
        // text is reported once when the focus leaves.
        function test_focusLossReportsOnlyAnEdit() {
            const o = owner(pickerOwner, "#01ff0000")
            const hex = findNamed(o.picker, "hexTextField")
            const elsewhere = findNamed(o, "elsewhere")
            mouseClick(hex)
            verify(hex.activeFocus)
            elsewhere.forceActiveFocus()
            verify(!hex.activeFocus)
            compare(o.reports.length, 0)

            mouseClick(hex)
            keyClick(Qt.Key_Tab)
            verify(!hex.activeFocus)
            compare(o.reports.length, 0)

            mouseClick(hex)
            typeText("0000ff")
            elsewhere.forceActiveFocus()
            compare(colours(o), ["#000000ff"])

            // The shown digits typed again in lower case are no edit.
            mouseClick(hex)
            keySequence(StandardKey.SelectAll)
            typeText("0000ff")
            elsewhere.forceActiveFocus()
            compare(colours(o), ["#000000ff"])
        }

        // A text the colour parser rejects reaches the owner as nothing.
        function test_rejectedTextReportsNothing_data() {
            return [
                { tag: "letters", typed: "xyz" },
                { tag: "too long", typed: "12345678" },
                { tag: "empty", typed: "" }
            ]
        }

        function test_rejectedTextReportsNothing(data) {
            const o = owner(pickerOwner, "#80ff0000")
            const hex = findNamed(o.picker, "hexTextField")
            mouseClick(hex)
            keyClick(Qt.Key_Backspace)
            typeText(data.typed)
            keyClick(Qt.Key_Return)
            mouseClick(hex)
            typeText(data.typed + "q")
            findNamed(o, "elsewhere").forceActiveFocus()
            compare(o.reports.length, 0)
            compare(o.shown, Qt.color("#80ff0000"))
        }

        // Text that names no colour gives way to the shown colour however
        // the field is left, so the alpha box then reports that colour.
        function test_rejectedTextGivesWayToTheColour_data() {
            return [
                { tag: "letters, Return", typed: "zz12", leave: Qt.Key_Return },
                { tag: "emptied, Escape", typed: "", leave: Qt.Key_Escape },
                { tag: "too long, Tab", typed: "12345678", leave: Qt.Key_Tab },
                { tag: "letters, elsewhere", typed: "xyz" }
            ]
        }

        function test_rejectedTextGivesWayToTheColour(data) {
            const o = owner(pickerOwner, "#80ff0000")
            const hex = findNamed(o.picker, "hexTextField")
            mouseClick(hex)
            keySequence(StandardKey.SelectAll)
            keyClick(Qt.Key_Backspace)
            typeText(data.typed)
            if (data.leave === undefined)
                findNamed(o, "elsewhere").forceActiveFocus()
            else
                keyClick(data.leave)
            verify(!hex.activeFocus)
            compare(o.reports.length, 0)
            tryCompare(hex, "text", "FF0000")

            const alpha = findNamed(o.picker, "alphaSpinBox")
            alpha.forceActiveFocus()
            typeText("75")
            keyClick(Qt.Key_Return)
            compare(colours(o), ["#bfff0000"])
        }

        function test_rgbMode() {
            const o = owner(pickerOwner, Qt.rgba(0.5, 0.25, 1, 0.5))
            const hex = findNamed(o.picker, "hexTextField")
            const red = findNamed(o.picker, "rSpinBox")
            const alpha = findNamed(o.picker, "alphaSpinBox")
            verify(hex.visible)
            verify(!red.visible)
            verify(alpha.visible)
            findNamed(o.picker, "typeComboBox").currentIndex = 1
            verify(!hex.visible)
            verify(red.visible)
            verify(alpha.visible)
            compare(red.value, 128)

            const before = o.shown
            red.forceActiveFocus()
            typeText("129")
            keyClick(Qt.Key_Return)
            compare(o.reports.length, 1)
            const c = o.reports[0].color
            fuzzyCompare(c.r, 129 / 255, 0.001)
            compare(c.g, before.g)
            compare(c.b, before.b)
            compare(c.a, before.a)
            compare(o.reports[0].continues, false)

            // The alpha box works through the hidden hex field.
            alpha.forceActiveFocus()
            typeText("49")
            keyClick(Qt.Key_Return)
            compare(o.reports.length, 2)
            compare(Components.Utils.alphaPercent(o.reports[1].color), 49)
        }

        function test_swatchesReportTheirColourEvenWhenShown() {
            const o = owner(pickerOwner, "#bfff0000")
            const grid = findNamed(o.picker, "swatchGrid")
            compare(grid.children.length, 21)
            // Eleven to a row: index 8 is the ninth of the first row.
            const swatch = grid.children[8]
            compare(swatch.value, Qt.color("#bfff0000"))
            mouseClick(swatch)
            compare(colours(o), ["#bfff0000"])
            compare(grid.children[11].y, grid.children[0].y + swatch.height + grid.rowSpacing)
        }

        function test_editorPassesThePickersFlag() {
            const o = owner(editorOwner, "#80ff0000")
            const field = findNamed(o.editor, "field")
            mousePress(field, 30, 30)
            mouseMove(field, 40, 40, -1, Qt.LeftButton)
            mouseMove(field, 50, 50, -1, Qt.LeftButton)
            mouseRelease(field, 50, 50)
            compare(o.reports.map(r => r.continues), [false, true, true])

            o.reports = []
            const hex = findNamed(o.editor, "hexTextField")
            mouseClick(hex)
            typeText("00ff00")
            keyClick(Qt.Key_Return)
            compare(colours(o), ["#8000ff00"])
            compare(o.reports[0].continues, false)

            // A colour bound from outside shows and reports nothing.
            o.reports = []
            o.shown = "blue"
            compare(hex.text, "0000FF")
            compare(o.reports.length, 0)

            mouseClick(findNamed(o.editor, "closeButton"))
            compare(o.closes, 1)
            compare(o.accepts, 0)
            compare(o.reports.length, 0)
        }
    }
}
