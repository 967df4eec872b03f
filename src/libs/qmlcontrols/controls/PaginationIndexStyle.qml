pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of PaginationIndex: colours and three sizes.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.primary, root.medium]
    }

    readonly property Controls.Style primary: Controls.Style {
        accent: Themes.TokenInterface.semantics.primary_default
        text.color: Themes.TokenInterface.semantics.text_subtle
    }

    readonly property Controls.Style small: Controls.Style {
        text.size: 10
        text.weight: Themes.Primitives.fontWeight.w600
        text.lineHeight: 12
        padding.horizontal: 0
        padding.vertical: 0
        spacing.value: 0
    }

    readonly property Controls.Style medium: Controls.Style {
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w500
        text.lineHeight: 16
        padding.horizontal: 0
        padding.vertical: 0
        spacing.value: 0
    }

    readonly property Controls.Style large: Controls.Style {
        text.size: 14
        text.weight: Themes.Primitives.fontWeight.w600
        text.lineHeight: 16
        padding.horizontal: 0
        padding.vertical: 0
        spacing.value: Themes.Primitives.spacing.sp025
    }
}
