import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 400
    height: 300

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Component {
        id: buttonComponent

        Controls.MenuButton { x: 20; y: 20; width: 200; hoverEnabled: true }
    }

    TestCase {
        name: "MenuButton"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|TypeError/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function trailing(button) { return button.contentItem.children[0].children[2] }

        function test_defaults() {
            const button = createTemporaryObject(buttonComponent, root)
            compare(button.text, "Menu Button")
            verify(!button.checked)
            compare(button._state, Controls.StyleState.Idle)
            compare(button.height, 16 + 2 * spacing.sp100)
            compare(button.leftPadding, spacing.sp200)
            verify(sameColor(button.background.color, Themes.TokenInterface.transparent))
            compare(button.background.border.width, 0)
            verify(!trailing(button).visible)
        }

        function test_clicksToggle() {
            const button = createTemporaryObject(buttonComponent, root)
            mouseMove(button, 100, button.height / 2)
            tryCompare(button, "_state", Controls.StyleState.Hover)
            mouseClick(button, 100, button.height / 2)
            verify(button.checked)
            compare(button._state, Controls.StyleState.Active)
            tryVerify(() => sameColor(button.background.color, semantics.foreground_muted))
            mouseClick(button, 100, button.height / 2)
            verify(!button.checked)
            compare(button._state, Controls.StyleState.Hover)
            button.enabled = false
            compare(button._state, Controls.StyleState.Disable)
        }

        function test_trailingButtonKeepsItsClicks() {
            const button = createTemporaryObject(buttonComponent, root,
                                                 { trailingIconGlyph: Fonts.FontInterface.icons.tickMark_16 })
            const icon = trailing(button)
            tryVerify(() => icon.visible && icon.width > 0)
            let clicks = 0
            icon.clicked.connect(() => ++clicks)
            mouseClick(icon, icon.width / 2, icon.height / 2)
            compare(clicks, 1)
            verify(!button.checked)
        }
    }
}
