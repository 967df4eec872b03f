import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 400
    height: 300

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Item {
        id: anchor

        x: 150
        y: 120
        width: 100
        height: 50
    }

    Component {
        id: tipComponent

        Controls.ToolTip {
            text: "Body"
        }
    }

    Controls.Style {
        id: sharpStyle

        border.width: 0
        radius.value: 0

        Controls.Style {
            part: Controls.StylePart.Arrow
            radius.value: 0
        }
    }

    Controls.Style {
        id: flatArrowStyle

        Controls.Style {
            part: Controls.StylePart.Arrow
            height.value: 0
        }
    }

    TestCase {
        name: "ToolTip"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|TypeError/)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function bubble(tip) { return tip.background.children[0] }

        function test_placement_data() {
            return [
                { tag: "Default", position: Controls.ToolTip.PopupPosition.Default,
                  x: (w, h) => (100 - w) / 2, y: (w, h) => -h - spacing.sp050, insets: [0, 0, 0, 0] },
                { tag: "Over", position: Controls.ToolTip.PopupPosition.Over,
                  x: (w, h) => (100 - w) / 2, y: (w, h) => -h - 8, insets: [0, 0, 0, -5] },
                { tag: "Under", position: Controls.ToolTip.PopupPosition.Under,
                  x: (w, h) => (100 - w) / 2, y: (w, h) => 50 + 5 + spacing.sp050, insets: [0, 0, -5, 0] },
                { tag: "Left", position: Controls.ToolTip.PopupPosition.Left,
                  x: (w, h) => -w - 5 - spacing.sp050, y: (w, h) => -(h - 50) / 2, insets: [0, -5, 0, 0] },
                { tag: "Right", position: Controls.ToolTip.PopupPosition.Right,
                  x: (w, h) => 100 + 5 + spacing.sp050, y: (w, h) => -(h - 50) / 2, insets: [-5, 0, 0, 0] },
            ]
        }

        function test_placement(data) {
            const tip = createTemporaryObject(tipComponent, anchor, { popupPosition: data.position })
            const w = tip.implicitWidth
            const h = tip.implicitHeight
            compare(tip.getPopupX(), data.x(w, h))
            compare(tip.getPopupY(), data.y(w, h))
            compare([tip.leftInset, tip.rightInset, tip.topInset, tip.bottomInset], data.insets)
            compare(tip.arrowExtent, data.position === Controls.ToolTip.PopupPosition.Default ? 0 : 5)
        }

        function test_gapsWithDesignTheme() {
            // Arrow 10 and gap 4 of the design theme.
            compare(spacing.sp050, 4)
            const tip = createTemporaryObject(tipComponent, anchor,
                                              { popupPosition: Controls.ToolTip.PopupPosition.Under })
            tip.open()
            tryCompare(tip, "opened", true)
            compare(tip.y, 50 + 9)
            tip.popupPosition = Controls.ToolTip.PopupPosition.Over
            compare(tip.y, -tip.implicitHeight - 8)
            tip.popupPosition = Controls.ToolTip.PopupPosition.Default
            compare(tip.y, -tip.implicitHeight - 4)
            tip.popupPosition = Controls.ToolTip.PopupPosition.Left
            compare(tip.x, -tip.implicitWidth - 9)
        }

        function test_badPosition() {
            const tip = createTemporaryObject(tipComponent, anchor)
            windowProbe.startRecording()
            tip.popupPosition = 7
            tip.getPopupX()
            tip.getPopupY()
            const messages = windowProbe.stopRecording()
            verify(messages.filter(m => m.includes("error with popup position")).length >= 4)
            compare(tip.getPopupX(), 0)
            compare(tip.getPopupY(), -tip.implicitHeight - spacing.sp050)
            compare([tip.leftInset, tip.rightInset, tip.topInset, tip.bottomInset], [0, 0, 0, 0])
            compare(tip.arrowExtent, 5)
            verify(!bubble(tip).outline().includes("A 1.5"))
        }

        function test_withoutParent() {
            // A parentless tool tip takes the parent's size as 0.
            const tip = createTemporaryObject(tipComponent, null,
                                              { popupPosition: Controls.ToolTip.PopupPosition.Under })
            compare(tip.parent, null)
            compare(tip.getPopupY(), 5 + spacing.sp050)
            tip.popupPosition = Controls.ToolTip.PopupPosition.Left
            compare(tip.getPopupY(), -tip.implicitHeight / 2)
        }

        function test_looks() {
            const tip = createTemporaryObject(tipComponent, anchor, { title: "Title" })
            tip.open()
            tryCompare(tip, "opened", true)
            const title = tip.contentItem.children[0]
            const body = tip.contentItem.children[1]
            verify(title.visible)
            compare(title.lineHeight, 14)
            compare(title.font.variableAxes["wght"], 600)
            compare(body.lineHeight, 20)
            compare(body.font.variableAxes["wght"], 400)
            compare(body.font.pixelSize, 12)
            verify(sameColor(body.color, semantics.text_default))
            verify(sameColor(tip.styleCascade.background, semantics.background_muted))
            compare(tip.contentItem.spacing, spacing.sp100)
            compare(tip.leftPadding, spacing.sp100)
            tip.title = ""
            verify(!title.visible)
            tip.text = ""
            verify(!body.visible)
            tryCompare(tip, "implicitHeight", tip.topPadding + tip.bottomPadding)
        }

        function test_smallArrow() {
            const tip = createTemporaryObject(tipComponent, anchor, {
                popupPosition: Controls.ToolTip.PopupPosition.Under, styles: [Controls.ToolTipStyle.small] })
            compare(tip.arrowExtent, 3.5)
            compare(tip.topInset, -3.5)
            compare(tip.contentItem.spacing, spacing.sp075)
        }

        function test_outline_data() {
            const under = Controls.ToolTip.PopupPosition.Under
            return [
                { tag: "rounded under", position: under, styles: [], pieces: [
                    "M 4 0.5", "L 45.5 0.5", "L 48.93933982822018 -2.939339828220179",
                    "A 1.5 1.5 0 0 1 51.06066017177982 -2.939339828220179", "L 54.5 0.5", "L 96 0.5",
                    "A 3.5 3.5 0 0 1 99.5 4", "L 99.5 36", "A 3.5 3.5 0 0 1 96 39.5", "L 4 39.5",
                    "A 3.5 3.5 0 0 1 0.5 36", "L 0.5 4", "A 3.5 3.5 0 0 1 4 0.5", "Z"] },
                { tag: "rounded default", position: Controls.ToolTip.PopupPosition.Default, styles: [], pieces: [
                    "M 4 0.5", "L 96 0.5", "A 3.5 3.5 0 0 1 99.5 4", "L 99.5 36", "A 3.5 3.5 0 0 1 96 39.5",
                    "L 4 39.5", "A 3.5 3.5 0 0 1 0.5 36", "L 0.5 4", "A 3.5 3.5 0 0 1 4 0.5", "Z"] },
                { tag: "sharp under", position: under, styles: [sharpStyle], pieces: [
                    "M 0 0", "L 45 0", "L 50 -5", "L 55 0", "L 100 0", "L 100 40", "L 0 40", "L 0 0", "Z"] },
            ]
        }

        function test_outline(data) {
            const tip = createTemporaryObject(tipComponent, anchor, {
                popupPosition: data.position, styles: data.styles, width: 100, height: 40 })
            const b = bubble(tip)
            compare(b.width, 100)
            compare(b.height, 40)
            compare(b.outline(), data.pieces.join(" "))
        }

        function test_flatArrowHasNoNaN() {
            const tip = createTemporaryObject(tipComponent, anchor, {
                popupPosition: Controls.ToolTip.PopupPosition.Under, styles: [flatArrowStyle],
                width: 100, height: 40 })
            compare(bubble(tip).arrowHalfWidth, 0)
            const path = bubble(tip).outline()
            verify(!path.includes("NaN") && !path.includes("Infinity"), path)
        }
    }
}
