pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of Button: four colour variants with their state rules and
// three sizes, each with the label's own horizontal padding.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.primary_default
        border.color: Themes.TokenInterface.semantics.primary_default
        text.color: Themes.TokenInterface.semantics.text_on_accent
        icon.color: Themes.TokenInterface.semantics.text_on_accent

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
            background: Themes.TokenInterface.semantics.foreground_subtle
            border.color: Themes.TokenInterface.semantics.foreground_subtle
            text.color: Themes.TokenInterface.semantics.text_subtle
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
    }

    readonly property Controls.Style secondary: Controls.Style {
        background: Themes.TokenInterface.semantics.background_muted
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_subtle
        }

        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_muted
        }

        Controls.Style {
            state: Controls.StyleState.Disable
            text.color: Themes.TokenInterface.semantics.text_subtle
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
    }

    readonly property Controls.Style tertiary: Controls.Style {
        background: Themes.TokenInterface.semantics.foreground_subtle
        border.color: Themes.TokenInterface.semantics.foreground_subtle
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_muted
            border.color: Themes.TokenInterface.semantics.foreground_muted
        }

        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_default
            border.color: Themes.TokenInterface.semantics.foreground_default
        }

        Controls.Style {
            state: Controls.StyleState.Disable
            text.color: Themes.TokenInterface.semantics.text_subtle
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
    }

    readonly property Controls.Style ghost: Controls.Style {
        background: Themes.TokenInterface.transparent
        border.color: Themes.TokenInterface.transparent
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_subtle
            border.color: Themes.TokenInterface.semantics.foreground_subtle
        }

        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_muted
            border.color: Themes.TokenInterface.semantics.foreground_muted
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
        text.size: 10
        text.weight: Themes.Primitives.fontWeight.w700
        text.lineHeight: 12
        icon.size: Themes.Primitives.size.s16
        icon.lineHeight: 16
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp050
        spacing.value: Themes.Primitives.spacing.sp050

        Controls.Style {
            part: Controls.StylePart.Label
            padding.horizontal: Themes.Primitives.spacing.sp050
        }
    }

    readonly property Controls.Style medium: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w700
        text.lineHeight: 16
        icon.size: Themes.Primitives.size.s16
        icon.lineHeight: 16
        padding.horizontal: Themes.Primitives.spacing.sp150
        padding.vertical: Themes.Primitives.spacing.sp100
        spacing.value: Themes.Primitives.spacing.sp050

        Controls.Style {
            part: Controls.StylePart.Label
            padding.horizontal: Themes.Primitives.spacing.sp050
        }
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.size: 14
        text.weight: Themes.Primitives.fontWeight.w600
        text.lineHeight: 16
        icon.size: Themes.Primitives.size.s16
        icon.lineHeight: 16
        padding.horizontal: Themes.Primitives.spacing.sp200
        padding.vertical: Themes.Primitives.spacing.sp150
        spacing.value: Themes.Primitives.spacing.sp050

        Controls.Style {
            part: Controls.StylePart.Label
            padding.horizontal: Themes.Primitives.spacing.sp100
        }
    }
}
