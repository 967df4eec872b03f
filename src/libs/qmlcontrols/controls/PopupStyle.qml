pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of Popup: a bordered, rounded panel on the default background.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.baseSize]
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.background_default
        border.color: Themes.TokenInterface.semantics.stroke_subtle
    }

    readonly property Controls.Style baseSize: Controls.Style {
        radius.value: Themes.Primitives.radius.r8
        border.width: Themes.Primitives.stroke.thin
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp100
    }
}
