import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.ModelIntegration
import ZizIdozivez.PropertyInspector

Item {
    id: window

    width: 320
    height: 900

    // Reads the real property, records what the section would write.
    component Recorder: PropertyBackend {
        property var calls: []
        property var log: null

        function _note(call) {
            calls.push(call)
            if (log)
                log.push(name + " " + call)
        }

        function write(value) { _note("write " + value) }
        function writeMerged(value) { _note("writeMerged " + value) }
        function writeEnumerator(enumerator) { _note("writeEnumerator " + enumerator) }
        function reset() { _note("reset") }
        function resetMerged() { _note("resetMerged") }
    }

    Component {
        id: recorderComponent

        Recorder {}
    }

    Component {
        id: sectionComponent

        Column {
            property alias section: section

            width: 300

            TypographySection {
                id: section

                animationDuration: 0
            }
        }
    }

    Component {
        id: advancedComponent

        TypographyAdvanced {
            width: 260
        }
    }

    function findByName(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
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

        name: "Typography"
        when: windowShown

        function init() {
            inspectorSetup.select([])
        }

        function section() {
            return createTemporaryObject(sectionComponent, window).section
        }

        function recorder(name, log) {
            const rec = createTemporaryObject(recorderComponent, window, {name: name})
            rec.log = log || null
            return rec
        }

        function selectedText() {
            const text = inspectorSetup.create("text")
            inspectorSetup.select([text])
            return text
        }

        function typeInto(field, text) {
            field.forceActiveFocus()
            keySequence(StandardKey.SelectAll)
            keyClick(Qt.Key_Delete)
            for (const ch of text)
                keyClick(ch)
        }

        // The popup's editor is the rich-text editor itself, holding the
        // stored text once the popup has opened.
        function test_rich_text_popup_shows_the_stored_text() {
            const s = section()
            const text = selectedText()
            inspectorSetup.write(text, "text", "stored words")
            const popup = findByName(s, "richTextEditorPopup")
            verify(popup)
            popup.open()
            tryCompare(popup, "opened", true)
            const editor = findByName(popup, "richTextEditor")
            verify(editor)
            // Rich text: the stored words come back inside the editor's markup.
            verify(editor.text.indexOf("stored words") >= 0, editor.text)
            popup.close()
        }

        // A picture the stored markup names by a FIFO's address (an image, a
        // background, a style's url) would hold the program once the editor
        // opens it: the editor shows the text without it, and the stored text
        // stays.
        function test_rich_text_popup_leaves_out_a_picture_naming_a_fifo() {
            const s = section()
            const text = selectedText()
            const fifo = inspectorSetup.fifoAddress()
            verify(fifo.length > 0)
            const stored = "<b>stored words</b><img src=\"" + fifo + "\"><table background=\"" + fifo
                    + "\"><tr><td style=\"background-image: url(" + fifo + ")\">cell</td></tr></table>"
            inspectorSetup.write(text, "text", stored)
            const popup = findByName(s, "richTextEditorPopup")
            popup.open()
            tryCompare(popup, "opened", true)
            const editor = findByName(popup, "richTextEditor")
            verify(editor.text.indexOf("stored words") >= 0, editor.text)
            verify(editor.text.indexOf(fifo) < 0, editor.text)
            popup.close()
            compare(inspectorSetup.stored(text, "text"), stored)
        }

        // Tables and lists each in the one before: Qt lays a table out again
        // for each table it stands in, and 8,000 lists in minutes, so the
        // editor would hold the program for days on 30 tables. It shows the
        // text with its deepest tables and lists taken apart, and the stored
        // text stays.
        function test_rich_text_popup_opens_on_tables_and_lists_nested_deep() {
            const s = section()
            const text = selectedText()
            let stored = ""
            for (let table = 0; table < 30; ++table)
                stored += "<table border=1><tr><td>"
            for (let list = 0; list < 8000; ++list)
                stored += "<ul><li>"
            stored += "deep words"
            inspectorSetup.write(text, "text", stored)
            const popup = findByName(s, "richTextEditorPopup")
            popup.open()
            tryCompare(popup, "opened", true)
            const editor = findByName(popup, "richTextEditor")
            verify(editor.text.indexOf("deep words") >= 0, editor.text)
            popup.close()
            compare(inspectorSetup.stored(text, "text"), stored)
        }

        // However the markup names the FIFO, as Qt's reader of rich text
        // reads it: an entity in the address, a style sheet it links or
        // imports, a style's picture. The editor opens, and the stored text
        // stays.
        function test_rich_text_popup_opens_whatever_way_markup_names_a_fifo_data() {
            return [
                {tag: "entity", markup: path => "<img src=\"" + path.slice(0, -1) + "&#" + path.charCodeAt(path.length - 1) + ";\">"},
                {tag: "linked style sheet", markup: path => "<p>x</p><link rel=\"stylesheet\" type=\"text/css\" href=\"" + path + "\">"},
                {tag: "imported style sheet", markup: path => "<style>@import url(" + path + ");</style><p>x</p>"},
                {tag: "style's picture", markup: path => "<style>p { background-image: url(" + path + ") }</style><p>x</p>"},
            ]
        }

        function test_rich_text_popup_opens_whatever_way_markup_names_a_fifo(data) {
            const s = section()
            const text = selectedText()
            const fifo = inspectorSetup.fifoAddress()
            verify(fifo.length > 0)
            const stored = "<b>stored words</b>" + data.markup(fifo)
            inspectorSetup.write(text, "text", stored)
            const popup = findByName(s, "richTextEditorPopup")
            popup.open()
            tryCompare(popup, "opened", true)
            const editor = findByName(popup, "richTextEditor")
            verify(editor.text.indexOf("stored words") >= 0, editor.text)
            popup.close()
            compare(inspectorSetup.stored(text, "text"), stored)
            verify(!inspectorSetup.fifoWaited(), "the editor opened the FIFO")
        }

        function test_size_list_data() {
            return [
                {tag: "standard", stored: 16, count: 16, current: 6, separatorAt: -1},
                {tag: "custom", stored: 18, count: 17, current: 0, separatorAt: 1},
                {tag: "zero", stored: 0, count: 16, current: -1, separatorAt: -1},
                {tag: "negative", stored: -4, count: 16, current: -1, separatorAt: -1},
                {tag: "none", stored: undefined, count: 16, current: -1, separatorAt: -1},
            ]
        }

        function test_size_list(data) {
            const root = section()
            const sizes = findByName(root, "pixelSizeComboBox")
            const text = selectedText()
            if (data.stored !== undefined)
                inspectorSetup.write(text, "font.pixelSize", data.stored)
            tryCompare(sizes, "count", data.count)
            compare(sizes.currentIndex, data.current)
            if (data.current >= 0)
                compare(sizes.currentText, String(data.stored))
            compare(sizes.model.findIndex(entry => entry.separatorBefore), data.separatorAt)
            if (data.separatorAt > 0)
                compare(sizes.model[data.separatorAt].str, "10")
            // The stored size is a whole number; the rule still holds for others.
            for (const size of ["18", 12.5, 0, -4, null, undefined]) {
                verify(!sizes.isCustomSize(size), String(size))
                compare(sizes.sizeEntries(size).length, 16, String(size))
            }
        }

        function test_typed_size_writes_when_it_differs() {
            const root = section()
            const sizes = findByName(root, "pixelSizeComboBox")
            const text = selectedText()
            inspectorSetup.write(text, "font.pixelSize", 16)
            tryCompare(sizes, "currentIndex", 6)
            const before = inspectorSetup.history().length

            typeInto(sizes.contentItem, "16")
            keyClick(Qt.Key_Return)
            compare(inspectorSetup.history().length, before)

            typeInto(sizes.contentItem, "18")
            keyClick(Qt.Key_Return)
            compare(inspectorSetup.history().length, before + 1)
            compare(inspectorSetup.stored(text, "font.pixelSize"), 18)
            tryCompare(sizes, "count", 17)
            compare(sizes.currentIndex, 0)
        }

        // A size the box refuses, or one typed and left unconfirmed, gives
        // way to the stored size once the box loses the focus.
        function test_refused_size_shows_the_stored_one_data() {
            return [
                {tag: "zero with Return", typed: "0", key: Qt.Key_Return},
                {tag: "unconfirmed, left with Escape", typed: "17", key: Qt.Key_Escape},
            ]
        }

        function test_refused_size_shows_the_stored_one(data) {
            const root = section()
            const sizes = findByName(root, "pixelSizeComboBox")
            const text = selectedText()
            inspectorSetup.write(text, "font.pixelSize", 24)
            tryCompare(sizes, "currentText", "24")
            const before = inspectorSetup.history().length

            typeInto(sizes.contentItem, data.typed)
            compare(sizes.contentItem.text, data.typed)
            keyClick(data.key)
            verify(!sizes.contentItem.activeFocus)
            tryCompare(sizes.contentItem, "text", "24")
            compare(inspectorSetup.history().length, before)
            compare(inspectorSetup.stored(text, "font.pixelSize"), 24)
        }

        function test_new_family_and_style_reset_are_one_step() {
            const root = section()
            const family = findByName(root, "familyComboBox")
            verify(root.fontFamilies.rowCount() > 1)
            const text = selectedText()
            const first = family.textAt(0)
            const second = family.textAt(1)
            inspectorSetup.write(text, "font.family", first)
            inspectorSetup.write(text, "font.styleName", "Bold")
            tryCompare(family, "currentIndex", 0)
            const before = inspectorSetup.history().length

            family.activated(0)
            compare(inspectorSetup.history().length, before)

            family.currentIndex = 1
            family.activated(1)
            compare(inspectorSetup.history().length, before + 1)
            compare(inspectorSetup.stored(text, "font.family"), second)
            compare(inspectorSetup.stored(text, "font.styleName"), undefined)
            tryCompare(family, "currentIndex", 1)
            inspectorSetup.undo()
            compare(inspectorSetup.stored(text, "font.family"), first)
            compare(inspectorSetup.stored(text, "font.styleName"), "Bold")
            tryCompare(family, "currentIndex", 0)

            inspectorSetup.write(text, "font.family", "No Such Family Anywhere")
            tryCompare(family, "currentIndex", -1)
            compare(family.displayText, "No Such Family Anywhere")
        }

        function test_line_height_numbers() {
            const root = section()
            const field = findByName(root, "lineHeightSpinBox")
            const text = selectedText()
            compare(root.defaultLineHeight, 0)
            compare(field.contentItem.text, "Auto")
            compare(field.value, 1)

            const family = root.fontFamilies.data(root.fontFamilies.index(0, 0), Qt.UserRole + 1)
            inspectorSetup.write(text, "font.family", family)
            inspectorSetup.write(text, "font.pixelSize", 16)
            const natural = root.fontFamilies.naturalLineHeight(family, "", 16)
            verify(natural > 0)
            tryCompare(root, "defaultLineHeight", natural)
            inspectorSetup.write(text, "lineHeight", 1.5)
            tryCompare(root, "defaultLineHeight", Math.floor(natural * 1.5 + 0.5))
            compare(field.value, root.defaultLineHeight)

            root.lineHeightMode.writeEnumerator(QmlEnumerations.TextFixedHeight)
            inspectorSetup.write(text, "lineHeight", 24.5)
            tryCompare(field, "value", 25)
            compare(field.contentItem.text, "25")
        }

        function test_apply_line_height_switches_mode_in_one_step() {
            const root = section()
            const mode = recorder("lineHeightMode")
            const log = []
            const height = recorder("lineHeight", log)
            mode.log = log
            root.lineHeightMode = mode
            root.lineHeight = height
            selectedText()
            const field = findByName(root, "lineHeightSpinBox")

            // Proportional: the switch, then the height merged into it.
            field.continuesPreviousChange = false
            field.valueDragged(18)
            field.continuesPreviousChange = true
            field.valueDragged(19)
            field.continuesPreviousChange = false
            compare(log, ["lineHeightMode writeEnumerator " + QmlEnumerations.TextFixedHeight, "lineHeight writeMerged 18",
                          "lineHeightMode writeEnumerator " + QmlEnumerations.TextFixedHeight, "lineHeight writeMerged 19"])
        }

        function test_typed_line_height_over_auto_is_one_step() {
            const root = section()
            const field = findByName(root, "lineHeightSpinBox")
            const text = selectedText()
            const before = inspectorSetup.history().length
            typeInto(field, "18")
            keyClick(Qt.Key_Return)
            compare(inspectorSetup.history().length, before + 1)
            compare(inspectorSetup.stored(text, "lineHeight"), 18)
            tryCompare(field.contentItem, "text", "18")
            verify(root.hasFixedLineHeight)

            inspectorSetup.undo()
            tryCompare(field.contentItem, "text", "Auto")
            compare(inspectorSetup.stored(text, "lineHeight"), undefined)
        }

        // Reading "Auto" back used to throw and fix a 1-px line height.
        function test_auto_focused_and_left_writes_nothing() {
            failOnWarning(/Error/)
            const root = section()
            const field = findByName(root, "lineHeightSpinBox")
            const text = selectedText()
            const family = root.fontFamilies.data(root.fontFamilies.index(0, 0), Qt.UserRole + 1)
            inspectorSetup.write(text, "font.family", family)
            inspectorSetup.write(text, "font.pixelSize", 24)
            tryVerify(() => field.value > 1)
            const shown = field.value
            const before = inspectorSetup.history().length
            field.forceActiveFocus()
            findByName(root, "letterSpacingSpinBox").forceActiveFocus()
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(inspectorSetup.history().length, before)
            verify(!root.hasFixedLineHeight)
            compare(field.contentItem.text, "Auto")
            compare(field.value, shown)
        }

        // Before, a height typed over a fixed first text reached a second,
        // proportional one as a multiplier: 18 times its natural height.
        function test_line_height_over_texts_of_both_modes() {
            const root = section()
            const field = findByName(root, "lineHeightSpinBox")
            const fixed = selectedText()
            root.lineHeightMode.writeEnumerator(QmlEnumerations.TextFixedHeight)
            inspectorSetup.write(fixed, "lineHeight", 30)
            const proportional = inspectorSetup.create("text")
            inspectorSetup.write(proportional, "lineHeight", 1.5)
            inspectorSetup.select([fixed, proportional])
            tryCompare(field, "value", 30)
            const before = inspectorSetup.history().length

            typeInto(field, "18")
            keyClick(Qt.Key_Return)
            compare(inspectorSetup.history().length, before + 1)
            for (const text of [fixed, proportional]) {
                compare(inspectorSetup.stored(text, "lineHeight"), 18)
                compare(inspectorSetup.stored(text, "lineHeightMode"), inspectorSetup.stored(fixed, "lineHeightMode"))
            }

            // A drag over both is still one step.
            field.continuesPreviousChange = false
            for (const value of [19, 20, 21]) {
                field.valueDragged(value)
                field.continuesPreviousChange = true
            }
            field.continuesPreviousChange = false
            compare(inspectorSetup.history().length, before + 2)
            compare(inspectorSetup.stored(proportional, "lineHeight"), 21)

            inspectorSetup.undo()
            inspectorSetup.undo()
            compare(inspectorSetup.stored(proportional, "lineHeight"), 1.5)
            compare(inspectorSetup.stored(proportional, "lineHeightMode"), undefined)
            compare(inspectorSetup.stored(fixed, "lineHeight"), 30)
        }

        function test_spacing_drag_is_write_then_merged() {
            const root = section()
            const field = findByName(root, "letterSpacingSpinBox")
            const rec = recorder("font.letterSpacing")
            field.propertyBackend = rec
            compare(field.value, 0)
            field.continuesPreviousChange = false
            for (const value of [3, 4, 5]) {
                field.valueDragged(value)
                field.continuesPreviousChange = true
            }
            field.continuesPreviousChange = false
            typeInto(field, "-50")
            keyClick(Qt.Key_Return)
            compare(rec.calls, ["write 3", "writeMerged 4", "writeMerged 5", "write -50"])

            const word = findByName(root, "wordSpacingSpinBox")
            const wordRec = recorder("font.wordSpacing")
            word.propertyBackend = wordRec
            typeInto(word, "250")
            keyClick(Qt.Key_Return)
            verify(wordRec.calls.indexOf("write 250") < 0)
        }

        // A bare focus loss used to copy the first text into all selected.
        function test_text_field_tabbed_through_writes_nothing() {
            const root = section()
            const field = findByName(root, "textTextField")
            const texts = [inspectorSetup.create("text"), inspectorSetup.create("text")]
            inspectorSetup.write(texts[0], "text", "one")
            inspectorSetup.write(texts[1], "text", "two")
            inspectorSetup.select(texts)
            tryCompare(field, "text", "one")
            const before = inspectorSetup.history().length
            field.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(!field.activeFocus)
            compare(inspectorSetup.history().length, before)
            compare(inspectorSetup.stored(texts[1], "text"), "two")

            field.forceActiveFocus()
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_S)
            keyClick(Qt.Key_Return)
            compare(inspectorSetup.history().length, before + 1)
            compare(inspectorSetup.stored(texts[1], "text"), "ones")
        }

        // A text longer than a field's usual limit, as an agent or a file
        // gives it: the field holds all of it, so a focus loss writes
        // nothing and an edit keeps the text whole.
        function test_text_field_keeps_a_text_past_the_fields_usual_limit() {
            const root = section()
            const field = findByName(root, "textTextField")
            const text = inspectorSetup.create("text")
            const long = "a".repeat(40000) + "end"
            inspectorSetup.write(text, "text", long)
            inspectorSetup.select([text])
            // Unedited, it shows the start, as Qt would lay the whole out.
            tryCompare(field, "text", "a".repeat(1024) + "\u2026")
            const before = inspectorSetup.history().length
            field.forceActiveFocus()
            compare(field.length, long.length)
            keyClick(Qt.Key_Tab)
            verify(!field.activeFocus)
            compare(inspectorSetup.history().length, before)
            compare(inspectorSetup.stored(text, "text"), long)

            field.forceActiveFocus()
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_S)
            keyClick(Qt.Key_Return)
            compare(inspectorSetup.stored(text, "text"), long + "s")
            // An edit the focus loss ends is written whole too.
            field.forceActiveFocus()
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_T)
            keyClick(Qt.Key_Tab)
            compare(inspectorSetup.stored(text, "text"), long + "st")
            compare(inspectorSetup.history().length, before + 2)
            tryCompare(field, "text", "a".repeat(1024) + "\u2026")
            // A short text shows as it is, its line breaks too.
            inspectorSetup.write(text, "text", "Line1\nLine2")
            tryCompare(field, "text", "Line1\nLine2")
        }

        function test_alignment_buttons_data() {
            return [
                {tag: "centre", stored: QmlEnumerations.TextAlignHCenter, checked: "textAlignCenterButton"},
                {tag: "justify", stored: QmlEnumerations.TextAlignJustify, checked: ""},
            ]
        }

        function test_alignment_buttons(data) {
            const root = section()
            selectedText()
            root.horizontalAlignment.writeEnumerator(data.stored)
            const names = ["textAlignLeftButton", "textAlignCenterButton", "textAlignRightButton"]
            tryVerify(() => root.horizontalAlignment.enumerator === data.stored)
            for (const name of names)
                compare(findByName(root, name).checked, name === data.checked, name)
            const rec = recorder("horizontalAlignment")
            root.horizontalAlignment = rec
            mouseClick(findByName(root, "textAlignRightButton"))
            compare(rec.calls, ["writeEnumerator " + QmlEnumerations.TextAlignRight])
        }

        function test_no_decoration_data() {
            return [
                {tag: "both set", underline: true, strikeout: true, calls: ["font.underline reset", "font.strikeout resetMerged"]},
                {tag: "strikeout set", underline: undefined, strikeout: true, calls: ["font.strikeout reset"]},
                {tag: "neither", underline: false, strikeout: undefined, calls: []},
            ]
        }

        function test_no_decoration(data) {
            const root = section()
            const text = selectedText()
            for (const name of ["underline", "strikeout"]) {
                if (data[name] !== undefined)
                    inspectorSetup.write(text, "font." + name, data[name])
            }
            const none = findByName(root, "noDecorationButton")
            tryCompare(none, "checked", data.underline !== true && data.strikeout !== true)
            compare(findByName(root, "underlineButton").checked, data.underline === true)
            const log = []
            root.underline = recorder("font.underline", log)
            root.strikeout = recorder("font.strikeout", log)
            mouseClick(none)
            compare(log, data.calls)
        }

        function test_no_decoration_is_one_undo_step() {
            const root = section()
            const text = selectedText()
            inspectorSetup.write(text, "font.underline", true)
            inspectorSetup.write(text, "font.strikeout", true)
            const none = findByName(root, "noDecorationButton")
            tryCompare(none, "checked", false)
            const before = inspectorSetup.history().length
            mouseClick(none)
            compare(inspectorSetup.history().length, before + 1)
            compare(inspectorSetup.stored(text, "font.underline"), undefined)
            compare(inspectorSetup.stored(text, "font.strikeout"), undefined)
            tryCompare(none, "checked", true)
            inspectorSetup.undo()
            compare(inspectorSetup.stored(text, "font.underline"), true)
            compare(inspectorSetup.stored(text, "font.strikeout"), true)
            tryCompare(none, "checked", false)
            mouseClick(none)
            tryCompare(none, "checked", true)

            const underline = findByName(root, "underlineButton")
            mouseClick(underline)
            tryCompare(underline, "checked", true)
            mouseClick(underline)
            tryCompare(underline, "checked", false)
            compare(inspectorSetup.stored(text, "font.underline"), false)
        }

        function test_advanced_popup_opens_and_closes() {
            const root = section()
            const button = findByName(root, "typographyAdvancedButton")
            const popup = findByName(button, "typographyAdvancedPopup")
            mouseClick(button)
            tryCompare(popup, "opened", true)
            const editor = findByName(popup.contentItem, "typographyAdvanced")
            compare(editor.width, popup.availableWidth)
            mouseClick(findByName(editor, "closeButton"))
            tryCompare(popup, "opened", false)
            mouseClick(button)
            tryCompare(popup, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(popup, "opened", false)
        }

        function test_advanced_editor() {
            const editor = createTemporaryObject(advancedComponent, window)
            selectedText()
            editor.capitalization.writeEnumerator(QmlEnumerations.FontAllLowercase)
            editor.fontSizeMode.writeEnumerator(QmlEnumerations.Invalid)
            const caseNames = ["mixedCaseButton", "allUppercaseButton", "capitalizeButton", "smallCapsButton"]
            for (const name of caseNames)
                verify(!findByName(editor, name).checked, name)
            compare(findByName(editor, "fontSizeModeComboBox").currentIndex, -1)
            compare(findByName(editor, "maxLineCountSpinBox").value, 1000)
            compare(findByName(editor, "fontSizeModeSpinBox").value, 12)

            const rec = recorder("elide")
            editor.elide = rec
            mouseClick(findByName(editor, "truncateEndButton"))
            mouseClick(findByName(editor, "truncateBeginningButton"))
            compare(rec.calls, ["writeEnumerator " + QmlEnumerations.TextElideRight,
                                "writeEnumerator " + QmlEnumerations.TextElideLeft])

            editor.fontSizeMode.writeEnumerator(QmlEnumerations.TextFit)
            tryCompare(findByName(editor, "fontSizeModeComboBox"), "currentIndex", 3)
        }
    }
}
