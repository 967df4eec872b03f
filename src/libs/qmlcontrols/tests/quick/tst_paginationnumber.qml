import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 600
    height: 200

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Component {
        id: paginationComponent

        Controls.PaginationNumber { x: 10; y: 10 }
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    TestCase {
        name: "PaginationNumber"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|Unable to assign/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        // Labels as the user sees them, "..." for an ellipsis.
        function labels(items) {
            return items.map(item => item.isEllipsis ? "..." : String(item.page + 1)).join(" ")
        }

        function test_range_data() {
            return [
                { tag: "10 at 0", args: [10, 0, 1, 1], shown: "1 2 3 4 5 ... 10" },
                { tag: "10 at 4", args: [10, 4, 1, 1], shown: "1 ... 4 5 6 ... 10" },
                { tag: "10 at 5", args: [10, 5, 1, 1], shown: "1 ... 5 6 7 ... 10" },
                { tag: "10 at 9", args: [10, 9, 1, 1], shown: "1 ... 6 7 8 9 10" },
                { tag: "7 at 3", args: [7, 3, 1, 1], shown: "1 2 3 4 5 6 7" },
                { tag: "2 at 0", args: [2, 0, 1, 1], shown: "1 2" },
                { tag: "8 at 2", args: [8, 2, 1, 1], shown: "1 2 3 4 5 ... 8" },
                { tag: "8 at 3", args: [8, 3, 1, 1], shown: "1 2 3 4 5 6 7 8" },
                { tag: "8 at 5", args: [8, 5, 1, 1], shown: "1 ... 4 5 6 7 8" },
                { tag: "9 at 3", args: [9, 3, 1, 1], shown: "1 2 3 4 5 ... 9" },
                { tag: "sibling 0", args: [10, 5, 0, 1], shown: "1 ... 6 ... 10" },
                { tag: "boundary 0", args: [10, 5, 1, 0], shown: "4 5 6 7 8" },
                { tag: "boundary 2 of 20", args: [20, 10, 1, 2], shown: "1 2 ... 10 11 12 ... 19 20" },
                { tag: "index 20 of 10", args: [10, 20, 1, 1], shown: "1 ... 10" },
                { tag: "index -5 of 10", args: [10, -5, 1, 1], shown: "1 2 3 4 5 ... 10" },
                { tag: "count only", args: [10], shown: "1 2 3 4 5 ... 10" },
                { tag: "count 0", args: [0, 0, 1, 1], shown: "" },
                // Not above the sibling count: every page.
                { tag: "count 1", args: [1, 0, 1, 1], shown: "1" },
                { tag: "count 2 of sibling 3", args: [2, 0, 3, 1], shown: "1 2" },
            ]
        }

        function test_range(data) {
            const control = createTemporaryObject(paginationComponent, root)
            const items = control.getPaginationRange.apply(control, data.args)
            compare(labels(items), data.shown)
            if (data.tag === "10 at 0")
                compare(items[5].page, 5)
        }

        // Without the skip this call would run two billion passes.
        function test_farCurrentPageReturnsAtOnce() {
            const control = createTemporaryObject(paginationComponent, root)
            compare(labels(control.getPaginationRange(2000000000, 2147483647, 1, 1)),
                    "1 ... 1999999996 1999999997 1999999998 1999999999 2000000000")
            compare(labels(control.getPaginationRange(2000000000, -2147483647, 1, 1)), "1 ... 2000000000")
        }

        function pageItems(control) {
            const row = control.contentItem
            const out = []
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].modelData !== undefined)
                    out.push(row.children[i])
            }
            return out
        }

        function test_arrows_data() {
            return [
                { tag: "first", count: 10, current: 0, prev: false, next: true },
                { tag: "middle", count: 10, current: 4, prev: true, next: true },
                { tag: "last", count: 10, current: 9, prev: true, next: false },
                { tag: "empty", count: 0, current: 0, prev: false, next: false },
            ]
        }

        function test_arrows(data) {
            const control = createTemporaryObject(paginationComponent, root,
                                                  { count: data.count, currentIndex: data.current })
            const row = control.contentItem
            const prev = row.children[0]
            const next = row.children[row.children.length - 1]
            compare(prev.enabled, data.prev)
            compare(next.enabled, data.next)
            const prevSpy = createTemporaryObject(spyComponent, root, { target: control, signalName: "previousPressed" })
            const nextSpy = createTemporaryObject(spyComponent, root, { target: control, signalName: "nextPressed" })
            mousePress(prev, prev.width / 2, prev.height / 2)
            compare(prevSpy.count, data.prev ? 1 : 0)
            mouseRelease(prev, prev.width / 2, prev.height / 2)
            mousePress(next, next.width / 2, next.height / 2)
            compare(nextSpy.count, data.next ? 1 : 0)
            mouseRelease(next, next.width / 2, next.height / 2)
            compare(prevSpy.count, data.prev ? 1 : 0)
            compare(control.currentIndex, data.current)
        }

        function test_items() {
            const control = createTemporaryObject(paginationComponent, root, { count: 10, currentIndex: 4 })
            const items = pageItems(control)
            compare(items.length, 7)
            const spy = createTemporaryObject(spyComponent, root, { target: control, signalName: "itemPressed" })
            // The ellipsis: disabled and silent.
            compare(items[1].modelData.isEllipsis, true)
            mouseMove(items[1], 4, 4)
            compare(items[1]._state, Controls.StyleState.Disable)
            mouseClick(items[1], 4, 4)
            compare(spy.count, 0)
            verify(Qt.colorEqual(items[1].children[0].color, root.semantics.text_subtle))
            // The current page.
            compare(items[3].modelData.page, 4)
            compare(items[3]._state, Controls.StyleState.Active)
            verify(Qt.colorEqual(items[3].color, root.semantics.foreground_muted))
            mouseMove(items[3], 4, 4)
            tryCompare(items[3], "_state", Controls.StyleState.ActiveHover)
            verify(Qt.colorEqual(items[3].color, root.semantics.foreground_subtle))
            mouseMove(items[2], 4, 4)
            tryCompare(items[2], "_state", Controls.StyleState.Hover)
            mouseClick(items[2], 4, 4)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 3)
            compare(control.currentIndex, 4)
            control.enabled = false
            compare(items[3]._state, Controls.StyleState.Disable)
        }

        function test_variants_data() {
            const sp = root.spacing
            return [
                { tag: "base", styles: [], size: 12, line: 16, weight: 500, pad: sp.sp050, border: 0, arrowPad: sp.sp050, arrowBorder: 0 },
                { tag: "small", styles: ["small"], size: 10, line: 12, weight: 600, pad: sp.sp025, border: 0, arrowPad: 0, arrowBorder: 0 },
                { tag: "large", styles: ["large"], size: 14, line: 16, weight: 600, pad: sp.sp100, border: 0, arrowPad: sp.sp100, arrowBorder: 0 },
                { tag: "small large outline", styles: ["small", "large", "outline"], size: 14, line: 16, weight: 600,
                  pad: sp.sp100, border: 1, arrowPad: sp.sp100, arrowBorder: 1 },
            ]
        }

        function test_variants(data) {
            const control = createTemporaryObject(paginationComponent, root, {
                count: 3, currentIndex: 1, styles: data.styles.map(n => Controls.PaginationNumberStyle[n]) })
            compare(control.spacing, root.spacing.sp050)
            const item = pageItems(control)[0]
            const text = item.children[0]
            compare(text.font.pixelSize, data.size)
            compare(text.lineHeight, data.line)
            compare(text.font.variableAxes["wght"], data.weight)
            compare(item.border.width, data.border)
            compare(item.radius, 4)
            // The font's own height may round one pixel above the line height.
            verify(item.height >= data.line + 2 * data.pad && item.height <= data.line + 2 * data.pad + 1,
                   "height " + item.height)
            const prev = control.contentItem.children[0]
            compare(prev.styleCascade.padding.left, data.arrowPad)
            compare(prev.styleCascade.border.width, data.arrowBorder)
        }
    }
}
