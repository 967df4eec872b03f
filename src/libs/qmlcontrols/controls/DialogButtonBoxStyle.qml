pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of DialogButtonBox; only spacing and paddings are drawn.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary]
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        padding.horizontal: Themes.Primitives.spacing.sp200
        padding.vertical: Themes.Primitives.spacing.sp200
        spacing.value: Themes.Primitives.spacing.sp200
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.background_muted
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        text.color: Themes.TokenInterface.semantics.text_default
    }
}
