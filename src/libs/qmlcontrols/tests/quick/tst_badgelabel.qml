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
        id: badgeComponent

        Controls.BadgeLabel {}
    }

    Controls.Style {
        id: greenGlyphs

        icon.color: "#00ff00"
        text.color: "#0000ff"
    }

    TestCase {
        name: "BadgeLabel"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style/)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function label(badge) { return badge.contentItem.children[0].children[1] }
        function glyph(badge) { return badge.contentItem.children[0].children[0] }

        function test_looks_data() {
            const S = Controls.BadgeLabelStyle
            const large = { size: 12, line: 16, weight: 500, h: spacing.sp100, v: spacing.sp100 }
            return [
                { tag: "base", styles: [], fill: "notification_info_muted", border: "notification_info_muted",
                  borderWidth: 0, metrics: large },
                { tag: "neutral", styles: [S.neutral], fill: "foreground_muted", border: "foreground_muted",
                  borderWidth: 0, metrics: large },
                { tag: "small", styles: [S.small], fill: "notification_info_muted", border: "notification_info_muted",
                  borderWidth: 0, metrics: { size: 10, line: 12, weight: 600, h: spacing.sp050, v: 0 } },
                { tag: "medium", styles: [S.medium], fill: "notification_info_muted", border: "notification_info_muted",
                  borderWidth: 0, metrics: { size: 12, line: 16, weight: 500, h: spacing.sp075, v: spacing.sp050 } },
                { tag: "danger outline", styles: [S.danger, S.outline], fill: "transparent",
                  border: "notification_danger_muted", borderWidth: 1, metrics: large },
                { tag: "outline danger", styles: [S.outline, S.danger], fill: "notification_danger_muted",
                  border: "notification_danger_muted", borderWidth: 1, metrics: large },
                { tag: "outline alone", styles: [S.outline], fill: "transparent", border: "notification_info_muted",
                  borderWidth: 1, metrics: large },
                { tag: "alert then success", styles: [S.alert, S.success], fill: "notification_success_muted",
                  border: "notification_success_muted", borderWidth: 0, metrics: large },
                { tag: "small then medium", styles: [S.small, S.medium], fill: "notification_info_muted",
                  border: "notification_info_muted", borderWidth: 0,
                  metrics: { size: 12, line: 16, weight: 500, h: spacing.sp075, v: spacing.sp050 } },
            ]
        }

        function test_looks(data) {
            const badge = createTemporaryObject(badgeComponent, root, { styles: data.styles })
            const cascade = badge.styleCascade
            const color = name => name === "transparent" ? Themes.TokenInterface.transparent : semantics[name]
            verify(sameColor(cascade.background, color(data.fill)))
            verify(sameColor(badge.background.color, color(data.fill)))
            verify(sameColor(badge.background.border.color, color(data.border)))
            compare(badge.background.border.width, data.borderWidth)
            compare(badge.background.radius, 4)
            verify(sameColor(label(badge).color, semantics.text_default))
            verify(sameColor(cascade.icon.color, semantics.text_default))
            compare(label(badge).font.pixelSize, data.metrics.size)
            compare(label(badge).lineHeight, data.metrics.line)
            compare(label(badge).font.variableAxes["wght"], data.metrics.weight)
            compare(badge.leftPadding, data.metrics.h)
            compare(badge.rightPadding, data.metrics.h)
            compare(cascade.padding.top, data.metrics.v)
            compare(cascade.padding.bottom, data.metrics.v)
            compare(cascade.spacing.value, spacing.sp050)
            compare(cascade.icon.size, 16)
            compare(badge.height, 16 + 2 * data.metrics.v)
        }

        function test_geometry() {
            const S = Controls.BadgeLabelStyle
            const badge = createTemporaryObject(badgeComponent, root)
            compare(badge.text, "Badge")
            compare(badge.height, 32)
            compare(label(badge).mapToItem(badge, 0, 0).x, spacing.sp100)
            verify(!glyph(badge).visible)
            badge.styles = [S.medium]
            tryCompare(badge, "height", 24)
            badge.styles = [S.small]
            tryCompare(badge, "height", 16)

            badge.styles = []
            badge.iconGlyph = Fonts.FontInterface.icons.remove_16
            verify(glyph(badge).visible)
            tryVerify(() => label(badge).mapToItem(badge, 0, 0).x === spacing.sp100 + 16 + spacing.sp050)
            compare(glyph(badge).width, 16)
            compare(glyph(badge).height, 16)
        }

        function test_emptySmallIsTenWide() {
            const badge = createTemporaryObject(badgeComponent, root, {
                text: "", styles: [Controls.BadgeLabelStyle.small] })
            compare(badge.implicitWidth, 10)
            compare(badge.implicitHeight, 16)
        }

        function test_widthElidesOrKeepsTheTextLeft() {
            const badge = createTemporaryObject(badgeComponent, root, { text: "A rather long badge text" })
            const natural = badge.implicitWidth
            badge.width = 60
            tryVerify(() => label(badge).truncated)
            compare(label(badge).lineCount, 1)
            badge.width = natural + 100
            tryVerify(() => !label(badge).truncated)
            compare(label(badge).mapToItem(badge, 0, 0).x, spacing.sp100)
            compare(label(badge).horizontalAlignment, Text.AlignLeft)

            badge.text = "<b>x</b>"
            compare(label(badge).textFormat, Text.PlainText)
            verify(label(badge).implicitWidth > 20)
        }

        function test_writtenIconColorDetachesOnlyTheGlyph() {
            const badge = createTemporaryObject(badgeComponent, root, {
                iconGlyph: Fonts.FontInterface.icons.remove_16 })
            badge.iconColor = "#ff0000"
            badge.styles = [greenGlyphs]
            tryVerify(() => sameColor(label(badge).color, "#0000ff"))
            verify(sameColor(glyph(badge).color, "#ff0000"))
            verify(sameColor(badge.styleCascade.icon.color, "#00ff00"))
            verify(sameColor(label(badge).color, "#0000ff"))
            verify(sameColor(badge.background.color, semantics.notification_info_muted))
        }

        function test_translatedDefault() {
            const badge = createTemporaryObject(badgeComponent, root)
            windowProbe.translate(true)
            compare(badge.text, "Abzeichen")
            windowProbe.translate(false)
            compare(badge.text, "Badge")
        }
    }
}
