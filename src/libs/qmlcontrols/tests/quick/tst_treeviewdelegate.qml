import QtQuick
import QtQml.Models
import QtTest
import Qt.labs.qmlmodels
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 700
    height: 400

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property int sp050: Themes.Primitives.spacing.sp050
    readonly property int sp075: Themes.Primitives.spacing.sp075
    readonly property string longName: "L".repeat(300)

    // Three levels, two columns; the tree column carries a glyph.
    Component {
        id: treeComponent

        TreeView {
            id: tree

            property list<Controls.Style> cellStyles
            property real fixedWidth: 300

            width: 680
            height: 380
            columnWidthProvider: column => tree.fixedWidth > 0 ? tree.fixedWidth : -1
            selectionModel: ItemSelectionModel {}
            model: TreeModel {
                TableModelColumn { display: "name"; decoration: "glyph" }
                TableModelColumn { display: "kind"; decoration: "glyph" }

                rows: [
                    { name: "Frame", kind: "frame", glyph: Fonts.FontInterface.icons.arrow_up_16, rows: [
                        { name: "Group", kind: "group", glyph: "", rows: [
                            { name: "Text", kind: "text", glyph: Fonts.FontInterface.icons.arrow_down_16 },
                            { name: root.longName, kind: "text", glyph: "" }
                        ] }
                    ] },
                    { name: "<b>Image</b>", kind: "image", glyph: "" }
                ]
            }
            delegate: Controls.TreeViewDelegate {
                hoverEnabled: true
                styles: tree.cellStyles
            }
        }
    }

    Controls.Style {
        id: bigIcons

        icon.size: 24
        icon.color: "#ff0000"
    }

    TestCase {
        name: "TreeViewDelegate"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function makeTree(properties) {
            const tree = createTemporaryObject(treeComponent, root, properties ?? {})
            verify(tree)
            tree.expandRecursively()
            tree.forceLayout()
            tryVerify(() => tree.itemAtCell(Qt.point(0, 4)) !== null)
            return tree
        }

        function cell(tree, column, row) {
            return tree.itemAtCell(Qt.point(column, row))
        }

        function chevron(delegate) {
            return delegate.indicator.children[0]
        }

        function label(delegate) {
            return delegate.contentItem.children[1]
        }

        function glyph(delegate) {
            return delegate.contentItem.children[0]
        }

        function test_state_data() {
            return [
                { tag: "idle", expected: Controls.StyleState.Idle, background: "transparent",
                  text: "text_muted", chevron: "text_muted" },
                { tag: "hovered", hover: true, expected: Controls.StyleState.Hover, background: "foreground_subtle",
                  text: "text_default", chevron: "text_muted" },
                { tag: "selected", select: true, expected: Controls.StyleState.Active, background: "foreground_muted",
                  text: "text_default", chevron: "text_default" },
                { tag: "selected hovered", select: true, hover: true, expected: Controls.StyleState.ActiveHover,
                  background: "foreground_subtle", text: "text_default", chevron: "text_default" },
                { tag: "current", current: true, expected: Controls.StyleState.Active, background: "foreground_muted",
                  text: "text_default", chevron: "text_default" },
                { tag: "disabled selected hovered", select: true, hover: true, disable: true,
                  expected: Controls.StyleState.Disable, background: "transparent", text: "text_subtle",
                  chevron: "text_subtle" },
            ]
        }

        function test_state(data) {
            const tree = makeTree()
            const delegate = cell(tree, 0, 0)
            const index = tree.index(0, 0)
            if (data.select)
                tree.selectionModel.select(index, ItemSelectionModel.Select)
            if (data.current)
                tree.selectionModel.setCurrentIndex(index, ItemSelectionModel.NoUpdate)
            if (data.disable)
                delegate.enabled = false
            if (data.hover)
                mouseMove(delegate, 150, delegate.height / 2)
            tryCompare(delegate, "_state", data.expected)
            const color = token => token === "transparent" ? Themes.TokenInterface.transparent : semantics[token]
            verify(sameColor(delegate.background.color, color(data.background)), String(delegate.background.color))
            verify(sameColor(label(delegate).color, color(data.text)))
            verify(sameColor(glyph(delegate).color, color(data.text)))
            verify(sameColor(chevron(delegate).color, color(data.chevron)), String(chevron(delegate).color))
            compare(label(delegate).font.variableAxes["wght"], 600)
            compare(label(delegate).font.pixelSize, 12)
        }

        function test_selectRowsHighlightsTheCurrentRow_data() {
            return [
                { tag: "cells", behavior: TableView.SelectCells, otherColumn: false },
                { tag: "rows", behavior: TableView.SelectRows, otherColumn: true },
                { tag: "disabled", behavior: TableView.SelectionDisabled, otherColumn: true },
            ]
        }

        function test_selectRowsHighlightsTheCurrentRow(data) {
            const tree = makeTree({ selectionBehavior: data.behavior })
            tree.selectionModel.setCurrentIndex(tree.index(1, 0), ItemSelectionModel.NoUpdate)
            compare(tree.currentRow, 1)
            verify(cell(tree, 0, 1).highlighted)
            compare(cell(tree, 1, 1).highlighted, data.otherColumn)
            compare(cell(tree, 1, 1)._state, data.otherColumn ? Controls.StyleState.Active : Controls.StyleState.Idle)
            verify(!cell(tree, 1, 2).highlighted)
        }

        function test_geometry_data() {
            return [
                { tag: "base", styles: [], step: 16 + sp050 },
                { tag: "icon size 24", styles: [bigIcons], step: 24 + sp050 },
            ]
        }

        function test_geometry(data) {
            const tree = makeTree({ cellStyles: data.styles })
            for (let row = 0; row < 4; ++row) {
                const delegate = cell(tree, 0, row)
                const depth = [0, 1, 2, 2][row]
                compare(delegate.depth, depth)
                compare(delegate.height, 16 + 2 * sp050)
                compare(delegate.indentation, data.step)
                compare(delegate.indicator.x, sp075 + depth * data.step)
                compare(delegate.contentItem.x, sp075 + (depth + 1) * data.step)
                compare(delegate.__contentIndent, (depth + 1) * data.step)
                verify(delegate.implicitWidth >= 200)
                if (row > 0) {
                    // A child's chevron starts where its parent's content starts.
                    const parentRow = row === 1 ? 0 : 1
                    compare(delegate.indicator.x, cell(tree, 0, parentRow).contentItem.x)
                }
                // The chevron follows the style's icon size but not its icon colour.
                compare(chevron(delegate).width, data.step - sp050)
                compare(chevron(delegate).font.pixelSize, data.step - sp050)
                verify(sameColor(chevron(delegate).color, semantics.text_muted))
                compare(delegate.indicator.y + delegate.indicator.height / 2, delegate.height / 2)
            }
            // Cells of the other column have no indent.
            for (let row = 0; row < 4; ++row) {
                const other = cell(tree, 1, row)
                compare(other.isTreeNode, false)
                compare(other.__contentIndent, 0)
                compare(other.contentItem.x, sp075)
            }
            compare(label(cell(tree, 1, 0)).text, "frame")
            if (data.styles.length)
                verify(sameColor(glyph(cell(tree, 0, 0)).color, "#ff0000"))
        }

        function test_chevronTurnsWhenATapExpands() {
            const tree = createTemporaryObject(treeComponent, root)
            tryVerify(() => cell(tree, 0, 0) !== null)
            const frame = cell(tree, 0, 0)
            compare(frame.expanded, false)
            compare(chevron(frame).rotation, -90)
            verify(frame.indicator.visible)
            verify(!cell(tree, 0, 1).indicator.visible || !cell(tree, 0, 1).hasChildren)
            mouseClick(frame.indicator, frame.indicator.width / 2, frame.indicator.height / 2)
            tryCompare(frame, "expanded", true)
            compare(chevron(frame).rotation, 0)
            tryCompare(tree, "rows", 3)
        }

        function test_shortAndLongContentWidth() {
            const tree = makeTree({ fixedWidth: 0 })
            const image = cell(tree, 0, 4)
            compare(image.implicitWidth, 200)
            const longRow = cell(tree, 0, 3)
            verify(longRow.implicitWidth > 1000)
            compare(longRow.implicitWidth, sp075 + longRow.__contentIndent + 16 + sp050
                    + label(longRow).implicitWidth + longRow.rightPadding + sp075)
        }

        function test_longLabelElidesInsideTheCell() {
            const tree = makeTree({ fixedWidth: 200 })
            const longRow = cell(tree, 0, 3)
            compare(longRow.width, 200)
            const text = label(longRow)
            verify(text.truncated)
            const right = text.mapToItem(longRow, text.width, 0).x
            verify(right <= longRow.width - longRow.rightMargin, right)
            verify(right > longRow.width - longRow.rightMargin - 12, right)
        }

        function test_markupShowsAsTyped() {
            const tree = makeTree()
            const text = label(cell(tree, 0, 4))
            compare(text.text, "<b>Image</b>")
            compare(text.textFormat, Text.PlainText)
            verify(text.implicitWidth > 50)
        }
    }
}
