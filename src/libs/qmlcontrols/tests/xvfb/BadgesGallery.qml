import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Badge variants and tags in each state. The gallery test hovers and
// presses the tags named "tagHovered" and "tagPressed".
Rectangle {
    id: root

    readonly property bool fontsReady: Fonts.FontInterface.interFont.status === FontLoader.Ready
                                       && Fonts.FontInterface.iconFont.status === FontLoader.Ready

    width: 640
    height: 220
    color: Themes.TokenInterface.semantics.background_default

    Column {
        x: 12
        y: 12
        spacing: 12

        Row {
            spacing: 8

            Controls.BadgeLabel { objectName: "badgeLarge" }
            Controls.BadgeLabel { objectName: "badgeMedium"; text: "Medium"; styles: [Controls.BadgeLabelStyle.medium] }
            Controls.BadgeLabel { objectName: "badgeSmall"; text: "Small"; styles: [Controls.BadgeLabelStyle.small] }
            Controls.BadgeLabel {
                objectName: "badgeGlyph"; text: "Glyph"; iconGlyph: Fonts.FontInterface.icons.apply_16
                styles: [Controls.BadgeLabelStyle.success]
            }
            Controls.BadgeLabel { text: "Alert"; styles: [Controls.BadgeLabelStyle.alert] }
            Controls.BadgeLabel { text: "Danger"; styles: [Controls.BadgeLabelStyle.danger] }
            Controls.BadgeLabel {
                objectName: "badgeOutline"; text: "Type"
                styles: [Controls.BadgeLabelStyle.neutral, Controls.BadgeLabelStyle.large, Controls.BadgeLabelStyle.outline]
            }
        }

        Row {
            spacing: 8

            Controls.Tag { objectName: "tagRest"; text: "Rest"; hoverEnabled: true }
            Controls.Tag { objectName: "tagHovered"; text: "Hovered"; hoverEnabled: true; dismissible: true }
            Controls.Tag { objectName: "tagPressed"; text: "Pressed"; hoverEnabled: true }
            Controls.Tag { objectName: "tagChecked"; text: "Checked"; checkable: true; checked: true }
            Controls.Tag { objectName: "tagDisabled"; text: "Disabled"; enabled: false; checked: true }
            Controls.Tag { objectName: "tagDismissible"; text: "Apple"; dismissible: true }
            Controls.Tag { objectName: "tagSmall"; text: "Small"; styles: [Controls.TagStyle.small] }
        }
    }
}
