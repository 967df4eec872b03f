pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of Dialog: colours in primary, two sizes of glyph, title and padding.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.background_muted
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.text_default
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r8
        border.width: Themes.Primitives.stroke.thin
        text.size: 14
        text.lineHeight: 16
        text.weight: Themes.Primitives.fontWeight.w600
        icon.size: Themes.Primitives.size.s32
        padding.horizontal: Themes.Primitives.spacing.sp150
        padding.vertical: Themes.Primitives.spacing.sp150
        spacing.value: Themes.Primitives.spacing.sp150
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r8
        border.width: Themes.Primitives.stroke.thin
        text.size: 16
        text.lineHeight: 20
        text.weight: Themes.Primitives.fontWeight.w600
        icon.size: Themes.Primitives.size.s40
        padding.horizontal: Themes.Primitives.spacing.sp200
        padding.vertical: Themes.Primitives.spacing.sp200
        spacing.value: Themes.Primitives.spacing.sp200
    }
}
