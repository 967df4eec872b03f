pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of TreeViewDelegate. The expand arrow has colours of its own
// and stays muted on a row that is only hovered.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary]
        text.size: 12
        text.lineHeight: 16
        text.weight: Themes.Primitives.fontWeight.w600
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp075
        padding.vertical: Themes.Primitives.spacing.sp050
        spacing.value: Themes.Primitives.spacing.sp050
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.transparent
        text.color: Themes.TokenInterface.semantics.text_muted
        icon.color: Themes.TokenInterface.semantics.text_muted

        Controls.Style {
            part: Controls.StylePart.Indicator
            icon.color: Themes.TokenInterface.semantics.text_muted

            Controls.Style {
                state: Controls.StyleState.Active
                icon.color: Themes.TokenInterface.semantics.text_default
            }
            Controls.Style {
                state: Controls.StyleState.ActiveHover
                icon.color: Themes.TokenInterface.semantics.text_default
            }
            Controls.Style {
                state: Controls.StyleState.Disable
                icon.color: Themes.TokenInterface.semantics.text_subtle
            }
        }
        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_subtle
            text.color: Themes.TokenInterface.semantics.text_default
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_muted
            text.color: Themes.TokenInterface.semantics.text_default
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.ActiveHover
            background: Themes.TokenInterface.semantics.foreground_subtle
            text.color: Themes.TokenInterface.semantics.text_default
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            text.color: Themes.TokenInterface.semantics.text_subtle
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
    }
}
