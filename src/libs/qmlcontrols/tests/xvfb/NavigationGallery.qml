import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Tabs, a tool bar, the three page indicators and notification badges. The gallery test hovers
// the tab named "tabHovered".
Rectangle {
    id: root

    readonly property bool fontsReady: Fonts.FontInterface.interFont.status === FontLoader.Ready
                                       && Fonts.FontInterface.iconFont.status === FontLoader.Ready

    width: 720
    height: 260
    color: Themes.TokenInterface.semantics.background_default

    Column {
        x: 12
        y: 12
        spacing: 12

        Controls.TabBar {
            objectName: "tabBar"
            width: 600
            hasDivider: true

            Controls.TabButton {
                objectName: "tabChecked"; text: "Design"
                styles: [Controls.TabButtonStyle.underline, Controls.TabButtonStyle.small]
            }
            Controls.TabButton {
                objectName: "tabHovered"; text: "Assets"; dismissible: true
                styles: [Controls.TabButtonStyle.underline, Controls.TabButtonStyle.small]
            }
            Controls.TabButton {
                objectName: "tabDisabled"; text: "Disabled"; enabled: false
                styles: [Controls.TabButtonStyle.underline, Controls.TabButtonStyle.small]
            }
        }

        Row {
            spacing: 8

            Controls.TabButton {
                objectName: "tabFill"; text: "Project"; checked: true
                iconGlyph: Fonts.FontInterface.icons.close_large_16
                styles: [Controls.TabButtonStyle.fill, Controls.TabButtonStyle.small]
            }
            Controls.TabButton { objectName: "tabLarge"; text: "Data Inputs" }
        }

        Controls.ToolBar {
            objectName: "toolBar"
            content: [
                Controls.IconButton { iconGlyph: Fonts.FontInterface.icons.arrow_left_16 },
                Controls.IconButton { iconGlyph: Fonts.FontInterface.icons.arrow_right_16 }
            ]
        }

        Row {
            spacing: 16

            Controls.PaginationNumber { objectName: "pageNumbers"; count: 10; currentIndex: 4 }
            Controls.PaginationIndex { anchors.verticalCenter: parent.verticalCenter; count: 10; currentIndex: 2 }
            Controls.PaginationDot {
                objectName: "pageDots"; anchors.verticalCenter: parent.verticalCenter; count: 5; currentIndex: 1
            }
            Controls.BadgeNotification { objectName: "badgeNumber"; anchors.verticalCenter: parent.verticalCenter; value: 12345 }
            Controls.BadgeNotification {
                anchors.verticalCenter: parent.verticalCenter; value: -123456
                styles: [Controls.BadgeNotificationStyle.danger, Controls.BadgeNotificationStyle.outline]
            }
            Controls.BadgeNotification {
                anchors.verticalCenter: parent.verticalCenter
                styles: [Controls.BadgeNotificationStyle.success, Controls.BadgeNotificationStyle.dot]
            }
        }
    }
}
