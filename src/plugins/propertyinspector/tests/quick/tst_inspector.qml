import QtQuick
import QtTest
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.PropertyInspector

Item {
    id: window

    width: 320
    height: 600

    function findByName(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const children = item.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = findByName(children[i], name)
            if (found)
                return found
        }
        return null
    }

    Component {
        id: mainComponent

        Main {
            width: 320
            height: 600
        }
    }

    Component {
        id: sectionComponent

        Column {
            width: 300
            property alias section: section

            Section {
                id: section

                title: "Layout"
                animationDuration: 0

                Rectangle {
                    width: 100
                    height: 40
                }
            }
        }
    }

    Component {
        id: rowsComponent

        Item {
            width: 300
            height: 200
            property alias label: label
            property alias controls: controls
            property alias wideLabel: wideLabel
            property alias wideControls: wideControls

            Column {
                width: 300

                PropertyLabel {
                    id: label

                    Controls.Label { text: "One"; Layout.fillWidth: true }
                    Controls.Label { text: "Two"; Layout.fillWidth: true }
                }

                PropertyControls {
                    id: controls

                    Rectangle { height: 20; Layout.fillWidth: true }
                    Rectangle { height: 20; Layout.fillWidth: true }
                }

                PropertyLabel {
                    id: wideLabel

                    trailingControlPlaceholderVisible: false
                    Controls.Label { text: "One"; Layout.fillWidth: true }
                    Controls.Label { text: "Two"; Layout.fillWidth: true }
                }

                PropertyControls {
                    id: wideControls

                    trailingControlPlaceholderVisible: false
                    Rectangle { height: 20; Layout.fillWidth: true }
                    Rectangle { height: 20; Layout.fillWidth: true }
                }
            }
        }
    }

    Component {
        id: delegateComponent

        SeparatedItemDelegate {}
    }

    Component {
        id: bindingComponent

        Item {
            property alias button: button

            BindingButton {
                id: button
            }
        }
    }

    TestCase {
        id: tc

        name: "Inspector"
        when: windowShown

        function panel(main) {
            let loaded = null
            tc.tryVerify(() => {
                loaded = findByName(main, "flickable").contentItem.children[0].item
                return loaded !== null && loaded !== undefined
            })
            return loaded
        }

        function init() {
            inspectorSetup.select([])
        }

        function test_section_heights_and_arrow() {
            const holder = createTemporaryObject(sectionComponent, window)
            const section = holder.section
            const column = findByName(section, "sectionColumn")
            const arrow = findByName(section, "sectionArrow")
            compare(section.height, column.height + 9)
            compare(arrow.text, Fonts.FontInterface.icons.arrow_down_16)

            mouseClick(findByName(section, "sectionHeader"))
            compare(section.expanded, false)
            compare(section.height, 50)
            compare(arrow.text, Fonts.FontInterface.icons.arrow_left_16)
            verify(section.clip)

            mouseClick(findByName(section, "sectionHeader"))
            compare(section.expanded, true)
            compare(section.height, column.height + 9)
        }

        function test_empty_section_ignores_taps() {
            const holder = createTemporaryObject(sectionComponent, window)
            const section = holder.section
            const column = findByName(section, "sectionColumn")
            section.empty = true
            section.expanded = false
            const addButton = findByName(section, "sectionAddButton")
            verify(addButton.visible)
            verify(!findByName(section, "sectionArrow").visible)
            verify(!findByName(section, "sectionContent").visible)
            compare(section.height, column.height + 9)

            let added = 0
            section.addClicked.connect(() => added++)
            mouseClick(findByName(section, "sectionHeader"))
            compare(section.expanded, false)
            mouseClick(addButton)
            compare(added, 1)
            verify(section.empty)

            section.empty = false
            compare(section.height, 50)
        }

        function test_labels_stand_over_their_controls() {
            const rows = createTemporaryObject(rowsComponent, window)
            waitForRendering(rows)
            for (const pair of [[rows.label, rows.controls], [rows.wideLabel, rows.wideControls]]) {
                const labels = pair[0].children
                const controlsRow = findByName(pair[1], "controlsRow")
                for (let k = 0; k < 2; ++k) {
                    const labelX = labels[k].mapToItem(rows, 0, 0).x
                    const controlX = controlsRow.children[k].mapToItem(rows, 0, 0).x
                    compare(labelX, controlX, "cell " + k)
                    compare(labels[k].width, controlsRow.children[k].width)
                }
            }
            const slot = findByName(rows.controls, "trailingControlPlaceholder")
            compare(slot.width, Themes.Primitives.size.s24)
            compare(slot.mapToItem(rows, 0, 0).x + slot.width, 300)
            const wideCells = findByName(rows.wideControls, "controlsRow").children
            compare(wideCells[1].mapToItem(rows, 0, 0).x + wideCells[1].width, 300)
        }

        function test_separated_delegate_outside_a_combo_box() {
            const plain = createTemporaryObject(delegateComponent, window, {model: {name: "Bold"}, index: 0})
            compare(plain.text, "")
            verify(!plain.checkable)
            verify(plain.hoverEnabled)
            verify(!plain.highlighted)
            compare(plain.topInset, 0)
            compare(plain.topPadding, plain.styleCascade.padding.top)

            const separated = createTemporaryObject(delegateComponent, window,
                                                    {model: {name: "12", separatorBefore: true}, index: 1})
            verify(separated.separatorBefore)
            verify(separated.topInset > 0)
            compare(separated.topPadding, separated.styleCascade.padding.top + separated.topInset)
        }

        function test_binding_button_needs_a_hovered_parent() {
            const holder = createTemporaryObject(bindingComponent, window)
            verify(!holder.button.visible)
        }

        function test_no_selection_shows_the_page_hint() {
            const main = createTemporaryObject(mainComponent, window)
            const invalid = panel(main)
            compare(invalid.objectName, "invalidPanel")
            compare(findByName(invalid, "panelHeader").text, "Page")
            compare(findByName(invalid, "invalidPanelHint").text, "Select an object to edit its properties")
            compare(findByName(invalid, "invalidPanelDivider").height, 1)
            verify(!findByName(invalid, "iconSlot").visible)
        }

        function collectComboBoxes(item, found) {
            if (!item)
                return
            if (item.popup !== undefined && item.delegateModel !== undefined)
                found.push(item)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                collectComboBoxes(children[i], found)
        }

        // Each kind loads a panel of its own and unloads the one before:
        // neither the panel's combo boxes nor its scroll bars warn then.
        function test_switching_between_kinds_warns_nothing() {
            failOnWarning(/./)
            const main = createTemporaryObject(mainComponent, window)
            const kinds = ["rectangle", "text", "ellipse", "image", "textInput", "star", "frame", "text", "rectangle"]
            const panels = ["rectanglePanel", "textPanel", "ellipsePanel", "imagePanel", "textInputPanel", "starPanel",
                            "itemPanel", "textPanel", "rectanglePanel"]
            for (let i = 0; i < kinds.length; ++i) {
                inspectorSetup.select([inspectorSetup.create(kinds[i])])
                tryCompare(panel(main), "objectName", panels[i], 5000, kinds[i])
                waitForRendering(main)
                // Every list of the panel opened once, the last one left open.
                const boxes = []
                collectComboBoxes(panel(main), boxes)
                for (let k = 0; k < boxes.length; ++k) {
                    boxes[k].popup.open()
                    tryCompare(boxes[k].popup, "opened", true)
                    if (k < boxes.length - 1) {
                        boxes[k].popup.close()
                        tryCompare(boxes[k].popup, "visible", false)
                    }
                }
            }
            inspectorSetup.select([])
            tryCompare(panel(main), "objectName", "invalidPanel")
            waitForRendering(main)
        }

        function test_specifics_marks_frames_and_components() {
            const main = createTemporaryObject(mainComponent, window)
            const frames = [inspectorSetup.create("frame"), inspectorSetup.create("frame")]
            inspectorSetup.select(frames)
            tryCompare(findByName(panel(main), "panelHeader"), "text", "Frame")
            verify(findByName(panel(main), "frameIcon").visible)

            inspectorSetup.select([inspectorSetup.create("component")])
            tryCompare(findByName(panel(main), "panelHeader"), "text", "Component")

            inspectorSetup.select([inspectorSetup.create("rectangle")])
            tryCompare(findByName(panel(main), "panelHeader"), "text", "Rectangle")
            verify(findByName(panel(main), "iconSlot").visible)
        }

        function test_ellipse_arc() {
            const main = createTemporaryObject(mainComponent, window)
            const ellipse = inspectorSetup.create("ellipse")
            inspectorSetup.select([ellipse])
            tryCompare(panel(main), "objectName", "ellipsePanel")
            const arcSwitch = findByName(panel(main), "arcSwitch")
            verify(!arcSwitch.checked)
            verify(!findByName(panel(main), "arcBlock").visible)

            const rows = inspectorSetup.history().length
            mouseClick(arcSwitch)
            verify(arcSwitch.checked)
            compare(inspectorSetup.history().length, rows)

            inspectorSetup.write(ellipse, "sweepAngle", 90)
            inspectorSetup.write(ellipse, "startAngle", 10)
            inspectorSetup.write(ellipse, "innerArcRatio", 0.5)
            tryVerify(() => findByName(panel(main), "arcBlock").visible)
            compare(findByName(panel(main), "innerArcRatioSpinBox").value, 50)
            const before = inspectorSetup.history().length
            mouseClick(arcSwitch)
            compare(inspectorSetup.history().length, before + 1)
            compare(inspectorSetup.history()[before], "Remove arc")
            for (const name of ["startAngle", "sweepAngle", "innerArcRatio"])
                compare(inspectorSetup.stored(ellipse, name), undefined, name)
            tryVerify(() => !arcSwitch.checked)
        }

        function test_star_ratio_is_a_percentage() {
            const main = createTemporaryObject(mainComponent, window)
            const star = inspectorSetup.create("star")
            inspectorSetup.write(star, "ratio", 0.5)
            inspectorSetup.select([star])
            tryCompare(panel(main), "objectName", "starPanel")
            const ratio = findByName(panel(main), "ratioSpinBox")
            tryCompare(ratio, "value", 50)
            compare(findByName(panel(main), "pointCountSpinBox").value >= 3, true)

            ratio.forceActiveFocus()
            keySequence("Ctrl+A")
            keyClick(Qt.Key_3)
            keyClick(Qt.Key_7)
            keyClick(Qt.Key_Return)
            tryCompare(ratio, "value", 37)
            tryVerify(() => Math.abs(inspectorSetup.stored(star, "ratio") - 0.37) < 1e-9)
        }

        function test_xvfb_spin_box_drag_is_one_row() {
            if (Qt.platform.pluginName !== "xcb")
                skip("needs a real X server")
            const main = createTemporaryObject(mainComponent, window)
            const input = inspectorSetup.create("textInput")
            inspectorSetup.select([input])
            tryCompare(panel(main), "objectName", "textInputPanel")
            const width = findByName(panel(main), "widthSpinBox")
            waitForRendering(width)
            const before = inspectorSetup.history().length
            const start = width.value
            let dragged = 0
            width.valueDragged.connect(() => ++dragged)

            // A drag sideways on the number with the real pointer: the spin
            // box reports every step, and the whole drag is one change.
            const from = width.mapToGlobal(8, width.height / 2)
            verify(inspectorSetup.movePointer(from.x, from.y))
            mousePress(width, 8, width.height / 2)
            for (let step = 1; step <= 10; ++step) {
                verify(inspectorSetup.movePointer(from.x + 5 * step, from.y))
                mouseMove(width, 8 + 5 * step, width.height / 2)
            }
            mouseRelease(width, 58, width.height / 2)

            verify(dragged > 2, "steps reported: " + dragged)
            compare(inspectorSetup.history().length, before + 1)
            const stored = inspectorSetup.stored(input, "width")
            verify(stored > start, String(stored))
            tryCompare(width, "value", stored)
        }

        function test_text_field_writes_on_enter_only() {
            const main = createTemporaryObject(mainComponent, window)
            const input = inspectorSetup.create("textInput")
            inspectorSetup.select([input])
            tryCompare(panel(main), "objectName", "textInputPanel")
            const field = findByName(panel(main), "textTextField")
            compare(field.text, "")
            const before = inspectorSetup.history().length

            field.forceActiveFocus()
            keyClick(Qt.Key_H)
            keyClick(Qt.Key_I)
            findByName(panel(main), "xSpinBox").forceActiveFocus()
            compare(inspectorSetup.history().length, before)
            compare(inspectorSetup.stored(input, "text"), undefined)

            field.forceActiveFocus()
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_Return)
            compare(inspectorSetup.history().length, before + 1)
            compare(inspectorSetup.stored(input, "text"), "hi")
        }

        // A value typed for one object and confirmed after another part of the
        // program changed the selection, or deleted the object, lands nowhere;
        // the two objects show the same value, so the field's text stays.
        function test_typed_value_stays_with_its_object_data() {
            const width = {kind: "rectangle", panel: "rectanglePanel", field: "widthSpinBox", property: "width",
                           shown: 100, typed: "250"}
            const text = {kind: "textInput", panel: "textInputPanel", field: "textTextField", property: "text",
                          shown: "same", typed: "typed"}
            return [Object.assign({tag: "spin box, selection moves on", remove: false}, width),
                    Object.assign({tag: "spin box, object deleted", remove: true}, width),
                    Object.assign({tag: "text field, selection moves on", remove: false}, text),
                    Object.assign({tag: "text field, object deleted", remove: true}, text)]
        }

        function test_typed_value_stays_with_its_object(data) {
            const main = createTemporaryObject(mainComponent, window)
            const first = inspectorSetup.create(data.kind)
            const second = inspectorSetup.create(data.kind)
            inspectorSetup.write(first, data.property, data.shown)
            inspectorSetup.write(second, data.property, data.shown)
            inspectorSetup.select([first])
            tryCompare(panel(main), "objectName", data.panel)
            let field = findByName(panel(main), data.field)
            tryCompare(field, data.field === "widthSpinBox" ? "value" : "text", data.shown)
            const input = field.contentItem instanceof TextInput ? field.contentItem : field
            input.forceActiveFocus()
            keySequence(StandardKey.SelectAll)
            for (const ch of data.typed)
                keyClick(ch)
            compare(input.text, data.typed)
            if (data.remove)
                inspectorSetup.remove(first)
            inspectorSetup.select([second])
            tryCompare(panel(main), "objectName", data.panel)
            const before = inspectorSetup.history().length
            field = findByName(panel(main), data.field)
            if (field.activeFocus)
                keyClick(Qt.Key_Return)
            field.focus = false
            compare(inspectorSetup.stored(second, data.property), data.shown)
            compare(inspectorSetup.history().slice(before), [])
        }

        function paintPopup(section) {
            for (const child of findByName(section, "paintTextField").leadingItem[0].data)
                if (child.objectName === "popup")
                    return child
            return null
        }

        // The paint editor open on an object that another part of the
        // program deletes (an agent, an undo) lets go of it: the inspector
        // shows the next object's fill and its swatch opens again.
        function test_paint_editor_lets_go_of_a_deleted_object() {
            const main = createTemporaryObject(mainComponent, window)
            const first = inspectorSetup.create("rectangle")
            const second = inspectorSetup.create("rectangle")
            inspectorSetup.write(first, "fillColor", Qt.color("#ff0000"))
            inspectorSetup.write(second, "fillColor", Qt.color("#336699"))
            inspectorSetup.select([first])
            tryCompare(panel(main), "objectName", "rectanglePanel")
            let section = findByName(panel(main), "paintSection")
            let popup = paintPopup(section)
            popup.open()
            tryVerify(() => popup.opened)
            inspectorSetup.remove(first)
            inspectorSetup.select([second])
            tryCompare(panel(main), "objectName", "rectanglePanel")
            section = findByName(panel(main), "paintSection")
            tryVerify(() => section.enabled)
            tryCompare(findByName(section, "paintTextField"), "text", "336699")
            compare(findByName(section, "alphaSpinBox").value, 100)
            popup = paintPopup(section)
            tryVerify(() => !popup.visible)
            popup.open()
            tryVerify(() => popup.opened)
            popup.close()
            tryVerify(() => !popup.visible)
        }

        // Before, the model's exception crossed the QML engine uncaught.
        function test_failed_write_is_a_script_error() {
            const rectangles = [inspectorSetup.create("rectangle"), inspectorSetup.create("rectangle")]
            inspectorSetup.select(rectangles)
            const property = PropertyInspectorBackend.projectObject.property("x")
            const before = inspectorSetup.history().length
            let message = ""
            try {
                PropertyInspectorBackend.setPropertyValueToAllSelectedItems("Bad", property.propertyId(),
                                                                          Qt.url("file:///a.png"))
            } catch (error) {
                message = error.message
            }
            verify(message.indexOf("url") >= 0, message)
            compare(inspectorSetup.history().length, before)
        }

        function test_zz_screenshots() {
            const dir = inspectorSetup.screenshotDir()
            if (dir === "")
                skip("only for tools/screenshot propertyinspector")
            const main = createTemporaryObject(mainComponent, window)
            const shoot = name => {
                waitForRendering(main)
                let saved = false
                verify(main.grabToImage(result => saved = result.saveToFile(dir + "/" + name + ".png")))
                tryVerify(() => saved, 5000, name)
            }
            shoot("inspector-invalid")
            const input = inspectorSetup.create("textInput")
            inspectorSetup.write(input, "width", 120)
            inspectorSetup.write(input, "height", 24)
            inspectorSetup.write(input, "text", "Hello")
            inspectorSetup.select([input])
            tryCompare(panel(main), "objectName", "textInputPanel")
            shoot("inspector-textinput")
            inspectorSetup.select([inspectorSetup.create("ellipse")])
            tryCompare(panel(main), "objectName", "ellipsePanel")
            mouseClick(findByName(panel(main), "arcSwitch"))
            shoot("inspector-ellipse")
        }
    }
}
