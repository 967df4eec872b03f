pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// The looks of the notification controls: a default look, a frame, four
// kinds with their tinted forms, the card and banner layouts and the
// collapsed card.
QtObject {
    id: root

    enum LayoutVariant {
        Card = 0,
        Banner = 1
    }

    readonly property Controls.Style base: Controls.Style {
        includes: [root.info, root.card, root.outline]
        background: Themes.TokenInterface.semantics.background_muted
        text.color: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            part: Controls.StylePart.Trailing
            includes: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.small]
        }
    }

    readonly property Controls.Style outline: Controls.Style {
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        border.width: Themes.Primitives.stroke.thin
    }

    readonly property Controls.Style info: Controls.Style {
        accent: Themes.TokenInterface.semantics.notification_info_default
        glyph: Fonts.FontInterface.icons.info_outline_16
    }

    readonly property Controls.Style alert: Controls.Style {
        accent: Themes.TokenInterface.semantics.notification_alert_default
        glyph: Fonts.FontInterface.icons.alert_outline_16
    }

    readonly property Controls.Style success: Controls.Style {
        accent: Themes.TokenInterface.semantics.notification_success_default
        glyph: Fonts.FontInterface.icons.apply_16
    }

    readonly property Controls.Style danger: Controls.Style {
        accent: Themes.TokenInterface.semantics.notification_danger_default
        glyph: Fonts.FontInterface.icons.error_outline_16
    }

    readonly property Controls.Style infoTinted: Controls.Style {
        includes: [root.info, root.outline]
        background: Themes.TokenInterface.semantics.notification_info_subtle
        border.color: Themes.TokenInterface.semantics.notification_info_muted

        Controls.Style {
            part: Controls.StylePart.Body
            includes: [Controls.LabelStyle.primary]
        }
    }

    readonly property Controls.Style alertTinted: Controls.Style {
        includes: [root.alert, root.outline]
        background: Themes.TokenInterface.semantics.notification_alert_subtle
        border.color: Themes.TokenInterface.semantics.notification_alert_muted

        Controls.Style {
            part: Controls.StylePart.Body
            includes: [Controls.LabelStyle.primary]
        }
    }

    readonly property Controls.Style successTinted: Controls.Style {
        includes: [root.success, root.outline]
        background: Themes.TokenInterface.semantics.notification_success_subtle
        border.color: Themes.TokenInterface.semantics.notification_success_muted

        Controls.Style {
            part: Controls.StylePart.Body
            includes: [Controls.LabelStyle.primary]
        }
    }

    readonly property Controls.Style dangerTinted: Controls.Style {
        includes: [root.danger, root.outline]
        background: Themes.TokenInterface.semantics.notification_danger_subtle
        border.color: Themes.TokenInterface.semantics.notification_danger_muted

        Controls.Style {
            part: Controls.StylePart.Body
            includes: [Controls.LabelStyle.primary]
        }
    }

    readonly property Controls.Style card: Controls.Style {
        width.value: 350
        radius.value: Themes.Primitives.radius.r4
        padding.horizontal: Themes.Primitives.spacing.sp150
        padding.right: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp075
        spacing.value: Themes.Primitives.spacing.sp100
        spacing.row: Themes.Primitives.spacing.sp100
        spacing.column: Themes.Primitives.spacing.sp100
        icon.size: Themes.Primitives.size.s24

        Controls.Style {
            part: Controls.StylePart.Strip
            width.value: Themes.Primitives.spacing.sp050
            // One row of a card: top padding, icon, bottom padding.
            height.value: Themes.Primitives.spacing.sp075 + Themes.Primitives.size.s24
                          + Themes.Primitives.spacing.sp075
            radius.topLeft: Themes.Primitives.radius.r4
            radius.topRight: 0
            radius.bottomRight: 0
            radius.bottomLeft: 0
        }
        Controls.Style {
            part: Controls.StylePart.Title
            includes: [Controls.LabelStyle.h5]
        }
        Controls.Style {
            part: Controls.StylePart.Body
            includes: [Controls.LabelStyle.body02]
            maximumLineCount: 5
        }
        Controls.Style {
            part: Controls.StylePart.Actions
            spacing.value: Themes.Primitives.spacing.sp100
        }
        Controls.Style {
            part: Controls.StylePart.Trailing
            spacing.value: Themes.Primitives.spacing.sp050
        }
    }

    readonly property Controls.Style banner: Controls.Style {
        width.value: 0
        radius.value: 0
        padding.horizontal: Themes.Primitives.spacing.sp150
        padding.vertical: Themes.Primitives.spacing.sp100
        spacing.value: Themes.Primitives.spacing.sp150
        spacing.row: Themes.Primitives.spacing.sp100
        spacing.column: Themes.Primitives.spacing.sp100
        icon.size: Themes.Primitives.size.s24

        Controls.Style {
            part: Controls.StylePart.Strip
            width.value: Themes.Primitives.spacing.sp050
            radius.value: 0
        }
        Controls.Style {
            part: Controls.StylePart.Title
            includes: [Controls.LabelStyle.h5]
        }
        Controls.Style {
            part: Controls.StylePart.Body
            includes: [Controls.LabelStyle.body01, Controls.LabelStyle.muted]
            maximumLineCount: 0
        }
        Controls.Style {
            part: Controls.StylePart.Actions
            spacing.value: Themes.Primitives.spacing.sp150
        }
        Controls.Style {
            part: Controls.StylePart.Trailing
            spacing.value: Themes.Primitives.spacing.sp150
        }
    }

    readonly property Controls.Style collapsed: Controls.Style {
        Controls.Style {
            part: Controls.StylePart.Strip
            radius.bottomLeft: Themes.Primitives.radius.r4
        }
    }
}
