pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The glyph styles of Icon.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]
    }
    readonly property Controls.Style primary: Controls.Style {
        icon.color: Themes.TokenInterface.semantics.text_muted

        Controls.Style {
            state: Controls.StyleState.Disable
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
    }
    readonly property Controls.Style error: Controls.Style {
        icon.color: Themes.TokenInterface.semantics.notification_danger_default
    }
    readonly property Controls.Style small: Controls.Style {
        icon.size: 16
        icon.lineHeight: 16
        icon.weight: Themes.Primitives.fontWeight.w400
    }
    readonly property Controls.Style large: Controls.Style {
        icon.size: 16
        icon.lineHeight: 20
        icon.weight: Themes.Primitives.fontWeight.w400
    }
}
