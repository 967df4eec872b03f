import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.ModelIntegration
import ZizIdozivez.PropertyInspector

Item {
    id: window

    width: 320
    height: 900

    // Reads the real property, records what the section would write.
    component Recorder: PropertyBackend {
        property var calls: []

        function write(value) { calls.push("write " + value) }
        function writeMerged(value) { calls.push("writeMerged " + value) }
        function writeEnumerator(enumerator) { calls.push("writeEnumerator " + enumerator) }
        function reset() { calls.push("reset") }
        function resetMerged() { calls.push("resetMerged") }
    }

    Component {
        id: recorderComponent

        Recorder {}
    }

    Component {
        id: mainComponent

        Main {
            width: 320
            height: 900
        }
    }

    Component {
        id: sectionsComponent

        Column {
            property alias position: position
            property alias layout: layout

            width: 300

            PositionSection {
                id: position

                animationDuration: 0
            }

            LayoutSection {
                id: layout

                animationDuration: 0
            }
        }
    }

    Component {
        id: typographyHolder

        Rectangle {
            property alias position: position

            width: 320
            height: column.height
            color: Themes.TokenInterface.semantics.background_default

            Column {
                id: column

                width: 320

                PositionSection {
                    id: position

                    animationDuration: 0
                }

                LayoutSection {
                    animationDuration: 0
                }

                TypographySection {
                    animationDuration: 0
                }
            }
        }
    }

    function findByName(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        // Popups and menus sit in data, not in children.
        const children = item.data || item.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = findByName(children[i], name)
            if (found)
                return found
        }
        if (item.contentItem && item.contentItem !== item && Array.prototype.indexOf.call(children, item.contentItem) < 0)
            return findByName(item.contentItem, name)
        return null
    }

    TestCase {
        id: tc

        name: "Geometry"
        when: windowShown

        function init() {
            inspectorSetup.select([])
        }

        function sections() {
            return createTemporaryObject(sectionsComponent, window)
        }

        function recorder(field, name) {
            const rec = createTemporaryObject(recorderComponent, window, {name: name})
            field.propertyBackend = rec
            return rec
        }

        function typeInto(field, text) {
            field.forceActiveFocus()
            keySequence(StandardKey.SelectAll)
            keyClick(Qt.Key_Delete)
            for (const ch of text)
                keyClick(ch)
        }

        function test_blocks_in_order_on_every_panel() {
            const main = createTemporaryObject(mainComponent, window)
            const order = ["alignmentBlock", "positionBlock", "anchorControls", "anchorBoxBlock", "anchorTargetRow",
                           "horizontalOffsetRow", "horizontalTargetRow", "verticalOffsetRow", "verticalTargetRow",
                           "originControl", "rotationBlock"]
            for (const kind of ["rectangle", "ellipse", "star", "text", "frame"]) {
                inspectorSetup.select([inspectorSetup.create(kind)])
                let position = null
                tryVerify(() => (position = findByName(main, "positionSection")) !== null, 5000, kind)
                compare(position.content.map(block => block.objectName), order, kind)
                for (const hidden of order.slice(2, 9))
                    verify(!findByName(position, hidden).visible, kind + " " + hidden)
                const button = findByName(position, "anchorsVisibilityButton")
                verify(!button.enabled && !button.checked, kind)
                verify(findByName(main, "layoutSection") !== null, kind)
            }
        }

        function test_no_value_shows_zero_and_rotation_shows_degrees() {
            const holder = sections()
            for (const name of ["xSpinBox", "ySpinBox", "zSpinBox", "rotationSpinBox", "widthSpinBox"])
                compare(findByName(holder, name).value, 0, name)
            const rotation = findByName(holder, "rotationSpinBox")
            compare(rotation.contentItem.text, "0 °")
            verify(!findByName(holder, "clipSwitch").checked)

            const rectangle = inspectorSetup.create("rectangle")
            inspectorSetup.write(rectangle, "rotation", 45)
            inspectorSetup.select([rectangle])
            tryCompare(rotation.contentItem, "text", "45 °")
        }

        function test_rotation_input_data() {
            return [
                {tag: "plain", typed: "45", shown: "45", written: "write 45"},
                {tag: "degree sign", typed: "45°", shown: "45°", written: "write 45"},
                {tag: "spaces", typed: " 45 ° ", shown: " 45 ° ", written: "write 45"},
                {tag: "fraction", typed: "12.5", shown: "12.5", written: "write 12"},
                {tag: "minus refused", typed: "-7", shown: "7", written: "write 7"},
                {tag: "second point refused", typed: "1.2.5", shown: "1.25", written: "write 1"},
                {tag: "letters refused", typed: "3ab", shown: "3", written: "write 3"},
            ]
        }

        function test_rotation_input(data) {
            const holder = sections()
            const rotation = findByName(holder, "rotationSpinBox")
            const rec = recorder(rotation, "rotation")
            typeInto(rotation, data.typed)
            compare(rotation.contentItem.text, data.shown)
            keyClick(Qt.Key_Return)
            compare(rec.calls, [data.written])
        }

        // Reading "-45 °", "1,234 °" or a lone "." back used to throw and
        // write rotation 0.
        function test_rotation_text_without_a_number_keeps_the_value_data() {
            return [{tag: "negative", stored: -45, shown: "-45 °"}, {tag: "grouped", stored: 1234, shown: "1,234 °"}]
        }

        function test_rotation_text_without_a_number_keeps_the_value(data) {
            failOnWarning(/Error/)
            const holder = sections()
            const rotation = findByName(holder, "rotationSpinBox")
            rotation.locale = Qt.locale("en_US")
            const rectangle = inspectorSetup.create("rectangle")
            inspectorSetup.write(rectangle, "rotation", data.stored)
            inspectorSetup.select([rectangle])
            tryCompare(rotation.contentItem, "text", data.shown)
            const before = inspectorSetup.history().length

            rotation.forceActiveFocus()
            findByName(holder, "zSpinBox").forceActiveFocus()
            rotation.forceActiveFocus()
            keyClick(Qt.Key_Return)

            compare(inspectorSetup.history().length, before)
            compare(inspectorSetup.stored(rectangle, "rotation"), data.stored)
            compare(rotation.value, data.stored)
        }

        function test_lone_point_writes_nothing() {
            failOnWarning(/Error/)
            const holder = sections()
            const rotation = findByName(holder, "rotationSpinBox")
            const rectangle = inspectorSetup.create("rectangle")
            inspectorSetup.write(rectangle, "rotation", 30)
            inspectorSetup.select([rectangle])
            const rec = recorder(rotation, "rotation")
            tryCompare(rotation, "value", 30)
            typeInto(rotation, ".")
            keyClick(Qt.Key_Return)
            compare(rec.calls, [])
            compare(rotation.value, 30)
        }

        function test_drag_is_write_then_merged_data() {
            return [{tag: "x", field: "xSpinBox"}, {tag: "height", field: "heightSpinBox"}]
        }

        // As the spin box reports a drag: the first value opens a change.
        function test_drag_is_write_then_merged(data) {
            const holder = sections()
            const field = findByName(holder, data.field)
            const rec = recorder(field, "x")
            for (const gesture of [[120, 121, 122], [5]]) {
                field.continuesPreviousChange = false
                for (const value of gesture) {
                    field.valueDragged(value)
                    field.continuesPreviousChange = true
                }
            }
            field.continuesPreviousChange = false
            compare(rec.calls, ["write 120", "writeMerged 121", "writeMerged 122", "write 5"])
            compare(field.value, 0)
        }

        function test_typed_width_writes_once_and_large_width_shows_clamped() {
            const holder = sections()
            const width = findByName(holder, "widthSpinBox")
            const rectangle = inspectorSetup.create("rectangle")
            // The model keeps a width past the range at its edge, so the
            // field shows what is stored and writes nothing back.
            inspectorSetup.write(rectangle, "width", 70000)
            inspectorSetup.select([rectangle])
            const before = inspectorSetup.history().length
            tryCompare(width, "value", 65535)
            compare(inspectorSetup.history().length, before)
            compare(inspectorSetup.stored(rectangle, "width"), 65535)

            const rec = recorder(width, "width")
            typeInto(width, "250")
            keyClick(Qt.Key_Return)
            compare(rec.calls, ["write 250"])
            mouseClick(findByName(holder, "lockAspectRatioButton"))
            compare(rec.calls, ["write 250"])
        }

        function test_clip_row_only_for_frames_and_components() {
            const holder = sections()
            const clipRow = findByName(holder, "clipRow")
            const cases = [["frame", true], ["component", true], ["rectangle", false], ["text", false]]
            for (const [kind, shown] of cases) {
                inspectorSetup.select([inspectorSetup.create(kind)])
                tryCompare(clipRow, "visible", shown, 5000, kind)
                verify(findByName(holder, "widthSpinBox").visible, kind)
            }
            inspectorSetup.select([])
            tryCompare(clipRow, "visible", false)

            inspectorSetup.select([inspectorSetup.create("frame")])
            const clip = findByName(holder, "clipSwitch")
            const rec = recorder(clip, "clip")
            tryCompare(clipRow, "visible", true)
            waitForRendering(clip)
            mouseClick(clip)
            compare(rec.calls, ["write true"])
        }

        function test_align_and_distribute_follow_the_count() {
            const holder = sections()
            const section = holder.position
            const align = ["alignLeftButton", "alignCenterHorizontalButton", "alignRightButton", "alignTopButton",
                           "alignCenterVerticalButton", "alignBottomButton"].map(name => findByName(section, name))
            const distribute = findByName(section, "distributeOptionsButton")
            const rectangles = [0, 1, 2].map(() => inspectorSetup.create("rectangle"))
            const cases = [[0, false, false], [1, false, false], [2, true, false], [3, true, true]]
            for (const [count, canAlign, canDistribute] of cases) {
                inspectorSetup.select(rectangles.slice(0, count))
                for (const button of align)
                    tryCompare(button, "enabled", canAlign, 5000, count + " " + button.objectName)
                tryCompare(distribute, "enabled", canDistribute, 5000, String(count))
            }
        }

        // The history row names the target the button passed.
        function test_buttons_pass_their_targets() {
            const holder = sections()
            const section = holder.position
            inspectorSetup.select([0, 1, 2].map(() => inspectorSetup.create("rectangle")))
            const distribute = findByName(section, "distributeOptionsButton")
            tryCompare(distribute, "enabled", true)
            const buttons = [["alignLeftButton", "Align left"],
                             ["alignCenterHorizontalButton", "Align horizontal center"],
                             ["alignRightButton", "Align right"], ["alignTopButton", "Align top"],
                             ["alignCenterVerticalButton", "Align vertical center"],
                             ["alignBottomButton", "Align bottom"]]
            for (const [name, row] of buttons) {
                mouseClick(findByName(section, name))
                const history = inspectorSetup.history()
                compare(history[history.length - 1], row, name)
            }

            const menu = findByName(distribute, "alignmentMenu")
            // The menu is a window of its own: picked with the keyboard.
            for (const [name, row, downs] of [["distributeHorizontalSpacingMenuItem", "Distribute horizontal spacing", 1],
                                              ["distributeVerticalSpacingMenuItem", "Distribute vertical spacing", 2]]) {
                mouseClick(distribute)
                tryCompare(menu, "opened", true)
                compare(menu.itemAt(downs - 1).objectName, name)
                for (let k = 0; k < downs; ++k)
                    keyClick(Qt.Key_Down)
                keyClick(Qt.Key_Return)
                tryCompare(menu, "opened", false)
                const history = inspectorSetup.history()
                compare(history[history.length - 1], row, name)
            }
        }

        function test_origin_shows_the_stored_origin() {
            const holder = sections()
            const control = findByName(holder, "originControl")
            const combo = findByName(control, "originComboBox")
            const button = findByName(control, "originPopupButton")
            compare(combo.currentIndex, -1)
            compare(button.iconGlyph, Fonts.FontInterface.icons.origin_centerCenter_16)

            const rectangle = inspectorSetup.create("rectangle")
            inspectorSetup.select([rectangle])
            control.propertyBackend.writeEnumerator(QmlEnumerations.ItemBottomRight)
            tryCompare(combo, "currentIndex", 8)
            compare(combo.currentText, "Bottom right")
            compare(button.iconGlyph, Fonts.FontInterface.icons.origin_bottomRight_16)

            // Picking the stored origin again adds no step.
            const rows = inspectorSetup.history().length
            combo.activated(8)
            combo.activated(8)
            compare(inspectorSetup.history().length, rows)
            compare(combo.currentIndex, 8)

            const rec = recorder(control, "transformOrigin")
            mouseClick(button)
            const popup = findByName(button, "originPopup")
            tryCompare(popup, "opened", true)
            verify(button.checked)
            const cells = [...Array(9).keys()].map(k => findByName(popup.contentItem, "originCell" + k))
            compare(cells[8].width, 32)
            compare(cells[1].x - cells[0].x, 32 + Themes.Primitives.spacing.sp050)
            for (let k = 0; k < 9; ++k)
                compare(Qt.colorEqual(cells[k].color, Themes.TokenInterface.semantics.primary_default), k === 8,
                        String(k))
            mouseMove(cells[8])
            verify(Qt.colorEqual(cells[8].color, Themes.TokenInterface.semantics.primary_default))
            mouseClick(cells[8])
            mouseClick(cells[0])
            compare(rec.calls, ["writeEnumerator " + QmlEnumerations.ItemBottomRight,
                                "writeEnumerator " + QmlEnumerations.ItemTopLeft])
            verify(popup.opened)
            verify(button.checked)
            popup.close()
            tryCompare(button, "checked", false)
        }

        function test_left_anchor_from_the_box() {
            const holder = sections()
            const section = holder.position
            section.anchorsVisible = true
            waitForRendering(section)
            const box = findByName(section, "anchorBox")
            compare(box.height, 88)
            const buttons = ["anchorLeftButton", "anchorRightButton", "anchorTopButton", "anchorBottomButton",
                             "anchorCenterHorizontalButton", "anchorCenterVerticalButton"]
            for (const name of buttons)
                verify(!findByName(section, name).checked, name)
            verify(!findByName(section, "anchorTargetRow").visible)

            mouseClick(findByName(section, "leftIndicator"))
            verify(findByName(section, "anchorLeftButton").checked)
            const left = findByName(section, "leftSpinBox")
            verify(left.visible)
            verify(left.activeFocus)
            compare(left.contentItem.selectedText, "100")
            verify(!findByName(section, "leftIndicator").visible)
            const line = findByName(section, "leftLine")
            verify(line.visible)
            compare(line.width, 2)
            const center = findByName(section, "anchorBoxCenter")
            compare(line.mapToItem(center, line.width, 0).x, 0)
            verify(findByName(section, "anchorTargetRow").visible)

            // Only the toggle button clears a side.
            mouseClick(findByName(section, "anchorLeftButton"))
            verify(!left.visible)
            verify(findByName(section, "leftIndicator").visible)
            compare(left.value, 100)

            mouseClick(findByName(section, "anchorCenterHorizontalButton"))
            verify(findByName(section, "horizontalOffsetRow").visible)
            verify(findByName(section, "horizontalTargetRow").visible)
            verify(!findByName(section, "verticalOffsetRow").visible)
        }

        // A drag moves the real pointer: only on a real X server.
        function test_xvfb_drag_is_one_row_data() {
            return [{tag: "x", field: "xSpinBox", property: "x"},
                    {tag: "height", field: "heightSpinBox", property: "height"},
                    {tag: "letter spacing", field: "letterSpacingSpinBox", property: "font.letterSpacing"}]
        }

        function test_xvfb_drag_is_one_row(data) {
            if (Qt.platform.pluginName !== "xcb")
                skip("needs a real X server")
            const holder = createTemporaryObject(typographyHolder, window)
            const text = inspectorSetup.create("text")
            inspectorSetup.write(text, data.property, 10)
            inspectorSetup.select([text])
            const field = findByName(holder, data.field)
            tryCompare(field, "value", 10)
            waitForRendering(holder)
            const before = inspectorSetup.history().length

            const start = field.mapToGlobal(8, field.height / 2)
            verify(inspectorSetup.movePointer(start.x, start.y))
            mousePress(field, 8, field.height / 2)
            for (let step = 1; step <= 6; ++step) {
                verify(inspectorSetup.movePointer(start.x + 5 * step, start.y))
                mouseMove(field, 8 + 5 * step, field.height / 2)
            }
            mouseRelease(field, 38, field.height / 2)

            compare(inspectorSetup.history().length, before + 1)
            const stored = inspectorSetup.stored(text, data.property)
            verify(stored > 10, String(stored))
            tryCompare(field, "value", stored)
        }

        function test_zz_screenshots() {
            const dir = inspectorSetup.screenshotDir()
            if (dir === "")
                skip("only for tools/screenshot propertyinspector")
            const shoot = (item, name) => {
                waitForRendering(item)
                let saved = false
                verify(item.grabToImage(result => saved = result.saveToFile(dir + "/" + name + ".png")))
                tryVerify(() => saved, 5000, name)
            }
            const holder = createTemporaryObject(typographyHolder, window)
            const text = inspectorSetup.create("text")
            inspectorSetup.write(text, "text", "Hello")
            inspectorSetup.write(text, "font.pixelSize", 18)
            inspectorSetup.write(text, "font.underline", true)
            inspectorSetup.select([text])
            const position = holder.position
            findByName(position, "originControl").propertyBackend.writeEnumerator(QmlEnumerations.ItemBottomRight)
            position.anchorsVisible = true
            waitForRendering(holder)
            mouseClick(findByName(position, "leftIndicator"))
            mouseClick(findByName(position, "anchorCenterVerticalButton"))
            shoot(holder, "inspector-geometry-typography")
            const button = findByName(position, "originPopupButton")
            mouseClick(button)
            const popup = findByName(button, "originPopup")
            tryCompare(popup, "opened", true)
            shoot(popup.background.parent, "inspector-origin-popup")
        }
    }
}
