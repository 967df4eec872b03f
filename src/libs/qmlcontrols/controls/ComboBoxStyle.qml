pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of ComboBox: primary or ghost colours, and two sizes that also
// give the popup gap and the size of the list rows.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.background_subtle
        selection: Themes.TokenInterface.semantics.primary_subtle
        selectedText: Themes.TokenInterface.semantics.text_default
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        icon.color: Themes.TokenInterface.semantics.text_muted
        text.color: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            state: Controls.StyleState.Hover
            border.color: Themes.TokenInterface.semantics.stroke_muted
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Active
            border.color: Themes.TokenInterface.semantics.stroke_strong
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            icon.color: Themes.TokenInterface.semantics.text_subtle
            text.color: Themes.TokenInterface.semantics.text_subtle
        }
    }

    readonly property Controls.Style ghost: Controls.Style {
        background: Themes.TokenInterface.transparent
        selection: Themes.TokenInterface.semantics.primary_subtle
        selectedText: Themes.TokenInterface.semantics.text_default
        border.color: Themes.TokenInterface.transparent
        icon.color: Themes.TokenInterface.semantics.text_muted
        text.color: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.semantics.foreground_subtle
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Active
            icon.color: Themes.TokenInterface.semantics.text_default
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            icon.color: Themes.TokenInterface.semantics.text_subtle
            text.color: Themes.TokenInterface.semantics.text_subtle
        }
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w500
        text.lineHeight: 16
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp050
        spacing.value: 0

        Controls.Style {
            part: Controls.StylePart.Popup
            gap: Themes.Primitives.spacing.sp050
        }
        Controls.Style {
            part: Controls.StylePart.Delegate
            includes: [ItemDelegateStyle.small]
        }
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w500
        text.lineHeight: 16
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp100
        spacing.value: 0

        Controls.Style {
            part: Controls.StylePart.Popup
            gap: Themes.Primitives.spacing.sp050
        }
        Controls.Style {
            part: Controls.StylePart.Delegate
            includes: [ItemDelegateStyle.large]
        }
    }
}
