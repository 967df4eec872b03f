import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 500
    height: 300

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Component {
        id: buttonComponent

        Controls.Button {
            x: 20
            y: 20
            hoverEnabled: true
        }
    }

    Component {
        id: iconButtonComponent

        Controls.IconButton {
            x: 20
            y: 20
            hoverEnabled: true
        }
    }

    TestCase {
        name: "Buttons"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign to non-existent property/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }
        function token(name) {
            return name === "transparent" ? Themes.TokenInterface.transparent : semantics[name]
        }
        function row(button) { return button.contentItem.children[0] }
        function glyph(button) { return button.contentItem.children[0] }

        function drive(control, data) {
            if (data.hover)
                mouseMove(control, 5, 5)
            if (data.press)
                mousePress(control, 5, 5)
        }

        function test_buttonState_data() {
            return [
                { tag: "idle", flags: {}, state: Controls.StyleState.Idle },
                { tag: "hovered", flags: {}, hover: true, state: Controls.StyleState.Hover },
                { tag: "pressed", flags: {}, hover: true, press: true, state: Controls.StyleState.Active },
                { tag: "checked hovered", flags: { checkable: true, checked: true }, hover: true,
                  state: Controls.StyleState.Active },
                { tag: "disabled checked", flags: { checkable: true, checked: true, enabled: false }, hover: true,
                  state: Controls.StyleState.Disable },
            ]
        }

        function test_buttonState(data) {
            const button = createTemporaryObject(buttonComponent, root, data.flags)
            drive(button, data)
            tryCompare(button, "_state", data.state)
            if (data.press)
                mouseRelease(button, 5, 5)
        }

        function test_iconButtonState_data() {
            return [
                { tag: "idle", flags: {}, state: Controls.StyleState.Idle },
                { tag: "hovered", flags: {}, hover: true, state: Controls.StyleState.Hover },
                { tag: "checked", flags: { checkable: true, checked: true }, state: Controls.StyleState.Active },
                { tag: "checked hovered", flags: { checkable: true, checked: true }, hover: true,
                  state: Controls.StyleState.ActiveHover },
                { tag: "checked hovered pressed", flags: { checkable: true, checked: true }, hover: true, press: true,
                  state: Controls.StyleState.Active },
                { tag: "disabled checked", flags: { checkable: true, checked: true, enabled: false }, hover: true,
                  state: Controls.StyleState.Disable },
            ]
        }

        function test_iconButtonState(data) {
            const button = createTemporaryObject(iconButtonComponent, root, data.flags)
            drive(button, data)
            tryCompare(button, "_state", data.state)
            if (data.press)
                mouseRelease(button, 5, 5)
        }

        function test_spaceClicksOnce() {
            const button = createTemporaryObject(buttonComponent, root)
            let clicks = 0
            button.clicked.connect(() => ++clicks)
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(clicks, 1)
        }

        function test_iconPosition() {
            const button = createTemporaryObject(buttonComponent, root, {
                iconGlyph: Fonts.FontInterface.icons.plus_16 })
            compare(row(button).layoutDirection, Qt.LeftToRight)
            button.iconPosition = Controls.Button.IconPosition.Right
            compare(row(button).layoutDirection, Qt.RightToLeft)
            windowProbe.startRecording()
            button.iconPosition = 2
            const logged = windowProbe.stopRecording()
            compare(row(button).layoutDirection, Qt.LeftToRight)
            verify(logged.includes("button position can only be IconPosition.Left or IconPosition.Right"),
                   JSON.stringify(logged))
        }

        function test_buttonLooks_data() {
            const S = Controls.ButtonStyle
            return [
                { tag: "none", styles: [], fill: "primary_default", hoverFill: "primary_muted", text: "text_on_accent",
                  size: 14, weight: 600, line: 16, height: 40, labelPad: spacing.sp100, pad: spacing.sp200 },
                { tag: "tertiary secondary", styles: [S.tertiary, S.secondary], fill: "background_muted",
                  hoverFill: "foreground_subtle", border: "stroke_subtle", text: "text_default",
                  size: 14, weight: 600, line: 16, height: 40, labelPad: spacing.sp100, pad: spacing.sp200 },
                { tag: "medium large", styles: [S.medium, S.large], fill: "primary_default", hoverFill: "primary_muted",
                  text: "text_on_accent", size: 14, weight: 600, line: 16, height: 40, labelPad: spacing.sp100,
                  pad: spacing.sp200 },
                { tag: "large medium", styles: [S.large, S.medium], fill: "primary_default", hoverFill: "primary_muted",
                  text: "text_on_accent", size: 12, weight: 700, line: 16, height: 16 + 2 * spacing.sp100,
                  labelPad: spacing.sp050, pad: spacing.sp150 },
                { tag: "small", styles: [S.small], fill: "primary_default", hoverFill: "primary_muted",
                  text: "text_on_accent", size: 10, weight: 700, line: 12, height: 16 + 2 * spacing.sp050,
                  labelPad: spacing.sp050, pad: spacing.sp100 },
            ]
        }

        function test_buttonLooks(data) {
            const button = createTemporaryObject(buttonComponent, root, { styles: data.styles })
            const label = button.label
            verify(sameColor(button.background.color, token(data.fill)))
            if (data.border)
                verify(sameColor(button.background.border.color, token(data.border)))
            verify(sameColor(label.color, token(data.text)))
            compare(label.font.pixelSize, data.size)
            compare(label.font.variableAxes["wght"], data.weight)
            compare(label.lineHeight, data.line)
            compare(button.height, data.height)
            compare(button.leftPadding, data.pad)
            // The layout rounds the label's width up to whole pixels.
            verify(Math.abs(row(button).implicitWidth - label.implicitWidth - 2 * data.labelPad) < 1)
            compare(button.background.radius, 4)
            mouseMove(button, 5, 5)
            tryVerify(() => sameColor(button.background.color, token(data.hoverFill)))
            if (data.border)
                verify(sameColor(button.background.border.color, token(data.border)))
            button.enabled = false
            tryCompare(button, "_state", Controls.StyleState.Disable)
            if (data.tag === "tertiary secondary") {
                verify(sameColor(button.background.color, token("background_muted")))
                verify(sameColor(label.color, token("text_subtle")))
            }
        }

        function test_groupPositionZeroesCorners_data() {
            const G = Controls.ControlStyle.GroupPosition
            return [
                { tag: "none", position: G.None, corners: [4, 4, 4, 4] },
                { tag: "first", position: G.First, corners: [4, 0, 4, 0] },
                { tag: "middle", position: G.Middle, corners: [0, 0, 0, 0] },
                { tag: "last", position: G.Last, corners: [0, 4, 0, 4] },
            ]
        }

        function test_groupPositionZeroesCorners(data) {
            for (const component of [buttonComponent, iconButtonComponent]) {
                const button = createTemporaryObject(component, root, { groupPosition: data.position })
                const b = button.background
                compare([b.topLeftRadius, b.topRightRadius, b.bottomLeftRadius, b.bottomRightRadius], data.corners)
            }
        }

        function test_iconButtonLooks() {
            const S = Controls.IconButtonStyle
            const plain = createTemporaryObject(iconButtonComponent, root, {
                iconGlyph: Fonts.FontInterface.icons.plus_16 })
            compare(plain.width, 32)
            compare(plain.height, 32)
            verify(sameColor(plain.background.color, semantics.background_subtle))
            verify(sameColor(glyph(plain).color, semantics.text_muted))
            compare(plain.background.border.width, 0)

            const small = createTemporaryObject(iconButtonComponent, root, { styles: [S.small] })
            compare(small.width, 16)
            compare(small.height, 16)

            const controls = createTemporaryObject(iconButtonComponent, root, {
                styles: [S.controls], checkable: true, checked: true })
            compare(controls._state, Controls.StyleState.Active)
            verify(sameColor(controls.background.color, Themes.TokenInterface.transparent))
            mouseMove(controls, 5, 5)
            tryCompare(controls, "_state", Controls.StyleState.ActiveHover)
            verify(sameColor(controls.background.color, semantics.foreground_subtle))
        }

        function test_glyphChoice() {
            const both = createTemporaryObject(iconButtonComponent, root, {
                iconGlyphUnchecked: "a", iconGlyphChecked: "b", checkable: true })
            compare(glyph(both).text, "a")
            mouseClick(both)
            compare(glyph(both).text, "b")

            const onlyChecked = createTemporaryObject(iconButtonComponent, root, {
                iconGlyphChecked: "b", checkable: true, checked: true })
            verify(!onlyChecked._hasStateGlyphs)
            compare(glyph(onlyChecked).text, "")
            compare(onlyChecked.width, 32)
        }
    }
}
