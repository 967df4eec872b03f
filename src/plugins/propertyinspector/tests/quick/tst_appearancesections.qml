import QtQuick
import QtTest
import ZizIdozivez.Components as Components
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.ModelIntegration
import ZizIdozivez.PropertyInspector

// The appearance, fill and paint sections over a real project file: each
// action is read back as the rows it adds to the history and the values
// it stores.
Item {
    id: window

    width: 320
    height: 600

    Component {
        id: appearanceSection

        AppearanceSection {
            width: 300
            animationDuration: 0
        }
    }

    Component {
        id: fillSection

        FillSection {
            width: 300
            animationDuration: 0
            propertyName: "color"
        }
    }

    Component {
        id: paintSection

        PaintSection {
            width: 300
            animationDuration: 0
            colorPropertyName: "fillColor"
            gradientPropertyName: "fillGradient"
        }
    }

    Component {
        id: imageSection

        ImageSection {
            width: 300
            animationDuration: 0
        }
    }

    Component {
        id: shapeStroke

        StrokeSection {
            width: 300
            animationDuration: 0
            propertyName: "strokeColor"
            borderModeModel: EnumerationModels.ellipseShapeBorderMode
        }
    }

    Component {
        id: textStroke

        StrokeSection {
            width: 300
            animationDuration: 0
            propertyName: "styleColor"
            strokeSettingsAvailable: false
        }
    }

    Component {
        id: strokeSettings

        StrokeSettings {
            width: 260
        }
    }

    Component {
        id: paintEditor

        Components.PaintEditor {
            width: 260
            model: PropertyInspectorBackend.paintModel("fillColor", "fillGradient")
        }
    }

    Component {
        id: mainComponent

        Main {
            width: 320
            height: 600
        }
    }

    Component {
        id: richTextEditor

        Rectangle {
            width: 604
            height: 220
            color: Themes.TokenInterface.semantics.background_default

            Components.RichTextEditor {
                x: 12
                y: 12
                width: 580
                text: "<b>Bold</b> and <a href=\"https://example.org\">a link</a>"
            }
        }
    }

    TestCase {
        id: tc

        name: "AppearanceSections"
        when: windowShown

        property int historyMark: 0

        function findByName(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            for (const child of item.children || []) {
                const found = findByName(child, name)
                if (found)
                    return found
            }
            return null
        }

        // History rows added since the last call.
        function newRows() {
            const rows = inspectorSetup.history()
            const added = rows.slice(tc.historyMark)
            tc.historyMark = rows.length
            return added
        }

        // #AARRGGBB, opaque colours included.
        function colorText(value) {
            if (value === undefined || value === null)
                return "none"
            const c = Qt.color(value)
            const hex = x => Math.round(x * 255).toString(16).padStart(2, "0")
            return ("#" + hex(c.a) + hex(c.r) + hex(c.g) + hex(c.b)).toUpperCase()
        }

        // A fresh object with the given values, selected, and a section on it.
        function sectionOn(kind, values, component) {
            const id = inspectorSetup.create(kind)
            for (const name in values) {
                const value = values[name]
                inspectorSetup.write(id, name, typeof value === "string" ? Qt.color(value) : value)
            }
            inspectorSetup.select([id])
            const section = createTemporaryObject(component, window)
            waitForRendering(section)
            newRows()
            return { id: id, section: section }
        }

        // A section that leaves its empty look lays its rows out on a
        // later pass; click once the button stands below the header.
        function clickWhenPlaced(section, name) {
            const button = findByName(section, name)
            tryVerify(() => button.mapToItem(section, 0, 0).y > findByName(section, "sectionHeader").height)
            mouseClick(button)
        }

        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            for (const ch of text)
                keyClick(ch)
        }

        function typeIntoSpinBox(spinBox, text) {
            spinBox.contentItem.forceActiveFocus()
            spinBox.contentItem.selectAll()
            for (const ch of text)
                keyClick(ch)
            keyClick(Qt.Key_Return)
        }

        function init() {
            inspectorSetup.select([])
        }

        // --- paint section

        function test_paintShowsAndTypes() {
            // A text Qt cannot read must not throw out of the handler.
            failOnWarning(/Error/)
            const o = sectionOn("rectangle", { fillColor: "#80ff0000" }, paintSection)
            const text = findByName(o.section, "paintTextField")
            const alpha = findByName(o.section, "alphaSpinBox")
            compare(text.text, "FF0000")
            compare(alpha.contentItem.text, "50 %")
            verify(!o.section.empty)

            typeInto(text, "00FF00")
            keyClick(Qt.Key_Return)
            compare(newRows(), ["set fill color"])
            compare(colorText(inspectorSetup.stored(o.id, "fillColor")), "#8000FF00")

            // The shown digits again, in any case, are no edit.
            typeInto(text, "00ff00")
            keyClick(Qt.Key_Tab)
            compare(newRows(), [])
            // Nor is text Qt cannot read: nothing written, nothing thrown.
            typeInto(text, "#FF0000")
            keyClick(Qt.Key_Return)
            typeInto(text, "zz")
            keyClick(Qt.Key_Return)
            compare(newRows(), [])
            compare(colorText(inspectorSetup.stored(o.id, "fillColor")), "#8000FF00")
        }

        function test_unreadableColorTextGivesWayToTheStoredColor_data() {
            return [
                { tag: "paint", kind: "rectangle", property: "fillColor", component: paintSection,
                  field: "paintTextField" },
                { tag: "fill", kind: "textInput", property: "color", component: fillSection, field: "hexTextField" },
                { tag: "stroke", kind: "ellipse", property: "strokeColor", component: shapeStroke,
                  field: "hexTextField" },
            ]
        }

        // Text that names no colour writes nothing and leaves the field
        // showing the stored colour, whose digits the alpha field then keeps.
        function test_unreadableColorTextGivesWayToTheStoredColor(data) {
            const values = {}
            values[data.property] = "#80ff0000"
            const o = sectionOn(data.kind, values, data.component)
            const text = findByName(o.section, data.field)
            typeInto(text, "zz12")
            keyClick(Qt.Key_Return)
            compare(newRows(), [])
            tryCompare(text, "text", "FF0000")
            typeIntoSpinBox(findByName(o.section, "alphaSpinBox"), "75")
            compare(newRows().length, 1)
            compare(colorText(inspectorSetup.stored(o.id, data.property)), "#BFFF0000")
        }

        // Tabbing through the field with an alpha of 0x81 would write 0x82.
        function test_paintFocusPassWritesNothing() {
            const o = sectionOn("rectangle", { fillColor: "#81ff0000" }, paintSection)
            const text = findByName(o.section, "paintTextField")
            text.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            compare(newRows(), [])
            compare(colorText(inspectorSetup.stored(o.id, "fillColor")), "#81FF0000")
        }

        function test_paintVisibility() {
            const o = sectionOn("rectangle", { fillColor: "#80ff0000" }, paintSection)
            const eye = findByName(o.section, "paintVisibilityButton")
            compare(eye.iconGlyph, Fonts.FontInterface.icons.eye_open_16)
            mouseClick(eye)
            compare(colorText(inspectorSetup.stored(o.id, "fillColor")), "#00FF0000")
            compare(eye.iconGlyph, Fonts.FontInterface.icons.eye_closed_16)
            // A hidden red is not empty.
            verify(!o.section.empty)
            mouseClick(eye)
            compare(colorText(inspectorSetup.stored(o.id, "fillColor")), "#FFFF0000")
            compare(newRows(), ["set fill color", "set fill color"])

            // A hidden black is.
            const black = sectionOn("rectangle", { fillColor: "#ff000000" }, paintSection)
            mouseClick(findByName(black.section, "paintVisibilityButton"))
            verify(black.section.empty)
        }

        function test_paintAddAndRemove() {
            const o = sectionOn("rectangle", { fillColor: "#00000000" }, paintSection)
            verify(o.section.empty)
            mouseClick(findByName(o.section, "sectionAddButton"))
            compare(newRows(), ["Add fill"])
            compare(colorText(inspectorSetup.stored(o.id, "fillColor")), "#FFFFFFFF")
            verify(!o.section.empty)
            const popup = findPopup(o.section, "paintTextField")
            tryVerify(() => popup.opened)
            popup.close()
            tryVerify(() => !popup.visible)

            clickWhenPlaced(o.section, "paintRemoveButton")
            compare(newRows(), ["Remove fill"])
            compare(colorText(inspectorSetup.stored(o.id, "fillColor")), "#00000000")
            verify(o.section.empty)
        }

        // A section that goes with its editor open (its object undone away,
        // the panel rebuilt): nothing it left for later reaches it once gone.
        function test_paintSectionGoingWithItsEditorOpen() {
            failOnWarning(/TypeError|ReferenceError/)
            const o = sectionOn("rectangle", { fillColor: "#00000000" }, paintSection)
            mouseClick(findByName(o.section, "sectionAddButton"))
            compare(newRows(), ["Add fill"])
            const popup = findPopup(o.section, "paintTextField")
            tryVerify(() => popup.opened)
            o.section.destroy()
            // What the section left for later has run by now.
            let later = 0
            Qt.callLater(() => Qt.callLater(() => later = 1))
            tryVerify(() => later === 1)
        }

        function findPopup(section, fieldName) {
            const field = findByName(section, fieldName)
            for (const child of field.leadingItem[0].data)
                if (child.objectName === "popup")
                    return child
            return null
        }

        function test_paintAlphaText_data() {
            return [
                { tag: "number", text: "75", stored: "#BFFF0000" },
                { tag: "percent", text: "75%", stored: "#BFFF0000" },
                { tag: "blank percent", text: " 75 % ", stored: "#BFFF0000" },
                { tag: "point alone", text: ".", stored: "#80FF0000" },
            ]
        }

        // A text without digits keeps the alpha rather than writing 0.
        function test_paintAlphaText(data) {
            const o = sectionOn("rectangle", { fillColor: "#80ff0000" }, paintSection)
            typeIntoSpinBox(findByName(o.section, "alphaSpinBox"), data.text)
            compare(colorText(inspectorSetup.stored(o.id, "fillColor")), data.stored)
        }

        // --- fill section

        function test_fillShowsAndWrites() {
            failOnWarning(/Error/)
            const o = sectionOn("textInput", { color: "#80ff0000" }, fillSection)
            const text = findByName(o.section, "hexTextField")
            const alpha = findByName(o.section, "alphaSpinBox")
            compare([text.text, alpha.contentItem.text], ["FF0000", "50 %"])
            typeInto(text, "ff8000")
            keyClick(Qt.Key_Return)
            compare(newRows().length, 1)
            compare(colorText(inspectorSetup.stored(o.id, "color")), "#80FF8000")
            // Four digits join the alpha pair into six: an opaque colour.
            typeInto(text, "1234")
            keyClick(Qt.Key_Return)
            compare(colorText(inspectorSetup.stored(o.id, "color")), "#FF801234")
            newRows()
            // Unchanged digits and unreadable text write nothing.
            typeInto(text, "801234")
            keyClick(Qt.Key_Tab)
            typeInto(text, "#123456")
            keyClick(Qt.Key_Return)
            compare(newRows(), [])
            compare(colorText(inspectorSetup.stored(o.id, "color")), "#FF801234")
        }

        function test_fillFocusPassWritesNothing() {
            const o = sectionOn("textInput", { color: "#81ff0000" }, fillSection)
            findByName(o.section, "hexTextField").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            compare(newRows(), [])
            compare(colorText(inspectorSetup.stored(o.id, "color")), "#81FF0000")
        }

        function test_fillPercentWithoutDigitsKeepsTheAlpha() {
            const o = sectionOn("textInput", { color: "#80ff0000" }, fillSection)
            typeIntoSpinBox(findByName(o.section, "alphaSpinBox"), ".")
            compare(colorText(inspectorSetup.stored(o.id, "color")), "#80FF0000")
        }

        function test_fillEmptyAndAdd() {
            const o = sectionOn("textInput", { color: "#00000000" }, fillSection)
            verify(o.section.empty)
            mouseClick(findByName(o.section, "sectionAddButton"))
            compare(colorText(inspectorSetup.stored(o.id, "color")), "#FFFFFFFF")
            verify(!o.section.empty)
            const popup = findPopup(o.section, "hexTextField")
            tryVerify(() => popup.opened)
            popup.close()
            tryVerify(() => !popup.visible)
            clickWhenPlaced(o.section, "fillRemoveButton")
            verify(o.section.empty)
        }

        // --- appearance section

        function test_opacityText_data() {
            return [
                { tag: "number", text: "57", stored: 0.57 },
                { tag: "percent", text: "57%", stored: 0.57 },
                { tag: "blanks", text: " 57 % ", stored: 0.57 },
                { tag: "point alone", text: ".", stored: 0.3 },
                { tag: "nothing", text: " ", stored: 0.3 },
            ]
        }

        function test_opacityText(data) {
            const o = sectionOn("rectangle", { opacity: 0.3 }, appearanceSection)
            const spin = findByName(o.section, "opacitySpinBox")
            compare(spin.contentItem.text, "30 %")
            typeIntoSpinBox(spin, data.text)
            compare(inspectorSetup.stored(o.id, "opacity"), data.stored)
        }

        function test_mixedCornersTypedRadius() {
            const o = sectionOn("rectangle", { radius: 4, topLeftRadius: 4, topRightRadius: 4,
                                               bottomLeftRadius: 4, bottomRightRadius: 8 }, appearanceSection)
            const radius = findByName(o.section, "radiusSpinBox")
            compare(radius.contentItem.text, "Mixed")
            typeIntoSpinBox(radius, "6")
            compare(newRows(), ["Set corner radius"])
            for (const name of ["radius", "topLeftRadius", "topRightRadius", "bottomLeftRadius", "bottomRightRadius"])
                compare(inspectorSetup.stored(o.id, name), 6, name)
            compare(radius.contentItem.text, "6")
        }

        function test_mixedCornersConfirmedRadius() {
            const o = sectionOn("rectangle", { radius: 10, topLeftRadius: 4, bottomRightRadius: 8 },
                                appearanceSection)
            const radius = findByName(o.section, "radiusSpinBox")
            compare(radius.contentItem.text, "Mixed")
            typeIntoSpinBox(radius, "10")
            compare(newRows(), ["Set corner radius"])
            compare(inspectorSetup.stored(o.id, "topLeftRadius"), 10)
            compare(inspectorSetup.stored(o.id, "bottomRightRadius"), 10)
            compare(inspectorSetup.stored(o.id, "topRightRadius"), undefined)
            compare(inspectorSetup.stored(o.id, "bottomLeftRadius"), undefined)
            compare(radius.contentItem.text, "10")
        }

        // A write the project file refuses inside the conversion of the
        // confirmed radius keeps the shown radius and says why.
        function test_mixedCornersFailedWriteKeepsTheRadius() {
            const o = sectionOn("rectangle", { radius: 10, topLeftRadius: 4, bottomRightRadius: 8 },
                                appearanceSection)
            const radius = findByName(o.section, "radiusSpinBox")
            ignoreWarning(/ReadOnly|readonly|read-only/)
            inspectorSetup.setReadOnly(true)
            try {
                typeIntoSpinBox(radius, "10")
            } finally {
                inspectorSetup.setReadOnly(false)
            }
            compare(radius.value, 10)
            compare(newRows(), [])
            compare(inspectorSetup.stored(o.id, "radius"), 10)
            compare(inspectorSetup.stored(o.id, "topLeftRadius"), 4)
            compare(inspectorSetup.stored(o.id, "bottomRightRadius"), 8)
        }

        // A typed value the project file refuses is taken back: the field
        // shows the stored value again, not what was typed, whichever way
        // the field writes (its property's proxy, the back end's sets for
        // the radius, the writes to every selected object, the paint model).
        function test_refusedTypedValueShowsTheStoredValueAgain_data() {
            return [
                { tag: "opacity", kind: "rectangle", values: { opacity: 0.3 }, component: appearanceSection,
                  field: "opacitySpinBox", typed: "80", property: "opacity", stored: 0.3 },
                { tag: "opacity of two", kind: "rectangle", values: { opacity: 0.3 }, component: appearanceSection,
                  field: "opacitySpinBox", typed: "80", property: "opacity", stored: 0.3, selected: 2 },
                { tag: "radius", kind: "rectangle", values: { radius: 5 }, component: appearanceSection,
                  field: "radiusSpinBox", typed: "12", property: "radius", stored: 5 },
                { tag: "radius of two", kind: "rectangle", values: { radius: 5 }, component: appearanceSection,
                  field: "radiusSpinBox", typed: "12", property: "radius", stored: 5, selected: 2 },
                { tag: "stroke width of two", kind: "ellipse", values: { strokeColor: "#ff000000", strokeWidth: 3 },
                  component: shapeStroke, field: "strokeWidthSpinBox", typed: "7", property: "strokeWidth",
                  stored: 3, selected: 2 },
                { tag: "paint alpha", kind: "rectangle", values: { fillColor: "#80ff0000" }, component: paintSection,
                  field: "alphaSpinBox", typed: "20", property: "fillColor", storedColor: "#80FF0000" },
                { tag: "stroke alpha of two", kind: "ellipse", values: { strokeColor: "#80ff0000" },
                  component: shapeStroke, field: "alphaSpinBox", typed: "20", property: "strokeColor",
                  storedColor: "#80FF0000", selected: 2 },
            ]
        }

        function test_refusedTypedValueShowsTheStoredValueAgain(data) {
            const o = sectionOn(data.kind, data.values, data.component)
            const ids = [o.id]
            for (let more = 1; more < (data.selected || 1); ++more) {
                const id = inspectorSetup.create(data.kind)
                for (const name in data.values) {
                    const value = data.values[name]
                    inspectorSetup.write(id, name, typeof value === "string" ? Qt.color(value) : value)
                }
                ids.push(id)
            }
            inspectorSetup.select(ids)
            newRows()
            const field = findByName(o.section, data.field)
            tryVerify(() => field.contentItem.text !== "")
            const shown = field.contentItem.text
            ignoreWarning(/ReadOnly|readonly|read-only/)
            inspectorSetup.setReadOnly(true)
            try {
                typeIntoSpinBox(field, data.typed)
            } finally {
                inspectorSetup.setReadOnly(false)
            }
            compare(newRows(), [])
            for (const id of ids) {
                if (data.storedColor)
                    compare(colorText(inspectorSetup.stored(id, data.property)), data.storedColor)
                else
                    compare(inspectorSetup.stored(id, data.property), data.stored)
            }
            tryCompare(field.contentItem, "text", shown)
        }

        function test_cornerButtonShowsTheRows() {
            const o = sectionOn("rectangle", { radius: 5 }, appearanceSection)
            const button = findByName(o.section, "individualCornerRadiiButton")
            const topLeft = findByName(o.section, "topLeftRadiusSpinBox")
            verify(!topLeft.visible)
            mouseClick(button)
            verify(topLeft.visible)
            compare(topLeft.value, 5)
            compare(findByName(o.section, "radiusSpinBox").contentItem.text, "5")
            compare(newRows(), [])
        }
    
        function test_aFreshLayerShowsItsDefaults_data() {
            return [
                { tag: "rectangle", kind: "rectangle" },
                { tag: "frame", kind: "frame" },
                { tag: "text", kind: "text" },
            ]
        }

        // Nothing stored and nothing reported yet by the render process: the
        // layer is drawn opaque and visible, and so it reads.
        function test_aFreshLayerShowsItsDefaults(data) {
            const o = sectionOn(data.kind, {}, appearanceSection)
            compare(findByName(o.section, "opacitySpinBox").contentItem.text, "100 %")
            verify(findByName(o.section, "visibleSwitch").checked)
        }

        // The switch shows both what hides a layer, the page's hidden set
        // (the menus' Hide, also of a frame it lies in) and its own
        // `visible`; it writes `visible`, one step each, and switching on
        // also shows what the page hides, so a layer hidden either way comes
        // back. Hide and Show stay with the hidden set.
        function test_visibilityShowsTheHiddenSetAndVisible() {
            const ids = inspectorSetup.createFrameWithChild()
            const frame = ids[0], child = ids[1]
            inspectorSetup.select([frame])
            const section = createTemporaryObject(appearanceSection, window)
            waitForRendering(section)
            newRows()
            const eye = findByName(section, "visibleSwitch")
            verify(eye.checked && eye.enabled)

            mouseClick(eye)
            compare(newRows().length, 1)
            compare(inspectorSetup.stored(frame, "visible"), false)
            compare(inspectorSetup.hiddenNodes(), [])
            verify(!eye.checked && eye.enabled)
            mouseClick(eye)
            compare(newRows().length, 1)
            compare(inspectorSetup.stored(frame, "visible"), true)
            verify(eye.checked)

            // Hidden by the menus: the switch brings it back in one step.
            inspectorSetup.setHidden([frame], true)
            newRows()
            verify(!eye.checked && eye.enabled)
            // What the frame holds is hidden with it; Show is the frame's.
            inspectorSetup.select([child])
            verify(!eye.checked && !eye.enabled)
            inspectorSetup.select([frame])
            newRows()
            mouseClick(eye)
            compare(newRows().length, 1)
            compare(inspectorSetup.hiddenNodes(), [])
            verify(eye.checked)
            inspectorSetup.undo()
            compare(inspectorSetup.hiddenNodes(), [frame])
            verify(!eye.checked)
            inspectorSetup.redo()
            verify(eye.checked)

            // Stored `visible` false from elsewhere (an agent, a file).
            inspectorSetup.select([child])
            inspectorSetup.write(child, "visible", false)
            newRows()
            verify(!eye.checked && eye.enabled)
            mouseClick(eye)
            compare(newRows().length, 1)
            compare(inspectorSetup.stored(child, "visible"), true)
            verify(eye.checked)

            // The menus' Hide, and its undo, are followed.
            inspectorSetup.setHidden([child], true)
            verify(!eye.checked && eye.enabled)
            inspectorSetup.undo()
            verify(eye.checked)
        }

        // A write the file refuses leaves the switch showing the model.
        function test_visibilityRefusedKeepsTheModelsState() {
            const o = sectionOn("rectangle", {}, appearanceSection)
            const eye = findByName(o.section, "visibleSwitch")
            ignoreWarning(/ReadOnly|readonly|read-only/)
            inspectorSetup.setReadOnly(true)
            try {
                mouseClick(eye)
            } finally {
                inspectorSetup.setReadOnly(false)
            }
            compare(inspectorSetup.hiddenNodes(), [])
            verify(eye.checked)
            compare(newRows(), [])
        }

        // --- image section

        function test_imageOpacityShown_data() {
            return [
                { tag: "0.57", opacity: 0.57, shown: "57 %" },
                { tag: "0.29", opacity: 0.29, shown: "29 %" },
                { tag: "0.574", opacity: 0.574, shown: "57 %" },
                { tag: "0.555 rounds up", opacity: 0.555, shown: "56 %" },
            ]
        }

        function test_imageOpacityShown(data) {
            const o = sectionOn("image", { opacity: data.opacity }, imageSection)
            compare(findByName(o.section, "opacitySpinBox").contentItem.text, data.shown)
        }

        // No opacity stored: the render process reports the live image's 1,
        // and a bound opacity holds no plain value at all.
        function imageWithoutOpacity(unset) {
            const o = sectionOn("image", {}, imageSection)
            if (unset === "bound")
                inspectorSetup.bind(o.id, "opacity", inspectorSetup.create("rectangle"), "opacity")
            else
                inspectorSetup.reportInstanceValue(o.id, "opacity", 1)
            newRows()
            return o
        }

        function test_imageOpacityUnset_data() {
            return [
                { tag: "reported", unset: "reported", steps: 1 },
                { tag: "bound", unset: "bound", steps: 2 },
            ]
        }

        // Shows 100 %; a drag whose first step meets no previous value
        // is two steps: that write, then the second with the rest merged.
        function test_imageOpacityUnset(data) {
            const o = imageWithoutOpacity(data.unset)
            const spin = findByName(o.section, "opacitySpinBox")
            compare(spin.contentItem.text, "100 %")
            if (data.unset === "bound")
                compare(o.section.opacityBackend.value, undefined)

            // As the spin box reports a drag.
            spin.continuesPreviousChange = false
            for (const value of [90, 80, 70, 60]) {
                spin.valueDragged(value)
                spin.continuesPreviousChange = true
            }
            spin.continuesPreviousChange = false
            const rows = newRows()
            compare(rows.length, data.steps)
            for (const row of rows)
                verify(row.startsWith("Set property"), row)
            compare(inspectorSetup.stored(o.id, "opacity"), 0.6)
            inspectorSetup.undo()
            compare(inspectorSetup.stored(o.id, "opacity"), data.steps === 2 ? 0.9 : undefined)
        }

        function test_imageOpacityOfATakenBackImage_data() {
            return [
                { tag: "reported while the step was open", late: false },
                { tag: "reported after the rollback", late: true },
            ]
        }

        // An image taken back hands its id to the next one. Before, the
        // next image showed the opacity the render process had reported of
        // the old one, whose handles the engine keeps until it collects
        // garbage, and typing that value stored nothing.
        function test_imageOpacityOfATakenBackImage(data) {
            const section = createTemporaryObject(imageSection, window)
            const gone = inspectorSetup.createTakenBack("image", "opacity", 0.25, data.late)
            const id = inspectorSetup.create("image")
            compare(id, gone)
            inspectorSetup.select([id])
            waitForRendering(section)
            newRows()
            const spin = findByName(section, "opacitySpinBox")
            compare(spin.contentItem.text, "100 %")

            typeIntoSpinBox(spin, "25")
            compare(inspectorSetup.stored(id, "opacity"), 0.25)
        }

        function test_imageOpacityTyped_data() {
            return [
                { tag: "number", text: "57", stored: 0.57 },
                { tag: "point alone", text: ".", stored: 0.3 },
            ]
        }

        function test_imageOpacityTyped(data) {
            const o = sectionOn("image", { opacity: 0.3 }, imageSection)
            typeIntoSpinBox(findByName(o.section, "opacitySpinBox"), data.text)
            compare(inspectorSetup.stored(o.id, "opacity"), data.stored)
        }

        // A gesture whose first write changes the value is one step; one
        // whose first write leaves the value as it was opens no step, so
        // its second write starts one.
        function test_imageOpacityGestureSteps() {
            const o = sectionOn("image", { opacity: 0.3 }, imageSection)
            o.section.writeOpacity(0.4, false)
            o.section.writeOpacity(0.5, true)
            o.section.writeOpacity(0.6, true)
            compare(newRows().length, 1)
            compare(inspectorSetup.stored(o.id, "opacity"), 0.6)

            o.section.writeOpacity(0.6, false)
            newRows()
            o.section.writeOpacity(0.7, true)
            o.section.writeOpacity(0.8, true)
            compare(newRows().length, 1)
            compare(inspectorSetup.stored(o.id, "opacity"), 0.8)
        }

        function test_imageVisibility() {
            const o = sectionOn("image", { visible: true }, imageSection)
            const eye = findByName(o.section, "imageVisibilityButton")
            compare(eye.iconGlyph, Fonts.FontInterface.icons.eye_open_16)
            eye.clicked()
            compare(inspectorSetup.stored(o.id, "visible"), false)
            compare(eye.iconGlyph, Fonts.FontInterface.icons.eye_closed_16)
        }

        // An upload from the open editor shows it again once the chooser
        // has closed; one from the add button leaves it closed.
        function test_imageEditorReturnsAfterChoosing() {
            inspectorSetup.cancelFileChoosing()
            const o = sectionOn("image", {}, imageSection)
            const popup = findPopup(o.section, "nameField")
            let choices = 0
            const closeOnChoosing = () => {
                ++choices
                popup.close()
            }
            inspectorSetup.fileChooserShown.connect(closeOnChoosing)
            try {
                verify(o.section.empty)
                mouseClick(findByName(o.section, "sectionAddButton"))
                // The chooser has come back within the click; the editor would
                // have opened as it did.
                compare(choices, 1)
                verify(!popup.visible)

                popup.open()
                tryVerify(() => popup.opened)
                const upload = findByName(popup.contentItem, "uploadButton")
                mouseClick(upload)
                tryVerify(() => popup.opened)
            } finally {
                inspectorSetup.fileChooserShown.disconnect(closeOnChoosing)
            }
        }

        // --- paint editor on the inspector's paint model

        function test_paintEditorDragIsOneRow() {
            const o = sectionOn("rectangle", { fillColor: "#ffff0000" }, paintEditor)
            const field = findByName(findByName(o.section, "colorPicker"), "field")
            mousePress(field, 20, 20)
            mouseMove(field, 40, 30, -1, Qt.LeftButton)
            mouseMove(field, 60, 40, -1, Qt.LeftButton)
            mouseMove(field, 80, 50, -1, Qt.LeftButton)
            mouseRelease(field, 80, 50)
            compare(newRows(), ["set fill color"])
            compare(colorText(inspectorSetup.stored(o.id, "fillColor")),
                    colorText(o.section.model.color))
            verify(colorText(o.section.model.color) !== "#FFFF0000")
        }

        function test_paintEditorStopDragIsOneRow() {
            const o = sectionOn("rectangle", { fillColor: "#ffff0000" }, paintEditor)
            mouseClick(findByName(o.section, "tabGradient"))
            tryVerify(() => o.section.model.paintType !== 0)
            newRows()
            const bar = findByName(o.section, "stopBar")
            let handle = null
            tryVerify(() => {
                handle = findByName(bar, "stopHandle")
                return handle !== null && handle.visible && handle.width > 0
            })
            waitForItemPolished(bar)
            const x = handle.width / 2, y = handle.height / 2
            mousePress(handle, x, y)
            mouseMove(handle, x + 10, y, -1, Qt.LeftButton)
            mouseMove(handle, x + 20, y, -1, Qt.LeftButton)
            mouseMove(handle, x + 30, y, -1, Qt.LeftButton)
            mouseRelease(handle, x + 30, y)
            compare(newRows().length, 1)
        }

        // --- stroke section

        function test_strokeAddAndRemoveOnAShape() {
            const o = sectionOn("ellipse", { strokeColor: "#00000000", strokeWidth: 0 }, shapeStroke)
            verify(o.section.empty)
            mouseClick(findByName(o.section, "sectionAddButton"))
            compare(newRows(), ["Add stroke"])
            compare(colorText(inspectorSetup.stored(o.id, "strokeColor")), "#FF000000")
            compare(inspectorSetup.stored(o.id, "strokeWidth"), 1)
            const popup = findPopup(o.section, "hexTextField")
            tryVerify(() => popup.opened)
            popup.close()
            tryVerify(() => !popup.visible)

            const combo = findByName(o.section, "borderModeComboBox")
            verify(combo.visible)
            compare([combo.textAt(0), combo.textAt(1), combo.textAt(2)], ["Inside", "Middle", "Outside"])

            clickWhenPlaced(o.section, "strokeRemoveButton")
            compare(newRows(), ["Remove stroke"])
            compare(colorText(inspectorSetup.stored(o.id, "strokeColor")), "#00000000")
            compare(inspectorSetup.stored(o.id, "strokeWidth"), 0)
            verify(o.section.empty)
        }

        function test_strokeOnAText() {
            const o = sectionOn("text", {}, textStroke)
            verify(o.section.isText)
            verify(!findByName(o.section, "strokeWidthSpinBox").visible)
            clickWhenPlaced(o.section, "strokeRemoveButton")
            compare(o.section.styleBackend.enumerator, QmlEnumerations.Enumerator.TextNormal)
            verify(o.section.empty)
            mouseClick(findByName(o.section, "sectionAddButton"))
            compare(newRows().length, 2)
            compare(o.section.styleBackend.enumerator, QmlEnumerations.Enumerator.TextOutline)
            verify(!o.section.empty)
            const popup = findPopup(o.section, "hexTextField")
            tryVerify(() => popup.opened)
            popup.close()
            tryVerify(() => !popup.visible)
        }

        function test_strokeHexFocusPassWritesNothing() {
            const o = sectionOn("ellipse", { strokeColor: "#81ff0000", strokeWidth: 2 }, shapeStroke)
            const field = findByName(o.section, "hexTextField")
            field.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            compare(newRows(), [])
            typeInto(field, "00ff00")
            keyClick(Qt.Key_Return)
            compare(colorText(inspectorSetup.stored(o.id, "strokeColor")), "#8200FF00")
        }

        function test_strokeSettingsDashPattern() {
            const o = sectionOn("rectangle", { dashPattern: [4, 2, 1, 3] }, strokeSettings)
            mouseClick(findByName(o.section, "dashedButton"))
            verify(findByName(o.section, "dashPatternBlock").visible)
            const gap = findByName(o.section, "gapSpinBox")
            compare([findByName(o.section, "dashSpinBox").value, gap.value], [4, 2])
            typeIntoSpinBox(gap, "5")
            compare(inspectorSetup.stored(o.id, "dashPattern"), [4, 5])
            mouseClick(findByName(o.section, "solidButton"))
            verify(!findByName(o.section, "dashPatternBlock").visible)
            compare(inspectorSetup.stored(o.id, "dashPattern"), [4, 5])
        }
    
        // Pictures for tools/screenshot appearance; skipped in CI.
        function test_zz_screenshots() {
            const dir = inspectorSetup.screenshotDir()
            if (dir === "")
                skip("only for tools/screenshot appearance")
            const shoot = (item, name) => {
                waitForRendering(item)
                let saved = false
                verify(item.grabToImage(result => saved = result.saveToFile(dir + "/" + name + ".png")))
                tryVerify(() => saved, 5000, name)
            }
            const main = createTemporaryObject(mainComponent, window)
            const rectangle = inspectorSetup.create("rectangle")
            for (const [name, value] of [["fillColor", Qt.color("#80ff0000")], ["strokeColor", Qt.color("#ff0000ff")],
                                         ["strokeWidth", 2], ["radius", 4], ["topLeftRadius", 4],
                                         ["bottomRightRadius", 8]])
                inspectorSetup.write(rectangle, name, value)
            inspectorSetup.select([rectangle])
            tryVerify(() => findByName(main, "paintSection") !== null)
            shoot(main, "appearance-rectangle")

            const bare = inspectorSetup.create("rectangle")
            inspectorSetup.write(bare, "fillColor", Qt.color("transparent"))
            inspectorSetup.select([bare])
            tryVerify(() => findByName(main, "paintSection") !== null && findByName(main, "paintSection").empty)
            shoot(main, "appearance-empty-fill")

            // A frame hidden on the page, then the rectangle it holds.
            const ids = inspectorSetup.createFrameWithChild()
            inspectorSetup.setHidden([ids[0]], true)
            inspectorSetup.select([ids[0]])
            tryVerify(() => findByName(main, "visibleSwitch") !== null && !findByName(main, "visibleSwitch").checked)
            shoot(main, "appearance-hidden-frame")
            inspectorSetup.select([ids[1]])
            tryVerify(() => findByName(main, "paintSection") !== null && !findByName(main, "visibleSwitch").enabled)
            shoot(main, "appearance-in-hidden-frame")

            const editor = createTemporaryObject(richTextEditor, window)
            shoot(editor, "appearance-richtext")
        }
    }
}
