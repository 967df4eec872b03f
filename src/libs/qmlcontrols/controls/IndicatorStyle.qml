pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of Indicator per state.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.small]
    }
    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.transparent
        icon.color: Themes.TokenInterface.semantics.stroke_muted

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.background_subtle
            icon.color: Themes.TokenInterface.semantics.stroke_strong
        }
        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_muted
            icon.color: Themes.TokenInterface.semantics.stroke_strong
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            icon.color: Themes.TokenInterface.semantics.stroke_subtle
        }
    }
    readonly property Controls.Style small: Controls.Style {
        icon.size: Themes.Primitives.size.s16
    }
}
