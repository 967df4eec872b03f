pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of MenuButton: a flat button, filled while hovered or active.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]

        Controls.Style {
            part: Controls.StylePart.Trailing
            includes: [IconButtonStyle.small]
        }
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.transparent
        border.width: 0
        border.color: Themes.TokenInterface.transparent
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.text_muted

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_subtle
            border.color: Themes.TokenInterface.semantics.foreground_subtle
        }
        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_muted
            border.color: Themes.TokenInterface.semantics.foreground_muted
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            text.color: Themes.TokenInterface.semantics.text_muted
        }
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w500
        text.lineHeight: 16
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp050
        spacing.value: Themes.Primitives.spacing.sp050
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w500
        text.lineHeight: 16
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp200
        padding.vertical: Themes.Primitives.spacing.sp100
        spacing.value: Themes.Primitives.spacing.sp100
    }
}
