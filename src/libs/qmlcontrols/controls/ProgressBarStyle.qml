pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of ProgressBar: fill and track colours, outcome colours for the
// fill alone, and two sizes. The radius is half the height, rounded down.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]
    }

    readonly property Controls.Style primary: Controls.Style {
        Controls.Style {
            part: Controls.StylePart.Progress
            background: Themes.TokenInterface.semantics.text_muted
        }
        Controls.Style {
            part: Controls.StylePart.Track
            background: Themes.TokenInterface.semantics.foreground_default
        }
    }

    readonly property Controls.Style success: Controls.Style {
        Controls.Style {
            part: Controls.StylePart.Progress
            background: Themes.TokenInterface.semantics.notification_success_default
        }
    }

    readonly property Controls.Style error: Controls.Style {
        Controls.Style {
            part: Controls.StylePart.Progress
            background: Themes.TokenInterface.semantics.notification_danger_default
        }
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Math.trunc(Themes.Primitives.spacing.sp050 * 0.5)
        height.value: Themes.Primitives.spacing.sp050
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Math.trunc(Themes.Primitives.spacing.sp075 * 0.5)
        height.value: Themes.Primitives.spacing.sp075
    }
}
