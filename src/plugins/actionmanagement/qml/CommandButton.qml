import QtQuick
import ZizIdozivez.Controls as Controls
import ActionManagement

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
