import QtQuick
import QtTest
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 800
    height: 600

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Component {
        id: dialogComponent

        Controls.Dialog {
            x: 100
            y: 50
        }
    }

    Component {
        id: wideDialogComponent

        Controls.Dialog {
            Rectangle {
                implicitWidth: 500
                implicitHeight: 50
            }
        }
    }

    TestCase {
        name: "Dialog"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|TypeError/)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function openDialog(component, properties) {
            const dialog = createTemporaryObject(component, root, properties ?? {})
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function test_header() {
            const dialog = openDialog(dialogComponent)
            compare(dialog.parent, dialog.background.parent.parent)
            const icon = dialog.header.children[0]
            const title = dialog.header.children[1]
            compare(title.text, "Title")
            verify(icon.visible)
            compare(icon.width, 40)
            compare(icon.height, 40)
            compare(icon.lineHeight, 40)
            compare(icon.y, spacing.sp200)
            verify(title.y >= icon.y + 40 + spacing.sp200 / 2)
            compare(title.font.pixelSize, 16)
            compare(title.lineHeight, 20)
            compare(title.font.variableAxes["wght"], 600)
            verify(sameColor(title.color, semantics.text_default))
            verify(sameColor(dialog.background.color, semantics.background_muted))
            verify(sameColor(dialog.background.border.color, semantics.stroke_subtle))
            compare(dialog.background.radius, 8)

            dialog.iconGlyph = ""
            verify(!icon.visible)
            waitForItemPolished(dialog.header)
            compare(title.y, spacing.sp200)
        }

        function test_widthFollowsContent() {
            const dialog = openDialog(wideDialogComponent)
            compare(dialog.implicitWidth, 500 + 4 * spacing.sp200)
        }

        function test_buttons_data() {
            return [
                { tag: "none", buttons: T.Dialog.NoButton, count: 0 },
                { tag: "one", buttons: T.Dialog.Ok, count: 1 },
                { tag: "two", buttons: T.Dialog.Ok | T.Dialog.Cancel, count: 2 },
            ]
        }

        function test_buttons(data) {
            const dialog = openDialog(dialogComponent, { standardButtons: data.buttons, width: 400 })
            const box = dialog.footer
            compare(box.count, data.count)
            compare(box.visible, data.count > 0)
            if (data.count === 0)
                return
            waitForItemPolished(box.contentItem)
            const inner = box.availableWidth
            if (data.count === 1) {
                const ok = box.standardButton(T.Dialog.Ok)
                compare(ok.text, "OK")
                compare(ok.width, inner / 2)
                const centre = ok.mapToItem(box, ok.width / 2, 0).x
                fuzzyCompare(centre, box.leftPadding + inner / 2, 0.5)
                compare(box.alignment, Qt.AlignCenter)
            } else {
                const ok = box.standardButton(T.Dialog.Ok)
                const cancel = box.standardButton(T.Dialog.Cancel)
                fuzzyCompare(ok.width + cancel.width + box.spacing, inner, 0.5)
            }
            compare([box.leftPadding, box.rightPadding, box.bottomPadding, box.topPadding],
                    [spacing.sp200, spacing.sp200, spacing.sp200, 0])
        }

        function test_escape_data() {
            return [
                { tag: "default", policy: undefined, closes: true },
                { tag: "no auto close", policy: T.Popup.NoAutoClose, closes: false },
            ]
        }

        function test_escape(data) {
            const properties = data.policy === undefined ? {} : { closePolicy: data.policy }
            const dialog = openDialog(dialogComponent, properties)
            dialog.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            // Closing begins while the key is handled, and opened goes false
            // at once; visible follows after the exit transition.
            if (data.closes) {
                verify(!dialog.opened)
                tryCompare(dialog, "visible", false)
            } else {
                verify(dialog.opened)
                verify(dialog.visible)
            }
        }
    }
}
