pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of SpinBox: the border shows only while hovered or focused.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.background_subtle
        border.color: Themes.TokenInterface.semantics.background_subtle
        text.color: Themes.TokenInterface.semantics.text_default
        selection: Themes.TokenInterface.semantics.primary_subtle
        selectedText: Themes.TokenInterface.semantics.text_default

        Controls.Style {
            state: Controls.StyleState.Hover
            border.color: Themes.TokenInterface.semantics.stroke_muted
        }
        Controls.Style {
            state: Controls.StyleState.Active
            border.color: Themes.TokenInterface.semantics.stroke_strong
        }
        Controls.Style {
            state: Controls.StyleState.Disable
            text.color: Themes.TokenInterface.semantics.text_subtle
        }
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w400
        text.lineHeight: 16
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp050
        spacing.value: Themes.Primitives.spacing.sp100

        Controls.Style {
            part: Controls.StylePart.Leading
            width.value: 16
            height.value: 16
        }
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w400
        text.lineHeight: 20
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp075
        spacing.value: Themes.Primitives.spacing.sp100

        Controls.Style {
            part: Controls.StylePart.Leading
            width.value: 16
            height.value: 16
        }
    }
}
