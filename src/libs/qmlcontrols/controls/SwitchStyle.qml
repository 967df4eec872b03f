pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of Switch; the switch lays checked over everything while checked.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.background_subtle
        icon.color: Themes.TokenInterface.semantics.text_default
        text.color: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_subtle
        }
        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.semantics.foreground_default
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            background: Themes.TokenInterface.semantics.background_muted
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
        Controls.Style {
            part: Controls.StylePart.Indicator
            background: Themes.TokenInterface.semantics.foreground_muted

            Controls.Style {
                state: Controls.StyleState.Disable
                background: Themes.TokenInterface.semantics.background_subtle
            }
        }
    }

    readonly property Controls.Style checked: Controls.Style {
        icon.color: Themes.TokenInterface.semantics.text_accent

        Controls.Style {
            state: Controls.StyleState.Disable
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
        Controls.Style {
            part: Controls.StylePart.Indicator
            background: Themes.TokenInterface.semantics.foreground_elevated_muted

            Controls.Style {
                state: Controls.StyleState.Disable
                background: Themes.TokenInterface.semantics.background_subtle
            }
        }
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        text.size: 12
        text.lineHeight: 16
        text.weight: Themes.Primitives.fontWeight.w500
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: 0
        padding.vertical: 0
        spacing.value: Themes.Primitives.spacing.sp100

        Controls.Style {
            part: Controls.StylePart.Indicator
            width.value: Themes.Primitives.size.s16
            height.value: Themes.Primitives.size.s16
        }
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        text.size: 12
        text.lineHeight: 16
        text.weight: Themes.Primitives.fontWeight.w500
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: 0
        padding.vertical: 0
        spacing.value: Themes.Primitives.spacing.sp100

        Controls.Style {
            part: Controls.StylePart.Indicator
            width.value: Themes.Primitives.size.s24
            height.value: Themes.Primitives.size.s24
        }
    }
}
