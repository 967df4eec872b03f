pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of SearchField: a transparent field whose border shows the state.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.large]

        Controls.Style {
            part: Controls.StylePart.Trailing
            includes: [IconButtonStyle.small]
        }
    }

    readonly property Controls.Style primary: Controls.Style {
        background: Themes.TokenInterface.transparent
        border.color: Themes.TokenInterface.semantics.stroke_subtle
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.text_muted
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
            icon.color: Themes.TokenInterface.semantics.text_subtle
        }
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.size: 10
        text.weight: Themes.Primitives.fontWeight.w400
        text.lineHeight: 12
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp075
        spacing.value: Themes.Primitives.spacing.sp100

        Controls.Style {
            part: Controls.StylePart.Cursor
            height.value: 12
        }
        Controls.Style {
            part: Controls.StylePart.Delegate
            includes: [ItemDelegateStyle.small]
        }
    }

    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        border.width: Themes.Primitives.stroke.thin
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w400
        text.lineHeight: 20
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp075
        spacing.value: Themes.Primitives.spacing.sp100

        Controls.Style {
            part: Controls.StylePart.Cursor
            height.value: 14
        }
        Controls.Style {
            part: Controls.StylePart.Delegate
            includes: [ItemDelegateStyle.large]
        }
    }
}
