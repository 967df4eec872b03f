pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of MenuItem. The trailing text (a shortcut) stays muted in every state.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]

        Controls.Style {
            part: Controls.StylePart.Trailing
            text.size: 10
            text.lineHeight: 12
            text.weight: Themes.Primitives.fontWeight.w400
            text.color: Themes.TokenInterface.semantics.text_muted
        }
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.background_default
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.text_muted

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_subtle
        }
        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_default
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            text.color: Themes.TokenInterface.semantics.text_subtle
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.lineHeight: 16
        text.weight: Themes.Primitives.fontWeight.w500
        text.size: 12
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp050
        padding.vertical: Themes.Primitives.spacing.sp050
        spacing.value: Themes.Primitives.spacing.sp100
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.lineHeight: 16
        text.weight: Themes.Primitives.fontWeight.w500
        text.size: 12
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp100
        spacing.value: Themes.Primitives.spacing.sp100
    }
}
