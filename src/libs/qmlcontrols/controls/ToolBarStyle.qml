pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of ToolBar: colours in primary, sizes in baseSize.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.baseSize]
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.background_muted
        border.color: Themes.TokenInterface.semantics.stroke_subtle
    }

    readonly property Controls.Style baseSize: Controls.Style {
        border.width: Themes.Primitives.stroke.thin
        radius.value: Themes.Primitives.radius.r12
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp100
        spacing.value: Themes.Primitives.spacing.sp100
    }
}
