import QtQuick
import QtTest
import ZizIdozivez.Components

// Types into a real TextEdit whose document and selection drive the controller.
TestCase {
    id: root
    name: "RichTextEditorController"
    when: windowShown
    width: 400
    height: 200

    TextEdit {
        id: edit
        width: 380
        height: 180
        textFormat: TextEdit.RichText
        focus: true
    }

    RichTextEditorController {
        id: controller
        document: edit.textDocument
        selectionStart: edit.selectionStart
        selectionEnd: edit.selectionEnd
    }

    RichTextEditorController {
        id: detached
    }

    function init() {
        // A test may write the selection directly; bind it again.
        controller.selectionStart = Qt.binding(() => edit.selectionStart)
        controller.selectionEnd = Qt.binding(() => edit.selectionEnd)
        edit.text = ""
        edit.forceActiveFocus()
    }

    // Formatting of the characters [from, to), read through the controller.
    function formatOf(from, to) {
        edit.select(from, to)
        return { bold: controller.bold, italic: controller.italic, underline: controller.underline,
                 link: controller.link }
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_noDocument() {
        compare(detached.alignment, 1)
        verify(!detached.bold)
        verify(!detached.link)
        verify(!detached.bulletList)
        detached.toggleBold()
        detached.setLink("https://example.org")
        detached.toggleBulletList()
        verify(!detached.bold)
        detached.selectionStart = -5
        compare(detached.selectionStart, 0)
    }

    function test_toggleBoldMidWordBoldsTheWord() {
        typeText("hello world")
        edit.cursorPosition = 2
        controller.toggleBold()
        verify(controller.bold)
        const word = formatOf(0, 5)
        verify(word.bold)
        verify(!formatOf(6, 11).bold)
    }

    function test_pendingFormatAtWordStart() {
        typeText("ab ")
        edit.cursorPosition = 3
        controller.toggleBold()
        controller.toggleItalic()
        verify(controller.bold)
        verify(controller.italic)
        compare(edit.length, 3, "nothing changes before typing")
        typeText("xy")
        const typed = formatOf(3, 5)
        verify(typed.bold)
        verify(typed.italic)
        verify(!formatOf(0, 2).bold)
    }

    function test_typingElsewhereDropsThePendingFormat() {
        typeText("ab cd")
        edit.cursorPosition = 3
        controller.toggleBold()
        edit.cursorPosition = 5
        verify(!controller.bold)
        edit.cursorPosition = 3
        typeText("x")
        verify(!formatOf(3, 4).bold)

        // Deleting at the place also forgets it.
        edit.cursorPosition = 0
        controller.toggleBold()
        keyClick(Qt.Key_Delete)
        typeText("z")
        verify(!formatOf(0, 1).bold)
    }

    function test_semiBoldBecomesBold() {
        edit.text = "<span style=\"font-weight:600\">semi</span>"
        edit.select(0, 4)
        verify(!controller.bold)
        controller.toggleBold()
        verify(formatOf(0, 4).bold)
        edit.select(0, 4)
        controller.toggleBold()
        verify(!formatOf(0, 4).bold)
    }

    function test_links() {
        typeText("see here")
        edit.select(4, 8)
        controller.setLink("https://example.org")
        compare(edit.getText(0, edit.length), "see here")
        const linked = formatOf(4, 8)
        verify(linked.link)
        verify(linked.underline)
        verify(edit.getFormattedText(4, 8).indexOf("#3b82f6") >= 0
               || edit.getFormattedText(4, 8).toLowerCase().indexOf("#3b82f6") >= 0)
        verify(edit.getFormattedText(0, 8).indexOf("https://example.org") >= 0)

        edit.cursorPosition = 6
        controller.removeLink()
        const plain = formatOf(4, 8)
        verify(!plain.link)
        verify(!plain.underline)

        edit.cursorPosition = 0
        controller.setLink("https://a.example", "A")
        compare(edit.getText(0, 1), "A")
        edit.cursorPosition = 0
        controller.setLink("https://b.example")
        verify(edit.getText(0, edit.length).startsWith("https://b.example"))
        const before = edit.getText(0, edit.length)
        controller.setLink("", "ignored")
        compare(edit.getText(0, edit.length), before)
    }

    function test_lists() {
        typeText("item")
        verify(!controller.bulletList)
        controller.toggleBulletList()
        verify(controller.bulletList)
        controller.toggleBulletList()
        verify(!controller.bulletList)
        verify(!controller.numberedList)
        controller.toggleBulletList()
        controller.toggleNumberedList()
        verify(controller.numberedList)
        verify(!controller.bulletList)
    }

    function test_alignmentAndClampedSelection() {
        typeText("abc")
        compare(controller.alignment, Qt.AlignLeft)
        controller.setAlignment(Qt.AlignHCenter)
        compare(controller.alignment, Qt.AlignHCenter)
        controller.selectionStart = 100
        controller.selectionEnd = 100
        controller.toggleBold()
        verify(controller.bold)
    }
}
