import QtQuick
import QtQuick.Controls.Basic as Controls
import ActionManagement

// Stand-in root until the shared controls land: a plain button.
Controls.Button {
    id: root

    required property string actionId
    readonly property SharedAction command: SharedAction {
        actionId: root.actionId
    }

    enabled: root.command.enabled
    visible: root.command.visible
    onClicked: root.command.trigger()
}
