pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of MenuSeparator; flush drops the paddings around the line.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.baseSize]
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.stroke_subtle
    }

    readonly property Controls.Style flush: Controls.Style {
        padding.value: 0
    }

    readonly property Controls.Style baseSize: Controls.Style {
        border.width: Themes.Primitives.stroke.thin
        padding.vertical: Themes.Primitives.spacing.sp050
        padding.horizontal: 0
    }
}
