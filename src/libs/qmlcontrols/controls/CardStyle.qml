pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of Card. The six kind markers carry no values: a gallery lists
// them to say what a card is, and only secondaryExample changes behaviour
// (the card looks it up by identity). alert and success recolour the title
// while an action button is hovered.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        background: Themes.TokenInterface.semantics.background_muted
        border.width: 1
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        text.color: Themes.TokenInterface.semantics.text_default
        radius.value: Themes.Primitives.radius.r4
        width.value: 252
        height.value: 271
        padding.horizontal: Themes.Primitives.spacing.sp075
        padding.top: Themes.Primitives.spacing.sp150
        spacing.value: Themes.Primitives.spacing.sp150

        Controls.Style {
            part: Controls.StylePart.Separator
            includes: [MenuSeparatorStyle.flush]
            background: Themes.TokenInterface.semantics.stroke_subtle
        }
        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.background_subtle
        }
        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_muted
            border.color: Themes.TokenInterface.semantics.stroke_muted

            Controls.Style {
                part: Controls.StylePart.Separator
                background: Themes.TokenInterface.semantics.stroke_muted
            }
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            background: Themes.TokenInterface.semantics.foreground_subtle
            border.color: Themes.TokenInterface.semantics.foreground_subtle

            Controls.Style {
                part: Controls.StylePart.Separator
                background: Themes.TokenInterface.semantics.foreground_subtle
            }
        }
        Controls.Style {
            part: Controls.StylePart.Thumbnail
            dim: Themes.TokenInterface.semantics.background_subtle
            text.size: 10
            text.lineHeight: 12
            text.weight: Themes.Primitives.fontWeight.w400
        }
        Controls.Style {
            part: Controls.StylePart.Title
            text.size: 12
            text.lineHeight: 16
            text.weight: Themes.Primitives.fontWeight.w600
        }
        Controls.Style {
            part: Controls.StylePart.Icon
            icon.color: Themes.TokenInterface.semantics.primary_default
            icon.size: Themes.Primitives.size.s16
        }
        Controls.Style {
            part: Controls.StylePart.Actions
            includes: [IconButtonStyle.small]
        }
        Controls.Style {
            part: Controls.StylePart.Progress
            includes: [ProgressBarStyle.small]
            text.size: 10
            text.lineHeight: 12
            text.weight: Themes.Primitives.fontWeight.w400
            text.color: Themes.TokenInterface.semantics.text_muted

            Controls.Style {
                part: Controls.StylePart.Progress
                background: Themes.TokenInterface.semantics.primary_default
            }
            Controls.Style {
                part: Controls.StylePart.Track
                background: Themes.TokenInterface.semantics.foreground_muted
            }
        }
        Controls.Style {
            part: Controls.StylePart.Body
            accent: Themes.TokenInterface.semantics.text_accent
            text.size: 10
            text.lineHeight: 12
            text.weight: Themes.Primitives.fontWeight.w400
            text.color: Themes.TokenInterface.semantics.text_muted
        }
    }

    readonly property Controls.Style primaryLarge: Controls.Style {}
    readonly property Controls.Style primarySmall: Controls.Style {}
    readonly property Controls.Style secondaryRecent: Controls.Style {}
    readonly property Controls.Style secondaryExample: Controls.Style {}
    readonly property Controls.Style secondaryTutorial: Controls.Style {}
    readonly property Controls.Style secondaryTour: Controls.Style {}

    readonly property Controls.Style alert: Controls.Style {
        Controls.Style {
            part: Controls.StylePart.Title
            text.color: Themes.TokenInterface.semantics.notification_alert_default
        }
    }

    readonly property Controls.Style success: Controls.Style {
        Controls.Style {
            part: Controls.StylePart.Title
            text.color: Themes.TokenInterface.semantics.notification_success_default
        }
    }
}
