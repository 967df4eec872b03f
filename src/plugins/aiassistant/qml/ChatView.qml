import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// The chat page: the conversation list, the thinking footer and the composer.
Item {
    id: root

    required property var conversation
    required property var chat
    required property bool signInReported
    property bool terminalAvailable: false
    property bool terminalFailed: false
    readonly property bool hasMessages: conversationView.count > 0
    readonly property bool answering: root.chat.canStop
    readonly property string connectorSettingsUrl: "https://claude.ai/settings/connectors"
    readonly property string enteredMessage: messageField.text.trim()
    readonly property bool canAskQuestion: root.enteredMessage !== "" && root.chat.canAsk
    property string lastModelValue
    property string requestedModelValue
    property bool modelChanged: false
    readonly property Controls.Style modelChangedAppearance: Controls.Style {
        includes: [Controls.InlineNotificationStyle.alertFilled]
        width.value: 0
        spacing.row: Themes.Primitives.spacing.sp050
        spacing.column: Themes.Primitives.spacing.sp050

        Controls.Style {
            part: Controls.StylePart.Body
            maximumLineCount: 0
        }
    }

    signal settingsRequested()
    signal terminalRequested()

    function scrollToLatest() {
        conversationView.followsTheEnd = true
        conversationView.hasNewContent = false
        conversationView.positionViewAtEnd()
    }

    function stayAtTheEnd() {
        if (conversationView.followsTheEnd)
            conversationView.positionViewAtEnd()
    }

    function noteNewContent() {
        if (!conversationView.followsTheEnd)
            conversationView.hasNewContent = true
    }

    function answerOpenQuestion(questionId: string, answerId: string) {
        root.chat.answerOpenQuestion(questionId, answerId)
        root.scrollToLatest()
    }

    function answerTheConnectionCard(answerId: string) {
        if (answerId === "reconnect")
            root.chat.reconnectTools()
        else
            Qt.openUrlExternally(root.connectorSettingsUrl)
    }

    // Agent text is rendered from markdown, so its links are live; only
    // secure web links leave the program.
    function openWebLink(link: string) {
        if (link.startsWith("https:"))
            Qt.openUrlExternally(link)
    }

    function askQuestion() {
        if (!root.canAskQuestion)
            return
        if (root.chat.ask(root.enteredMessage)) {
            messageField.clear()
            root.scrollToLatest()
        }
    }

    function sendOrBreakTheLine(event) {
        if (event.modifiers & Qt.ShiftModifier) {
            event.accepted = false
            return
        }
        event.accepted = true
        root.askQuestion()
    }

    function chooseSetting(configId: string, value: string) {
        const isAModel = (root.chat.modelChoices || []).some(choice => choice.configId === configId)
        root.requestedModelValue = isAModel ? value : ""
        root.chat.chooseSetting(configId, value)
    }

    // Only a switch the user asked for here, to a grouped model, in a
    // conversation that has entries, is worth a notice.
    function noticeTheModel() {
        const chosen = (root.chat.modelChoices || []).find(choice => choice.chosen)
        const current = chosen ? chosen.value : ""
        if (root.hasMessages && root.lastModelValue !== "" && current !== root.lastModelValue
                && current === root.requestedModelValue && chosen && chosen.group !== undefined)
            root.modelChanged = true
        root.lastModelValue = current
    }

    onHasMessagesChanged: {
        if (!root.hasMessages)
            root.modelChanged = false
    }
    onAnsweringChanged: {
        if (root.answering)
            root.modelChanged = false
    }

    Connections {
        target: root.chat

        function onSettingsChanged() {
            root.noticeTheModel()
        }
    }

    ColumnLayout {
        id: chatColumn

        anchors.fill: parent
        anchors.leftMargin: Themes.Primitives.spacing.sp150
        anchors.rightMargin: Themes.Primitives.spacing.sp150
        anchors.topMargin: Themes.Primitives.spacing.sp100
        anchors.bottomMargin: Themes.Primitives.spacing.sp150
        spacing: Themes.Primitives.spacing.sp100

        Controls.LinkInline {
            objectName: "signInHelpLink"
            text: qsTr("Installation or sign-in help in Assistant settings")
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            visible: !root.signInReported
            onClicked: root.settingsRequested()
        }

        Controls.InlineNotification {
            objectName: "terminalFailureNotice"
            text: qsTr("Could not open a terminal. Check that a terminal app is available, then try again.")
            styles: [Controls.InlineNotificationStyle.danger]
            Layout.fillWidth: true
            visible: root.terminalFailed
        }

        ListView {
            id: conversationView

            property bool followsTheEnd: true
            property bool hasNewContent: false
            // Whether the entries leave room for the bar, a turn after the bar
            // knows it is needed: narrower entries grow taller, which changes
            // the bar's size, and a width bound to it at once is a loop.
            property bool roomForScrollBar: false

            function followScrollBar() {
                conversationView.roomForScrollBar = scrollBar.isNeeded
            }

            objectName: "conversationView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.conversation
            spacing: Themes.Primitives.spacing.sp125
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            T.ScrollBar.vertical: Controls.ScrollBar {
                id: scrollBar

                styles: [Controls.ScrollBarStyle.floating, Controls.ScrollBarStyle.large]
                policy: scrollBar.isNeeded ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
                onIsNeededChanged: Qt.callLater(conversationView.followScrollBar)
                Component.onCompleted: Qt.callLater(conversationView.followScrollBar)
                onPressedChanged: conversationView.followsTheEnd = !scrollBar.pressed && conversationView.atYEnd
            }

            onCountChanged: {
                if (count === 0) {
                    root.scrollToLatest()
                    return
                }
                root.noteNewContent()
                // The count changes while the list lays out the rows that
                // came; moving to the end from there built a delegate for
                // every one of them.
                Qt.callLater(root.stayAtTheEnd)
            }
            onContentHeightChanged: Qt.callLater(root.stayAtTheEnd)
            onHeightChanged: root.stayAtTheEnd()
            onAtYEndChanged: {
                if (atYEnd)
                    hasNewContent = false
            }
            onMovementStarted: followsTheEnd = false
            onMovementEnded: followsTheEnd = atYEnd

            Connections {
                target: root.conversation

                function onDataChanged(topLeft, bottomRight) {
                    if (bottomRight.row === conversationView.count - 1)
                        root.noteNewContent()
                }
            }

            footer: Item {
                width: conversationView.width
                height: root.chat.thinking ? thinkingRow.implicitHeight + Themes.Primitives.spacing.sp100 : 0

                RowLayout {
                    id: thinkingRow

                    objectName: "thinkingRow"
                    visible: root.chat.thinking
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: Themes.Primitives.spacing.sp100
                    spacing: Themes.Primitives.spacing.sp100

                    T.BusyIndicator {
                        id: thinkingIndicator

                        implicitWidth: Themes.Primitives.size.s16
                        implicitHeight: Themes.Primitives.size.s16
                        Layout.fillWidth: false
                        running: root.chat.thinking && thinkingIndicator.visible

                        contentItem: Item {
                            id: thinkingDots

                            readonly property int dotCount: 8
                            readonly property real angleBetweenDots: 2 * Math.PI / dotCount
                            readonly property real circleRadius: 6
                            readonly property real smallestDotSize: 1
                            readonly property real dotGrowth: 1 / 3

                            Repeater {
                                model: thinkingDots.dotCount

                                Rectangle {
                                    required property int index
                                    readonly property real angle: index * thinkingDots.angleBetweenDots

                                    width: thinkingDots.smallestDotSize + index * thinkingDots.dotGrowth
                                    height: width
                                    radius: width / 2
                                    color: Themes.TokenInterface.semantics.text_muted
                                    x: parent.width / 2 + Math.sin(angle) * thinkingDots.circleRadius - width / 2
                                    y: parent.height / 2 - Math.cos(angle) * thinkingDots.circleRadius - height / 2
                                }
                            }

                            RotationAnimator on rotation {
                                from: 0
                                to: 360
                                duration: 1000
                                loops: Animation.Infinite
                                running: thinkingIndicator.running
                            }
                        }
                    }

                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true

                        Controls.Label {
                            text: qsTr("Thinking…")
                            styles: [Controls.LabelStyle.muted, Controls.LabelStyle.body02]
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                        }

                        Controls.Label {
                            text: root.chat.thinkingTime
                            styles: [Controls.LabelStyle.muted, Controls.LabelStyle.body02]
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            delegate: Column {
                id: entry

                required property int index
                required property string message
                required property string openQuestionId
                required property var answers
                required property string kind
                required property string kindLabel
                required property string toolCallStateLabel
                required property string retryQuestion
                readonly property bool waitsForAnAnswer: entry.openQuestionId !== ""
                readonly property bool isAToolCall: entry.kind === "tool"
                readonly property bool asksForAConnection: entry.kind === "connection"
                readonly property bool isFromTheUser: entry.kind === "user"
                readonly property bool isFromTheAgent: entry.kind === "assistant"
                readonly property bool isAThought: entry.kind === "thought"
                readonly property bool isWrittenByTheAgent: entry.isFromTheAgent || entry.isAThought
                readonly property bool isInABubble: entry.isFromTheUser || entry.isFromTheAgent
                readonly property int bubblePadding: entry.isInABubble ? Themes.Primitives.spacing.sp100 : 0
                property bool editing: false
                // What the message text shows. Every conversion and layout takes
                // the whole reply so far: the chunks that arrive meanwhile are
                // converted once, and the next conversion waits three times as long
                // as the last one took, so that a long reply streamed in many chunks
                // leaves most of the time to reading them.
                property string shownMessage

                function showMessage() {
                    const started = Date.now()
                    // A failure or a notice may carry the agent's own words,
                    // which the bubble wraps as the answers.
                    entry.shownMessage = entry.isWrittenByTheAgent
                                         ? root.conversation.markdownAsHtmlWithoutImages(entry.message)
                                         : root.conversation.plainTextAsWrapped(entry.message)
                    messageChange.interval = Math.min(3 * (Date.now() - started), 1000)
                }

                onMessageChanged: {
                    if (!messageChange.running)
                        messageChange.start()
                }
                onIsWrittenByTheAgentChanged: entry.showMessage()
                Component.onCompleted: entry.showMessage()

                Timer {
                    id: messageChange

                    interval: 0
                    onTriggered: entry.showMessage()
                }

                function editMessage() {
                    messageEditor.text = entry.message
                    entry.editing = true
                }

                function saveEdit() {
                    if (root.chat.ask(messageEditor.text.trim())) {
                        entry.editing = false
                        root.scrollToLatest()
                    }
                }

                width: conversationView.width - (conversationView.roomForScrollBar ? scrollBar.width : 0)
                spacing: Themes.Primitives.spacing.sp050

                HoverHandler {
                    id: entryHover
                }

                Controls.Label {
                    width: entry.width
                    text: entry.kindLabel
                    styles: [entry.isWrittenByTheAgent ? Controls.LabelStyle.subtle : Controls.LabelStyle.muted,
                        Controls.LabelStyle.small]
                    wrapMode: Text.WordWrap
                    horizontalAlignment: entry.isFromTheUser ? Text.AlignRight : Text.AlignLeft
                    visible: !entry.isAToolCall
                }

                Rectangle {
                    objectName: "messageBubble"
                    x: entry.isFromTheUser ? Themes.Primitives.spacing.sp200 : 0
                    width: entry.isInABubble ? entry.width - Themes.Primitives.spacing.sp200 : entry.width
                    height: messageText.height + 2 * entry.bubblePadding
                    color: entry.isFromTheUser ? Themes.TokenInterface.semantics.foreground_subtle
                                               : Themes.TokenInterface.semantics.background_default
                    radius: Themes.Primitives.radius.r8
                    border.color: Themes.TokenInterface.semantics.stroke_subtle
                    border.width: entry.isFromTheAgent ? Themes.Primitives.stroke.thin : 0
                    visible: !entry.waitsForAnAnswer && !entry.isAToolCall && !entry.asksForAConnection
                             && !entry.editing

                    SelectableText {
                        id: messageText

                        objectName: "messageText"
                        x: entry.bubblePadding
                        y: entry.bubblePadding
                        width: parent.width - 2 * entry.bubblePadding
                        styles: [entry.isAThought ? Controls.LabelStyle.muted : Controls.LabelStyle.primary,
                            Controls.LabelStyle.body02]
                        textFormat: entry.isWrittenByTheAgent ? TextEdit.RichText : TextEdit.PlainText
                        text: entry.shownMessage
                        onLinkActivated: link => root.openWebLink(link)
                    }
                }

                Controls.TextArea {
                    id: messageEditor

                    objectName: "messageEditor"
                    Accessible.name: qsTr("Edit message")
                    x: Themes.Primitives.spacing.sp200
                    width: entry.width - x
                    visible: entry.editing
                    styles: [Controls.TextAreaStyle.small]
                    implicitHeight: contentHeight + topPadding + bottomPadding
                    verticalAlignment: Text.AlignTop
                    wrapMode: TextEdit.Wrap
                    Keys.onEscapePressed: entry.editing = false
                }

                Row {
                    x: entry.width - width
                    spacing: Themes.Primitives.spacing.sp100
                    visible: entry.editing

                    Controls.Button {
                        text: qsTr("Cancel")
                        styles: [Controls.ButtonStyle.ghost, Controls.ButtonStyle.small]
                        onClicked: entry.editing = false
                    }

                    Controls.Button {
                        text: qsTr("Save")
                        styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.small]
                        enabled: root.chat.canAsk && messageEditor.text.trim() !== ""
                        onClicked: entry.saveEdit()
                    }
                }

                Row {
                    objectName: "entryActions"
                    x: entry.isFromTheUser ? entry.width - width : 0
                    visible: entry.isInABubble && !entry.editing
                    opacity: !entry.isFromTheUser || entryHover.hovered || editMessageButton.activeFocus
                             || copyMessageButton.activeFocus ? 1 : 0

                    Controls.IconButton {
                        id: editMessageButton

                        objectName: "editUserMessage"
                        Accessible.name: qsTr("Edit message")
                        iconGlyph: Fonts.FontInterface.icons.edit_16
                        styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium,
                            Controls.IconButtonStyle.icon16]
                        visible: entry.isFromTheUser
                        enabled: !root.chat.busy
                        onClicked: entry.editMessage()
                    }

                    Controls.IconButton {
                        id: copyMessageButton

                        objectName: "copyMessage"
                        Accessible.name: qsTr("Copy message")
                        iconGlyph: Fonts.FontInterface.icons.copy_16
                        styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium,
                            Controls.IconButtonStyle.icon16]
                        onClicked: root.chat.copyToClipboard(entry.message)
                    }

                    Controls.IconButton {
                        objectName: "retryAssistantAnswer"
                        Accessible.name: qsTr("Retry response")
                        iconGlyph: Fonts.FontInterface.icons.rotate_16
                        styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium,
                            Controls.IconButtonStyle.icon16]
                        visible: entry.isFromTheAgent && root.conversation.questionForAnswer(entry.index) !== ""
                        enabled: root.chat.canAsk
                        onClicked: {
                            if (root.chat.ask(root.conversation.questionForAnswer(entry.index)))
                                root.scrollToLatest()
                        }
                    }
                }

                RowLayout {
                    objectName: "toolRow"
                    width: entry.width
                    spacing: Themes.Primitives.spacing.sp050
                    visible: entry.isAToolCall

                    Controls.Label {
                        text: qsTr("Tool")
                        styles: [Controls.LabelStyle.subtle, Controls.LabelStyle.small]
                    }

                    Controls.Label {
                        // Hidden labels still lay out their text: a streaming reply
                        // would be laid out here again with every chunk.
                        text: entry.isAToolCall ? Controls.ShownText.oneLine(entry.message) : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        styles: [Controls.LabelStyle.muted, Controls.LabelStyle.small]
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                    }

                    Controls.Label {
                        text: entry.toolCallStateLabel
                        styles: [Controls.LabelStyle.subtle, Controls.LabelStyle.small]
                    }
                }

                Controls.Button {
                    objectName: "failureRetryAction"
                    text: qsTr("Try again")
                    styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.small]
                    visible: entry.retryQuestion !== ""
                    enabled: root.chat.canAsk
                    onClicked: {
                        root.chat.askAgain(entry.retryQuestion)
                        root.scrollToLatest()
                    }
                }

                Controls.Button {
                    objectName: "failureTerminalAction"
                    text: qsTr("Open Terminal")
                    styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.small]
                    visible: entry.kind === "failure" && root.terminalAvailable
                    enabled: !root.chat.busy
                    onClicked: root.terminalRequested()
                }

                OpenQuestionBanner {
                    objectName: "openQuestionBanner"
                    width: entry.width - Themes.Primitives.spacing.sp200
                    visible: entry.waitsForAnAnswer
                    question: entry.waitsForAnAnswer ? root.conversation.plainTextAsWrapped(entry.message) : ""
                    answers: entry.answers
                    onAnswered: answerId => root.answerOpenQuestion(entry.openQuestionId, answerId)
                }

                OpenQuestionBanner {
                    objectName: "connectionCard"
                    width: entry.width - Themes.Primitives.spacing.sp200
                    visible: entry.asksForAConnection
                    question: !entry.asksForAConnection
                              ? ""
                              : (root.chat.canReconnectTools
                                 ? qsTr("%1\nConnect it on claude.ai, then select Reconnect:\n%2")
                                 : qsTr("%1\nConnect it on claude.ai:\n%2"))
                                .arg(root.conversation.plainTextAsWrapped(entry.message)).arg(root.connectorSettingsUrl)
                    answers: root.chat.canReconnectTools
                             ? [{ answerId: "open", name: qsTr("Open claude.ai") },
                                { answerId: "reconnect", name: qsTr("Reconnect") }]
                             : [{ answerId: "open", name: qsTr("Open claude.ai") }]
                    onAnswered: answerId => root.answerTheConnectionCard(answerId)
                }
            }
        }

        Controls.InlineNotification {
            objectName: "modelChangedNotice"
            label: qsTr("Model Changed")
            text: qsTr("The next reply may take longer and use more of your allowance.")
            iconGlyph: Fonts.FontInterface.icons.warning_16
            styles: [root.modelChangedAppearance]
            layoutVariant: Controls.InlineNotificationStyle.LayoutVariant.Card
            Layout.fillWidth: true
            visible: root.modelChanged
        }

        Rectangle {
            color: Themes.TokenInterface.semantics.stroke_subtle
            Layout.fillWidth: true
            Layout.preferredHeight: Themes.Primitives.stroke.thin
        }

        Rectangle {
            id: inputFrame

            Layout.fillWidth: true
            implicitHeight: chatInput.implicitHeight + Themes.Primitives.spacing.sp100
            color: messageField.styleCascade.background
            radius: messageField.styleCascade.radius.value
            border.color: messageField.styleCascade.border.color
            border.width: messageField.styleCascade.border.width

            ColumnLayout {
                id: chatInput

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                spacing: 0

                Flickable {
                    id: messageScroller

                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Layout.fillWidth: true
                    Layout.topMargin: messageField.styleCascade.padding.top
                    Layout.rightMargin: messageField.styleCascade.border.width
                    Layout.bottomMargin: Themes.Primitives.spacing.sp100
                    Layout.preferredHeight: messageField.preferredTextHeight

                    T.ScrollBar.vertical: Controls.ScrollBar {
                        id: messageScrollBar

                        styles: [Controls.ScrollBarStyle.floating, Controls.ScrollBarStyle.large]
                        policy: messageScrollBar.isNeeded ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
                    }

                    T.TextArea.flickable: Controls.TextArea {
                        id: messageField

                        objectName: "chatInputText"
                        placeholderText: qsTr("Type Here")
                        background: null
                        wrapMode: TextEdit.Wrap
                        verticalAlignment: Text.AlignTop
                        topPadding: 0
                        bottomPadding: 0
                        minimumVisibleLines: 4
                        maximumVisibleLines: 16
                        scrollViewport: messageScroller
                        styles: [Controls.TextAreaStyle.small]
                        implicitHeight: contentHeight
                        Keys.onReturnPressed: event => root.sendOrBreakTheLine(event)
                        Keys.onEnterPressed: event => root.sendOrBreakTheLine(event)
                        Keys.onEscapePressed: event => {
                            event.accepted = false
                            messageField.focus = false
                        }
                    }
                }

                RowLayout {
                    spacing: Themes.Primitives.spacing.sp100
                    Layout.fillWidth: true
                    Layout.leftMargin: Themes.Primitives.spacing.sp200
                    Layout.rightMargin: Themes.Primitives.spacing.sp200

                    Loader {
                        objectName: "modelSelector"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.preferredWidth: 0
                        sourceComponent: {
                            const choices = root.chat.modelChoices
                            for (let i = 0; i < choices.length; ++i) {
                                if (choices[i].group)
                                    return groupedModelSelector
                            }
                            return flatModelSelector
                        }
                    }

                    SettingComboBox {
                        objectName: "effortChoice"
                        settingName: qsTr("Effort")
                        choices: root.chat.effortChoices
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.preferredWidth: 0
                    }

                    Rectangle {
                        color: Themes.TokenInterface.semantics.stroke_subtle
                        Layout.preferredWidth: Themes.Primitives.stroke.thin
                        Layout.preferredHeight: Themes.Primitives.size.s24
                    }

                    Controls.IconButton {
                        id: sendButton

                        objectName: "sendMessage"
                        Accessible.name: qsTr("Send")
                        styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium]
                        iconGlyph: Fonts.FontInterface.icons.send_24
                        visible: !root.chat.canStop
                        enabled: root.canAskQuestion
                        onClicked: root.askQuestion()
                    }

                    Controls.Button {
                        objectName: "stopAnswer"
                        text: qsTr("Stop")
                        styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.small]
                        label.elide: Text.ElideNone
                        visible: root.chat.canStop
                        onClicked: root.chat.stop()
                    }
                }
            }
        }
    }

    Controls.IconButton {
        id: latestButton

        objectName: "latestMessageAction"
        Accessible.name: qsTr("Jump to the newest entry")
        iconGlyph: Fonts.FontInterface.icons.arrowHead_down_16
        styles: [conversationView.hasNewContent ? Controls.IconButtonStyle.primaryHighlighted
                                                : Controls.IconButtonStyle.primary,
            Controls.IconButtonStyle.large, Controls.IconButtonStyle.icon16, Controls.IconButtonStyle.outline]
        x: chatColumn.x + conversationView.x + (conversationView.width - width) / 2
        y: chatColumn.y + conversationView.y + conversationView.height - height - Themes.Primitives.spacing.sp100
        visible: !conversationView.followsTheEnd && !conversationView.atYEnd
        onClicked: root.scrollToLatest()
    }

    Component {
        id: flatModelSelector

        SettingComboBox {
            settingName: qsTr("Model")
            choices: root.chat.modelChoices
        }
    }

    Component {
        id: groupedModelSelector

        GroupedModelMenu {
            choices: root.chat.modelChoices
        }
    }

    // The tick follows the engine's report, not the click: a refused choice
    // or a click on the chosen model must leave the ticks as they were.
    component ModelMenuItem: Controls.MenuItem {
        id: modelItem

        required property var modelData

        text: modelItem.modelData.name
        checkable: true
        checked: modelItem.modelData.chosen
        // Controls flips the tick itself, on a click and now and then with
        // no trigger at all (seen on a busy machine while the menu reopened):
        // either way the tick goes back to the report.
        onToggled: modelItem.checked = Qt.binding(() => modelItem.modelData.chosen)
        onTriggered: root.chooseSetting(modelItem.modelData.configId, modelItem.modelData.value)
    }

    component GroupedModelMenu: Controls.Button {
        id: modelChoice

        required property var choices
        readonly property var primaryChoices: (modelChoice.choices || []).filter(choice => !choice.group)
        readonly property var otherChoices: (modelChoice.choices || []).filter(choice => !!choice.group)
        readonly property var chosenChoice: (modelChoice.choices || []).find(choice => choice.chosen)

        objectName: "groupedModelChoice"
        text: modelChoice.chosenChoice ? modelChoice.chosenChoice.name : qsTr("Model")
        Accessible.name: qsTr("Model")
        enabled: modelChoice.choices.length > 0 && root.chat.canChooseSettings
        styles: [Controls.ComboBoxStyle.ghost, Controls.ComboBoxStyle.small]
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        onClicked: modelMenu.open()

        contentItem: RowLayout {
            spacing: modelChoice.styleCascade.spacing.value

            Controls.Label {
                parentCascade: modelChoice.styleCascade
                part: Controls.StylePart.Label
                text: Controls.ShownText.oneLine(modelChoice.text)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.minimumWidth: 0
            }

            Controls.Label {
                parentCascade: modelChoice.styleCascade
                part: Controls.StylePart.Icon
                text: Fonts.FontInterface.icons.arrowHead_down_16
                color: modelChoice.styleCascade.icon.color
                Layout.preferredWidth: modelChoice.styleCascade.icon.size
                font.pixelSize: modelChoice.styleCascade.icon.size
                font.family: Fonts.FontInterface.iconFont.font.family
                rotation: modelMenu.visible ? 180 : 0
            }
        }

        Controls.Menu {
            id: modelMenu

            objectName: "modelMenu"
            popupType: Controls.Popup.Window
            y: -modelMenu.height - Themes.Primitives.spacing.sp050
            width: Math.max(modelChoice.width, modelMenu.implicitWidth)

            // The agent program's list, which it may report again at any time:
            // the entries are made while the menu shows.
            Controls.MenuEntries {
                menu: modelMenu
                entries: modelChoice.primaryChoices
                delegate: ModelMenuItem {}
            }

            Controls.Menu {
                id: otherModels

                objectName: "otherModels"
                title: qsTr("Other Models")

                Controls.MenuEntries {
                    menu: otherModels
                    entries: modelChoice.otherChoices
                    only: true
                    delegate: ModelMenuItem {}
                }
            }
        }
    }

    // Agent texts are shown as plain text: a name is never markup.
    component SettingComboBox: Controls.ComboBox {
        id: settingChoice

        required property var choices
        required property string settingName
        readonly property int chosenIndex: {
            const list = settingChoice.choices
            if (!list)
                return -1
            for (let i = 0; i < list.length; ++i) {
                if (list[i].chosen)
                    return i
            }
            return -1
        }

        Accessible.name: settingChoice.settingName
        textRole: "name"
        model: settingChoice.choices
        currentIndex: settingChoice.chosenIndex
        displayText: settingChoice.currentText !== "" ? settingChoice.currentText : settingChoice.settingName
        enabled: settingChoice.count > 0 && root.chat.canChooseSettings
        popupType: Controls.Popup.Window
        popupPosition: Controls.ComboBox.PopupPosition.Over
        styles: [Controls.ComboBoxStyle.ghost, Controls.ComboBoxStyle.small]
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        // The click set currentIndex and so dropped its binding: bound again,
        // the box shows what the agent reports as chosen, not the request.
        onActivated: index => {
            root.chooseSetting(settingChoice.choices[index].configId, settingChoice.choices[index].value)
            settingChoice.currentIndex = Qt.binding(() => settingChoice.chosenIndex)
        }
        // A new list of choices resets the box to its first entry without
        // touching the binding: take the confirmed choice again.
        onModelChanged: settingChoice.currentIndex = Qt.binding(() => settingChoice.chosenIndex)

        contentItem: Text {
            text: Controls.ShownText.oneLine(settingChoice.displayText)
            textFormat: Text.PlainText
            color: settingChoice.styleCascade.text.color
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: settingChoice.styleCascade.text.size
            font.variableAxes: ({ "wght": settingChoice.styleCascade.text.weight })
        }
    }
}
