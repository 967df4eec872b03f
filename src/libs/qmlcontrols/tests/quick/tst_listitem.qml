import QtQuick
import QtQuick.Layouts
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 400
    height: 500

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property int sp050: Themes.Primitives.spacing.sp050
    readonly property int sp100: Themes.Primitives.spacing.sp100

    Component {
        id: itemComponent

        Controls.ListItem {
            width: 240
            hoverEnabled: true
        }
    }

    Component {
        id: plainComponent

        Controls.ListItem {}
    }

    Component {
        id: groupComponent

        Column {
            property alias group: group
            property alias child: child
            property alias grandChild: grandChild
            property alias other: other

            width: 240

            Controls.ListItem {
                id: group

                width: parent.width
                text: "Group"
                subItems: [
                    Controls.ListItem {
                        id: child

                        text: "Child"
                        subItems: [
                            Controls.ListItem {
                                id: grandChild

                                text: "Grand child"
                            }
                        ]
                    },
                    Rectangle {
                        id: other

                        implicitWidth: 30
                        implicitHeight: 10
                    }
                ]
            }
            Controls.ListItem {
                text: "Next"
                width: parent.width
            }
        }
    }

    TestCase {
        name: "ListItem"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        // The header, its background and its row of leading icon, label and trailing icon.
        function header(item) { return item.contentItem.children[0] }
        function headerBackground(item) { return header(item).children[0] }
        function leading(item) { return header(item).children[1].children[0] }
        function label(item) { return header(item).children[1].children[1] }
        function trailing(item) { return header(item).children[1].children[2] }
        function inner(item) { return item.contentItem.children[1] }
        function labelX(item, relativeTo) { return label(item).mapToItem(relativeTo, 0, 0).x }

        function test_freshItem() {
            const item = createTemporaryObject(plainComponent, root)
            compare(item.text, "List Item")
            compare(label(item).text, "List Item")
            verify(!leading(item).visible)
            verify(!trailing(item).visible)
            compare(item._state, Controls.StyleState.Idle)
            compare(item.height, 16 + 2 * sp100)
            compare(item.background.radius, 4)
            verify(item.background.visible)
            verify(sameColor(item.background.color, Themes.TokenInterface.transparent))
            verify(sameColor(label(item).color, semantics.text_default))
            // Without a leading glyph the label starts at the padding.
            compare(labelX(item, item), 6)
        }

        function test_clickAndSpaceToggle_data() {
            return [
                { tag: "mouse", key: false },
                { tag: "space", key: true },
            ]
        }

        function test_clickAndSpaceToggle(data) {
            const item = createTemporaryObject(itemComponent, root)
            let toggles = 0
            item.toggled.connect(() => ++toggles)
            const act = () => {
                if (data.key) {
                    item.forceActiveFocus()
                    keyClick(Qt.Key_Space)
                } else {
                    mouseClick(item)
                }
            }
            if (!data.key) {
                mouseMove(item, 20, 10)
                tryCompare(item, "_state", Controls.StyleState.Hover)
                verify(sameColor(item.background.color, semantics.foreground_subtle))
                mousePress(item, 20, 10)
                compare(item._state, Controls.StyleState.Active)
                mouseRelease(item, 20, 10)
            } else {
                act()
            }
            verify(item.checked)
            compare(toggles, 1)
            tryCompare(item, "_state", Controls.StyleState.Active)
            verify(sameColor(item.background.color, semantics.foreground_muted))
            compare(label(item).font.variableAxes["wght"], 600)
            act()
            verify(!item.checked)
            compare(toggles, 2)
            compare(label(item).font.variableAxes["wght"], 500)
        }

        function test_disabled_data() {
            return [
                { tag: "unchecked", checked: false },
                { tag: "checked", checked: true },
            ]
        }

        function test_disabled(data) {
            const item = createTemporaryObject(itemComponent, root, { enabled: false, checked: data.checked })
            mouseMove(item, 20, 10)
            compare(item._state, Controls.StyleState.Disable)
            compare(label(item).font.variableAxes["wght"], 500)
            verify(sameColor(label(item).color, semantics.text_subtle))
            verify(sameColor(item.background.color, Themes.TokenInterface.transparent))
        }

        function test_smallVariantOnlyShrinksTheHeight() {
            const item = createTemporaryObject(itemComponent, root, { styles: [Controls.ListItemStyle.small] })
            compare(item.height, 16 + 2 * sp050)
            compare(item.background.radius, 4)
            compare(label(item).font.pixelSize, 12)
        }

        function test_glyphs() {
            const item = createTemporaryObject(itemComponent, root, {
                leadingIconGlyph: Fonts.FontInterface.icons.arrow_up_16 })
            verify(leading(item).visible)
            compare(leading(item).width, 16)
            compare(labelX(item, item), 6 + 16 + 4)
            verify(sameColor(leading(item).color, semantics.text_muted))
            item.trailingIconGlyph = Fonts.FontInterface.icons.tickMark_16
            verify(trailing(item).visible)
            item.text = "A label far longer than the two hundred and forty pixels of this row"
            verify(label(item).truncated)
        }

        function test_group() {
            const column = createTemporaryObject(groupComponent, root)
            const group = column.group
            verify(group.hasSubItems)
            verify(!group.background.visible)
            verify(headerBackground(group).visible)
            // The header background reaches the item's edges.
            compare(headerBackground(group).mapToItem(group, 0, 0).x, 0)
            compare(headerBackground(group).width, group.width)
            compare(trailing(group).text, Fonts.FontInterface.icons.arrow_down_16)
            verify(trailing(group).visible)
            verify(!inner(group).visible)
            compare(group.height, 16 + 2 * sp100)

            mouseClick(group, 20, 10)
            verify(group.checked)
            verify(inner(group).visible)
            compare(trailing(group).text, Fonts.FontInterface.icons.arrow_up_16)
            verify(sameColor(headerBackground(group).color, semantics.foreground_muted))

            // Sub-items span the group; each level's label moves 20 right.
            const child = column.child
            verify(child.isSubItem)
            compare(child.Layout.leftMargin, -6)
            compare(child.mapToItem(group, 0, 0).x, 0)
            tryCompare(child, "width", group.width)
            compare(labelX(child, group), labelX(group, group) + 20)
            mouseClick(child, 20, 10)
            verify(child.checked)
            const grandChild = column.grandChild
            verify(grandChild.isSubItem)
            tryCompare(grandChild, "width", group.width)
            compare(labelX(grandChild, group), labelX(group, group) + 20)

            // Not a list item: shown, counted, but not adopted.
            const other = column.other
            verify(other.visible)
            compare(other.Layout.leftMargin, 0)
            compare(other.isSubItem, undefined)

            // The open group holds its sub-items: the next item starts below them.
            const next = column.children[1]
            tryVerify(() => next.y >= other.mapToItem(column, 0, 0).y + other.height)
            compare(group.height, group.contentItem.implicitHeight)
        }

        function test_removingTheSubItems() {
            const column = createTemporaryObject(groupComponent, root)
            const group = column.group
            mouseClick(group, 20, 10)
            verify(group.checked)
            const child = column.child
            group.subItems = []
            verify(!group.hasSubItems)
            tryCompare(group, "height", 16 + 2 * sp100)
            verify(group.background.visible)
            verify(!headerBackground(group).visible)
            verify(!trailing(group).visible)
            verify(!inner(group).visible)
            verify(group.checked)
            compare(group._state, Controls.StyleState.Active)
            compare(group.height, 16 + 2 * sp100)
            // An adopted child stays a sub-item after it leaves.
            verify(child.isSubItem)
        }

        function test_paddingChangeWaitsForTheNextAdoption() {
            const column = createTemporaryObject(groupComponent, root)
            const group = column.group
            group.horizontalPadding = 10
            compare(column.child.Layout.leftMargin, -6)
            compare(headerBackground(group).anchors.leftMargin, -6)
            const late = createTemporaryObject(plainComponent, root)
            group.subItems.push(late)
            compare(late.parent, inner(group))
            verify(late.isSubItem)
            compare(late.Layout.leftMargin, -10)
            compare(column.child.Layout.leftMargin, -10)
        }
    }
}
