import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 400
    height: 400

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property int sp050: Themes.Primitives.spacing.sp050
    readonly property int sp075: Themes.Primitives.spacing.sp075
    readonly property int sp100: Themes.Primitives.spacing.sp100

    Component {
        id: listComponent

        ListView {
            width: 300
            height: 200
            focus: true
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false
            model: ["Apple", "Banana", "Cherry", "Damson"]
            delegate: Controls.ItemDelegate {
                required property string modelData
                required property int index

                width: ListView.view.width
                text: modelData
                highlighted: ListView.isCurrentItem
            }
        }
    }

    Component {
        id: rowComponent

        Controls.ItemDelegate {
            width: 200
            hoverEnabled: true
        }
    }

    // A host whose style restyles its rows through the part Delegate.
    Controls.Style {
        id: hostStyle

        Controls.Style {
            part: Controls.StylePart.Delegate
            background: "#112233"
            text.size: 15
            padding.horizontal: 11
        }
    }
    Controls.StyleCascade {
        id: host

        base: [hostStyle]
        state: Controls.StyleState.Idle
    }
    Controls.Style {
        id: ownStyle

        background: "#445566"
    }

    TestCase {
        id: testCase

        name: "ItemDelegate"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function test_state_data() {
            return [
                { tag: "idle", flags: {}, expected: Controls.StyleState.Idle },
                { tag: "hovered", flags: {}, hover: true, expected: Controls.StyleState.Hover },
                { tag: "pressed", flags: {}, press: true, expected: Controls.StyleState.Active },
                { tag: "checked not checkable", flags: { checked: true }, expected: Controls.StyleState.Active },
                { tag: "checked and hovered", flags: { checkable: true, checked: true }, hover: true,
                  expected: Controls.StyleState.Active },
                { tag: "highlighted", flags: { highlighted: true }, expected: Controls.StyleState.Hover },
                { tag: "highlighted and pressed", flags: { highlighted: true }, press: true,
                  expected: Controls.StyleState.Active },
                { tag: "disabled", flags: { enabled: false }, expected: Controls.StyleState.Disable },
                { tag: "disabled checked highlighted", flags: { enabled: false, checkable: true, checked: true,
                  highlighted: true }, hover: true, expected: Controls.StyleState.Disable },
            ]
        }

        function test_state(data) {
            const row = createTemporaryObject(rowComponent, root, data.flags)
            verify(row)
            if (!data.hover && !data.press)
                compare(row._state, data.expected)
            if (data.hover)
                mouseMove(row, 20, row.height / 2)
            if (data.press)
                mousePress(row, 20, row.height / 2)
            tryCompare(row, "_state", data.expected)
            const background = {
                [Controls.StyleState.Idle]: Themes.TokenInterface.transparent,
                [Controls.StyleState.Hover]: semantics.foreground_subtle,
                [Controls.StyleState.Active]: semantics.foreground_muted,
                [Controls.StyleState.Disable]: Themes.TokenInterface.transparent,
            }[data.expected]
            verify(sameColor(row.background.color, background), String(row.background.color))
            verify(sameColor(row.contentItem.color, data.expected === Controls.StyleState.Disable
                             ? semantics.text_subtle : semantics.text_default))
            if (data.press)
                mouseRelease(row, 20, row.height / 2)
        }

        function test_listKeyboardHighlightAndClick() {
            const list = createTemporaryObject(listComponent, root)
            list.forceActiveFocus()
            tryCompare(list, "count", 4)
            const first = list.itemAtIndex(0)
            const second = list.itemAtIndex(1)
            compare(first._state, Controls.StyleState.Hover)
            compare(second._state, Controls.StyleState.Idle)
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 1)
            compare(first._state, Controls.StyleState.Idle)
            compare(second._state, Controls.StyleState.Hover)

            // Pressing the highlighted row turns it Active; it clicks once.
            let clicks = 0
            second.clicked.connect(() => ++clicks)
            mousePress(second, 40, second.height / 2)
            compare(second._state, Controls.StyleState.Active)
            verify(sameColor(second.background.color, semantics.foreground_muted))
            mouseRelease(second, 40, second.height / 2)
            compare(clicks, 1)
            tryCompare(second, "_state", Controls.StyleState.Hover)
        }

        function test_geometry_data() {
            return [
                { tag: "plain", flags: {}, textX: sp075, tick: false, height: 16 + 2 * sp100 },
                { tag: "checkable", flags: { checkable: true }, textX: sp075 + 16 + sp100, tick: false,
                  height: 16 + 2 * sp100 },
                { tag: "checkable checked", flags: { checkable: true, checked: true }, textX: sp075 + 16 + sp100,
                  tick: true, tickColor: "text_default", height: 16 + 2 * sp100 },
                { tag: "checked not checkable", flags: { checked: true }, textX: sp075, tick: false,
                  height: 16 + 2 * sp100 },
                { tag: "disabled checked", flags: { checkable: true, checked: true, enabled: false },
                  textX: sp075 + 16 + sp100, tick: true, tickColor: "text_subtle", height: 16 + 2 * sp100 },
                { tag: "small", flags: { styles: [Controls.ItemDelegateStyle.small] }, textX: sp075, tick: false,
                  height: 16 + 2 * sp050 },
            ]
        }

        function test_geometry(data) {
            const row = createTemporaryObject(rowComponent, root, data.flags)
            compare(row.height, data.height)
            compare(row.contentItem.x, data.textX)
            compare(row.contentItem.height, data.height)
            compare(row.contentItem.x + row.contentItem.width, row.width - sp075)
            compare(row.contentItem.font.pixelSize, 12)
            compare(row.contentItem.lineHeight, 16)
            compare(row.contentItem.font.variableAxes["wght"], 500)
            compare(row.background.radius, 4)

            const tick = row.children.find(child => child.text === Fonts.FontInterface.icons.tickMark_16)
            verify(tick)
            compare(tick.visible, data.tick)
            compare(tick.x, sp075)
            compare(tick.width, 16)
            compare(tick.height, 16)
            compare(tick.lineHeight, 16)
            compare(tick.lineHeightMode, Text.FixedHeight)
            compare(tick.y + tick.height / 2, row.height / 2)
            if (data.tick)
                verify(sameColor(tick.color, semantics[data.tickColor]))
        }

        function test_defaultsAndText() {
            const row = createTemporaryObject(rowComponent, root, { width: undefined })
            compare(row.text, "ItemDelegate")
            row.text = ""
            compare(row.implicitWidth, 100)
            compare(row.implicitHeight, 16 + 2 * sp100)

            row.text = "<b>bold</b>"
            compare(row.contentItem.textFormat, Text.PlainText)
            compare(row.contentItem.text, "<b>bold</b>")
            compare(row.contentItem.lineCount, 1)
            verify(row.contentItem.implicitWidth > 40)

            row.width = 80
            row.checkable = true
            row.text = "A text much longer than the row could ever show"
            verify(row.contentItem.truncated)
            compare(row.contentItem.x, sp075 + 16 + sp100)
            compare(row.contentItem.x + row.contentItem.width, 80 - sp075)
        }

        function test_hostRuleThenOwnStyles() {
            const hosted = createTemporaryObject(rowComponent, root, {
                parentCascade: host, part: Controls.StylePart.Delegate })
            verify(sameColor(hosted.background.color, "#112233"))
            compare(hosted.contentItem.font.pixelSize, 15)
            compare(hosted.contentItem.x, 11)
            // The rest still comes from the base.
            compare(hosted.background.radius, 4)
            compare(hosted.height, 16 + 2 * sp100)

            const own = createTemporaryObject(rowComponent, root, {
                parentCascade: host, part: Controls.StylePart.Delegate, styles: [ownStyle] })
            verify(sameColor(own.background.color, "#445566"))
            compare(own.contentItem.font.pixelSize, 15)
        }
    }
}
