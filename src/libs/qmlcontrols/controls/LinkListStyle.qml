pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of LinkList: a link-coloured glyph before a plain label.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]
    }
    readonly property Controls.Style primary: Controls.Style {
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.primary_default

        Controls.Style {
            state: Controls.StyleState.Hover
            text.color: Themes.TokenInterface.semantics.primary_muted
            icon.color: Themes.TokenInterface.semantics.primary_muted
        }
        Controls.Style {
            state: Controls.StyleState.Active
            text.color: Themes.TokenInterface.semantics.primary_subtle
            icon.color: Themes.TokenInterface.semantics.primary_subtle
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            text.color: Themes.TokenInterface.semantics.text_subtle
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
    }
    readonly property Controls.Style large: Controls.Style {
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w500
        text.lineHeight: 16
        icon.size: Themes.Primitives.size.s24
        spacing.value: Themes.Primitives.spacing.sp100
    }
}
