import QtQuick
import QtTest
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 800
    height: 400

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Controls.Style { id: noSpacing; spacing.value: 0 }

    Component {
        id: tabComponent

        Controls.TabButton { x: 20; y: 20 }
    }

    Component {
        id: barComponent

        Controls.TabBar {
            id: bar

            property alias repeater: repeater
            property var widths: []
            property int behavior: Controls.TabButton.WidthBehavior.Content

            x: 10
            y: 10
            height: 32

            Repeater {
                id: repeater

                model: bar.widths.length
                delegate: Controls.TabButton {
                    required property int index

                    text: "Tab " + index
                    // Short labels: the minimum sets the natural width.
                    minWidth: bar.widths[index]
                    widthBehavior: bar.behavior
                }
            }
        }
    }

    TestCase {
        name: "Tabs"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|Unable to assign/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function indicatorOf(tab) {
            return tab.background.children[0]
        }

        function closeWrapperOf(tab) {
            return tab.contentItem.children[2]
        }

        function scrollBarOf(bar) {
            const view = bar.contentItem
            for (let i = 0; i < view.children.length; ++i) {
                if (view.children[i].isNeeded !== undefined)
                    return view.children[i]
            }
            return null
        }

        function test_metrics_data() {
            return [
                { tag: "base", styles: [], size: 14, weight: 600, padding: root.spacing.sp150,
                  vpadding: root.spacing.sp100, min: 104, max: 240, bar: 2 },
                { tag: "underline small", styles: ["underline", "small"], size: 12, weight: 500,
                  padding: root.spacing.sp100, vpadding: root.spacing.sp050, min: 90, max: 240, bar: 2 },
                { tag: "fill small", styles: ["fill", "small"], size: 12, weight: 500,
                  padding: root.spacing.sp100, vpadding: root.spacing.sp050, min: 90, max: 240, bar: 0 },
                { tag: "small then large", styles: ["small", "large"], size: 14, weight: 600,
                  padding: root.spacing.sp150, vpadding: root.spacing.sp100, min: 104, max: 240, bar: 2 },
            ]
        }

        function test_metrics(data) {
            const tab = createTemporaryObject(tabComponent, root,
                                              { styles: data.styles.map(n => Controls.TabButtonStyle[n]) })
            const s = tab.styleCascade
            compare(s.text.size, data.size)
            compare(s.text.weight, data.weight)
            compare(tab.leftPadding, data.padding)
            compare(tab.rightPadding, data.padding)
            compare(tab.background.implicitHeight, 16 + 2 * data.vpadding)
            compare(tab.minWidth, data.min)
            compare(tab.maxWidth, data.max)
            compare(indicatorOf(tab).visible, data.bar > 0)
            compare(indicatorOf(tab).height, data.bar)
            compare(tab.background.bottomLeftRadius, data.bar > 0 ? 0 : 4)
            compare(tab.background.topLeftRadius, 4)
            compare(tab.text, "Tab")
            verify(tab.width >= data.min && tab.width <= data.max)
        }

        function test_stateColours_data() {
            return [
                { tag: "underline idle", styles: [], checked: false, hover: false, enabled: true,
                  state: Controls.StyleState.Idle, bg: "transparent", text: "text_muted", bar: "transparent" },
                { tag: "underline hovered", styles: [], checked: false, hover: true, enabled: true,
                  state: Controls.StyleState.Hover, bg: "foreground_subtle", text: "text_muted", bar: "stroke_subtle" },
                { tag: "underline checked", styles: ["underline", "small"], checked: true, hover: false, enabled: true,
                  state: Controls.StyleState.Active, bg: "transparent", text: "text_default", bar: "primary_default" },
                { tag: "underline checked hovered", styles: [], checked: true, hover: true, enabled: true,
                  state: Controls.StyleState.Active, bg: "transparent", text: "text_default", bar: "primary_default" },
                { tag: "underline checked disabled", styles: [], checked: true, hover: false, enabled: false,
                  state: Controls.StyleState.Disable, bg: "transparent", text: "text_subtle", bar: "transparent" },
                { tag: "fill checked", styles: ["fill", "small"], checked: true, hover: false, enabled: true,
                  state: Controls.StyleState.Active, bg: "foreground_muted", text: "text_default", bar: "" },
                { tag: "fill checked hovered", styles: ["fill", "small"], checked: true, hover: true, enabled: true,
                  state: Controls.StyleState.Active, bg: "foreground_muted", text: "text_default", bar: "" },
                { tag: "fill hovered", styles: ["fill", "small"], checked: false, hover: true, enabled: true,
                  state: Controls.StyleState.Hover, bg: "foreground_subtle", text: "text_muted", bar: "" },
            ]
        }

        function token(name) {
            return name === "transparent" ? Themes.TokenInterface.transparent : root.semantics[name]
        }

        function test_stateColours(data) {
            const tab = createTemporaryObject(tabComponent, root,
                                              { styles: data.styles.map(n => Controls.TabButtonStyle[n]),
                                                checked: data.checked, enabled: data.enabled })
            if (data.hover)
                mouseMove(tab, tab.width / 2, tab.height / 2)
            tryCompare(tab, "_state", data.state)
            verify(sameColor(tab.background.color, token(data.bg)), String(tab.background.color))
            verify(sameColor(tab.contentItem.children[1].color, token(data.text)))
            verify(sameColor(tab.background.border.color, Themes.TokenInterface.transparent))
            if (data.bar !== "")
                verify(sameColor(indicatorOf(tab).color, token(data.bar)), String(indicatorOf(tab).color))
            else
                verify(!indicatorOf(tab).visible)
        }

        function test_iconMovesLabel() {
            const tab = createTemporaryObject(tabComponent, root)
            const label = tab.contentItem.children[1]
            compare(label.x, 0)
            tab.iconGlyph = "z"
            verify(tab.contentItem.children[0].visible)
            compare(label.x, 16 + tab.styleCascade.spacing.value)
            tab.iconGlyph = ""
            compare(label.x, 0)
        }

        function test_closeButton_data() {
            return [
                { tag: "dismissible", dismissible: true, enabled: true, shows: true },
                { tag: "disabled", dismissible: true, enabled: false, shows: false },
                { tag: "not dismissible", dismissible: false, enabled: true, shows: false },
            ]
        }

        function test_closeButton(data) {
            const tab = createTemporaryObject(tabComponent, root,
                                              { dismissible: data.dismissible, enabled: data.enabled })
            const spy = createTemporaryObject(signalSpyComponent, root, { target: tab, signalName: "dismissed" })
            const wrapper = closeWrapperOf(tab)
            verify(!wrapper.visible)
            // Counts even while hidden.
            verify(tab.contentItem.implicitHeight >= wrapper.height)
            mouseMove(tab, 5, tab.height / 2)
            tryCompare(wrapper, "visible", data.shows)
            if (!data.shows)
                return
            const close = wrapper.children[1]
            // The ghost and small variants reach the close button.
            compare(close.styleCascade.padding.left, 0)
            verify(sameColor(close.styleCascade.background, Themes.TokenInterface.transparent))
            const p = close.mapToItem(tab, close.width / 2, close.height / 2)
            mouseMove(tab, p.x, p.y)
            mouseClick(tab, p.x, p.y)
            compare(spy.count, 1)
            compare(tab.checked, false)
            mouseMove(root, root.width - 1, root.height - 1)
            tryCompare(wrapper, "visible", false)
        }

        Component {
            id: signalSpyComponent

            SignalSpy {}
        }

        function test_widths_data() {
            return [
                { tag: "equal", width: 500, styles: [], behavior: Controls.TabButton.WidthBehavior.Equal,
                  widths: [50, 60, 70], expected: [164, 164, 164] },
                { tag: "equal wide", width: 1000, styles: ["noSpacing"], behavior: Controls.TabButton.WidthBehavior.Equal,
                  widths: [50, 60, 70], expected: [240, 240, 240] },
                { tag: "stretch", width: 600, styles: ["noSpacing"], behavior: Controls.TabButton.WidthBehavior.Stretch,
                  widths: [100, 120, 150], expected: [176.667, 196.667, 226.667] },
                { tag: "stretch overflow", width: 300, styles: ["noSpacing"], behavior: Controls.TabButton.WidthBehavior.Stretch,
                  widths: [100, 120, 150], expected: [100, 120, 150] },
                { tag: "content", width: 600, styles: [], behavior: Controls.TabButton.WidthBehavior.Content,
                  widths: [100, 300, 150], expected: [100, 300, 150] },
            ]
        }

        function test_widths(data) {
            const bar = createTemporaryObject(barComponent, root, {
                width: data.width, behavior: data.behavior, widths: data.widths,
                styles: data.styles.map(n => n === "noSpacing" ? noSpacing : null) })
            tryCompare(bar, "count", data.widths.length)
            for (let i = 0; i < data.expected.length; ++i)
                fuzzyCompare(bar.itemAt(i).width, data.expected[i], 0.01)
        }

        function test_stretchMaximumStopsTab() {
            const bar = createTemporaryObject(barComponent, root, {
                width: 600, behavior: Controls.TabButton.WidthBehavior.Stretch, widths: [100, 120, 150],
                styles: [noSpacing] })
            tryCompare(bar, "count", 3)
            bar.itemAt(2).maxWidth = 200
            fuzzyCompare(bar.itemAt(0).width, 176.667, 0.01)
            fuzzyCompare(bar.itemAt(1).width, 196.667, 0.01)
            compare(bar.itemAt(2).width, 200)
        }

        function test_barStyle() {
            const bar = createTemporaryObject(barComponent, root, { width: 300, hasDivider: true })
            compare(bar.spacing, root.spacing.sp050)
            const divider = bar.background.children[0]
            verify(divider.visible)
            compare(divider.height, 1)
            verify(sameColor(divider.color, root.semantics.stroke_subtle))
            verify(sameColor(bar.background.color, Themes.TokenInterface.transparent))
            compare(divider.y + divider.height, bar.height)
            bar.hasDivider = false
            verify(!divider.visible)
        }

        function test_overflow_data() {
            // Three 100-wide tabs with spacing 4 are 308 wide.
            return [
                { tag: "fits", width: 320, needed: false },
                { tag: "under half a pixel over", width: 307.6, needed: false },
                { tag: "a pixel over", width: 307, needed: true },
            ]
        }

        function test_overflow(data) {
            const bar = createTemporaryObject(barComponent, root, { width: data.width, widths: [100, 100, 100] })
            tryCompare(bar, "count", 3)
            const sb = scrollBarOf(bar)
            verify(sb)
            tryCompare(sb, "isNeeded", data.needed)
            compare(sb.visible, data.needed)
        }

        function test_dragSnapsAndRevealsScrollBar() {
            const bar = createTemporaryObject(barComponent, root, { width: 250, widths: [100, 100, 100, 100, 100, 100] })
            tryCompare(bar, "count", 6)
            const view = bar.contentItem
            const sb = scrollBarOf(bar)
            tryCompare(sb, "visible", true)
            tryCompare(sb, "opacity", 0)
            // A slow drag, so that no flick carries the view to its end.
            mousePress(view, 200, 10)
            for (let dx = 10; dx <= 130; dx += 10)
                mouseMove(view, 200 - dx, 10, 20)
            mouseRelease(view, 70, 10, Qt.LeftButton, Qt.NoModifier, 200)
            tryVerify(() => !view.moving && !view.flicking, 5000)
            verify(view.contentX > 0)
            let atTab = false
            for (let i = 0; i < bar.count; ++i)
                atTab = atTab || Math.abs(bar.itemAt(i).x - view.contentX) < 0.5
            verify(atTab, "contentX " + view.contentX)
            // Reveal on pointer movement alone, then fade.
            tryCompare(sb, "opacity", 0, 5000)
            mouseMove(view, 40, 10)
            mouseMove(view, 60, 12)
            tryCompare(sb, "_revealed", true)
            tryCompare(sb, "opacity", 1)
            compare(sb.autoHideDelay, 1500)
            tryCompare(sb, "_revealed", false, 5000)
            tryCompare(sb, "opacity", 0, 5000)
        }

        function test_currentTabScrollsIntoView() {
            const bar = createTemporaryObject(barComponent, root, { width: 250, widths: [100, 100, 100, 100, 100, 100] })
            tryCompare(bar, "count", 6)
            const view = bar.contentItem
            compare(view.contentX, 0)
            bar.currentIndex = 3
            const tab = bar.itemAt(3)
            tryVerify(() => Math.abs(view.contentX - (tab.x + tab.width - view.width)) < 0.5, 5000,
                      "contentX " + view.contentX)
            bar.currentIndex = 1
            tryVerify(() => Math.abs(view.contentX - bar.itemAt(1).x) < 0.5, 5000)
        }
    }
}
