pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of PaginationNumber: page item colours per state, three sizes
// and an outline; the arrow rules pick IconButtonStyle variants.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.medium]

        Controls.Style {
            part: Controls.StylePart.Delegate
            border.width: 0
        }
    }

    readonly property Controls.Style primary: Controls.Style {
        Controls.Style {
            part: Controls.StylePart.Delegate
            background: Themes.TokenInterface.semantics.background_muted
            border.color: Themes.TokenInterface.semantics.stroke_subtle
            text.color: Themes.TokenInterface.semantics.text_muted

            Controls.Style {
                state: Controls.StyleState.Hover
                background: Themes.TokenInterface.semantics.foreground_subtle
                text.color: Themes.TokenInterface.semantics.text_default
            }
            Controls.Style {
                state: Controls.StyleState.Active
                background: Themes.TokenInterface.semantics.foreground_muted
                border.color: Themes.TokenInterface.semantics.stroke_muted
                text.color: Themes.TokenInterface.semantics.text_default
            }
            Controls.Style {
                state: Controls.StyleState.ActiveHover
                background: Themes.TokenInterface.semantics.foreground_subtle
                border.color: Themes.TokenInterface.semantics.stroke_muted
                text.color: Themes.TokenInterface.semantics.text_default
            }
            Controls.Style {
                state: Controls.StyleState.Disable
                text.color: Themes.TokenInterface.semantics.text_subtle
            }
        }
    }

    readonly property Controls.Style small: Controls.Style {
        spacing.value: Themes.Primitives.spacing.sp050

        Controls.Style {
            part: Controls.StylePart.Delegate
            radius.value: Themes.Primitives.radius.r4
            text.size: 10
            text.lineHeight: 12
            text.weight: Themes.Primitives.fontWeight.w600
            padding.horizontal: Themes.Primitives.spacing.sp025
            padding.vertical: Themes.Primitives.spacing.sp025
        }
        Controls.Style {
            part: Controls.StylePart.Arrow
            includes: [IconButtonStyle.small]
        }
    }

    readonly property Controls.Style medium: Controls.Style {
        spacing.value: Themes.Primitives.spacing.sp050

        Controls.Style {
            part: Controls.StylePart.Delegate
            radius.value: Themes.Primitives.radius.r4
            text.size: 12
            text.lineHeight: 16
            text.weight: Themes.Primitives.fontWeight.w500
            padding.horizontal: Themes.Primitives.spacing.sp050
            padding.vertical: Themes.Primitives.spacing.sp050
        }
        Controls.Style {
            part: Controls.StylePart.Arrow
            includes: [IconButtonStyle.medium]
        }
    }

    readonly property Controls.Style large: Controls.Style {
        spacing.value: Themes.Primitives.spacing.sp050

        Controls.Style {
            part: Controls.StylePart.Delegate
            radius.value: Themes.Primitives.radius.r4
            text.size: 14
            text.lineHeight: 16
            text.weight: Themes.Primitives.fontWeight.w600
            padding.horizontal: Themes.Primitives.spacing.sp100
            padding.vertical: Themes.Primitives.spacing.sp100
        }
        Controls.Style {
            part: Controls.StylePart.Arrow
            includes: [IconButtonStyle.large]
        }
    }

    readonly property Controls.Style outline: Controls.Style {
        Controls.Style {
            part: Controls.StylePart.Delegate
            border.width: Themes.Primitives.stroke.thin
        }
        Controls.Style {
            part: Controls.StylePart.Arrow
            includes: [IconButtonStyle.outline]
        }
    }
}
