pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of TabButton: underline or fill colours, small or large metrics.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.underline, root.large]
        selection: Themes.TokenInterface.semantics.primary_subtle
        selectedText: Themes.TokenInterface.semantics.text_default

        // The close button looks the same whatever the tab's styles are.
        Controls.Style {
            part: Controls.StylePart.Trailing
            includes: [IconButtonStyle.ghost, IconButtonStyle.small]
        }
    }

    readonly property Controls.Style underline: Controls.Style {
        background: Themes.TokenInterface.transparent
        border.color: Themes.TokenInterface.transparent
        text.color: Themes.TokenInterface.semantics.text_muted
        icon.color: Themes.TokenInterface.semantics.text_muted

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_subtle
        }
        Controls.Style {
            state: Controls.StyleState.Active
            text.color: Themes.TokenInterface.semantics.text_default
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Edit
            border.color: Themes.TokenInterface.semantics.stroke_strong
            text.color: Themes.TokenInterface.semantics.text_default
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            text.color: Themes.TokenInterface.semantics.text_subtle
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
        Controls.Style {
            part: Controls.StylePart.Indicator
            background: Themes.TokenInterface.transparent
            height.value: Themes.Primitives.stroke.s2

            Controls.Style {
                state: Controls.StyleState.Hover
                background: Themes.TokenInterface.semantics.stroke_subtle
            }
            Controls.Style {
                state: Controls.StyleState.Active
                background: Themes.TokenInterface.semantics.primary_default
            }
            Controls.Style {
                state: Controls.StyleState.Edit
                background: Themes.TokenInterface.semantics.primary_default
            }
        }
    }

    readonly property Controls.Style fill: Controls.Style {
        background: Themes.TokenInterface.transparent
        border.color: Themes.TokenInterface.transparent
        text.color: Themes.TokenInterface.semantics.text_muted
        icon.color: Themes.TokenInterface.semantics.text_muted

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_subtle
        }
        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_muted
            text.color: Themes.TokenInterface.semantics.text_default
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Edit
            background: Themes.TokenInterface.semantics.foreground_muted
            border.color: Themes.TokenInterface.semantics.stroke_strong
            text.color: Themes.TokenInterface.semantics.text_default
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            text.color: Themes.TokenInterface.semantics.text_subtle
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
        Controls.Style {
            part: Controls.StylePart.Indicator
            background: Themes.TokenInterface.transparent
            height.value: 0
        }
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.s1
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w500
        text.lineHeight: 16
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp050
        spacing.value: Themes.Primitives.spacing.sp100
        width.minimum: 90
        width.maximum: 240
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.s1
        text.size: 14
        text.weight: Themes.Primitives.fontWeight.w600
        text.lineHeight: 16
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp150
        padding.vertical: Themes.Primitives.spacing.sp100
        spacing.value: Themes.Primitives.spacing.sp100
        width.minimum: 104
        width.maximum: 240
    }
}
