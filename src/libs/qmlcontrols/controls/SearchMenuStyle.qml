pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of SearchMenu's popups and result rows; the menu itself has none.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primaryLarge]
    }

    readonly property Controls.Style primaryLarge: Controls.Style {
        Controls.Style {
            part: Controls.StylePart.Popup
            background: Themes.TokenInterface.semantics.background_muted
            border.color: Themes.TokenInterface.semantics.stroke_subtle
            radius.value: 4
        }
        Controls.Style {
            part: Controls.StylePart.Delegate
            background: Themes.TokenInterface.transparent
            border.color: Themes.TokenInterface.transparent
            icon.size: Themes.Primitives.size.s16
            icon.color: Themes.TokenInterface.semantics.text_muted
            radius.value: Themes.Primitives.radius.r4
            text.size: 12
            text.weight: Themes.Primitives.fontWeight.w500
            text.color: Themes.TokenInterface.semantics.text_muted
            padding.value: Themes.Primitives.spacing.sp050
            spacing.value: Themes.Primitives.spacing.sp025

            Controls.Style {
                state: Controls.StyleState.Hover
                background: Themes.TokenInterface.semantics.foreground_subtle
                border.color: Themes.TokenInterface.semantics.foreground_subtle
            }
            Controls.Style {
                state: Controls.StyleState.Active
                background: Themes.TokenInterface.semantics.foreground_muted
                border.color: Themes.TokenInterface.semantics.foreground_muted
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
}
