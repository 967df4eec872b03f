pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The text styles of Label: a base, three colours and the type scale.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.medium]
    }

    readonly property Controls.Style primary: Controls.Style {
        text.color: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            state: Controls.StyleState.Disable
            text.color: Themes.TokenInterface.semantics.text_subtle
        }
    }
    readonly property Controls.Style muted: Controls.Style {
        text.color: Themes.TokenInterface.semantics.text_muted

        Controls.Style {
            state: Controls.StyleState.Disable
            text.color: Themes.TokenInterface.semantics.text_subtle
        }
    }
    readonly property Controls.Style subtle: Controls.Style {
        text.color: Themes.TokenInterface.semantics.text_subtle
    }

    readonly property Controls.Style medium: Controls.Style {
        text.size: 12
        text.lineHeight: 16
        text.weight: Themes.Primitives.fontWeight.w500
    }
    readonly property Controls.Style small: Controls.Style {
        text.size: 10
        text.lineHeight: 12
        text.weight: Themes.Primitives.fontWeight.w600
    }
    readonly property Controls.Style body01: Controls.Style {
        text.size: 14
        text.lineHeight: 24
        text.weight: Themes.Primitives.fontWeight.w400
    }
    readonly property Controls.Style body02: Controls.Style {
        text.size: 12
        text.lineHeight: 16
        text.weight: Themes.Primitives.fontWeight.w400
    }
    readonly property Controls.Style caption: Controls.Style {
        text.size: 10
        text.lineHeight: 12
        text.weight: Themes.Primitives.fontWeight.w400
    }
    readonly property Controls.Style h1: Controls.Style {
        text.size: 36
        text.lineHeight: 54
        text.weight: Themes.Primitives.fontWeight.w600
    }
    readonly property Controls.Style h2: Controls.Style {
        text.size: 28
        text.lineHeight: 44
        text.weight: Themes.Primitives.fontWeight.w600
    }
    readonly property Controls.Style h3: Controls.Style {
        text.size: 18
        text.lineHeight: 22
        text.weight: Themes.Primitives.fontWeight.w600
    }
    readonly property Controls.Style h4: Controls.Style {
        text.size: 16
        text.lineHeight: 20
        text.weight: Themes.Primitives.fontWeight.w600
    }
    readonly property Controls.Style h5: Controls.Style {
        text.size: 14
        text.lineHeight: 16
        text.weight: Themes.Primitives.fontWeight.w600
    }
}
