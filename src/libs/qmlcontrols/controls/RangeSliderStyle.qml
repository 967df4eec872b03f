pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of RangeSlider, the same as those of Slider: colours per state in primary, sizes in small and large.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.small]
    }

    readonly property Controls.Style primary: Controls.Style {
        fill: Themes.TokenInterface.semantics.primary_default

        Controls.Style {
            state: Controls.StyleState.Hover
            fill: Themes.TokenInterface.semantics.primary_muted
        }
        Controls.Style {
            state: Controls.StyleState.Active
            fill: Themes.TokenInterface.semantics.primary_subtle
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            fill: Themes.TokenInterface.semantics.text_subtle
        }
        Controls.Style {
            part: Controls.StylePart.Track
            background: Themes.TokenInterface.semantics.foreground_default
            border.width: 1
            border.color: Themes.TokenInterface.semantics.foreground_default

            Controls.Style {
                state: Controls.StyleState.Disable
                background: Themes.TokenInterface.semantics.foreground_subtle
                border.color: Themes.TokenInterface.semantics.foreground_subtle
            }
        }
        Controls.Style {
            part: Controls.StylePart.Handle
            background: Themes.TokenInterface.semantics.primary_default
            border.width: 1
            border.color: Themes.TokenInterface.semantics.primary_default

            Controls.Style {
                state: Controls.StyleState.Hover
                background: Themes.TokenInterface.semantics.primary_muted
                border.color: Themes.TokenInterface.semantics.primary_muted
            }
            Controls.Style {
                state: Controls.StyleState.Active
                background: Themes.TokenInterface.semantics.primary_subtle
                border.color: Themes.TokenInterface.semantics.primary_subtle
            }
            Controls.Style {
                state: Controls.StyleState.Disable
                background: Themes.TokenInterface.semantics.text_subtle
                border.color: Themes.TokenInterface.semantics.text_subtle
            }
        }
    }

    readonly property Controls.Style small: Controls.Style {
        padding.value: Themes.Primitives.spacing.sp050

        Controls.Style {
            part: Controls.StylePart.Handle
            width.value: Themes.Primitives.spacing.sp150
            height.value: Themes.Primitives.spacing.sp150
            radius.value: Themes.Primitives.spacing.sp075
        }
        Controls.Style {
            part: Controls.StylePart.Track
            thickness: Themes.Primitives.spacing.sp050
            radius.value: Themes.Primitives.radius.r2
        }
    }

    readonly property Controls.Style large: Controls.Style {
        padding.value: Themes.Primitives.spacing.sp100

        Controls.Style {
            part: Controls.StylePart.Handle
            width.value: Themes.Primitives.spacing.sp200
            height.value: Themes.Primitives.spacing.sp200
            radius.value: Themes.Primitives.radius.r12
        }
        Controls.Style {
            part: Controls.StylePart.Track
            thickness: Themes.Primitives.spacing.sp075
            radius.value: 3
        }
    }
}
