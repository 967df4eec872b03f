import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 500
    height: 500

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Component {
        id: fieldComponent

        Controls.TextField {
            x: 20
            y: 20
            hoverEnabled: true
        }
    }

    Component {
        id: trailingFieldComponent

        Controls.TextField {
            x: 20
            y: 20

            Rectangle { implicitWidth: 10; implicitHeight: 10 }
            Rectangle { implicitWidth: 14; implicitHeight: 10 }
        }
    }

    Component {
        id: areaComponent

        Controls.TextArea {
            x: 20
            y: 20
            width: 300
            wrapMode: TextEdit.NoWrap
        }
    }

    Component {
        id: scrolledComponent

        Flickable {
            id: flick

            property alias area: area

            x: 20
            y: 20
            width: 300
            height: 120
            contentHeight: area.height

            Controls.TextArea {
                id: area

                property int reveals: 0

                function revealCursor() {
                    ++reveals
                    // The same steps as the control's own reveal.
                    const viewport = area.scrollViewport
                    const rect = area.cursorRectangle
                    if (rect.y < viewport.contentY + area.topPadding)
                        viewport.contentY = rect.y - area.topPadding
                    else if (rect.y + rect.height > viewport.contentY + viewport.height - area.bottomPadding)
                        viewport.contentY = rect.y + rect.height - viewport.height + area.bottomPadding
                }

                width: 300
                height: Math.max(flick.height, implicitHeight, contentHeight + topPadding + bottomPadding)
                scrollViewport: flick
            }
        }
    }

    Component {
        id: plainScrolledComponent

        Flickable {
            id: plainFlick

            property alias area: plainArea

            x: 20
            y: 20
            width: 300
            height: 120
            contentHeight: plainArea.height

            Controls.TextArea {
                id: plainArea

                width: 300
                height: Math.max(plainFlick.height, implicitHeight, contentHeight + topPadding + bottomPadding)
                scrollViewport: plainFlick
            }
        }
    }

    IntValidator {
        id: digits

        bottom: 0
        top: 99
    }

    TestCase {
        name: "TextInputs"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign to non-existent property/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }
        // Runs every call already queued with Qt.callLater: they go in
        // order, so a marker queued now runs after them.
        function passQueuedCalls() {
            let passed = false
            Qt.callLater(() => { passed = true })
            tryVerify(() => passed)
        }
        function placeholder(field) {
            return field.children.find(child => child.text === field.placeholderText && child !== field)
        }

        function test_fieldPlaceholder() {
            const field = createTemporaryObject(fieldComponent, root)
            compare(field.placeholderText, "Text Field")
            const text = placeholder(field)
            verify(text.visible)
            field.forceActiveFocus()
            verify(text.visible)
            field.horizontalAlignment = Qt.AlignHCenter
            verify(!text.visible)
            field.horizontalAlignment = Qt.AlignLeft
            windowProbe.preedit(field, "ka")
            verify(!text.visible)
            compare(field.text, "")
        }

        // Texts from projects, agents and other programs may be longer than
        // Qt's own limit: the field holds all of it.
        function test_fieldHoldsALongText() {
            const long = "a".repeat(100000) + "end"
            const field = createTemporaryObject(fieldComponent, root, { text: long })
            compare(field.length, long.length)
            field.forceActiveFocus()
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_S)
            compare(field.text, long + "s")
        }

        // A field that only shows a text longer than itself shows its start
        // (it showed its end: "Linear Gradient" as "ear Gradient"); made
        // editable again, it follows its cursor as before.
        function test_aReadOnlyFieldShowsItsTextsStart() {
            const field = createTemporaryObject(fieldComponent, root, { width: 80, readOnly: true })
            field.text = "Linear Gradient, and more"
            waitForItemPolished(field)
            compare(field.positionToRectangle(0).x, 0)
            field.readOnly = false
            field.text = "Linear Gradient, and more again"
            field.cursorPosition = field.length
            waitForItemPolished(field)
            verify(field.positionToRectangle(0).x < 0, field.positionToRectangle(0).x)
        }

        function test_fieldFocusAndKeys() {
            const field = createTemporaryObject(fieldComponent, root, { text: "hello" })
            let accepted = 0
            field.accepted.connect(() => ++accepted)
            field.forceActiveFocus()
            compare(field.selectedText, "hello")
            compare(field._state, Controls.StyleState.Active)
            keyClick(Qt.Key_Enter)
            verify(field.activeFocus)
            keyClick(Qt.Key_Return)
            verify(!field.focus)
            compare(accepted, 2)
            field.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            verify(!field.focus)
            compare(field._state, Controls.StyleState.Idle)
        }

        function test_fieldErrorInEveryState_data() {
            return [
                { tag: "idle", focus: false, hover: false, enabled: true },
                { tag: "hovered", focus: false, hover: true, enabled: true },
                { tag: "focused", focus: true, hover: false, enabled: true },
                { tag: "disabled", focus: false, hover: false, enabled: false },
            ]
        }

        function test_fieldErrorInEveryState(data) {
            const field = createTemporaryObject(fieldComponent, root, { validator: digits, text: "abc" })
            verify(!field.acceptableInput)
            verify(field.error)
            verify(!field.showError)
            field.enabled = data.enabled
            if (data.focus)
                field.forceActiveFocus()
            if (data.hover)
                mouseMove(field, 10, 10)
            const danger = semantics.notification_danger_default
            tryVerify(() => sameColor(field.background.border.color, danger))
            verify(sameColor(field.color, danger))
            verify(sameColor(field.placeholderTextColor, danger))
            verify(sameColor(field.background.color, semantics.background_subtle))
            field.text = "42"
            verify(!field.error)
            tryVerify(() => !sameColor(field.color, danger))
        }

        function test_fieldLooks() {
            const field = createTemporaryObject(fieldComponent, root)
            compare(field.width, 200)
            compare(field.height, 20 + 2 * spacing.sp075)
            verify(sameColor(field.background.border.color, field.background.color))
            field.styles = [Controls.TextFieldStyle.small]
            tryCompare(field, "height", 16 + 2 * spacing.sp050)
            field.forceActiveFocus()
            tryVerify(() => sameColor(field.background.border.color, semantics.stroke_strong))
            compare(field.cursorRectangle.height > 0, true)
            const bars = []
            for (const child of field.children) {
                for (const inner of child.children)
                    bars.push(inner)
            }
            const bar = bars.find(item => item.width === 1 && item.height === 17)
            verify(bar)
            verify(sameColor(bar.color, semantics.text_default))
        }

        function test_fieldPaddings() {
            const plain = createTemporaryObject(fieldComponent, root)
            compare(plain.leftPadding, spacing.sp100)
            compare(plain.rightPadding, spacing.sp100)

            const field = createTemporaryObject(trailingFieldComponent, root)
            const first = field.trailingItems[0]
            const second = field.trailingItems[1]
            tryCompare(field, "rightPadding", 10 + spacing.sp100 + 14 + spacing.sp100 + spacing.sp100)
            second.visible = false
            tryCompare(field, "rightPadding", 10 + spacing.sp100 + spacing.sp100)
            first.visible = false
            // Hidden children keep the row, and with it the spacing.
            tryCompare(field, "rightPadding", spacing.sp100 + spacing.sp100)

            const leading = Qt.createQmlObject("import QtQuick; Rectangle { width: 40; height: 4 }", root)
            field.leadingItem = [leading]
            compare(field.leftPadding, 16 + spacing.sp100 + spacing.sp100)
            leading.destroy()
        }

        function test_areaPreferredLineCount_data() {
            return [
                { tag: "2 of 4-16", min: 4, max: 16, lines: 2, expected: 4 },
                { tag: "10 of 4-16", min: 4, max: 16, lines: 10, expected: 10 },
                { tag: "40 of 4-16", min: 4, max: 16, lines: 40, expected: 16 },
                { tag: "min 5 max 3", min: 5, max: 3, lines: 10, expected: 5 },
                { tag: "max -1", min: 1, max: -1, lines: 30, expected: 30 },
                { tag: "defaults empty", min: 1, max: 0, lines: 1, expected: 1 },
            ]
        }

        function test_areaPreferredLineCount(data) {
            const area = createTemporaryObject(areaComponent, root, {
                minimumVisibleLines: data.min, maximumVisibleLines: data.max })
            area.text = Array(data.lines).fill("line").join("\n")
            compare(area.lineCount, data.lines)
            compare(area.preferredLineCount, data.expected)
            compare(area.preferredTextHeight, data.expected * area.cursorRectangle.height)
        }

        function test_areaFooter() {
            const area = createTemporaryObject(areaComponent, root)
            compare(area.bottomPadding, spacing.sp200)
            area.footerItems = [Qt.createQmlObject("import QtQuick; Item { width: 50; height: 24 }", root)]
            compare(area.bottomPadding, 24 + spacing.sp200 + spacing.sp100)
            const footer = area.footerItems[0].parent
            compare(area.height - footer.y, 24 + spacing.sp200)
        }

        function test_areaOneRevealPerPass() {
            const flick = createTemporaryObject(scrolledComponent, root)
            const area = flick.area
            area.text = Array(40).fill("line").join("\n")
            tryCompare(area, "reveals", 1)
            wait(0)
            area.reveals = 0
            area.cursorPosition = area.length
            area.cursorPosition = area.length - 10
            flick.height = 100
            compare(area.reveals, 0)
            tryCompare(area, "reveals", 1)
            passQueuedCalls()
            compare(area.reveals, 1)
            const rect = area.cursorRectangle
            compare(flick.contentY, rect.y + rect.height - flick.height + area.bottomPadding)
        }

        function test_areaRevealFollowsTheCursor() {
            const flick = createTemporaryObject(plainScrolledComponent, root)
            const area = flick.area
            area.text = Array(40).fill("line").join("\n")
            area.cursorPosition = area.length
            tryVerify(() => flick.contentY > 0)
            let rect = area.cursorRectangle
            compare(flick.contentY, rect.y + rect.height - flick.height + area.bottomPadding)
            area.cursorPosition = 0
            rect = area.cursorRectangle
            tryCompare(flick, "contentY", rect.y - area.topPadding)
        }

        function test_areaExactBoundariesDoNotScroll() {
            const flick = createTemporaryObject(plainScrolledComponent, root)
            const area = flick.area
            area.text = Array(40).fill("line").join("\n")
            area.cursorPosition = 0
            passQueuedCalls()
            const rect = area.cursorRectangle
            // The cursor's top exactly on the band's top.
            flick.contentY = rect.y - area.topPadding
            area.revealCursor()
            compare(flick.contentY, rect.y - area.topPadding)
            // The cursor's bottom exactly on the band's bottom.
            flick.contentY = rect.y + rect.height - flick.height + area.bottomPadding
            area.revealCursor()
            compare(flick.contentY, rect.y + rect.height - flick.height + area.bottomPadding)
        }
    }
}
