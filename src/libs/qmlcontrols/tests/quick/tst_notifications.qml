import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 600
    height: 400

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var sp: Themes.Primitives.spacing
    readonly property var icons: Fonts.FontInterface.icons
    readonly property string longText: "The agent could not start because the installed package is damaged. "
                                       + "Repair the installation from the assistant settings and try the "
                                       + "question again; the conversation so far stays as it is."

    Component {
        id: inlineComponent

        Controls.InlineNotification {
            x: 10
            y: 10
        }
    }

    // The cascades a notification popup stacks: base, one layout, the
    // user's kind and, for a collapsed card, the override.
    Component {
        id: popupCascadeComponent

        Controls.StyleCascade {
            property bool banner: false
            property bool collapsed: false

            base: [Controls.NotificationStyle.base,
                banner ? Controls.NotificationStyle.banner : Controls.NotificationStyle.card]
            overrides: [collapsed ? Controls.NotificationStyle.collapsed : null]
        }
    }

    Component {
        id: partComponent

        Controls.StyleCascade {}
    }

    Controls.Style {
        id: twoLines

        Controls.Style {
            part: Controls.StylePart.Body
            maximumLineCount: 2
        }
    }

    Controls.Style {
        id: noLimit

        Controls.Style {
            part: Controls.StylePart.Body
            maximumLineCount: 0
        }
    }

    TestCase {
        name: "Notifications"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|Unable to assign|include cycle/)
        }

        function font(f) {
            return { color: String(f.color), size: f.size, weight: f.weight, lineHeight: f.lineHeight }
        }

        function part(cascade, which) {
            return createTemporaryObject(partComponent, root, { parentCascade: cascade, part: which })
        }

        // Everything a notification reads from its cascades, flattened.
        function resolved(cascade) {
            const strip = part(cascade, Controls.StylePart.Strip)
            const title = part(cascade, Controls.StylePart.Title)
            const body = part(cascade, Controls.StylePart.Body)
            const icon = part(cascade, Controls.StylePart.Icon)
            const actions = part(cascade, Controls.StylePart.Actions)
            const trailing = part(cascade, Controls.StylePart.Trailing)
            return {
                background: String(cascade.background),
                textColor: String(cascade.text.color),
                accent: String(cascade.accent),
                glyph: cascade.glyph,
                border: [String(cascade.border.color), cascade.border.width],
                width: cascade.width.value,
                radius: [cascade.radius.topLeft, cascade.radius.topRight, cascade.radius.bottomRight,
                    cascade.radius.bottomLeft],
                padding: [cascade.padding.left, cascade.padding.right, cascade.padding.top, cascade.padding.bottom],
                spacing: [cascade.spacing.value, cascade.spacing.row, cascade.spacing.column],
                iconSize: cascade.icon.size,
                partIconSize: icon.icon.size,
                strip: [strip.width.value, strip.height.value, strip.radius.topLeft, strip.radius.topRight,
                    strip.radius.bottomRight, strip.radius.bottomLeft],
                title: font(title.text),
                body: font(body.text),
                bodyLines: body.maximumLineCount,
                actions: actions.spacing.value,
                trailing: trailing.spacing.value,
            }
        }

        function label(name) {
            return font(Controls.LabelStyle[name].text)
        }

        function withColor(f, color) {
            return Object.assign({}, f, { color: String(color) })
        }

        // Expected values are written against the tokens, so that the table
        // reads like the style sheets.
        function test_inlineStyles_data() {
            const s = Controls.InlineNotificationStyle
            const small = { padding: [sp.sp075, sp.sp075, sp.sp050, sp.sp050], radius: [4, 4, 4, 4], iconSize: 16 }
            return [
                { tag: "[]", styles: [],
                  expect: Object.assign({ background: String(Themes.TokenInterface.transparent),
                                          border: [String(semantics.stroke_subtle), 0],
                                          accent: String(semantics.notification_info_default),
                                          glyph: icons.info_outline_16, width: 350, bodyLines: 5,
                                          titleFont: "medium", bodyFont: "caption" }, small) },
                { tag: "[large]", styles: [s.large],
                  expect: Object.assign({}, small, { iconSize: 24, titleFont: "h5", bodyFont: "body02" }) },
                { tag: "[card]", styles: [s.card],
                  expect: { padding: [sp.sp150, sp.sp100, sp.sp075, sp.sp075], iconSize: 24, titleFont: "h5",
                            bodyFont: "body02", border: [String(semantics.stroke_subtle), 0] } },
                { tag: "[dangerFilled]", styles: [s.dangerFilled],
                  expect: { background: String(semantics.notification_danger_subtle),
                            accent: String(semantics.notification_danger_default), glyph: icons.error_fill_16,
                            titleColor: String(semantics.notification_danger_default), iconSize: 16 } },
                { tag: "[success]", styles: [s.success],
                  expect: { background: String(Themes.TokenInterface.transparent), glyph: icons.apply_fill_16,
                            accent: String(semantics.notification_success_default),
                            titleColor: String(semantics.notification_success_default) } },
                { tag: "[neutralFilled]", styles: [s.neutralFilled],
                  expect: { background: String(semantics.background_muted), glyph: icons.info_fill_16,
                            accent: String(semantics.notification_info_default) } },
            ]
        }

        function test_inlineStyles(data) {
            const control = createTemporaryObject(inlineComponent, root, { styles: data.styles, text: "Body" })
            const got = resolved(control.styleCascade)
            const e = data.expect
            for (const key of ["background", "accent", "glyph", "width", "bodyLines", "iconSize"]) {
                if (e[key] !== undefined)
                    compare(got[key], e[key], key)
            }
            for (const key of ["padding", "radius", "border"]) {
                if (e[key] !== undefined)
                    compare(JSON.stringify(got[key]), JSON.stringify(e[key]), key)
            }
            if (e.titleFont) {
                const want = label(e.titleFont)
                compare([got.title.size, got.title.weight, got.title.lineHeight],
                        [want.size, want.weight, want.lineHeight], "title")
            }
            if (e.bodyFont) {
                const want = label(e.bodyFont)
                compare([got.body.size, got.body.weight, got.body.lineHeight],
                        [want.size, want.weight, want.lineHeight], "body")
            }
            if (e.titleColor)
                compare(got.title.color, e.titleColor, "title colour")
            // What the control draws follows the cascade.
            verify(Qt.colorEqual(control.color, control.styleCascade.background))
            compare(control.border.width, control.styleCascade.border.width)
        }

        function test_inlineStylesAgree_data() {
            const s = Controls.InlineNotificationStyle
            return [
                { tag: "[large, small] = []", a: [s.large, s.small], b: [] },
                { tag: "[small, large] = [large]", a: [s.small, s.large], b: [s.large] },
                { tag: "[card, small] = []", a: [s.card, s.small], b: [] },
                { tag: "[info, infoFilled] = [infoFilled]", a: [s.info, s.infoFilled], b: [s.infoFilled] },
            ]
        }

        function test_inlineStylesAgree(data) {
            const a = createTemporaryObject(inlineComponent, root, { styles: data.a })
            const b = createTemporaryObject(inlineComponent, root, { styles: data.b })
            compare(JSON.stringify(resolved(a.styleCascade)), JSON.stringify(resolved(b.styleCascade)))
        }

        function test_infoDiffersFromInfoFilledInBackgroundOnly() {
            const s = Controls.InlineNotificationStyle
            const plain = resolved(createTemporaryObject(inlineComponent, root, { styles: [s.info] }).styleCascade)
            const filled = resolved(createTemporaryObject(inlineComponent, root, { styles: [s.infoFilled] }).styleCascade)
            compare(plain.background, String(Themes.TokenInterface.transparent))
            compare(filled.background, String(semantics.notification_info_subtle))
            plain.background = filled.background
            compare(JSON.stringify(plain), JSON.stringify(filled))
        }

        function test_popupStyles_data() {
            const s = Controls.NotificationStyle
            const card = {
                background: String(semantics.background_muted), textColor: String(semantics.text_default),
                accent: String(semantics.notification_info_default), glyph: icons.info_outline_16,
                border: [String(semantics.stroke_subtle), 1], width: 350, radius: [4, 4, 4, 4],
                padding: [sp.sp150, sp.sp100, sp.sp075, sp.sp075], spacing: [sp.sp100, sp.sp100, sp.sp100],
                iconSize: 24, strip: [sp.sp050, sp.sp075 + 24 + sp.sp075, 4, 0, 0, 0],
                title: withColor(label("h5"), semantics.text_default),
                body: withColor(label("body02"), semantics.text_default), bodyLines: 5, actions: sp.sp100, trailing: sp.sp050,
            }
            const banner = Object.assign({}, card, {
                width: 0, radius: [0, 0, 0, 0], padding: [sp.sp150, sp.sp150, sp.sp100, sp.sp100],
                spacing: [sp.sp150, sp.sp100, sp.sp100], strip: [sp.sp050, sp.sp075 + 24 + sp.sp075, 0, 0, 0, 0],
                body: label("muted"), bodyLines: 0, actions: sp.sp150, trailing: sp.sp150,
            })
            banner.body = Object.assign(label("body01"), { color: label("muted").color })
            const collapsed = Object.assign({}, card, { strip: [sp.sp050, sp.sp075 + 24 + sp.sp075, 4, 0, 0, 4] })
            const danger = { accent: String(semantics.notification_danger_default), glyph: icons.error_outline_16 }
            const tinted = Object.assign({}, danger, {
                background: String(semantics.notification_danger_subtle),
                border: [String(semantics.notification_danger_muted), 1],
            })
            return [
                { tag: "card", expect: card },
                { tag: "collapsed card", collapsed: true, expect: collapsed },
                { tag: "banner", banner: true, expect: banner },
                { tag: "card again", styles: [s.card], expect: card },
                { tag: "danger card", styles: [s.danger], expect: Object.assign({}, card, danger) },
                { tag: "danger banner", banner: true, styles: [s.danger], expect: Object.assign({}, banner, danger) },
                { tag: "dangerTinted card", styles: [s.dangerTinted],
                  expect: Object.assign({}, card, tinted, { body: withColor(card.body, semantics.text_default) }) },
                { tag: "dangerTinted banner", banner: true, styles: [s.dangerTinted],
                  expect: Object.assign({}, banner, tinted, { body: withColor(banner.body, semantics.text_default) }) },
            ]
        }

        function test_popupStyles(data) {
            const cascade = createTemporaryObject(popupCascadeComponent, root, {
                banner: !!data.banner, collapsed: !!data.collapsed,
            })
            cascade.styles = data.styles || []
            const got = resolved(cascade)
            delete got.partIconSize
            for (const key in data.expect)
                compare(JSON.stringify(got[key]), JSON.stringify(data.expect[key]), key)
        }

        function test_layoutVariants() {
            compare(Controls.NotificationStyle.LayoutVariant.Card, 0)
            compare(Controls.NotificationStyle.LayoutVariant.Banner, 1)
            compare(Controls.InlineNotificationStyle.LayoutVariant.Row, 0)
            compare(Controls.InlineNotificationStyle.LayoutVariant.Card, 1)
            const control = createTemporaryObject(inlineComponent, root)
            compare(control.layoutVariant, 0)
        }

        function settled(control) {
            verify(waitForItemPolished(control.children[0]))
            return control
        }

        function body(control) {
            return control.children[0].children[1]
        }

        function header(control) {
            return control.children[0].children[0]
        }

        function test_cardBodyLineLimit_data() {
            return [
                { tag: "limit 2", style: twoLines, lines: 2, truncated: true },
                { tag: "limit 0", style: noLimit, truncated: false },
                { tag: "card's 5", style: null, lines: 5, truncated: true },
            ]
        }

        function test_cardBodyLineLimit(data) {
            const control = createTemporaryObject(inlineComponent, root, {
                layoutVariant: Controls.InlineNotificationStyle.LayoutVariant.Card,
                label: "Installation failed", text: root.longText, width: 180,
                styles: data.style ? [data.style] : [],
            })
            const text = body(settled(control))
            if (data.lines !== undefined) {
                compare(text.lineCount, data.lines)
                verify(text.truncated)
            } else {
                verify(text.lineCount > 2, "lines " + text.lineCount)
                verify(!text.truncated)
            }
            // The card is a block: its height holds every shown line.
            verify(control.implicitHeight >= text.implicitHeight)
            verify(!control.clip)
        }

        function test_cardSize() {
            const control = createTemporaryObject(inlineComponent, root, {
                layoutVariant: Controls.InlineNotificationStyle.LayoutVariant.Card, text: "Short",
            })
            compare(control.implicitWidth, 350)
            control.styles = [widthZero]
            tryVerify(() => control.implicitWidth < 350)
            compare(control.implicitWidth, control.children[0].implicitWidth + 2 * sp.sp075)
        }

        Controls.Style {
            id: widthZero

            width.value: 0
        }

        function test_rowLayout() {
            const control = createTemporaryObject(inlineComponent, root, {
                label: "Model Changed", text: root.longText, width: 200, height: 40,
            })
            const text = body(settled(control))
            const head = header(control)
            verify(control.clip)
            compare(text.lineCount, 1)
            verify(text.truncated)
            compare(head.width, head.implicitWidth)
            // The label's and the body's first lines share one baseline.
            const title = head.children[1]
            fuzzyCompare(head.y + title.y + title.baselineOffset, text.y + text.baselineOffset, 0.5)
            // Centred vertically, from the left padding.
            compare(control.children[0].x, sp.sp075)
            compare(control.children[0].y, Math.round((40 - control.children[0].height) / 2))

            // A wide control keeps its content at the left.
            control.width = 2000
            control.text = "Short"
            tryVerify(() => !text.truncated)
            verify(control.children[0].width < 2000 - 2 * sp.sp075)
        }

        function test_emptyTexts() {
            const control = createTemporaryObject(inlineComponent, root)
            const head = header(control)
            verify(head.children[0].visible)
            verify(!head.children[1].visible)
            verify(!body(control).visible)
            compare(control._baselineGap, 0)
            control.iconGlyph = ""
            settled(control)
            compare(head.children[0].width, 16)
            control.showIcon = false
            verify(!head.children[0].visible)
            // An unknown layout value gives the row.
            control.layoutVariant = 7
            verify(control.clip)
        }
    }
}
