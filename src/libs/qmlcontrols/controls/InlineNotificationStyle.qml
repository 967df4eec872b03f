pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// The looks of InlineNotification: built on the notification popup's kinds
// and card, with two sizes, the card measures and the tones plain and filled.
QtObject {
    id: root

    enum LayoutVariant {
        Row = 0,
        Card = 1
    }

    readonly property Controls.Style base: Controls.Style {
        includes: [NotificationStyle.info, NotificationStyle.card, root.small]
        background: "transparent"
        text.color: Themes.TokenInterface.semantics.text_default
        border.width: 0
        border.color: Themes.TokenInterface.semantics.stroke_subtle
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        padding.horizontal: Themes.Primitives.spacing.sp075
        padding.vertical: Themes.Primitives.spacing.sp050
        spacing.value: Themes.Primitives.spacing.sp050
        icon.size: Themes.Primitives.size.s16

        Controls.Style {
            part: Controls.StylePart.Title
            includes: [Controls.LabelStyle.medium]
        }
        Controls.Style {
            part: Controls.StylePart.Body
            includes: [Controls.LabelStyle.caption]
        }
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        padding.horizontal: Themes.Primitives.spacing.sp075
        padding.vertical: Themes.Primitives.spacing.sp050
        spacing.value: Themes.Primitives.spacing.sp050
        icon.size: Themes.Primitives.size.s24

        Controls.Style {
            part: Controls.StylePart.Title
            includes: [Controls.LabelStyle.h5]
        }
        Controls.Style {
            part: Controls.StylePart.Body
            includes: [Controls.LabelStyle.body02]
        }
    }

    readonly property Controls.Style card: Controls.Style {
        includes: [NotificationStyle.card]
    }

    readonly property Controls.Style info: Controls.Style {
        includes: [NotificationStyle.info]
        glyph: Fonts.FontInterface.icons.info_fill_16

        Controls.Style {
            part: Controls.StylePart.Title
            text.color: Themes.TokenInterface.semantics.notification_info_default
        }
    }

    readonly property Controls.Style alert: Controls.Style {
        includes: [NotificationStyle.alert]
        glyph: Fonts.FontInterface.icons.alert_fill_16

        Controls.Style {
            part: Controls.StylePart.Title
            text.color: Themes.TokenInterface.semantics.notification_alert_default
        }
    }

    readonly property Controls.Style success: Controls.Style {
        includes: [NotificationStyle.success]
        glyph: Fonts.FontInterface.icons.apply_fill_16

        Controls.Style {
            part: Controls.StylePart.Title
            text.color: Themes.TokenInterface.semantics.notification_success_default
        }
    }

    readonly property Controls.Style danger: Controls.Style {
        includes: [NotificationStyle.danger]
        glyph: Fonts.FontInterface.icons.error_fill_16

        Controls.Style {
            part: Controls.StylePart.Title
            text.color: Themes.TokenInterface.semantics.notification_danger_default
        }
    }

    readonly property Controls.Style neutral: Controls.Style {
        includes: [NotificationStyle.info]
        glyph: Fonts.FontInterface.icons.info_fill_16
    }

    readonly property Controls.Style infoFilled: Controls.Style {
        includes: [root.info]
        background: Themes.TokenInterface.semantics.notification_info_subtle
    }

    readonly property Controls.Style alertFilled: Controls.Style {
        includes: [root.alert]
        background: Themes.TokenInterface.semantics.notification_alert_subtle
    }

    readonly property Controls.Style successFilled: Controls.Style {
        includes: [root.success]
        background: Themes.TokenInterface.semantics.notification_success_subtle
    }

    readonly property Controls.Style dangerFilled: Controls.Style {
        includes: [root.danger]
        background: Themes.TokenInterface.semantics.notification_danger_subtle
    }

    readonly property Controls.Style neutralFilled: Controls.Style {
        includes: [root.neutral]
        background: Themes.TokenInterface.semantics.background_muted
    }
}
