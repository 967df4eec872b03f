import QtQuick
import QtTest
import ProjectName
import ZizIdozivez.Themes as Themes

Item {
    id: testRoot
    width: 300
    height: 60

    // Something else to give the focus to.
    TextInput {
        id: elsewhere
        y: 100
        width: 100
        height: 20
    }

    Component {
        id: panelComponent

        ProjectName {
            width: testRoot.width
            height: testRoot.height
            controller: fixture.controller()
        }
    }

    TestCase {
        name: "ProjectName"
        when: windowShown

        property var panel: null

        function init() {
            fixture.reset()
        }

        function open(names) {
            for (const name of names)
                fixture.createProject(name)
            panel = createTemporaryObject(panelComponent, testRoot)
            verify(panel)
            return findChild(panel, "field")
        }

        function type(text) {
            for (const character of text)
                keyClick(character)
        }

        function focusField(field) {
            mouseClick(field)
            tryVerify(() => field.activeFocus)
        }

        function test_emptyControllerShowsThePlaceholder() {
            const field = open([])
            const placeholder = findChild(field, "placeholder")
            compare(field.text, "")
            verify(placeholder.visible)
            compare(placeholder.text, "Project Name")
            compare(placeholder.color, Themes.TokenInterface.semantics.text_subtle)
            // Left aligned, so it stays while the empty field has focus.
            focusField(field)
            verify(placeholder.visible)
            keyClick(Qt.Key_A)
            verify(!placeholder.visible)
            // The controller ignores a name without a project; the field empties again.
            keyClick(Qt.Key_Return)
            tryCompare(field, "activeFocus", false)
            compare(field.text, "")
        }

        function test_geometryAndLooks() {
            const field = open(["Alpha"])
            const background = findChild(field, "background")
            compare(panel.color, Themes.TokenInterface.semantics.background_default)
            compare(field.x, 12)
            compare(field.y, 12)
            compare(field.height, testRoot.height - 12 - 9)
            compare(background.border.width, 0)
            mouseMove(field, 10, 5)
            tryCompare(background, "color", Themes.TokenInterface.semantics.foreground_subtle)
            focusField(field)
            compare(background.color, Qt.rgba(0, 0, 0, 0))
            compare(background.border.width, 1)
            compare(background.border.color, Themes.TokenInterface.semantics.stroke_strong)
            const cursor = findChild(field, "cursor")
            verify(cursor)
            compare(cursor.height, 17)
            compare(cursor.width, 1)
            // Centred on the line: the text's middle is the cursor's middle.
            fuzzyCompare(cursor.y + cursor.height / 2, field.cursorRectangle.y + field.cursorRectangle.height / 2, 0.5)
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_X)
            compare(cursor.height, 17)
            const separator = findChild(panel, "separator")
            compare(separator.height, 1)
            compare(separator.y, testRoot.height - 1)
            compare(separator.color, Themes.TokenInterface.semantics.stroke_subtle)
        }

        function test_focusSelectsAllAndEscapeRestores() {
            const field = open(["Alpha"])
            compare(field.text, "Alpha")
            focusField(field)
            compare(field.selectedText, "Alpha")
            keyClick(Qt.Key_B)
            compare(field.text, "b")
            keyClick(Qt.Key_Escape)
            compare(field.text, "Alpha")
            verify(!field.activeFocus)
            compare(fixture.controller().name, "Alpha")
        }

        function test_anotherFilesStemKeepsEditingThenRestores() {
            const field = open(["Beta", "Alpha"])
            const background = findChild(field, "background")
            compare(field.text, "Alpha")
            focusField(field)
            type("Beta")
            compare(field.text, "Beta")
            verify(!field.acceptableInput)
            compare(background.border.color, Themes.TokenInterface.semantics.notification_danger_default)
            keyClick(Qt.Key_Return)
            verify(field.activeFocus)
            compare(field.text, "Beta")
            // Leaving the field brings the project's name back.
            elsewhere.forceActiveFocus()
            tryCompare(field, "text", "Alpha")
            compare(fixture.controller().name, "Alpha")
        }

        function test_confirmingRenamesToTheUniqueVariant() {
            const field = open(["Alpha"])
            // Not a file, so the field lets the name through; the project
            // manager still steps round it.
            fixture.makeFolder("Gamma.orvex")
            focusField(field)
            type("gamma")
            keyClick(Qt.Key_Return)
            tryCompare(field, "text", "gamma")
            verify(!field.activeFocus)
            compare(fixture.controller().name, "gamma")

            focusField(field)
            type("Gamma")
            keyClick(Qt.Key_Return)
            tryCompare(field, "text", "Gamma 1")
            compare(fixture.controller().originalFileBaseName, "Alpha")
            // The file follows when the project is left.
            fixture.deactivate()
            compare(fixture.projectFiles(), ["Gamma 1.orvex"])
        }

        function test_confirmingTheSameNameChangesNothing() {
            const field = open(["Alpha"])
            focusField(field)
            keyClick(Qt.Key_Return)
            tryCompare(field, "activeFocus", false)
            compare(field.text, "Alpha")
            compare(fixture.projectFiles(), ["Alpha.orvex"])
        }
    }
}
