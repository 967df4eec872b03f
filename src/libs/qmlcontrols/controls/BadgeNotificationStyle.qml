pragma Singleton

import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The looks of BadgeNotification: five tones, a number or a dot shape and
// an outline.
QtObject {
    id: root

    readonly property Controls.Style base: Controls.Style {
        includes: [root.info, root.numeric]
        border.width: 0
    }

    readonly property Controls.Style neutral: Controls.Style {
        background: Themes.TokenInterface.semantics.foreground_muted
        border.color: Themes.TokenInterface.semantics.foreground_muted
        text.color: Themes.TokenInterface.semantics.text_default
    }

    readonly property Controls.Style info: Controls.Style {
        background: Themes.TokenInterface.semantics.notification_info_muted
        border.color: Themes.TokenInterface.semantics.notification_info_muted
        text.color: Themes.TokenInterface.semantics.text_default
    }

    readonly property Controls.Style alert: Controls.Style {
        background: Themes.TokenInterface.semantics.notification_alert_muted
        border.color: Themes.TokenInterface.semantics.notification_alert_muted
        text.color: Themes.TokenInterface.semantics.text_default
    }

    readonly property Controls.Style success: Controls.Style {
        background: Themes.TokenInterface.semantics.notification_success_muted
        border.color: Themes.TokenInterface.semantics.notification_success_muted
        text.color: Themes.TokenInterface.semantics.text_default
    }

    readonly property Controls.Style danger: Controls.Style {
        background: Themes.TokenInterface.semantics.notification_danger_muted
        border.color: Themes.TokenInterface.semantics.notification_danger_muted
        text.color: Themes.TokenInterface.semantics.text_default
    }

    readonly property Controls.Style dot: Controls.Style {
        radius.value: Themes.Primitives.radius.r4
        text.size: 10
        text.weight: Themes.Primitives.fontWeight.w600
        text.lineHeight: 0
        padding.horizontal: Themes.Primitives.spacing.sp050
        padding.vertical: Themes.Primitives.spacing.sp050
    }

    readonly property Controls.Style numeric: Controls.Style {
        radius.value: Themes.Primitives.radius.r8
        text.size: 10
        text.weight: Themes.Primitives.fontWeight.w600
        text.lineHeight: 12
        padding.horizontal: Themes.Primitives.spacing.sp050
        padding.vertical: Themes.Primitives.spacing.sp025
    }

    readonly property Controls.Style outline: Controls.Style {
        background: Themes.TokenInterface.transparent
        border.width: Themes.Primitives.stroke.thin
    }
}
