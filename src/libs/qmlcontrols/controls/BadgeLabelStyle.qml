pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of BadgeLabel: five colours, three sizes and an outlined form.
// A badge has no interaction states, so no variant has state rules.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.info, root.large]
        border.width: 0
    }

    readonly property Controls.Style neutral: Controls.Style {
        background: Themes.TokenInterface.semantics.foreground_muted
        border.color: Themes.TokenInterface.semantics.foreground_muted
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.text_default
    }
    readonly property Controls.Style info: Controls.Style {
        background: Themes.TokenInterface.semantics.notification_info_muted
        border.color: Themes.TokenInterface.semantics.notification_info_muted
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.text_default
    }
    readonly property Controls.Style alert: Controls.Style {
        background: Themes.TokenInterface.semantics.notification_alert_muted
        border.color: Themes.TokenInterface.semantics.notification_alert_muted
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.text_default
    }
    readonly property Controls.Style success: Controls.Style {
        background: Themes.TokenInterface.semantics.notification_success_muted
        border.color: Themes.TokenInterface.semantics.notification_success_muted
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.text_default
    }
    readonly property Controls.Style danger: Controls.Style {
        background: Themes.TokenInterface.semantics.notification_danger_muted
        border.color: Themes.TokenInterface.semantics.notification_danger_muted
        text.color: Themes.TokenInterface.semantics.text_default
        icon.color: Themes.TokenInterface.semantics.text_default
    }

    readonly property Controls.Style small: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        text.size: 10
        text.weight: Themes.Primitives.fontWeight.w600
        text.lineHeight: 12
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp050
        padding.vertical: 0
        spacing.value: Themes.Primitives.spacing.sp050
    }
    readonly property Controls.Style medium: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w500
        text.lineHeight: 16
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp075
        padding.vertical: Themes.Primitives.spacing.sp050
        spacing.value: Themes.Primitives.spacing.sp050
    }
    readonly property Controls.Style large: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        text.size: 12
        text.weight: Themes.Primitives.fontWeight.w500
        text.lineHeight: 16
        icon.size: Themes.Primitives.size.s16
        padding.horizontal: Themes.Primitives.spacing.sp100
        padding.vertical: Themes.Primitives.spacing.sp100
        spacing.value: Themes.Primitives.spacing.sp050
    }

    // The border keeps the colour of the colour variant before it.
    readonly property Controls.Style outline: Controls.Style {
        background: Themes.TokenInterface.transparent
        border.width: Themes.Primitives.stroke.thin
    }
}
