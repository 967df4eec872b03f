pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of RadioButton. Metrics live in base; highlight colours the dot.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.subtle]
        text.size: 12
        text.lineHeight: 16
        text.weight: Themes.Primitives.fontWeight.w500
        padding.horizontal: 0
        padding.vertical: 0
        spacing.value: Themes.Primitives.spacing.sp100
    }

    readonly property Controls.Style subtle: Controls.Style {
        background: Themes.TokenInterface.semantics.foreground_subtle
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        text.color: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_muted
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            border.color: Themes.TokenInterface.semantics.foreground_subtle
            text.color: Themes.TokenInterface.semantics.text_subtle
        }
        Controls.Style {
            part: Controls.StylePart.Indicator
            background: Themes.TokenInterface.semantics.text_default

            Controls.Style {
                state: Controls.StyleState.Hover
                background: Themes.TokenInterface.semantics.text_muted
            }
            Controls.Style {
                state: Controls.StyleState.Disable
                background: Themes.TokenInterface.semantics.text_subtle
            }
        }
    }

    readonly property Controls.Style highlight: Controls.Style {
        background: Themes.TokenInterface.semantics.foreground_subtle
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        text.color: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_muted
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            border.color: Themes.TokenInterface.semantics.foreground_subtle
            text.color: Themes.TokenInterface.semantics.text_subtle
        }
        Controls.Style {
            part: Controls.StylePart.Indicator
            background: Themes.TokenInterface.semantics.primary_default

            Controls.Style {
                state: Controls.StyleState.Hover
                background: Themes.TokenInterface.semantics.primary_muted
            }
            Controls.Style {
                state: Controls.StyleState.Disable
                background: Themes.TokenInterface.semantics.text_subtle
            }
        }
    }
}
