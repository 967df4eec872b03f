pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of TextArea: colours per state and two sizes that differ in
// the placeholder's line height only.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.semantics.background_subtle
        border.color: Themes.TokenInterface.semantics.background_subtle
        text.color: Themes.TokenInterface.semantics.text_default
        placeholder: Themes.TokenInterface.semantics.text_subtle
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
        padding.horizontal: Themes.Primitives.spacing.sp200
        padding.vertical: Themes.Primitives.spacing.sp200
        spacing.value: Themes.Primitives.spacing.sp100

        Controls.Style {
            part: Controls.StylePart.Cursor
            height.value: 17
        }
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w400
        text.lineHeight: 20
        padding.horizontal: Themes.Primitives.spacing.sp200
        padding.vertical: Themes.Primitives.spacing.sp200
        spacing.value: Themes.Primitives.spacing.sp100

        Controls.Style {
            part: Controls.StylePart.Cursor
            height.value: 17
        }
    }
}
