import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// Notifications as a card and as a banner under the cards.
// Cards at rest, with the thumbnail hovered, during a download and once
// downloaded. The gallery test moves the real pointer onto "cardHovered"'s
// thumbnail.
Rectangle {
    id: root

    readonly property bool fontsReady: Fonts.FontInterface.interFont.status === FontLoader.Ready
                                       && Fonts.FontInterface.iconFont.status === FontLoader.Ready

    width: 1100
    height: 520
    color: Themes.TokenInterface.semantics.background_default

    Row {
        x: 12
        y: 12
        spacing: 16

        Controls.Card {
            objectName: "cardRest"
            text: "Recent Project"
            subText: "Edited <a href=\"https://example.invalid\">today</a>"
        }
        Controls.Card {
            objectName: "cardHovered"
            text: "Tutorial"
            description: "Hovering the thumbnail dims the card and shows this description over it."
            styles: [Controls.CardStyle.secondaryTutorial]
        }
        Controls.Card {
            objectName: "cardDownloading"
            text: "Example"
            styles: [Controls.CardStyle.secondaryExample]
            isDownloading: true
            currentProgress: 40
        }
        Controls.Card {
            objectName: "cardDownloaded"
            text: "Downloaded Example"
            hasBadge: false
            styles: [Controls.CardStyle.secondaryExample]
            wasDownloaded: true
        }
    }

    Controls.Notification {
        objectName: "notificationCard"
        x: 12
        y: 300
        visible: true
        title: "Export finished"
        text: "The page was written to the chosen folder. Open it to see the files."
        styles: [Controls.NotificationStyle.successTinted]
        showColorStrip: true
        expandable: true
        actions: [
            Controls.Button { text: "Open Folder" }
        ]
    }

    Controls.Notification {
        objectName: "notificationBanner"
        x: 400
        y: 300
        visible: true
        layoutVariant: Controls.NotificationStyle.LayoutVariant.Banner
        title: "Offline"
        text: "Changes are kept on this computer."
        styles: [Controls.NotificationStyle.alert]
        showColorStrip: true
    }
}
