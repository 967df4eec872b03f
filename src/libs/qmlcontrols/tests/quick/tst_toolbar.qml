import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 400
    height: 300

    readonly property var spacing: Themes.Primitives.spacing

    Controls.Style { id: leftOnly; padding.left: 20 }
    Controls.Style { id: allSides; padding.value: 3 }

    Component {
        id: emptyComponent

        Controls.ToolBar { x: 10; y: 10 }
    }

    Component {
        id: filledComponent

        Controls.ToolBar {
            x: 10
            y: 10
            content: [
                Rectangle { implicitWidth: 20; implicitHeight: 10 },
                Rectangle { implicitWidth: 30; implicitHeight: 16 }
            ]
        }
    }

    TestCase {
        name: "ToolBar"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|Unable to assign/)
        }

        function test_look() {
            const bar = createTemporaryObject(emptyComponent, root)
            compare(bar.implicitWidth, 2 * root.spacing.sp100)
            compare(bar.implicitHeight, 2 * root.spacing.sp100)
            verify(Qt.colorEqual(bar.color, Themes.TokenInterface.semantics.background_muted))
            verify(Qt.colorEqual(bar.border.color, Themes.TokenInterface.semantics.stroke_subtle))
            compare(bar.border.width, 1)
            compare(bar.radius, 12)
        }

        function test_layout_data() {
            const sp = root.spacing.sp100
            return [
                { tag: "horizontal", orientation: Qt.Horizontal, second: [20 + sp, 0],
                  size: [50 + sp + 2 * sp, 16 + 2 * sp] },
                { tag: "vertical", orientation: Qt.Vertical, second: [0, 10 + sp],
                  size: [30 + 2 * sp, 26 + sp + 2 * sp] },
                { tag: "neither", orientation: 0, second: [20 + sp, 0],
                  size: [50 + sp + 2 * sp, 16 + 2 * sp] },
            ]
        }

        function test_layout(data) {
            const bar = createTemporaryObject(filledComponent, root, { orientation: data.orientation })
            const second = bar.content[1]
            tryCompare(second, "x", data.second[0])
            tryCompare(second, "y", data.second[1])
            compare(bar.implicitWidth, data.size[0])
            compare(bar.implicitHeight, data.size[1])
        }

        function test_paddingVariants_data() {
            const sp = root.spacing.sp100
            return [
                { tag: "left only", style: leftOnly, sides: [20, sp, sp, sp] },
                { tag: "value", style: allSides, sides: [3, 3, 3, 3] },
                { tag: "primary", style: Controls.ToolBarStyle.primary, sides: [sp, sp, sp, sp] },
                { tag: "baseSize", style: Controls.ToolBarStyle.baseSize, sides: [sp, sp, sp, sp] },
            ]
        }

        function test_paddingVariants(data) {
            const bar = createTemporaryObject(emptyComponent, root, { styles: [data.style] })
            const p = bar.styleCascade.padding
            compare([p.left, p.right, p.top, p.bottom], data.sides)
        }
    }
}
