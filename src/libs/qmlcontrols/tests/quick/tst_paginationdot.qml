import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 300
    height: 200

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Controls.Style {
        id: wideDots

        Controls.Style { part: Controls.StylePart.Delegate; width.value: 10; height.value: 6 }
    }
    Controls.Style {
        id: topLevelHover

        state: Controls.StyleState.Hover
        Controls.Style { part: Controls.StylePart.Delegate; background: "red" }
    }
    Controls.Style {
        id: recolour

        Controls.Style { part: Controls.StylePart.Delegate; background: "blue" }
    }

    Component {
        id: dotsComponent

        Controls.PaginationDot { x: 20; y: 20 }
    }

    TestCase {
        name: "PaginationDot"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|Unable to assign/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function dots(control) {
            const row = control.contentItem
            const out = []
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i]._state !== undefined)
                    out.push(row.children[i])
            }
            return out
        }

        function test_size_data() {
            const sp = root.spacing
            return [
                { tag: "none", count: 0, styles: [], w: 0, h: 0, dot: 0, radius: 0 },
                { tag: "one", count: 1, styles: [], w: 8, h: 8, dot: 8, radius: 4 },
                { tag: "five", count: 5, styles: [], w: 40 + 4 * sp.sp075, h: 8, dot: 8, radius: 4 },
                { tag: "small", count: 3, styles: [Controls.PaginationDotStyle.small], w: 18 + 2 * sp.sp075, h: 6, dot: 6, radius: 3 },
                { tag: "large", count: 3, styles: [Controls.PaginationDotStyle.large], w: 36 + 2 * sp.sp100, h: 12, dot: 12, radius: 6 },
                { tag: "10x6 rule", count: 2, styles: [wideDots], w: 20 + sp.sp075, h: 6, dot: 10, radius: 5 },
            ]
        }

        function test_size(data) {
            const control = createTemporaryObject(dotsComponent, root, { count: data.count, styles: data.styles })
            tryCompare(control, "implicitWidth", data.w)
            compare(control.implicitHeight, data.h)
            const list = dots(control)
            compare(list.length, data.count)
            if (data.count > 0) {
                compare(list[0].width, data.dot)
                compare(list[0].radius, data.radius)
            }
        }

        function test_states_data() {
            return [
                { tag: "idle", current: 1, enabled: true, hover: -1, dot: 0, state: Controls.StyleState.Idle,
                  fill: "foreground_muted", border: 0 },
                { tag: "current", current: 0, enabled: true, hover: -1, dot: 0, state: Controls.StyleState.Active,
                  fill: "primary_default", border: 0 },
                { tag: "hovered", current: 1, enabled: true, hover: 0, dot: 0, state: Controls.StyleState.Hover,
                  fill: "foreground_default", border: 1 },
                { tag: "current hovered", current: 0, enabled: true, hover: 0, dot: 0, state: Controls.StyleState.ActiveHover,
                  fill: "primary_muted", border: 0 },
                { tag: "disabled current", current: 0, enabled: false, hover: 0, dot: 0, state: Controls.StyleState.Disable,
                  fill: "foreground_subtle", border: 0 },
                { tag: "index out of range", current: -1, enabled: true, hover: -1, dot: 0, state: Controls.StyleState.Idle,
                  fill: "foreground_muted", border: 0 },
            ]
        }

        function test_states(data) {
            const control = createTemporaryObject(dotsComponent, root,
                                                  { count: 3, currentIndex: data.current, enabled: data.enabled })
            tryCompare(control, "implicitWidth", 24 + 2 * root.spacing.sp075)
            const list = dots(control)
            if (data.hover >= 0)
                mouseMove(list[data.hover], 4, 4)
            tryCompare(list[data.dot], "_state", data.state)
            verify(Qt.colorEqual(list[data.dot].color, root.semantics[data.fill]))
            compare(list[data.dot].border.width, data.border)
            // Only the dot under the pointer changes.
            compare(list[2]._state, data.enabled ? Controls.StyleState.Idle : Controls.StyleState.Disable)
        }

        function test_ruleReach() {
            const control = createTemporaryObject(dotsComponent, root, { count: 2, styles: [topLevelHover] })
            const list = dots(control)
            mouseMove(list[1], 4, 4)
            tryCompare(list[1], "_state", Controls.StyleState.Hover)
            verify(Qt.colorEqual(list[1].color, root.semantics.foreground_default))
            control.styles = [recolour]
            tryVerify(() => Qt.colorEqual(list[0].color, "blue"))
            verify(Qt.colorEqual(list[1].color, "blue"))
        }
    }
}
