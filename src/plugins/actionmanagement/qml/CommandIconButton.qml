import QtQuick
import QtQuick.Controls.Basic as Controls
import ActionManagement

Controls.Button {
    id: root

    required property string actionId
    readonly property SharedAction command: SharedAction {
        actionId: root.actionId
    }
    // A command without a glyph has the null character.
    property string iconGlyph: root.command.iconGlyph === "\u0000" ? "" : root.command.iconGlyph

    implicitWidth: 28
    implicitHeight: 28
    text: root.iconGlyph
    enabled: root.command.enabled
    visible: root.command.visible
    checkable: root.command.checkable
    checked: root.command.checked
    onClicked: root.command.trigger()
}
