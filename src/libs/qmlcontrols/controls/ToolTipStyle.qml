pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of ToolTip: colours in primary, metrics and the arrow in the sizes.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.background_muted
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        text.color: Themes.TokenInterface.semantics.text_default
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.weight: Themes.Primitives.fontWeight.w400
        text.size: 12
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp100
        spacing.value: Themes.Primitives.spacing.sp075

        Controls.Style {
            part: Controls.StylePart.Arrow
            width.value: 7
            height.value: 7
            radius.value: 2
        }
        Controls.Style {
            part: Controls.StylePart.Title
            text.lineHeight: 14
            text.weight: Themes.Primitives.fontWeight.w600
        }
        Controls.Style {
            part: Controls.StylePart.Body
            text.lineHeight: 20
        }
        Controls.Style {
            part: Controls.StylePart.Popup
            spacing.value: Themes.Primitives.spacing.sp050
        }
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.weight: Themes.Primitives.fontWeight.w400
        text.size: 12
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp100
        spacing.value: Themes.Primitives.spacing.sp100

        Controls.Style {
            part: Controls.StylePart.Arrow
            width.value: 10
            height.value: 10
            radius.value: 2
        }
        Controls.Style {
            part: Controls.StylePart.Title
            text.lineHeight: 14
            text.weight: Themes.Primitives.fontWeight.w600
        }
        Controls.Style {
            part: Controls.StylePart.Body
            text.lineHeight: 20
        }
        Controls.Style {
            part: Controls.StylePart.Popup
            spacing.value: Themes.Primitives.spacing.sp050
        }
    }
}
