import QtQuick
import QtTest
import ZizIdozivez.Components as Components
import ZizIdozivez.Fonts as Fonts

Item {
    id: root

    width: 640
    height: 400

    Component {
        id: linkEditor

        Components.LinkEditor {
            width: 260
        }
    }

    Component {
        id: richTextEditor

        Components.RichTextEditor {
            width: 556
        }
    }

    Component {
        id: signalSpy

        SignalSpy {}
    }

    TestCase {
        name: "LinkAndRichTextEditors"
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

        function findGlyph(item, glyph) {
            if (item.iconGlyph === glyph && item.checkable !== undefined)
                return item
            for (const child of item.children) {
                const found = findGlyph(child, glyph)
                if (found)
                    return found
            }
            return null
        }

        function typeText(text) {
            for (const ch of text)
                keyClick(ch)
        }

        function spy(target, signalName) {
            return createTemporaryObject(signalSpy, root, { target: target, signalName: signalName })
        }

        // "Ok" at the right edge, "Cancel" 74 wide, one spacing to its left.
        function verifyConfirmRow(editor) {
            const ok = findNamed(editor, "okButton")
            const cancel = findNamed(editor, "cancelButton")
            compare([ok.width, cancel.width], [74, 74])
            compare(ok.mapToItem(editor, 0, 0).x + ok.width, editor.width)
            compare(ok.mapToItem(editor, 0, 0).x - (cancel.mapToItem(editor, 0, 0).x + cancel.width), 8)
        }

        function test_linkEditorKeepsWhatWasTyped() {
            const editor = createTemporaryObject(linkEditor, root)
            waitForRendering(editor)
            verifyConfirmRow(editor)
            const accepted = spy(editor, "accepted")
            const rejected = spy(editor, "rejected")
            const address = findNamed(editor, "addressTextField")
            compare([address.placeholderText, findNamed(editor, "displayTextField").placeholderText],
                    ["http://", "Text"])

            mouseClick(findNamed(editor, "okButton"))
            compare([accepted.count, editor.address, editor.name], [1, "", ""])

            mouseClick(address)
            typeText("example.org")
            mouseClick(findNamed(editor, "cancelButton"))
            compare([rejected.count, editor.address], [1, "example.org"])
            mouseClick(findNamed(editor, "okButton"))
            compare([accepted.count, editor.address], [2, "example.org"])

            editor.name = "Home"
            compare(findNamed(editor, "displayTextField").text, "Home")
            editor.address = ""
            compare(address.text, "")
            // Return in a field is not an "Ok".
            mouseClick(address)
            keyClick(Qt.Key_Return)
            compare(accepted.count, 2)
        }

        function test_richTextFrame() {
            const editor = createTemporaryObject(richTextEditor, root)
            waitForRendering(editor)
            verifyConfirmRow(editor)
            verify(!findNamed(editor, "closeButton").visible)
            const accepted = spy(editor, "accepted")
            const rejected = spy(editor, "rejected")
            const closed = spy(editor, "closed")
            mouseClick(findNamed(editor, "okButton"))
            mouseClick(findNamed(editor, "cancelButton"))
            compare([accepted.count, rejected.count, closed.count], [1, 1, 0])
            compare(findNamed(editor, "textEdit").height, 100)
        }

        // A word selected and linked turns blue and underlined; the
        // display text is ignored.
        function test_linkOnSelection() {
            const editor = createTemporaryObject(richTextEditor, root)
            waitForRendering(editor)
            const area = findNamed(editor, "textEdit")
            mouseClick(area)
            typeText("hello world")
            area.select(6, 11)
            const linkButton = findGlyph(editor, Fonts.FontInterface.icons.link)
            verify(!linkButton.checked)
            mouseClick(linkButton)
            const popup = editor.data.find(d => d.objectName === "linkPopup")
            tryVerify(() => popup.opened)
            const form = findNamed(popup.contentItem, "linkEditor")
            form.address = "https://example.org"
            form.name = "ignored"
            mouseClick(findNamed(form, "okButton"))
            tryVerify(() => !popup.opened)
            verify(!editor.text.includes("ignored"))
            verify(editor.text.includes("href=\"https://example.org\""))
            verify(/color:#3b82f6/i.test(editor.text))
            verify(/text-decoration: ?underline/.test(editor.text))

            // The caret inside the link shows unlink, checked; a click
            // removes the link from that word only.
            area.text = "<a href=\"https://example.org\">two words</a>"
            area.cursorPosition = 1
            compare(linkButton.iconGlyph, Fonts.FontInterface.icons.unlink)
            verify(linkButton.checked)
            mouseClick(linkButton)
            verify(!popup.opened)
            area.cursorPosition = 1
            compare(linkButton.iconGlyph, Fonts.FontInterface.icons.link)
            area.cursorPosition = 6
            compare(linkButton.iconGlyph, Fonts.FontInterface.icons.unlink)
        }

        function test_linkAtCaret_data() {
            return [
                { tag: "display text", name: "Docs", inserted: "Docs" },
                { tag: "address", name: "", inserted: "https://example.org" },
            ]
        }

        // Without a selection the display text, else the address, goes in.
        function test_linkAtCaret(data) {
            const editor = createTemporaryObject(richTextEditor, root)
            waitForRendering(editor)
            const area = findNamed(editor, "textEdit")
            mouseClick(area)
            typeText("see ")
            mouseClick(findGlyph(editor, Fonts.FontInterface.icons.link))
            const popup = editor.data.find(d => d.objectName === "linkPopup")
            tryVerify(() => popup.opened)
            const form = findNamed(popup.contentItem, "linkEditor")
            form.address = "https://example.org"
            form.name = data.name
            mouseClick(findNamed(form, "okButton"))
            tryVerify(() => !popup.opened)
            compare(area.getText(0, area.length), "see " + data.inserted)
            verify(editor.text.includes("href=\"https://example.org\""))
        }

        function test_toolButtonsFollowTheController() {
            const editor = createTemporaryObject(richTextEditor, root)
            waitForRendering(editor)
            const area = findNamed(editor, "textEdit")
            const icons = Fonts.FontInterface.icons
            const left = findGlyph(editor, icons.textAlign_left_16)
            const center = findGlyph(editor, icons.textAlign_center_16)
            mouseClick(area)
            typeText("plain word")
            verify(left.checked)
            area.cursorPosition = 8
            const bold = findGlyph(editor, icons.text_bold_16)
            mouseClick(bold)
            verify(bold.checked)
            verify(editor.text.includes("font-weight:700") || editor.text.includes("font-weight:600"))
            mouseClick(center)
            verify(center.checked && !left.checked)
            mouseClick(findGlyph(editor, icons.listIcon_dot_16))
            verify(findGlyph(editor, icons.listIcon_dot_16).checked)

            // Read-only refuses typing but still formats.
            editor.readOnly = true
            const before = area.getText(0, area.length)
            area.forceActiveFocus()
            keyClick(Qt.Key_X)
            compare(area.getText(0, area.length), before)
            mouseClick(findGlyph(editor, icons.text_italic_16))
            verify(findGlyph(editor, icons.text_italic_16).checked)
        }

        // Markup another program copied is read as a text's: 30 tables each
        // in the one before took days to lay out, a list of 16,000 items
        // seconds to read. It is pasted as the program shows such markup,
        // over the selection and every word kept; text alone goes in as text.
        function test_pastedMarkupIsTakenAsTheProgramShowsIt() {
            const editor = createTemporaryObject(richTextEditor, root)
            waitForRendering(editor)
            const area = findNamed(editor, "textEdit")
            mouseClick(area)
            typeText("before after")
            area.select(7, 12)
            let copied = ""
            for (let table = 0; table < 30; ++table)
                copied += "<table><tr><td>"
            copied += "deep words<ul>"
            for (let item = 0; item < 16000; ++item)
                copied += "<li>item"
            clipboardDriver.copy(copied + "</ul>", "")
            keySequence(StandardKey.Paste)
            const words = area.getText(0, area.length)
            verify(words.startsWith("before "))
            verify(!words.includes("after"))
            verify(words.includes("deep words"))
            compare(words.split("item").length - 1, 16000)
            verify(area.text.split("<table").length - 1 <= 10)
            verify(area.text.split("<ul").length - 1 >= 32)

            clipboardDriver.copy("", "plain <b>x</b>")
            keySequence(StandardKey.Paste)
            verify(area.getText(0, area.length).endsWith("plain <b>x</b>"))
        }

        // Dividers: one stroke wide, 16 high, in the subtle stroke colour.
        function test_dividers() {
            const editor = createTemporaryObject(richTextEditor, root)
            waitForRendering(editor)
            const row = findGlyph(editor, Fonts.FontInterface.icons.text_bold_16).parent
            const dividers = row.children.filter(c => c.iconGlyph === undefined && c.children.length === 1)
            compare(dividers.length, 3)
            for (const divider of dividers)
                compare([divider.width, divider.height, divider.children[0].width, divider.children[0].height],
                        [17, 32, 1, 16])
        }
    }
}
