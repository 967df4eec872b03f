import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// The assistant panel: header, agent row and the chat or settings page.
Rectangle {
    id: root

    required property string productName
    required property var agents
    required property var conversation
    required property var chat
    property bool settingsRequested: false
    readonly property bool showsSettings: !root.agents.hasAgents || !root.agents.activeAgentInstalled
                                          || root.settingsRequested
    readonly property Controls.Style clearChatAppearance: Controls.Style {
        Controls.Style {
            state: Controls.StyleState.Hover
            background: Themes.TokenInterface.transparent
            icon.color: Themes.TokenInterface.semantics.notification_danger_default
        }
        Controls.Style {
            state: Controls.StyleState.Active
            background: Themes.TokenInterface.transparent
            icon.color: Themes.TokenInterface.semantics.notification_danger_default
        }
    }
    readonly property Controls.Style clearSessionAppearance: Controls.Style {
        padding.horizontal: Themes.Primitives.spacing.sp150
        padding.vertical: Themes.Primitives.spacing.sp150
    }

    objectName: "aiAssistantMain"
    color: Themes.TokenInterface.semantics.background_default

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "assistantHeader"
            Layout.fillWidth: true
            Layout.leftMargin: Themes.Primitives.spacing.sp150
            Layout.rightMargin: Themes.Primitives.spacing.sp150
            Layout.topMargin: Themes.Primitives.spacing.sp100
            Layout.bottomMargin: Themes.Primitives.spacing.sp100
            spacing: Themes.Primitives.spacing.sp100

            Controls.Icon {
                text: Fonts.FontInterface.icons.ai_fill_16
            }

            Controls.Label {
                objectName: "assistantTitle"
                styles: [Controls.LabelStyle.h4]
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.minimumHeight: Themes.Primitives.size.s24
                text: !root.showsSettings ? qsTr("Assistant")
                                          : settingsView.setupDone ? qsTr("Assistant Settings")
                                                                   : qsTr("Assistant Setup")
            }

            Controls.IconButton {
                objectName: "assistantSettingsToggle"
                Accessible.name: qsTr("Assistant settings")
                iconGlyph: Fonts.FontInterface.icons.custom_settings_16
                styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium]
                enabled: root.agents.hasAgents
                checked: root.showsSettings && settingsView.setupDone
                onClicked: root.settingsRequested = !root.settingsRequested
            }
        }

        Rectangle {
            color: Themes.TokenInterface.semantics.stroke_subtle
            Layout.fillWidth: true
            Layout.preferredHeight: Themes.Primitives.stroke.thin
            Layout.leftMargin: Themes.Primitives.spacing.sp150
            Layout.rightMargin: Themes.Primitives.spacing.sp150
        }

        RowLayout {
            objectName: "agentRow"
            Layout.fillWidth: true
            Layout.leftMargin: Themes.Primitives.spacing.sp150
            Layout.rightMargin: Themes.Primitives.spacing.sp150
            Layout.topMargin: Themes.Primitives.spacing.sp100
            Layout.bottomMargin: Themes.Primitives.spacing.sp100
            spacing: Themes.Primitives.spacing.sp100
            visible: !root.showsSettings
            enabled: !root.chat.busy

            Controls.ComboBox {
                objectName: "agentChooser"
                model: root.agents
                textRole: "agentName"
                currentIndex: root.agents.activeIndex
                popupType: Controls.Popup.Window
                styles: [Controls.ComboBoxStyle.small]
                clip: true
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                onActivated: index => root.agents.activeIndex = index
            }

            Controls.IconButton {
                id: clearChatButton

                objectName: "clearChatButton"
                text: qsTr("Clear chat")
                Accessible.name: clearChatButton.text
                iconGlyph: Fonts.FontInterface.icons.delete_trash_outline_16
                styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium, root.clearChatAppearance]
                checked: clearSessionDialog.visible
                onClicked: {
                    if (chatView.hasMessages)
                        clearSessionDialog.open()
                    else
                        root.chat.startNewConversation()
                }

                Controls.ToolTip {
                    text: qsTr("Clear chat and start a new session")
                    visible: clearChatButton.hovered
                }
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: root.showsSettings ? 1 : 0

            ChatView {
                id: chatView

                objectName: "chatView"
                conversation: root.conversation
                chat: root.chat
                terminalAvailable: root.agents.activeAgentId === "claude-code" && root.agents.activeAgentInstalled
                signInReported: !!root.agents.installation && root.agents.installation.signInConfirmed
                                && root.agents.installation.agentId === root.agents.activeAgentId
                onSettingsRequested: root.settingsRequested = true
                onTerminalRequested: chatView.terminalFailed = !root.agents.openAgentTerminal()
            }

            SettingsView {
                id: settingsView

                objectName: "settingsView"
                productName: root.productName
                agents: root.agents
                onContinueRequested: root.settingsRequested = false
            }
        }
    }

    Controls.Dialog {
        id: clearSessionDialog

        objectName: "clearSessionDialog"
        parent: root
        anchors.centerIn: parent
        modal: true
        width: Math.min(300, root.width - 2 * Themes.Primitives.spacing.sp150)
        title: qsTr("Clear Session?")
        iconGlyph: ""
        topPadding: 0
        bottomPadding: 0
        spacing: Themes.Primitives.spacing.sp200
        styles: [root.clearSessionAppearance]
        onAccepted: root.chat.startNewConversation()

        contentItem: Controls.Label {
            text: qsTr("This will clear the session's history and context.")
            wrapMode: Text.WordWrap
            styles: [Controls.LabelStyle.body01]
        }

        footer: Controls.DialogButtonBox {
            id: clearSessionButtons

            leftPadding: clearSessionDialog.leftPadding
            rightPadding: clearSessionDialog.rightPadding
            bottomPadding: clearSessionDialog.styleCascade.padding.bottom
            spacing: Themes.Primitives.spacing.sp150

            Controls.Button {
                objectName: "clearSessionCancel"
                text: qsTr("Cancel")
                styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.medium]
                label.horizontalAlignment: Text.AlignHCenter
                onClicked: clearSessionDialog.reject()
            }

            Controls.Button {
                objectName: "clearSessionConfirm"
                text: qsTr("Confirm")
                styles: [Controls.ButtonStyle.primary, Controls.ButtonStyle.medium]
                label.horizontalAlignment: Text.AlignHCenter
                enabled: !root.chat.busy
                onClicked: clearSessionDialog.accept()
            }
        }
    }
}
