pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of TabBar: background, divider and the gap between tabs.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary]
        border.width: Themes.Primitives.stroke.thin
        spacing.value: Themes.Primitives.spacing.sp050
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.transparent
        border.color: Themes.TokenInterface.semantics.stroke_subtle
    }
}
