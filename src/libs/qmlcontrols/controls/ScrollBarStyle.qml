pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of ScrollBar: a placement (docked or floating) and a size.
// Paddings are written for a vertical bar; the bar swaps them when horizontal.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.floating, root.large]
    }

    readonly property Controls.Style docked: Controls.Style {
        background: Themes.TokenInterface.semantics.background_subtle
        padding.value: 1

        Controls.Style {
            part: Controls.StylePart.Indicator
            background: Themes.TokenInterface.semantics.foreground_default
        }
    }

    readonly property Controls.Style floating: Controls.Style {
        background: Themes.TokenInterface.transparent
        padding.horizontal: 0
        padding.vertical: 1

        Controls.Style {
            part: Controls.StylePart.Indicator
            background: Themes.TokenInterface.semantics.foreground_default
        }
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        thickness: Themes.Primitives.spacing.sp050
    }

    readonly property Controls.Style medium: Controls.Style {
        radius.value: Themes.Primitives.spacing.sp075
        thickness: Themes.Primitives.spacing.sp075
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r8
        thickness: Themes.Primitives.spacing.sp100
    }
}
