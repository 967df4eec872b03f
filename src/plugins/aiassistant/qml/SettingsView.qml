import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The settings page: the state the panel reads. Its installation and
// sign-in steps are still to come.
Item {
    id: root

    required property string productName
    required property var agents
    readonly property var installation: root.agents.installation
    // Without any agent there is no installer.
    readonly property bool interrupted: !!root.installation
                                        && (root.installation.installationFailed || root.installation.installationCancelled)
    readonly property bool installedAndIdle: !!root.installation && root.installation.installed
                                             && !root.installation.busy && !root.interrupted
    readonly property bool signedIn: root.installedAndIdle && root.installation.signInConfirmed
    readonly property bool setupDone: root.agents.activeAgentInstalled && root.signedIn && !root.agents.signInPending

    signal continueRequested()

    Connections {
        target: root.agents

        function onContinuedToChat() {
            root.continueRequested()
        }
    }
}
