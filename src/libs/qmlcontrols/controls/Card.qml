import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// A fixed-size gallery tile. An example card (one whose styles hold
// CardStyle.secondaryExample) also offers download, cancel and update; the
// progress of that flow is simulated by the card's own animation, nothing
// outside feeds it. Only the root's functions, animation and timer write the
// flags; the blocks below only read them.
Item {
    id: control

    property string text: qsTr("Card Title")
    property string thumbnail
    property bool hasBadge: true
    property string badgeText: "Badge"
    property string subText: "This is a description"
    property string description: "Card Descritption is a maximum of 500 charecters"
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: {
        if (!control.enabled)
            return Controls.StyleState.Disable
        if (controlTap.pressed)
            return Controls.StyleState.Active
        if (controlArea.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Idle
    }
    readonly property bool _isExample: {
        for (let i = 0; i < control.styles.length; ++i) {
            if (control.styles[i] === Controls.CardStyle.secondaryExample)
                return true
        }
        return false
    }
    readonly property Controls.Style _titleStatus: update.hovered ? Controls.CardStyle.alert
                                                                  : download.hovered ? Controls.CardStyle.success
                                                                                     : null
    property bool isDownloading: false
    property bool wasDownloaded: false
    property bool isUpdating: false
    property bool wasSuccess: false
    property int currentProgress: 100
    property alias styleCascade: _style

    signal clicked()
    signal downloadClicked()
    signal cancelClicked()
    signal updateClicked()
    signal downloadFinished()

    function startDownload() {
        if (control.isDownloading || control.wasDownloaded)
            return
        control.isDownloading = true
        control.currentProgress = 0
        progressAnimator.start()
    }

    function cancelDownload() {
        if (!control.isDownloading && !control.isUpdating)
            return
        control.isDownloading = false
        control.isUpdating = false
        progressAnimator.stop()
        control.currentProgress = 0
    }

    function startUpdate() {
        if (!control.wasDownloaded || control.isUpdating)
            return
        control.isUpdating = true
        control.currentProgress = 0
        progressAnimator.start()
    }

    implicitWidth: _style.width.value
    height: _style.height.value

    onClicked: console.log("card clicked")
    onDownloadClicked: {
        control.startDownload()
        console.log("download clicked")
    }
    onCancelClicked: {
        control.cancelDownload()
        console.log("cancel clicked")
    }
    onUpdateClicked: {
        control.startUpdate()
        console.log("update clicked")
    }
    onDownloadFinished: console.log("Download completed!")

    TapHandler {
        id: controlTap

        enabled: !control._isExample
                 || (control.wasDownloaded && !control.isDownloading && !control.isUpdating)
        onTapped: control.clicked()
    }

    HoverHandler {
        id: controlArea

        cursorShape: {
            if (!control._isExample)
                return Qt.PointingHandCursor
            if (control.isDownloading || control.isUpdating || !control.wasDownloaded)
                return Qt.ForbiddenCursor
            return undefined
        }
    }

    Controls.StyleCascade {
        id: _style

        base: [Controls.CardStyle.base]
        styles: control.styles
        overrides: [control._titleStatus]
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    // Thumbnail and description.

    Rectangle {
        id: cardBackground

        anchors.fill: parent
        color: _style.background
        radius: _style.radius.value
        border.color: _style.border.color
        border.width: _style.border.width
    }

    Rectangle {
        id: thumbnailFrame

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: _style.padding.left
        anchors.rightMargin: _style.padding.right
        anchors.topMargin: _style.padding.top
        height: 162
        color: _style.background
        radius: _style.radius.value
        border.color: _style.border.color
        border.width: _style.border.width

        Image {
            id: thumbnail

            anchors.fill: thumbnailFrame
            anchors.margins: 1
            z: 1
            source: control.thumbnail
            fillMode: Image.PreserveAspectCrop
            visible: !maskHandler.hovered
        }

        HoverHandler {
            id: maskHandler

            cursorShape: control._isExample
                         && (control.isDownloading || control.isUpdating || !control.wasDownloaded)
                         ? Qt.ForbiddenCursor : Qt.PointingHandCursor
        }
    }

    Rectangle {
        id: opactityMask

        anchors.fill: control
        anchors.margins: 1
        z: 1
        color: _descriptionStyle.dim
        opacity: 0.8
        radius: Themes.Primitives.radius.r4
        visible: maskHandler.hovered
    }

    Text {
        id: description

        anchors.fill: thumbnailFrame
        anchors.margins: 20
        z: 10
        visible: maskHandler.hovered
        text: control.description
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignTop
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        color: _descriptionStyle.text.color
        lineHeightMode: Text.FixedHeight
        lineHeight: _descriptionStyle.text.lineHeight
        font.family: Fonts.FontInterface.interFont.font.family
        font.pixelSize: _descriptionStyle.text.size
        font.variableAxes: ({ "wght": _descriptionStyle.text.weight })

        Controls.StyleCascade {
            id: _descriptionStyle

            parentCascade: _style
            part: Controls.StylePart.Thumbnail
        }
    }

    // The download or update run, simulated.

    NumberAnimation on currentProgress {
        id: progressAnimator

        from: 0
        to: 100
        duration: 3000
        running: false

        // Also delivered by cancelDownload()'s stop, below 100: nothing then.
        onStopped: {
            if (control.currentProgress < 100)
                return
            control.isDownloading = false
            control.isUpdating = false
            control.wasDownloaded = true
            control.downloadFinished()
            control.wasSuccess = true
            successTimer.start()
        }
    }

    Timer {
        id: successTimer

        interval: 1000
        repeat: false
        onTriggered: control.wasSuccess = false
    }

    // Title and actions.

    Text {
        id: cardTitle

        text: update.hovered ? "Overwrite Local File?" : download.hovered ? "Download Example?" : control.text
        textFormat: Text.PlainText
        height: download.height
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: _cardTitleStyle.text.color
        lineHeightMode: Text.FixedHeight
        lineHeight: _cardTitleStyle.text.lineHeight
        z: 2
        anchors.left: parent.left
        anchors.leftMargin: _style.padding.left
        anchors.top: thumbnailFrame.bottom
        anchors.topMargin: _style.spacing.value
        anchors.right: iconButtonRow.left
        anchors.rightMargin: 20
        font.family: Fonts.FontInterface.interFont.font.family
        font.pixelSize: _cardTitleStyle.text.size
        font.variableAxes: ({ "wght": _cardTitleStyle.text.weight })

        Controls.StyleCascade {
            id: _cardTitleStyle

            parentCascade: _style
            part: Controls.StylePart.Title
        }
    }

    Row {
        id: iconButtonRow

        visible: control._isExample
        z: 2
        anchors.right: parent.right
        anchors.rightMargin: _style.padding.right
        anchors.top: thumbnailFrame.bottom
        anchors.topMargin: _style.spacing.value

        Controls.IconButton {
            id: download

            iconGlyph: Fonts.FontInterface.icons.download_16
            parentCascade: _style
            part: Controls.StylePart.Actions
            visible: !control.isDownloading && !control.isUpdating && !control.wasDownloaded
            onClicked: control.downloadClicked()
        }

        Text {
            id: success

            text: Fonts.FontInterface.icons.apply_16
            visible: control.wasSuccess
            width: download.width
            height: download.height
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: _successStyle.icon.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _successStyle.icon.lineHeight
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: _successStyle.icon.size

            Controls.StyleCascade {
                id: _successStyle

                parentCascade: _style
                part: Controls.StylePart.Icon
            }
        }

        Controls.IconButton {
            id: cancel

            iconGlyph: Fonts.FontInterface.icons.remove_16
            parentCascade: _style
            part: Controls.StylePart.Actions
            visible: control.isDownloading || control.isUpdating
            onClicked: control.cancelClicked()
        }

        Controls.IconButton {
            id: update

            iconGlyph: Fonts.FontInterface.icons.update_16
            parentCascade: _style
            part: Controls.StylePart.Actions
            visible: control.wasDownloaded && !control.isDownloading && !control.isUpdating && !control.wasSuccess
            onClicked: control.updateClicked()
        }
    }

    // Progress of a run; lies under the hover mask.

    Item {
        id: progress

        visible: control.isDownloading || control.isUpdating
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: iconButtonRow.bottom
        anchors.leftMargin: _style.padding.left
        anchors.rightMargin: _style.padding.right
        anchors.topMargin: _style.spacing.value

        Controls.ProgressBar {
            id: progressBarTrack

            from: 0
            to: 100
            value: control.currentProgress
            parentCascade: _style
            part: Controls.StylePart.Progress
            anchors.top: progress.top
            anchors.left: progress.left
            anchors.right: progress.right
        }

        Text {
            id: downloadLabel

            text: "Downloading..."
            visible: control.isDownloading || control.isUpdating
            anchors.top: progressBarTrack.bottom
            anchors.topMargin: _style.spacing.value
            anchors.left: progress.left
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            z: 2
            color: _downloadLabelStyle.text.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _downloadLabelStyle.text.lineHeight
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _downloadLabelStyle.text.size
            font.variableAxes: ({ "wght": _downloadLabelStyle.text.weight })

            Controls.StyleCascade {
                id: _downloadLabelStyle

                parentCascade: _style
                part: Controls.StylePart.Progress
            }
        }

        Text {
            id: downloadPercent

            text: control.currentProgress.toString() + "%"
            visible: control.isDownloading || control.isUpdating
            anchors.top: progressBarTrack.bottom
            anchors.topMargin: _style.spacing.value
            anchors.right: progress.right
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            z: 2
            color: _downloadPercentStyle.text.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _downloadPercentStyle.text.lineHeight
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _downloadPercentStyle.text.size
            font.variableAxes: ({ "wght": _downloadPercentStyle.text.weight })

            Controls.StyleCascade {
                id: _downloadPercentStyle

                parentCascade: _style
                part: Controls.StylePart.Progress
            }
        }
    }

    // Sub-text, separator, tag row and badge.

    Text {
        id: cardSubtitle

        text: control.subText
        textFormat: Text.StyledText
        visible: !control.isDownloading && !control.isUpdating
        z: 2
        elide: Text.ElideRight
        linkColor: _cardSubtitleStyle.accent
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: iconButtonRow.bottom
        anchors.leftMargin: _style.padding.left
        anchors.rightMargin: _style.padding.right
        anchors.topMargin: _style.spacing.value
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        color: _cardSubtitleStyle.text.color
        lineHeightMode: Text.FixedHeight
        lineHeight: _cardSubtitleStyle.text.lineHeight
        font.family: Fonts.FontInterface.interFont.font.family
        font.pixelSize: _cardSubtitleStyle.text.size
        font.variableAxes: ({ "wght": _cardSubtitleStyle.text.weight })
        onLinkActivated: link => console.log(link + " link activated")

        HoverHandler {
            id: linkHoverHandler

            cursorShape: control._isExample ? Qt.PointingHandCursor : undefined
        }

        Controls.StyleCascade {
            id: _cardSubtitleStyle

            parentCascade: _style
            part: Controls.StylePart.Body
        }
    }

    Controls.MenuSeparator {
        id: div

        part: Controls.StylePart.Separator
        parentCascade: _style
        visible: !control.isDownloading && !control.isUpdating
        z: 2
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: cardSubtitle.bottom
        anchors.leftMargin: _style.padding.left
        anchors.rightMargin: _style.padding.right
        anchors.topMargin: _style.spacing.value
    }

    Row {
        visible: !control.isDownloading && !control.isUpdating
        z: 2
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: div.bottom
        anchors.leftMargin: _style.padding.left
        anchors.rightMargin: _style.padding.right
        anchors.topMargin: _style.spacing.value

        Text {
            id: tagLabel

            text: "Tags:"
            height: tag.height
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            color: _tagLabelStyle.text.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _tagLabelStyle.text.lineHeight
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _tagLabelStyle.text.size
            font.variableAxes: ({ "wght": _tagLabelStyle.text.weight })

            Controls.StyleCascade {
                id: _tagLabelStyle

                parentCascade: _style
                part: Controls.StylePart.Body
            }
        }

        Controls.Tag {
            id: tag

            text: "My Tag"
            styles: [Controls.TagStyle.small]
            onClicked: console.log("tag clicked")
        }
    }

    Controls.BadgeLabel {
        id: cardBadge

        text: control.badgeText
        visible: control.hasBadge
        z: 2
    }
}
