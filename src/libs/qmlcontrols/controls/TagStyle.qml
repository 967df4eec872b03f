pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of Tag: an outlined chip that fills while hovered and pressed.
// There is no rule for Disable: a disabled tag looks like one at rest.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.transparent
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        border.width: Themes.Primitives.stroke.thin
        text.color: Themes.TokenInterface.semantics.text_muted
        icon.color: Themes.TokenInterface.semantics.text_muted

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_subtle
            border.color: Themes.TokenInterface.semantics.foreground_subtle
            text.color: Themes.TokenInterface.semantics.text_default
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_muted
            border.color: Themes.TokenInterface.semantics.foreground_muted
            text.color: Themes.TokenInterface.semantics.text_default
            icon.color: Themes.TokenInterface.semantics.text_default
        }
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        text.size: 10
        text.weight: Themes.Primitives.fontWeight.w600
        text.lineHeight: 12
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp050
        spacing.value: Themes.Primitives.spacing.sp050
    }
    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w600
        text.lineHeight: 16
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp050
        spacing.value: Themes.Primitives.spacing.sp050
    }
}
