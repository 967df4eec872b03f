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

    Component {
        id: badgeComponent

        Controls.BadgeNotification { x: 10; y: 10 }
    }

    TestCase {
        name: "BadgeNotification"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|Unable to assign/)
        }

        function test_format_data() {
            return [
                { tag: "0", value: 0, shown: "0" },
                { tag: "7", value: 7, shown: "7" },
                { tag: "999", value: 999, shown: "999" },
                { tag: "-999", value: -999, shown: "-999" },
                { tag: "12345", value: 12345, shown: "12k" },
                { tag: "123456", value: 123456, shown: "123k" },
                { tag: "999999", value: 999999, shown: "999k" },
                { tag: "999999999", value: 999999999, shown: "999m" },
                // Suffix forms stay whole rather than read as another number.
                { tag: "-123456", value: -123456, shown: "-123k" },
                { tag: "1000000000", value: 1000000000, shown: "1000m" },
                { tag: "2147483647", value: 2147483647, shown: "2147m" },
                { tag: "-2147483648", value: -2147483648, shown: "-2147m" },
            ]
        }

        function test_format(data) {
            const badge = createTemporaryObject(badgeComponent, root, { value: data.value })
            compare(badge.children[0].text, data.shown)
            compare(badge.formatNumberCompact(data.value), data.shown)
        }

        function test_formatMaxLen_data() {
            return [
                { tag: "suffix over 2", num: 12345, maxLen: 2, shown: "12k" },
                { tag: "zero", num: 5, maxLen: 0, shown: "" },
                { tag: "negative", num: 42, maxLen: -1, shown: "4" },
                { tag: "below 1000 cut", num: -999, maxLen: 2, shown: "-9" },
            ]
        }

        function test_formatMaxLen(data) {
            const badge = createTemporaryObject(badgeComponent, root)
            compare(badge.formatNumberCompact(data.num, data.maxLen), data.shown)
        }

        function test_size() {
            const sp = root.spacing
            const badge = createTemporaryObject(badgeComponent, root, { value: 1 })
            const label = badge.children[0]
            verify(label.visible)
            verify(label.width <= 7)
            compare(badge.implicitWidth, 8 + 2 * sp.sp050)
            compare(badge.implicitHeight, 12 + 2 * sp.sp025)
            compare(badge.radius, 8)
            badge.value = 123456
            verify(label.width > 7)
            compare(badge.implicitWidth, label.width + 2 * sp.sp050 + 1)
            compare(badge.implicitHeight, 12 + 2 * sp.sp025)
            badge.styles = [Controls.BadgeNotificationStyle.dot]
            tryCompare(label, "visible", false)
            compare(badge.implicitWidth, 2 * sp.sp050)
            compare(badge.implicitHeight, 2 * sp.sp050)
            compare(badge.radius, 4)
        }

        function test_styles_data() {
            const s = Controls.BadgeNotificationStyle
            return [
                { tag: "base", styles: [], bg: "notification_info_muted", border: "notification_info_muted", width: 0, radius: 8, line: 12 },
                { tag: "dot", styles: [s.dot], bg: "notification_info_muted", border: "notification_info_muted", width: 0, radius: 4, line: 0 },
                { tag: "danger outline", styles: [s.danger, s.outline], bg: "transparent", border: "notification_danger_muted", width: 1, radius: 8, line: 12 },
                { tag: "outline danger", styles: [s.outline, s.danger], bg: "notification_danger_muted", border: "notification_danger_muted", width: 1, radius: 8, line: 12 },
                { tag: "outline", styles: [s.outline], bg: "transparent", border: "notification_info_muted", width: 1, radius: 8, line: 12 },
                { tag: "dot numeric", styles: [s.dot, s.numeric], bg: "notification_info_muted", border: "notification_info_muted", width: 0, radius: 8, line: 12 },
                { tag: "numeric dot", styles: [s.numeric, s.dot], bg: "notification_info_muted", border: "notification_info_muted", width: 0, radius: 4, line: 0 },
                { tag: "neutral dot", styles: [s.neutral, s.dot], bg: "foreground_muted", border: "foreground_muted", width: 0, radius: 4, line: 0 },
                { tag: "dot neutral", styles: [s.dot, s.neutral], bg: "foreground_muted", border: "foreground_muted", width: 0, radius: 4, line: 0 },
            ]
        }

        function token(name) {
            return name === "transparent" ? Themes.TokenInterface.transparent : root.semantics[name]
        }

        function test_styles(data) {
            const badge = createTemporaryObject(badgeComponent, root, { value: 3, styles: data.styles })
            verify(Qt.colorEqual(badge.color, token(data.bg)), String(badge.color))
            verify(Qt.colorEqual(badge.border.color, token(data.border)))
            compare(badge.border.width, data.width)
            compare(badge.radius, data.radius)
            compare(badge.styleCascade.text.lineHeight, data.line)
            compare(badge.styleCascade.text.size, 10)
            compare(badge.styleCascade.text.weight, 600)
            verify(Qt.colorEqual(badge.children[0].color, root.semantics.text_default))
        }
    }
}
