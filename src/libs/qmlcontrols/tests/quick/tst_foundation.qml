import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivezTheme as FromCPP

Item {
    id: root

    width: 400
    height: 300

    Controls.Label {
        id: bareLabel
    }
    Controls.Label {
        id: scaledLabel
        styles: [Controls.LabelStyle.h1, Controls.LabelStyle.small]
    }
    Controls.Label {
        id: mutedLabel
        styles: [Controls.LabelStyle.muted]
    }
    Controls.Icon {
        id: bareIcon
        text: Fonts.FontInterface.icons.add_16
    }
    Controls.Icon {
        id: errorIcon
        text: Fonts.FontInterface.icons.add_16
        styles: [Controls.IconStyle.error]
    }
    Controls.Indicator {
        id: indicator
    }
    Controls.Indicator {
        id: hoverIndicator
        x: 200
        y: 200
        hoverEnabled: true
    }

    // An owner whose style holds a rule for its label part.
    Controls.Style {
        id: ownerStyle
        text.color: "#102030"
        Controls.Style {
            state: Controls.StyleState.Hover
            text.color: "#405060"
        }
        Controls.Style {
            part: Controls.StylePart.Label
            text.size: 15
            text.lineHeight: 18
            text.weight: 700
        }
    }
    Controls.StyleCascade {
        id: owner
        base: [ownerStyle]
        state: Controls.StyleState.Idle
    }
    Controls.Label {
        id: embeddedLabel
        parentCascade: owner
        part: Controls.StylePart.Label
    }

    Controls.Style {
        id: radiusFour
        radius.value: 4
    }
    Controls.StyleCascade {
        id: grouped
        base: [radiusFour]
        overrides: [Controls.ControlStyle.groupStyle(root.groupPosition)]
    }
    property int groupPosition: Controls.ControlStyle.GroupPosition.None

    readonly property var semantics: Themes.TokenInterface.semantics

    function sameColor(actual, expected) {
        return Qt.colorEqual(actual, expected)
    }

    TestCase {
        name: "Foundation"
        when: windowShown

        function test_glyphs() {
            const icons = Fonts.FontInterface.icons
            compare(icons.add_16, "!")
            compare(icons.add_fill_16.charCodeAt(0), 0x22)
            compare(icons.delete_trash_outline_16.charCodeAt(0), 0x9D)
            compare(icons.edit_light_off_fill_16.charCodeAt(0), 0xAE)
            compare(icons.orvex_icon_fill_16.charCodeAt(0), 0x72)
            compare(icons.orvex_icon_outline_24.charCodeAt(0), 0x75)
            compare(icons.zoom_out_fill_16.charCodeAt(0), 0x1BA)
        }

        function test_fontsLoad_data() {
            return [
                { tag: "Inter", loader: Fonts.FontInterface.interFont },
                { tag: "Inconsolata", loader: Fonts.FontInterface.inconsolata },
                { tag: "Titillium Web", loader: Fonts.FontInterface.titilliumSemiBold },
                { tag: "Cairo", loader: Fonts.FontInterface.titilliumVF },
                { tag: "Control Icon Font", loader: Fonts.FontInterface.iconFont },
            ]
        }

        function test_fontsLoad(data) {
            tryCompare(data.loader, "status", FontLoader.Ready, 10000)
            compare(data.loader.font.family, data.tag)
            compare(String(data.loader.source).indexOf("qrc:/qt/qml/ZizIdozivez/Fonts/"), 0)
        }

        function test_iconFontCoversExactlyTheGlyphs() {
            tryCompare(Fonts.FontInterface.iconFont, "status", FontLoader.Ready, 10000)
            const file = ":/qt/qml/ZizIdozivez/Fonts/ControlIconFont.ttf"
            let covered = 0
            for (let code = 0x21; code <= 0x1BA; ++code) {
                if (fontProbe.inFontFile(file, code))
                    ++covered
            }
            compare(covered, 408)
            verify(!fontProbe.inFontFile(file, 0x9C))
            verify(!fontProbe.inFontFile(file, 0xAD))
            verify(!fontProbe.inFontFile(file, 0x1BB))
        }

        function test_tokens() {
            compare(Themes.TokenInterface.transparent, "#00000000")
            verify(sameColor(semantics.primary_default, FromCPP.Theme.color(FromCPP.Theme.Token_Accent_Default)))
            verify(sameColor(semantics.gradient_2_stop, FromCPP.Theme.color(FromCPP.Theme.Token_Gradient_2_End)))
            compare(Themes.Primitives.fontWeight.semiBold, 600)
            compare(Themes.Primitives.stroke.thick, 2)
            compare(Themes.Primitives.typography.codeLongView.lineHeight, 100)
            compare(Themes.Primitives.spacing.sp100, FromCPP.Theme.number(FromCPP.Theme.Token_Space_100))
            verify(sameColor(Themes.Primitives.accents.lemon_700,
                             FromCPP.Theme.color(FromCPP.Theme.Primitive_Lemon_700)))
        }

        function test_bareLabel() {
            verify(sameColor(bareLabel.color, semantics.text_default))
            compare(bareLabel.font.pixelSize, 12)
            compare(bareLabel.lineHeight, 16)
            compare(bareLabel.lineHeightMode, Text.FixedHeight)
            compare(JSON.stringify(bareLabel.font.variableAxes), JSON.stringify({ "wght": 500 }))
            compare(bareLabel.text, "Label")
            bareLabel.enabled = false
            compare(bareLabel._state, Controls.StyleState.Disable)
            verify(sameColor(bareLabel.color, semantics.text_subtle))
            compare(bareLabel.font.pixelSize, 12)
            bareLabel.enabled = true
        }

        function test_labelVariants() {
            compare(scaledLabel.font.pixelSize, 10)
            compare(scaledLabel.lineHeight, 12)
            compare(scaledLabel.font.variableAxes["wght"], 600)
            mutedLabel.enabled = false
            verify(sameColor(mutedLabel.color, semantics.text_subtle))
            mutedLabel.enabled = true
            verify(sameColor(mutedLabel.color, semantics.text_muted))
        }

        function test_icon() {
            compare(bareIcon.width, 16)
            compare(bareIcon.height, 16)
            compare(bareIcon.font.pixelSize, 16)
            compare(bareIcon.lineHeight, 20)
            verify(sameColor(bareIcon.color, semantics.text_muted))
            compare(bareIcon.font.family, "Control Icon Font")
            errorIcon.enabled = false
            verify(sameColor(errorIcon.color, semantics.notification_danger_default))
            errorIcon.enabled = true
        }

        function test_indicator() {
            compare(indicator.width, 16)
            compare(indicator.height, 8)
            compare(indicator.background.radius, 2)
            compare(indicator._state, Controls.StyleState.Idle)
            verify(sameColor(indicator.background.color, Themes.TokenInterface.transparent))
            verify(sameColor(indicator.styleCascade.icon.color, semantics.stroke_muted))
            indicator.pressed = true
            compare(indicator._state, Controls.StyleState.Active)
            verify(sameColor(indicator.background.color, semantics.foreground_muted))
            verify(sameColor(indicator.styleCascade.icon.color, semantics.stroke_strong))
            indicator.enabled = false
            compare(indicator._state, Controls.StyleState.Disable)
            verify(sameColor(indicator.background.color, Themes.TokenInterface.transparent))
            verify(sameColor(indicator.styleCascade.icon.color, semantics.stroke_subtle))
            indicator.enabled = true
            indicator.pressed = false
        }

        function test_embeddedLabelFollowsItsOwner() {
            // Switching ways of use never passes through a cascade without
            // a base and a parent.
            failOnWarning(/StyleCascade without a base style|No style sets/)
            compare(embeddedLabel.font.pixelSize, 15)
            compare(embeddedLabel.lineHeight, 18)
            verify(sameColor(embeddedLabel.color, "#102030"))
            embeddedLabel.enabled = false
            verify(sameColor(embeddedLabel.color, "#102030"))
            owner.state = Controls.StyleState.Hover
            verify(sameColor(embeddedLabel.color, "#405060"))
            owner.state = Controls.StyleState.Idle
            embeddedLabel.enabled = true

            // Without a parent it starts from LabelStyle.base again.
            embeddedLabel.parentCascade = null
            compare(embeddedLabel.font.pixelSize, 12)
            verify(sameColor(embeddedLabel.color, semantics.text_default))
            embeddedLabel.parentCascade = owner
            compare(embeddedLabel.font.pixelSize, 15)
        }

        function test_indicatorHover() {
            compare(hoverIndicator._state, Controls.StyleState.Idle)
            mouseMove(hoverIndicator, 8, 4)
            tryCompare(hoverIndicator, "_state", Controls.StyleState.Hover)
            verify(sameColor(hoverIndicator.background.color, semantics.background_subtle))
            verify(sameColor(hoverIndicator.styleCascade.icon.color, semantics.stroke_strong))
            mouseMove(root, 390, 10)
            tryCompare(hoverIndicator, "_state", Controls.StyleState.Idle)
        }

        function test_nativeTypesOfTheModule() {
            const style = Qt.createQmlObject("import ZizIdozivez.Controls as Controls; Controls.Style { gap: 3 }", root)
            compare(style.gap, 3)
            compare(Controls.StyleState.ActiveHover, 4)
            compare(Controls.StylePart.Trailing, 21)
            compare(Controls.ValueDrag.active, false)
            compare(Controls.ValueDrag.cursorShape, Qt.SizeHorCursor)
            style.destroy()
        }

        function test_groupStyle_data() {
            return [
                { tag: "first", position: Controls.ControlStyle.GroupPosition.First, corners: [4, 0, 4, 0], value: 4 },
                { tag: "middle", position: Controls.ControlStyle.GroupPosition.Middle, corners: [0, 0, 0, 0], value: 0 },
                { tag: "last", position: Controls.ControlStyle.GroupPosition.Last, corners: [0, 4, 0, 4], value: 4 },
                { tag: "none", position: Controls.ControlStyle.GroupPosition.None, corners: [4, 4, 4, 4], value: 4 },
            ]
        }

        function test_groupStyle(data) {
            root.groupPosition = data.position
            wait(0)
            const radius = grouped.radius
            compare([radius.topLeft, radius.topRight, radius.bottomLeft, radius.bottomRight], data.corners)
            compare(radius.value, data.value)
        }

        function test_groupStyleObjects() {
            compare(Controls.ControlStyle.groupStyle(0), null)
            compare(Controls.ControlStyle.groupStyle(4), null)
            compare(Controls.ControlStyle.groupStyle(-1), null)
            compare(Controls.ControlStyle.groupStyle(2), Controls.ControlStyle.groupMiddle)
            compare(Controls.ControlStyle.groupStyle(1), Controls.ControlStyle.groupStyle(1))
        }
    }
}
