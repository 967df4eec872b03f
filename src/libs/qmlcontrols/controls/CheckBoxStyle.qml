pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of CheckBox: a neutral (subtle) or accent (highlight) box, in two sizes.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.subtle, root.large]
    }

    readonly property Controls.Style subtle: Controls.Style {
        background: Themes.TokenInterface.semantics.foreground_subtle
        accent: Themes.TokenInterface.semantics.foreground_subtle
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        icon.color: Themes.TokenInterface.semantics.text_default
        text.color: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_muted
            accent: Themes.TokenInterface.semantics.foreground_muted
        }
        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_default
            accent: Themes.TokenInterface.semantics.foreground_default
            icon.color: Themes.TokenInterface.semantics.text_on_accent
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            border.color: Themes.TokenInterface.semantics.foreground_subtle
            icon.color: Themes.TokenInterface.semantics.text_subtle
            text.color: Themes.TokenInterface.semantics.text_subtle
        }
    }

    readonly property Controls.Style highlight: Controls.Style {
        background: Themes.TokenInterface.semantics.foreground_subtle
        accent: Themes.TokenInterface.semantics.primary_default
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        icon.color: Themes.TokenInterface.semantics.text_on_accent
        text.color: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_muted
            accent: Themes.TokenInterface.semantics.primary_muted
        }
        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_default
            accent: Themes.TokenInterface.semantics.primary_subtle
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            accent: Themes.TokenInterface.semantics.foreground_subtle
            border.color: Themes.TokenInterface.semantics.foreground_subtle
            icon.color: Themes.TokenInterface.semantics.text_subtle
            text.color: Themes.TokenInterface.semantics.text_subtle
        }
    }

    readonly property Controls.Style small: Controls.Style {
        icon.size: Themes.Primitives.size.s16
        text.size: 12
        text.lineHeight: 16
        text.weight: Themes.Primitives.fontWeight.w500
        border.width: Themes.Primitives.stroke.thin
        radius.value: Themes.Primitives.radius.r4
        padding.horizontal: 0
        padding.vertical: 0
        spacing.value: Themes.Primitives.spacing.sp100
    }

    readonly property Controls.Style large: Controls.Style {
        icon.size: Themes.Primitives.size.s24
        text.size: 12
        text.lineHeight: 16
        text.weight: Themes.Primitives.fontWeight.w500
        border.width: Themes.Primitives.stroke.thin
        radius.value: Themes.Primitives.radius.r4
        padding.horizontal: 0
        padding.vertical: 0
        spacing.value: Themes.Primitives.spacing.sp100
    }
}
