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
        id: itemComponent

        Controls.MenuItem {
            x: 20
            y: 20
            hoverEnabled: true
            width: 200
            text: "Entry"
        }
    }

    Component {
        id: subMenuComponent

        Controls.Menu {
            title: "More"

            Controls.MenuItem { text: "Inner" }
        }
    }

    Component {
        id: menuComponent

        Controls.Menu {
            id: menu

            property alias sub: sub

            Controls.MenuItem { text: "One" }
            Controls.MenuItem { text: "Two" }
            Controls.Menu {
                id: sub

                title: "More"

                Controls.MenuItem { text: "Inner" }
            }
        }
    }

    Component {
        id: longMenuComponent

        Controls.Menu {
            Repeater {
                model: 40

                Controls.MenuItem {
                    required property int index

                    text: "Entry " + index
                }
            }
        }
    }

    Component {
        id: alignedComponent

        Controls.Menu {
            property alias sub: sub

            height: 300

            Controls.MenuItem { text: "One" }
            Controls.Menu {
                id: sub

                title: "Aligned"
                height: 120
                alignBottomToParentMenu: true

                Controls.MenuItem { text: "Inner" }
            }
        }
    }

    Component {
        id: separatorComponent

        Controls.MenuSeparator {}
    }

    TestCase {
        name: "Menu"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|TypeError/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function children(item) {
            const result = {}
            for (const child of item.children) {
                if (child instanceof Row)
                    result.leading = child
                else if (child instanceof Text && child !== item.contentItem && child !== item.arrow)
                    result.trailing = child
            }
            result.tick = result.leading.children[0].children[0]
            return result
        }

        function popupItem(popup) { return popup.background.parent }

        function scenePos(popup) { return popupItem(popup).mapToItem(null, 0, 0) }

        function bar(menu) {
            for (const child of menu.contentItem.children) {
                if (child.isNeeded !== undefined)
                    return child
            }
            return null
        }

        function test_itemPaddings() {
            const item = createTemporaryObject(itemComponent, root)
            compare(item.leftPadding, 8)
            compare(item.rightPadding, 8)
            compare(item.height, 32)

            item.checkable = true
            tryCompare(item, "leftPadding", 8 + 16 + 8)
            const parts = children(item)
            verify(!parts.tick.visible)
            item.checked = true
            verify(parts.tick.visible)
            compare(item.leftPadding, 32)
            compare(item.contentItem.x, 32)

            item.leadingIconGlyph = "x"
            tryCompare(item, "leftPadding", 8 + 16 + 8 + 16 + 8)
        }

        function test_itemTrailingAndSubMenu() {
            const item = createTemporaryObject(itemComponent, root, { trailingText: "Ctrl+S" })
            const trailing = children(item).trailing
            verify(trailing.visible)
            verify(!item.arrow.visible)
            compare(item.rightPadding, 8 + trailing.width + 8)
            compare(trailing.x + trailing.width, item.width - 8)

            const menu = createTemporaryObject(menuComponent, root, { x: 100, y: 100 })
            menu.open()
            tryCompare(menu, "opened", true)
            const opener = menu.itemAt(2)
            compare(opener.subMenu, menu.sub)
            opener.trailingText = "Ctrl+M"
            const openerTrailing = children(opener).trailing
            verify(opener.arrow.visible)
            compare(opener.rightPadding, 8 + openerTrailing.width + 8 + 16 + 8)
            compare(opener.arrow.x, opener.width - 16 - 8)
            compare(openerTrailing.x + openerTrailing.width, opener.arrow.x - 8)
        }

        // Entries name layers, pages and an agent's choices: a megabyte
        // with a line break shows its start on one line.
        function test_itemShowsALongTextByItsStartOnOneLine() {
            const item = createTemporaryObject(itemComponent, root, { text: "Top\n" + "x".repeat(1 << 20) })
            compare(item.contentItem.text, "Top " + "x".repeat(1020) + "\u2026")
            compare(item.contentItem.lineCount, 1)
        }

        function test_itemHidden() {
            const item = createTemporaryObject(itemComponent, root, { visible: false })
            compare(item.implicitWidth, 0)
            compare(item.implicitHeight, 0)
        }

        function test_itemStates_data() {
            return [
                { tag: "idle", state: Controls.StyleState.Idle, fill: "background_default", text: "text_default",
                  icon: "text_muted" },
                { tag: "hovered", hover: true, state: Controls.StyleState.Hover, fill: "foreground_subtle",
                  text: "text_default", icon: "text_muted" },
                { tag: "highlighted away", highlighted: true, state: Controls.StyleState.Hover,
                  fill: "foreground_subtle", text: "text_default", icon: "text_muted" },
                { tag: "pressed", hover: true, press: true, state: Controls.StyleState.Active,
                  fill: "foreground_default", text: "text_default", icon: "text_default" },
                { tag: "disabled hovered", disabled: true, hover: true, highlighted: true,
                  state: Controls.StyleState.Disable, fill: "background_default", text: "text_subtle",
                  icon: "text_subtle" },
                { tag: "disabled pressed", disabled: true, hover: true, press: true,
                  state: Controls.StyleState.Disable, fill: "background_default", text: "text_subtle",
                  icon: "text_subtle" },
                { tag: "checked", checked: true, state: Controls.StyleState.Idle, fill: "background_default",
                  text: "text_default", icon: "text_muted" },
            ]
        }

        function test_itemStates(data) {
            const item = createTemporaryObject(itemComponent, root, {
                trailingText: "Ctrl+S", enabled: !data.disabled, highlighted: !!data.highlighted,
                checkable: true, checked: !!data.checked })
            if (data.hover)
                mouseMove(item, 50, item.height / 2)
            if (data.press)
                mousePress(item, 50, item.height / 2)
            tryCompare(item, "_state", data.state)
            verify(sameColor(item.background.color, semantics[data.fill]))
            verify(sameColor(item.contentItem.color, semantics[data.text]))
            verify(sameColor(item.arrow.color, semantics[data.icon]))
            const trailing = children(item).trailing
            verify(sameColor(trailing.color, semantics.text_muted))
            compare(trailing.font.pixelSize, 10)
            compare(trailing.lineHeight, 12)
            // Glyphs get lines of their size, with no warning.
            compare(children(item).tick.lineHeight, 16)
            if (data.press)
                mouseRelease(item, 50, item.height / 2)
        }

        function test_keyboard() {
            const menu = createTemporaryObject(menuComponent, root, { x: 100, y: 100 })
            menu.open()
            tryCompare(menu, "opened", true)
            keyClick(Qt.Key_Down)
            compare(menu.currentIndex, 0)
            keyClick(Qt.Key_Down)
            compare(menu.currentIndex, 1)
            keyClick(Qt.Key_Up)
            compare(menu.currentIndex, 0)
            const first = menu.itemAt(0)
            tryCompare(first, "_state", Controls.StyleState.Hover)

            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Right)
            tryCompare(menu.sub, "opened", true)
            compare(scenePos(menu.sub).x, scenePos(menu).x + menu.width + 8)
            keyClick(Qt.Key_Escape)
            tryCompare(menu.sub, "visible", false)
            verify(menu.visible)
            keyClick(Qt.Key_Escape)
            tryCompare(menu, "visible", false)
        }

        function test_shortMenuHasNoBar() {
            const menu = createTemporaryObject(menuComponent, root, { x: 10, y: 10 })
            menu.open()
            tryCompare(menu, "opened", true)
            tryCompare(menu, "height", 3 * 32 + 16)
            verify(!menu.contentItem.interactive)
            verify(!bar(menu).visible)
            verify(sameColor(menu.background.color, semantics.background_default))
            verify(sameColor(menu.background.border.color, semantics.stroke_subtle))
            compare(menu.background.radius, 8)
            compare(menu.background.border.width, 1)
        }

        function test_alignedSubMenu() {
            const menu = createTemporaryObject(alignedComponent, root, { x: 100, y: 50 })
            const sub = menu.sub
            menu.open()
            tryCompare(menu, "opened", true)
            const opener = menu.itemAt(1)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(menu.currentIndex, 1)
            keyClick(Qt.Key_Right)
            tryCompare(sub, "opened", true)
            compare(sub.parent, sub._subMenuAnchor)
            compare(sub._parentMenuItem, opener)
            compare(sub._subMenuAnchor.y, 300 - 120 + 8)
            tryCompare(scenePos(sub), "y", scenePos(menu).y + 180)

            sub.height = 150
            tryCompare(scenePos(sub), "y", scenePos(menu).y + 150)

            menu.x = 150
            tryCompare(scenePos(sub), "x", scenePos(menu).x + menu.width + 8)

            // The anchor answers hit tests for the opening item only.
            const inOpener = sub._subMenuAnchor.mapFromItem(opener, 10, 10)
            verify(sub._subMenuAnchor.containmentMask.contains(inOpener))
            const above = sub._subMenuAnchor.mapFromItem(opener, 10, -10)
            verify(!sub._subMenuAnchor.containmentMask.contains(above))

            sub.close()
            tryCompare(sub, "visible", false)
            compare(sub.parent, opener)
            compare(sub._parentMenu, null)
            compare(sub._subMenuAnchor.parent, null)
        }

        function test_separator_data() {
            return [
                { tag: "base", styles: [], height: 9 },
                { tag: "flush", styles: [Controls.MenuSeparatorStyle.flush], height: 1 },
            ]
        }

        function test_separator(data) {
            const separator = createTemporaryObject(separatorComponent, root, { styles: data.styles })
            compare(separator.implicitWidth, 188)
            compare(separator.implicitHeight, data.height)
            verify(sameColor(separator.contentItem.color, semantics.stroke_subtle))
            separator.visible = false
            compare(separator.implicitHeight, data.height)
        }
    }
}
