import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 400
    height: 400

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Component {
        id: fieldComponent

        Controls.SearchField {
            x: 20
            y: 20
            placeholderText: "Search"
            suggestionModel: ["Apple", "Banana", "Cherry"]
        }
    }

    // A field low in a nested layout: at y 320 of the 400-high window.
    Component {
        id: nestedComponent

        Item {
            property alias field: field

            y: 300
            width: 300
            height: 100

            Controls.SearchField {
                id: field

                x: 20
                y: 20
                suggestionModel: 10
            }
        }
    }

    TestCase {
        name: "SearchField"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|TypeError/)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function placeholder(field) { return field.contentItem.children[0] }

        function test_clearButton() {
            const field = createTemporaryObject(fieldComponent, root)
            const clear = field.clearIndicator.indicator
            compare(field.height, 20 + 2 * spacing.sp075)
            verify(placeholder(field).visible)
            verify(!clear.visible)
            // The hidden clear button still counts in the right padding.
            compare(field.rightPadding, spacing.sp100 + clear.width + spacing.sp100)
            verify(clear.width > 0)
            verify(sameColor(field.background.color, Themes.TokenInterface.transparent))
            verify(sameColor(field.background.border.color, semantics.stroke_subtle))

            mouseClick(field, field.width / 2, field.height / 2)
            tryVerify(() => field.contentItem.activeFocus)
            keyClick(Qt.Key_A)
            compare(field.text, "a")
            verify(clear.visible)
            verify(!placeholder(field).visible)
            compare(field._state, Controls.StyleState.Active)

            mouseClick(clear, clear.width / 2, clear.height / 2)
            compare(field.text, "")
            verify(field.contentItem.activeFocus)
            compare(field.contentItem.selectedText, "")
        }

        function test_keysDropFocus_data() {
            return [
                { tag: "Escape", key: Qt.Key_Escape, keeps: false },
                { tag: "Return", key: Qt.Key_Return, keeps: false },
                { tag: "keypad Enter", key: Qt.Key_Enter, keeps: true },
            ]
        }

        function test_keysDropFocus(data) {
            const field = createTemporaryObject(fieldComponent, root)
            field.forceActiveFocus()
            tryVerify(() => field.activeFocus)
            keyClick(data.key)
            compare(field.focus, data.keeps)
        }

        function test_popup() {
            const field = createTemporaryObject(fieldComponent, root)
            field.popup.open()
            tryCompare(field.popup, "opened", true)
            const list = field.popup.contentItem
            tryCompare(list, "count", 3)
            compare(field.popup.y, field.height + 4)
            compare(field.popup.width, field.width)
            tryCompare(field.popup, "height", list.contentHeight + field.popup.topPadding + field.popup.bottomPadding)
            compare(list.contentHeight, 3 * 32 + 2 * spacing.sp100)
            // The highlighted row, moved by the keys, is the list's current row.
            field.forceActiveFocus()
            keyClick(Qt.Key_Down)
            tryVerify(() => field.highlightedIndex >= 0)
            const row = field.highlightedIndex
            compare(list.currentIndex, row)
            verify(list.itemAtIndex(row).highlighted)
            verify(!list.itemAtIndex(row === 0 ? 1 : 0).highlighted)
        }

        function test_popupEndsInsideTheWindow() {
            const holder = createTemporaryObject(nestedComponent, root)
            const field = holder.field
            compare(field.mapToItem(null, 0, 0).y, 320)
            field.popup.open()
            tryCompare(field.popup, "opened", true)
            const bottom = 320 + field.height
            tryCompare(field.popup, "height", 400 - bottom - 4 - field.padding)
            verify(field.popup.height > 0)
        }
    }
}
