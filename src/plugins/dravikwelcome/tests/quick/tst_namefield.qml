import QtQuick
import QtTest
import ZizIdozivez.WelcomePage

Item {
    id: top
    width: 600
    height: 400

    property bool editing: false
    property int beneathPresses: 0

    // The item beneath that an outside press must still reach.
    MouseArea {
        id: beneath
        x: 0
        y: 200
        width: 600
        height: 200
        acceptedButtons: Qt.AllButtons
        onPressed: top.beneathPresses++
    }

    ProjectNameField {
        id: nameField
        x: 20
        y: 20
        width: 300
        height: 24
        projectName: "Alpha"
        projectDirectory: fixtureDir
        fileBaseName: "Alpha"
        editing: top.editing
        // The host's side of the contract: it clears editing within the handlers.
        onRenameRequested: top.editing = true
        onRenameCommitted: top.editing = false
        onRenameCanceled: top.editing = false
    }

    SignalSpy { id: clickedSpy; target: nameField; signalName: "clicked" }
    SignalSpy { id: requestedSpy; target: nameField; signalName: "renameRequested" }
    SignalSpy { id: committedSpy; target: nameField; signalName: "renameCommitted" }
    SignalSpy { id: canceledSpy; target: nameField; signalName: "renameCanceled" }

    TestCase {
        name: "ProjectNameField"
        when: windowShown

        function init() {
            top.editing = false
            nameField.projectDirectory = fixtureDir
            nameField.projectName = "Alpha"
            top.beneathPresses = 0
            clickedSpy.clear()
            requestedSpy.clear()
            committedSpy.clear()
            canceledSpy.clear()
        }

        function cleanup() {
            top.editing = false
        }

        function editor() {
            top.editing = true
            const loader = findChild(nameField, "fieldLoader")
            tryVerify(() => loader.item !== null)
            tryVerify(() => loader.item.activeFocus)
            return loader.item
        }

        function test_acceptability_data() {
            return [
                { tag: "own stem", text: "Alpha", ok: true },
                { tag: "another file's stem", text: "Beta", ok: false },
                { tag: "case variant of another stem", text: "beta", ok: true },
                { tag: "stem of a file with another extension", text: "notes", ok: false },
                { tag: "a folder does not count", text: "Folder", ok: true },
                { tag: "empty", text: "", ok: false },
                { tag: "trailing full stop", text: "Gamma.", ok: false },
                { tag: "leading space", text: " Gamma", ok: false },
                { tag: "nul", text: "nul", ok: false },
                { tag: "Com1.txt", text: "Com1.txt", ok: false },
                { tag: "LPT9.x", text: "LPT9.x", ok: false },
                { tag: "CON.tar.gz", text: "CON.tar.gz", ok: true },
                { tag: "COM10", text: "COM10", ok: true },
                { tag: "Console", text: "Console", ok: true }
            ]
        }

        function test_acceptability(data) {
            const field = editor()
            field.text = data.text
            compare(field.acceptableInput, data.ok)
            compare(field.error, !data.ok)
        }

        function test_startsWithWholeNameSelected() {
            const field = editor()
            compare(field.selectedText, "Alpha")
            keyClick("Z")
            compare(field.text, "Z")
        }

        // Another program may name a project's file with a line break: the
        // name shows on one line, and the rename starts from the whole name.
        function test_aNameWithALineBreakShowsOnOneLine() {
            nameField.projectName = "Top\nBottom"
            const label = findChild(nameField, "nameLabel")
            compare(label.text, "Top Bottom")
            compare(label.lineCount, 1)
            compare(editor().text, "Top\nBottom")
        }

        function test_invalidCharactersAreRefused() {
            const field = editor()
            field.cursorPosition = 5
            field.deselect()
            keyClick(":")
            compare(field.text, "Alpha")
            // A paste goes through the same insertion check.
            field.insert(5, "a/b")
            compare(field.text, "Alpha")
        }

        function test_emptiedShowsPlaceholderAndStaysOpen() {
            const field = editor()
            keyClick(Qt.Key_Delete)
            compare(field.text, "")
            compare(field.placeholderText, "Project Name")
            verify(field.error)
            keyClick(Qt.Key_Enter)
            verify(top.editing)
            compare(committedSpy.count, 0)
            compare(canceledSpy.count, 0)
        }

        function test_returnFixesUpAndCommitsOnce() {
            const field = editor()
            field.text = "  Alpha.. "
            keyClick(Qt.Key_Return)
            compare(committedSpy.count, 1)
            compare(committedSpy.signalArguments[0][0], "Alpha")
            verify(!top.editing)
            compare(canceledSpy.count, 0)
        }

        function test_escapeCancelsAcceptableText() {
            const field = editor()
            field.text = "Gamma"
            keyClick(Qt.Key_Escape)
            compare(canceledSpy.count, 1)
            compare(committedSpy.count, 0)
        }

        function test_outsidePress_data() {
            return [
                { tag: "acceptable commits", text: "Gamma", committed: 1, canceled: 0 },
                { tag: "refused cancels", text: "Beta", committed: 0, canceled: 1 },
                { tag: "fixable only by fix-up cancels", text: "Gamma.", committed: 0, canceled: 1 }
            ]
        }

        function test_outsidePress(data) {
            const field = editor()
            field.text = data.text
            mousePress(beneath, 100, 100)
            mouseRelease(beneath, 100, 100)
            tryVerify(() => !top.editing)
            compare(committedSpy.count, data.committed)
            compare(canceledSpy.count, data.canceled)
            if (data.committed)
                compare(committedSpy.signalArguments[0][0], data.text)
            compare(top.beneathPresses, 1)
            verify(!top.editing)
        }

        function test_trailingFullStopDroppedByEnter() {
            const field = editor()
            field.text = "Gamma."
            keyClick(Qt.Key_Enter)
            compare(committedSpy.count, 1)
            compare(committedSpy.signalArguments[0][0], "Gamma")
        }

        function test_pressInsideFieldKeepsEditing() {
            const field = editor()
            mouseClick(field, 5, field.height / 2)
            // An edit ends on a call queued with Qt.callLater; a marker queued
            // after the click runs after it.
            let passed = false
            Qt.callLater(() => { passed = true })
            tryVerify(() => passed)
            verify(top.editing)
            compare(committedSpy.count + canceledSpy.count, 0)
        }

        function test_finishEditingWhileNotEditingEmitsNothing() {
            nameField.finishEditing("Gamma", true)
            nameField.finishEditing("Gamma", false)
            compare(committedSpy.count + canceledSpy.count, 0)
        }

        function test_unreadableFolderDoesNotEndTheProgram() {
            nameField.projectDirectory = fixtureDir + "/missing/deeper"
            const field = editor()
            field.text = "Beta"
            verify(typeof field.acceptableInput === "boolean")
        }

        function test_singleTapOpensAfterInterval() {
            mouseClick(nameField, 5, nameField.height / 2)
            verify(findChild(nameField, "openTimer").running)
            compare(clickedSpy.count, 0)
            tryCompare(clickedSpy, "count", 1, 5000)
            compare(requestedSpy.count, 0)
        }

        function test_doubleTapAsksForRenameAndNeverOpens() {
            tapProbe.doubleTap(nameField, 5, nameField.height / 2)
            compare(requestedSpy.count, 1)
            verify(top.editing)
            // A tap opens when its timer runs out; the second tap stopped it.
            verify(!findChild(nameField, "openTimer").running)
            compare(clickedSpy.count, 0)
        }

        function test_tapRightOfShortNameIsNotTheField() {
            nameField.projectName = "A"
            const tapArea = findChild(nameField, "nameTapArea")
            verify(tapArea.width < nameField.width)
            verify(!nameField.containsTap(nameField, Qt.point(nameField.width - 5, 5)))
            verify(nameField.containsTap(nameField, Qt.point(2, 5)))
            mouseClick(nameField, nameField.width - 5, nameField.height / 2)
            // A tap on the name would have started the timer that opens.
            verify(!findChild(nameField, "openTimer").running)
            compare(clickedSpy.count, 0)
        }

        function test_tapAreaNeverWiderThanField() {
            nameField.projectName = "A very long project name that does not fit into the width at all, not even close"
            const tapArea = findChild(nameField, "nameTapArea")
            verify(tapArea.width <= nameField.width)
        }
    }
}
