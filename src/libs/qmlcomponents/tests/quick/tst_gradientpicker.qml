import QtQuick
import QtTest
import ZizIdozivez.Components as Components
import PaintTest

// The gradient picker writing into a gradient model that notes each stop
// write with its merge flag; pointer and keys are real.
Item {
    id: root

    width: 600
    height: 700

    Component {
        id: pickerComponent

        Item {
            property alias picker: picker
            property alias model: model
            property QtObject replaced

            x: 300
            width: 260
            height: 600

            RecordingGradientModel {
                id: model
            }

            Components.GradientPicker {
                id: picker

                width: 260
                gradientModel: model
            }

            Rectangle {
                objectName: "elsewhere"
                y: 560
                width: 40
                height: 20
                activeFocusOnTab: true
            }
        }
    }

    TestCase {
        id: testCase

        name: "GradientPicker"
        when: windowShown

        function findAll(item, name, found) {
            if (item.objectName === name)
                found.push(item)
            for (const child of item.children)
                findAll(child, name, found)
            return found
        }

        function findNamed(item, name) {
            return findAll(item, name, [])[0] ?? null
        }

        // Handles and rows in model order (the repeaters keep it).
        function handles(o) {
            return findAll(o.picker, "stopHandle", []).sort((a, b) => a.index - b.index)
        }

        // The list takes the model's changes at its next layout.
        function rows(o) {
            findNamed(o.picker, "stopList").forceLayout()
            return findAll(o.picker, "stopRow", []).sort((a, b) => a.index - b.index)
        }

        function stops(o) {
            const result = []
            for (const row of rows(o))
                result.push([Math.round(row._position * 1000) / 1000, row._color.toString()])
            return result
        }

        function typeText(text) {
            for (const ch of text)
                keyClick(ch)
        }

        // Stops at the given positions with the given colours.
        function make(positions, colors) {
            const o = createTemporaryObject(pickerComponent, root)
            verify(o)
            const m = o.model
            while (m.rowCount() > 1)
                m.removeStop(m.rowCount() - 1)
            m.setStopPosition(0, positions[0])
            m.setStopColor(0, colors[0])
            for (let i = 1; i < positions.length; ++i)
                m.addStop(positions[i], colors[i])
            m.selectedIndex = 0
            m.takeWrites()
            waitForRendering(o.picker)
            return o
        }

        // Hidden, as in a paint section's closed pop-up, the picker makes no
        // handle and no row (a gradient of thousands of stops had each
        // selection build them all). Shown, it makes a handle for each stop
        // and a row for each stop its list shows: the list shows ten and
        // scrolls, where a row for every stop had the editor take seconds to
        // open and grow taller than any screen.
        function test_handlesForEveryStopAndRowsForTheShownOnes() {
            const o = make([0, 1], ["#ff000000", "#ffffffff"])
            o.visible = false
            for (let i = 1; i < 40; ++i)
                o.model.addStop(i / 40, "#ff0000ff")
            compare(handles(o).length, 0)
            compare(rows(o).length, 0)
            o.visible = true
            tryVerify(() => handles(o).length === 41)
            const list = findNamed(o.picker, "stopList")
            let shown = rows(o)
            verify(shown.length >= 10 && shown.length <= 11, shown.length)
            compare(shown[0].index, 0)
            compare(list.height, 10 * shown[0].height + 9 * list.spacing)
            verify(list.interactive)
            // The last stop selected (on the bar) brings its row into view.
            o.model.selectedIndex = 40
            shown = rows(o)
            const last = shown[shown.length - 1]
            compare(last.index, 40)
            const lastInList = last.mapToItem(list, 0, 0)
            verify(lastInList.y >= 0 && lastInList.y + last.height <= list.height + 0.5, lastInList.y)
            compare(stops(o)[stops(o).length - 1], [1, "#ffffff"])
            o.visible = false
            compare(rows(o).length, 0)
        }

        // Handles overlap where stops lie closer than a handle's width, and a
        // hard edge is two stops at one place: a tap there takes the handle
        // drawn on top, whose colour it shows, not the one beneath it.
        function test_aTapWhereHandlesOverlapTakesTheOneOnTop_data() {
            return [
                { tag: "a hard edge", second: 0.5 },
                { tag: "ten pixels apart", second: 0.55 },
            ]
        }

        function test_aTapWhereHandlesOverlapTakesTheOneOnTop(data) {
            const o = make([0, 0.5, data.second, 1], ["#ff000000", "#ffff0000", "#ff00ff00", "#ffffffff"])
            const upper = handles(o)[2]
            const shown = upper._color
            verify(!Qt.colorEqual(handles(o)[1]._color, shown))
            mouseClick(upper, 6, 10)
            compare(o.model.selectedIndex, 2)
            tryVerify(() => popupOf(o).opened)
            compare(popupOf(o).contentItem.children[0].color, shown)
        }

        // A handle that a later stop's handle covers whole (on the same pixel
        // of the bar) is neither drawn nor built; the selected one is, and a
        // stop moved away shows again. Thousands of stops took the bar
        // seconds to build and draw.
        function test_aHandleALaterOneCoversIsNotDrawn() {
            const o = make([0, 0.5, 0.5001, 0.5002, 1], ["#ff000000", "#ffff0000", "#ff00ff00", "#ff0000ff", "#ffffffff"])
            const drawn = () => handles(o).filter(h => h.visible).map(h => h.index)
            const built = () => handles(o).filter(h => h.children[0].item !== null).map(h => h.index)
            compare(drawn(), [0, 3, 4])
            compare(built(), [0, 3, 4])
            o.model.selectedIndex = 1
            compare(drawn(), [0, 1, 3, 4])
            o.model.setStopPosition(3, 0.75)
            tryCompare(o.picker, "handlesOnTop", [true, false, true, true, true])
            compare(drawn(), [0, 1, 2, 3, 4])
            compare(built(), [0, 1, 2, 3, 4])
        }

        function test_oneStopHidesEveryMinus() {
            const o = make([0, 1], ["black", "white"])
            compare(findAll(o.picker, "removeButton", []).filter(b => b.visible).length, 2)
            mouseClick(findAll(o.picker, "removeButton", [])[0])
            compare(stops(o), [[1, "#ffffff"]])
            compare(findAll(o.picker, "removeButton", []).filter(b => b.visible).length, 0)
            // One stop below 1... here at 1: the plus button adds its colour at 0.
            mouseClick(findNamed(o.picker, "addStopButton"))
            compare(stops(o), [[0, "#ffffff"], [1, "#ffffff"]])
        }

        function test_plusAddsBetweenTheSelectedAndTheNext() {
            const o = make([0, 1], ["#ff0000", "#0000ff"])
            mouseClick(findNamed(o.picker, "addStopButton"))
            compare(stops(o), [[0, "#ff0000"], [0.5, "#800080"], [1, "#0000ff"]])
            compare(o.model.selectedIndex, 0)
        }

        function test_tapOnTheBarAddsTheColourThere() {
            const o = make([0, 1], ["#ff0000", "#0000ff"])
            const bar = findNamed(o.picker, "gradientBackground")
            const expected = o.model.colorAt(0.25)
            mouseClick(bar, bar.width * 0.25, bar.height - 4)
            compare(stops(o), [[0, "#ff0000"], [0.25, expected.toString()], [1, "#0000ff"]])
            compare(o.model.selectedIndex, 1)
            compare(popupOf(o).visible, false)
        }

        // The handle's pointer reaches over the bar's upper part; a tap
        // there belongs to the handle: it selects and opens the editor.
        function test_tapOverAHandleAddsNothing() {
            const o = make([0, 0.5, 1], ["#ff0000", "#00ff00", "#0000ff"])
            const bar = findNamed(o.picker, "gradientBackground")
            const handle = handles(o)[1]
            const inBar = handle.mapToItem(bar, 12, 22)
            verify(inBar.y >= 0 && inBar.y < 12)
            mouseClick(bar, inBar.x, inBar.y)
            compare(stops(o).length, 3)
            compare(o.model.selectedIndex, 1)
            tryVerify(() => popupOf(o).opened)
            const editor = popupOf(o).contentItem.children[0]
            compare(editor.color, Qt.color("#00ff00"))

            // Another handle while the editor is open: it follows.
            mouseClick(handles(o)[2], 12, 10)
            compare(o.model.selectedIndex, 2)
            compare(editor.color, Qt.color("#0000ff"))

            // A drag in the editor writes the selected stop, merged after
            // its first step.
            o.model.takeWrites()
            waitForRendering(editor)
            const field = findNamed(editor, "field")
            mousePress(field, 10, 10)
            mouseMove(field, 20, 20, -1, Qt.LeftButton)
            mouseMove(field, 30, 30, -1, Qt.LeftButton)
            mouseRelease(field, 30, 30)
            compare(o.model.takeWrites().map(w => w.replace(/#[0-9A-F]+ /, "")),
                    ["color 2 new", "color 2 merged", "color 2 merged"])
            mouseClick(findNamed(editor, "closeButton"))
            tryVerify(() => !popupOf(o).visible)

            // A row's thumbnail selects its stop and opens the editor too.
            mouseClick(findNamed(rows(o)[0], "thumbnailMouseArea"))
            compare(o.model.selectedIndex, 0)
            tryVerify(() => popupOf(o).opened)
            compare(editor.color, Qt.color("#ff0000"))
        }

        function popupOf(o) {
            return o.picker.data.find(c => c.objectName === "popup")
        }

        // In the bar's coordinates: the handle itself moves with its stop.
        function dragHandle(handle, dx) {
            const bar = handle.parent
            const start = handle.mapToItem(bar, 12, 10)
            const steps = 8
            mousePress(bar, start.x, start.y)
            for (let i = 1; i <= steps; ++i)
                mouseMove(bar, start.x + dx * i / steps, start.y, -1, Qt.LeftButton)
            mouseRelease(bar, start.x + dx, start.y)
        }

        function test_handleDragIsOneChange() {
            const o = make([0, 0.2, 1], ["#ff0000", "#00ff00", "#0000ff"])
            const bar = findNamed(o.picker, "gradientBackground")
            // Each step rebuilds the preview; the replaced gradient goes at once.
            const preview = bar.data.find(d => d.fillGradient !== undefined && d.fillItem === null)
            o.replaced = preview.fillGradient
            verify(o.replaced)
            dragHandle(handles(o)[1], bar.width / 2)
            const writes = o.model.takeWrites()
            verify(writes.length > 2, writes)
            compare(writes.filter(w => w.endsWith(" new")).length, 1)
            verify(writes[0].startsWith("position 1 ") && writes[0].endsWith(" new"), writes[0])
            compare(writes[writes.length - 1], "position 1 0.7 merged")
            compare(stops(o), [[0, "#ff0000"], [0.7, "#00ff00"], [1, "#0000ff"]])
            tryCompare(o, "replaced", null)
            compare(preview.fillGradient.x2, bar.width)

            // Beyond the end the model holds the stop at 1.
            dragHandle(handles(o)[1], bar.width)
            compare(stops(o)[2][0], 1)
        }

        // Past a neighbour the row moves; the handle keeps moving its stop.
        function test_dragPastANeighbourKeepsTheStop() {
            const o = make([0.2, 0.5, 1], ["#ff0000", "#00ff00", "#0000ff"])
            const bar = findNamed(o.picker, "gradientBackground")
            dragHandle(handles(o)[0], bar.width / 2)
            compare(stops(o), [[0.5, "#00ff00"], [0.7, "#ff0000"], [1, "#0000ff"]])
            compare(o.model.selectedIndex, 1)
            const writes = o.model.takeWrites()
            compare(writes[writes.length - 1], "position 1 0.7 merged")
            // The highlight stays on the moved stop.
            compare(rows(o)[1]._color, Qt.color("#ff0000"))
            verify(handles(o)[1].selected)
        }

        function test_typedHexWritesWithTheRowsAlpha() {
            const o = make([0, 1], ["#80ff0000", "#0000ff"])
            const hex = findNamed(rows(o)[0], "hexTextField")
            compare(findNamed(rows(o)[0], "alphaSpinBox").value, 50)
            mouseClick(hex)
            compare(o.model.selectedIndex, 0)
            typeText("80FF00")
            keyClick(Qt.Key_Return)
            compare(o.model.takeWrites(), ["color 0 #8080FF00 new"])
        }

        // Tabbing through a row writes nothing; a text that is no colour
        // writes nothing and throws nothing.
        function test_rowFieldWritesOnlyAColour() {
            failOnWarning(/./)
            const o = make([0, 1], ["#01ff0000", "#0000ff"])
            const hex = findNamed(rows(o)[1], "hexTextField")
            mouseClick(hex)
            compare(o.model.selectedIndex, 1)
            findNamed(o, "elsewhere").forceActiveFocus()
            verify(!hex.activeFocus)
            mouseClick(hex)
            keyClick(Qt.Key_Tab)
            compare(o.model.takeWrites(), [])

            for (const typed of ["xyz", "12345678", ""]) {
                mouseClick(hex)
                keyClick(Qt.Key_Backspace)
                typeText(typed)
                keyClick(Qt.Key_Return)
                mouseClick(hex)
                typeText(typed + "q")
                findNamed(o, "elsewhere").forceActiveFocus()
            }
            compare(o.model.takeWrites(), [])
            compare(stops(o), [[0, "#01ff0000"], [1, "#0000ff"]])

            // The shown digits typed again in lower case are no edit.
            mouseClick(hex)
            keySequence(StandardKey.SelectAll)
            typeText("0000ff")
            findNamed(o, "elsewhere").forceActiveFocus()
            compare(o.model.takeWrites(), [])

            // Return keeps writing the shown colour anew.
            mouseClick(findNamed(rows(o)[0], "hexTextField"))
            keyClick(Qt.Key_Return)
            compare(o.model.takeWrites(), ["color 0 #00FF0000 new"])
        }

        // Text that names no colour gives way to the stop's colour however
        // the field is left, so the row's alpha box then writes that colour.
        function test_rejectedTextGivesWayToTheStopColour_data() {
            return [
                { tag: "letters, Return", typed: "zz12", leave: Qt.Key_Return },
                { tag: "emptied, Escape", typed: "", leave: Qt.Key_Escape },
                { tag: "letters, elsewhere", typed: "xyz" }
            ]
        }

        function test_rejectedTextGivesWayToTheStopColour(data) {
            const o = make([0, 1], ["#80ff0000", "#0000ff"])
            const hex = findNamed(rows(o)[0], "hexTextField")
            mouseClick(hex)
            keySequence(StandardKey.SelectAll)
            keyClick(Qt.Key_Backspace)
            typeText(data.typed)
            if (data.leave === undefined)
                findNamed(o, "elsewhere").forceActiveFocus()
            else
                keyClick(data.leave)
            verify(!hex.activeFocus)
            compare(o.model.takeWrites(), [])
            tryCompare(hex, "text", "FF0000")

            const alpha = findNamed(rows(o)[0], "alphaSpinBox")
            alpha.forceActiveFocus()
            typeText("75")
            keyClick(Qt.Key_Return)
            compare(o.model.takeWrites(), ["color 0 #BFFF0000 new"])
        }

        function test_positionBox() {
            const o = make([0, 0.333, 1], ["#ff0000", "#00ff00", "#0000ff"])
            const box = findNamed(rows(o)[1], "positionSpinBox")
            compare(box.value, 33)
            box.forceActiveFocus()
            compare(o.model.selectedIndex, 1)
            typeText("40")
            keyClick(Qt.Key_Return)
            compare(o.model.takeWrites(), ["position 1 0.4 new"])
        }

        function test_flipMirrorsStopsAndSelection() {
            const o = make([0, 0.3, 1], ["#aa0000", "#00bb00", "#0000cc"])
            mouseClick(findNamed(o.picker, "flipButton"))
            compare(stops(o), [[0, "#0000cc"], [0.7, "#00bb00"], [1, "#aa0000"]])
            compare(o.model.selectedIndex, 2)
        }

        function test_typeBoxAndInertRotate() {
            const o = make([0, 1], ["#ff0000", "#0000ff"])
            const box = findNamed(o.picker, "typeComboBox")
            box.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(o.model.gradientType, Components.QGradient.RadialGradient)
            compare(box.currentIndex, 1)
            mouseClick(findNamed(o.picker, "rotateButton"))
            compare(o.model.takeWrites(), [])
            compare(o.model.gradientType, 1)
        }

        // Without a model: empty bar and list, the editor transparent.
        function test_noModel() {
            const o = make([0, 1], ["#ff0000", "#0000ff"])
            o.picker.gradientModel = null
            compare(rows(o).length, 0)
            compare(handles(o).length, 0)
            compare(o.picker.currentGradientStop, 0)
            mouseClick(findNamed(o.picker, "addStopButton"))
            mouseClick(findNamed(o.picker, "flipButton"))
            const bar = findNamed(o.picker, "gradientBackground")
            mouseClick(bar, bar.width / 2, bar.height - 4)
            compare(o.model.rowCount(), 2)
        }
    }
}
