import QtQuick
import QtTest
import ZizIdozivez.UiUtils

TestCase {
    id: root
    name: "FileNameValidatorInQml"
    when: windowShown

    TextInput {
        id: field
        validator: FileNameValidator {
            id: validator
            originalFileBaseName: "Current."
        }
    }

    function test_validatesTyping() {
        field.text = ""
        field.forceActiveFocus()
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Slash)
        compare(field.text, "a", "an invalid character is refused")
        verify(field.acceptableInput)
        keyClick(Qt.Key_Period)
        compare(field.text, "a.")
        verify(!field.acceptableInput)
        field.text = "Current."
        verify(field.acceptableInput)
        compare(validator.path, "")
    }
}
