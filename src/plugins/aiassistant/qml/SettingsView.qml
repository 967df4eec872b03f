import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// The set-up and settings page: choose a service, install or repair it,
// sign in, finish; below, the configured agents and the data notice.
Item {
    id: root

    required property string productName
    required property var agents
    readonly property var installation: root.agents.installation
    property bool commandCopied: false
    readonly property Controls.Style readableNotification: Controls.Style {
        includes: [Controls.InlineNotificationStyle.card]

        Controls.Style {
            part: Controls.StylePart.Body
            maximumLineCount: 0
        }
    }
    readonly property int dialogWidth: Math.min(360, root.width - 2 * Themes.Primitives.spacing.sp200)
    // Without any agent there is no installer.
    readonly property bool interrupted: !!root.installation
                                        && (root.installation.installationFailed || root.installation.installationCancelled)
    readonly property bool installedAndIdle: !!root.installation && root.installation.installed
                                             && !root.installation.busy && !root.interrupted
    readonly property bool signedIn: root.installedAndIdle && root.installation.signInConfirmed
    readonly property bool setupDone: root.agents.activeAgentInstalled && root.signedIn && !root.agents.signInPending
    readonly property bool showsTheTerminalStep: root.installedAndIdle && !root.setupDone
    readonly property var installationBadge: {
        if (!root.installation)
            return { style: Controls.InlineNotificationStyle.alertFilled, icon: Fonts.FontInterface.icons.warning_16,
                     text: "" }
        if (root.installation.installationFailed)
            return { style: Controls.InlineNotificationStyle.dangerFilled,
                     icon: Fonts.FontInterface.icons.info_outline_16, text: qsTr("Error during install") }
        if (root.installation.installed)
            return { style: Controls.InlineNotificationStyle.successFilled,
                     icon: Fonts.FontInterface.icons.tick_mark_16,
                     text: qsTr("%1 Installed").arg(root.installation.agentName) }
        return { style: Controls.InlineNotificationStyle.alertFilled, icon: Fonts.FontInterface.icons.warning_16,
                 text: qsTr("%1 Not Installed").arg(root.installation.agentName) }
    }
    // Claude's documentation on logging in to its command line tool.
    property string signInHelpUrl: "https://docs.claude.com/en/docs/claude-code/iam#log-in-to-claude-code"

    signal continueRequested()

    function requestRemove(index: int) {
        removeDialog.agentIndex = index
        removeDialog.open()
    }

    function copyTheCommand() {
        root.agents.copyCommand()
        root.commandCopied = true
        copiedTimer.restart()
    }

    function repair(agentName: string) {
        const position = root.agents.availableAgentNames.indexOf(agentName)
        if (position < 0)
            return
        root.agents.selectInstallation(position)
        root.agents.install()
    }

    onVisibleChanged: {
        if (root.visible)
            root.agents.openTheSettings()
        else
            root.agents.closeTheSettings()
    }

    Connections {
        target: root.agents

        function onContinuedToChat() {
            root.continueRequested()
        }
    }

    Timer {
        id: copiedTimer

        interval: 2000
        onTriggered: root.commandCopied = false
    }

    // A sign-in finished in the terminal shows within a second.
    Timer {
        interval: 1000
        repeat: true
        running: root.visible && root.showsTheTerminalStep && !root.signedIn && root.installation.claudeSelected
        onTriggered: root.installation.checkSignIn()
    }

    Flickable {
        id: flickable

        objectName: "settingsFlickable"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttonRow.top
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: flickable.width
        contentHeight: layout.implicitHeight + 2 * Themes.Primitives.spacing.sp150

        // Whether the content leaves room for the bar, a turn after the bar
        // knows it is needed: narrower content grows taller, which changes
        // the bar's size, and a width bound to it at once is a loop.
        property bool roomForScrollBar: false

        function followScrollBar() {
            flickable.roomForScrollBar = scrollBar.isNeeded
        }

        T.ScrollBar.vertical: Controls.ScrollBar {
            id: scrollBar

            styles: [Controls.ScrollBarStyle.floating, Controls.ScrollBarStyle.large]
            policy: scrollBar.isNeeded ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
            onIsNeededChanged: Qt.callLater(flickable.followScrollBar)
            Component.onCompleted: Qt.callLater(flickable.followScrollBar)
        }

        ColumnLayout {
            id: layout

            x: Themes.Primitives.spacing.sp150
            y: Themes.Primitives.spacing.sp150
            width: Math.max(0, flickable.width - 2 * Themes.Primitives.spacing.sp150
                                - (flickable.roomForScrollBar ? scrollBar.width : 0))
            spacing: Themes.Primitives.spacing.sp150

            // 1. Step one.
            Controls.Label {
                objectName: "stepOneHeading"
                text: root.setupDone ? qsTr("Choose your service") : qsTr("1. Choose your service")
                styles: [Controls.LabelStyle.h5]
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }

            Controls.ComboBox {
                objectName: "serviceChoice"
                styles: [Controls.ComboBoxStyle.small]
                model: root.agents.availableAgentNames
                textRole: "modelData"
                currentIndex: root.agents.installationIndex
                enabled: !!root.installation && !root.installation.busy
                Layout.fillWidth: true
                onActivated: index => root.agents.selectInstallation(index)
            }

            Controls.Button {
                objectName: "installButton"
                text: root.installation && root.installation.installed
                      ? qsTr("Repair") : qsTr("Install %1").arg(root.installation ? root.installation.agentName : "")
                styles: [root.installedAndIdle ? Controls.ButtonStyle.secondary : Controls.ButtonStyle.primary,
                    Controls.ButtonStyle.medium]
                visible: !!root.installation && !root.installation.busy && (!root.signedIn || root.setupDone)
                onClicked: root.agents.install()
            }

            Controls.Label {
                objectName: "downloadNote"
                text: qsTr("Downloads %1 and its components from %2. A provider account is required; charges may apply.")
                      .arg(root.installation ? root.installation.agentName : "")
                      .arg(root.installation ? root.installation.registryHost : "")
                textFormat: Text.PlainText
                styles: [Controls.LabelStyle.subtle]
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                visible: !!root.installation && !root.installation.installed
            }

            // 5. The installation while it runs, then its result.
            RowLayout {
                objectName: "installationProgress"
                spacing: Themes.Primitives.spacing.sp100
                Layout.fillWidth: true
                visible: !!root.installation && root.installation.busy

                Controls.PaginationIndex {
                    objectName: "installationStepIndex"
                    count: root.installation ? root.installation.installationSteps : 0
                    currentIndex: root.installation ? root.installation.installationStep - 1 : 0
                }

                Controls.ProgressBar {
                    objectName: "installationProgressBar"
                    from: 0
                    to: root.installation ? root.installation.installationSteps : 1
                    value: root.installation ? root.installation.installationStep : 0
                    Layout.fillWidth: true
                }

                Controls.Label {
                    objectName: "installationElapsed"
                    text: root.installation ? root.installation.elapsedTime : ""
                    styles: [Controls.LabelStyle.caption]
                }
            }

            Controls.InlineNotification {
                objectName: "installationBadge"
                layoutVariant: Controls.InlineNotificationStyle.LayoutVariant.Row
                styles: [root.installationBadge.style]
                iconGlyph: root.installationBadge.icon
                label: root.installationBadge.text
                Layout.fillWidth: true
                visible: !!root.installation && !root.installation.busy && !root.setupDone
                         && (root.interrupted || root.installation.installed)
            }

            Controls.Label {
                objectName: "installationStatus"
                text: root.installation ? root.installation.status : ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                visible: text !== "" && !root.signedIn
            }

            Controls.Button {
                objectName: "cancelInstallation"
                text: qsTr("Cancel")
                styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.medium]
                visible: !!root.installation && root.installation.busy
                onClicked: root.installation.cancel()
            }

            // 9. Step two: the sign-in.
            Controls.Label {
                objectName: "stepTwoHeading"
                text: root.installation && root.installation.claudeSelected ? qsTr("2. Continue setup in a terminal")
                                                                            : qsTr("2. Sign in")
                styles: [Controls.LabelStyle.h5]
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                visible: root.showsTheTerminalStep
            }

            Controls.Label {
                objectName: "terminalInstructions"
                text: [qsTr("Press Enter in the terminal to run the command shown there, then follow Claude's instructions."),
                    qsTr("If the browser does not open, copy the sign-in link from the terminal and paste it into your browser. If a code appears in the browser, copy it back into the terminal when asked."),
                    qsTr("When the terminal says \"Login successful\", press Enter to continue, then return here and select Finish.")]
                    .join("\n\n")
                styles: [Controls.LabelStyle.muted]
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                visible: root.showsTheTerminalStep && root.installation.claudeSelected
            }

            Controls.LinkInline {
                objectName: "signInHelp"
                text: qsTr("Claude sign-in help")
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                visible: root.showsTheTerminalStep && root.installation.claudeSelected
                onClicked: Qt.openUrlExternally(root.signInHelpUrl)
            }

            SelectableText {
                objectName: "signInCommand"
                text: root.installation ? root.installation.terminalCommand : ""
                styles: [Controls.LabelStyle.caption]
                Layout.fillWidth: true
                visible: root.showsTheTerminalStep && !root.installation.claudeSelected && text !== ""
            }

            ColumnLayout {
                objectName: "signInButtons"
                spacing: Themes.Primitives.spacing.sp150
                visible: root.showsTheTerminalStep

                Controls.Button {
                    objectName: "openTerminal"
                    text: qsTr("Open Terminal")
                    visible: !!root.installation && root.installation.claudeSelected
                    enabled: !!root.installation && root.installation.terminalCommand !== ""
                    styles: [root.signedIn ? Controls.ButtonStyle.secondary : Controls.ButtonStyle.primary,
                        Controls.ButtonStyle.medium]
                    onClicked: root.agents.openTerminal()
                }

                Controls.Button {
                    objectName: "copyCommand"
                    text: root.commandCopied ? qsTr("Command copied") : qsTr("Copy command")
                    visible: !!root.installation && root.installation.claudeSelected && root.agents.terminalFailed
                    enabled: !!root.installation && root.installation.terminalCommand !== ""
                    styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.medium]
                    onClicked: root.copyTheCommand()
                }

                Controls.Button {
                    objectName: "signInWithChatGpt"
                    text: qsTr("Sign in with ChatGPT")
                    visible: !!root.installation && !root.installation.claudeSelected && !root.installation.signingIn
                    styles: [root.signedIn ? Controls.ButtonStyle.secondary : Controls.ButtonStyle.primary,
                        Controls.ButtonStyle.medium]
                    onClicked: root.installation.signInWithTheAgent()
                }

                Controls.Button {
                    objectName: "cancelSignIn"
                    text: qsTr("Cancel")
                    visible: !!root.installation && root.installation.signingIn
                    styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.medium]
                    onClicked: root.installation.cancelTheSignIn()
                }
            }

            Controls.Label {
                objectName: "terminalFailure"
                text: Qt.platform.os === "osx"
                      ? qsTr("Could not open a terminal. In System Settings, check Privacy & Security > Automation, then try again. Alternatively, copy the command and paste it into your own terminal.")
                      : qsTr("Could not open a terminal window. Check that a terminal app is installed, then try again. Alternatively, copy the command and paste it into your own terminal.")
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                visible: root.agents.terminalFailed && root.installedAndIdle && root.installation.claudeSelected
            }

            Controls.InlineNotification {
                objectName: "signInBadge"
                layoutVariant: Controls.InlineNotificationStyle.LayoutVariant.Row
                styles: [root.signedIn ? Controls.InlineNotificationStyle.successFilled
                                       : root.installation && root.installation.signInFailed
                                         ? Controls.InlineNotificationStyle.dangerFilled
                                         : Controls.InlineNotificationStyle.alertFilled]
                iconGlyph: root.signedIn ? Fonts.FontInterface.icons.tick_mark_16
                                         : root.installation && root.installation.signInFailed
                                           ? Fonts.FontInterface.icons.info_outline_16
                                           : Fonts.FontInterface.icons.warning_16
                label: {
                    const name = root.installation ? root.installation.agentName : ""
                    if (root.signedIn)
                        return qsTr("Signed in with %1").arg(name)
                    if (root.installation && root.installation.signInFailed)
                        return qsTr("Could not check sign-in for %1.").arg(name)
                    return qsTr("Not signed in with %1").arg(name)
                }
                Layout.fillWidth: true
                visible: root.installedAndIdle && (root.signedIn || root.installation.signInStatus !== "")
            }

            Controls.Label {
                objectName: "signInStatus"
                text: root.installation ? root.installation.signInStatus : ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                visible: root.installedAndIdle && root.installation.signInFailed
            }

            Controls.LinkInline {
                objectName: "continueAnyway"
                text: qsTr("Continue to chat anyway")
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                visible: (root.installedAndIdle && !root.installation.signInConfirmed)
                         || (root.interrupted && root.installation.installed)
                onClicked: root.agents.continueToChat()
            }

            // 18. The configured agents.
            Rectangle {
                implicitHeight: Themes.Primitives.stroke.thin
                color: Themes.TokenInterface.semantics.stroke_subtle
                Layout.fillWidth: true
            }

            Controls.Label {
                objectName: "installedAgentsHeading"
                text: qsTr("Installed AI Agents")
                styles: [Controls.LabelStyle.h5]
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                Layout.topMargin: Themes.Primitives.spacing.sp150
                visible: root.agents.hasAgents
            }

            Repeater {
                model: root.agents

                delegate: AgentRow {
                    id: agentRow

                    Layout.fillWidth: true
                    onRemoveRequested: root.requestRemove(agentRow.index)
                    onRepairRequested: root.repair(agentRow.agentName)
                }
            }

            Controls.InlineNotification {
                objectName: "dataNotice"
                layoutVariant: Controls.InlineNotificationStyle.LayoutVariant.Card
                styles: [Controls.InlineNotificationStyle.neutralFilled, root.readableNotification]
                iconGlyph: Fonts.FontInterface.icons.info_circle_16
                label: root.installation && root.installation.installed ? qsTr("Data Handling")
                                                                        : qsTr("No AI Service Configured Yet")
                text: {
                    if (!root.installation || !root.installation.installed)
                        return qsTr("The assistant needs a service before it can answer. Setting one up can take a few minutes.")
                    const first = root.installation.claudeSelected
                        ? qsTr("Your Claude account is governed by the terms you have previously agreed with Anthropic.")
                        : qsTr("You sign in through the provider's own tool. %1 does not receive your sign-in credentials.")
                          .arg(root.productName)
                    return first + "\n\n" + qsTr("Prompts include content from the open project.")
                }
                Layout.fillWidth: true
            }
        }
    }

    // The closing buttons stay below the scrolled steps, so that a short
    // panel never cuts them off.
    RowLayout {
        id: buttonRow

        objectName: "settingsButtons"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Themes.Primitives.spacing.sp150
        spacing: Themes.Primitives.spacing.sp150

        Controls.Button {
            objectName: "settingsCancel"
            text: qsTr("Cancel")
            styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.medium]
            enabled: root.agents.hasAgents && root.agents.activeAgentInstalled
            onClicked: root.continueRequested()
        }

        Controls.Button {
            objectName: "settingsFinish"
            text: qsTr("Finish")
            styles: [Controls.ButtonStyle.medium]
            enabled: root.installedAndIdle
            onClicked: root.agents.finishTheSetup()
        }
    }

    Controls.Dialog {
        id: removeDialog

        property int agentIndex: -1

        objectName: "removeAgentDialog"
        parent: root
        anchors.centerIn: parent
        modal: true
        width: root.dialogWidth
        title: qsTr("Remove this AI agent?")

        contentItem: SelectableText {
            text: qsTr("%1 forgets this agent. Your sign-in outside the application stays as it is.")
                  .arg(root.productName)
        }

        footer: Controls.DialogButtonBox {
            Controls.Button {
                objectName: "removeAgentKeep"
                text: qsTr("Keep")
                label.horizontalAlignment: Text.AlignHCenter
                label.elide: Text.ElideNone
                onClicked: removeDialog.close()
            }

            Controls.Button {
                objectName: "removeAgentConfirm"
                text: qsTr("Remove")
                styles: [Controls.ButtonStyle.secondary]
                label.horizontalAlignment: Text.AlignHCenter
                label.elide: Text.ElideNone
                onClicked: {
                    root.agents.removeAgent(removeDialog.agentIndex)
                    removeDialog.close()
                }
            }
        }
    }
}
