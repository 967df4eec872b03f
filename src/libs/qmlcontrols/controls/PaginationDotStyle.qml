pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of PaginationDot: dot colours per state and three dot sizes.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.medium]
    }

    readonly property Controls.Style primary: Controls.Style {
        Controls.Style {
            part: Controls.StylePart.Delegate
            background: Themes.TokenInterface.semantics.foreground_muted
            border.width: 0
            border.color: Themes.TokenInterface.semantics.foreground_muted

            Controls.Style {
                state: Controls.StyleState.Hover
                background: Themes.TokenInterface.semantics.foreground_default
                border.width: Themes.Primitives.stroke.thin
                border.color: Themes.TokenInterface.semantics.primary_default
            }
            Controls.Style {
                state: Controls.StyleState.Active
                background: Themes.TokenInterface.semantics.primary_default
                border.color: Themes.TokenInterface.semantics.primary_default
            }
            Controls.Style {
                state: Controls.StyleState.ActiveHover
                background: Themes.TokenInterface.semantics.primary_muted
                border.color: Themes.TokenInterface.semantics.primary_muted
            }
            Controls.Style {
                state: Controls.StyleState.Disable
                background: Themes.TokenInterface.semantics.foreground_subtle
                border.color: Themes.TokenInterface.semantics.foreground_subtle
            }
        }
    }

    readonly property Controls.Style small: Controls.Style {
        spacing.value: Themes.Primitives.spacing.sp075

        Controls.Style {
            part: Controls.StylePart.Delegate
            width.value: 6
            height.value: 6
        }
    }

    readonly property Controls.Style medium: Controls.Style {
        spacing.value: Themes.Primitives.spacing.sp075

        Controls.Style {
            part: Controls.StylePart.Delegate
            width.value: 8
            height.value: 8
        }
    }

    readonly property Controls.Style large: Controls.Style {
        spacing.value: Themes.Primitives.spacing.sp100

        Controls.Style {
            part: Controls.StylePart.Delegate
            width.value: 12
            height.value: 12
        }
    }
}
