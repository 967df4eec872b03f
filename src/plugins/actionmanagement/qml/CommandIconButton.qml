import QtQuick
import ZizIdozivez.Controls as Controls
import ActionManagement

Controls.IconButton {
    id: root

    required property string actionId
    readonly property SharedAction command: SharedAction {
        actionId: root.actionId
    }

    // A command without a glyph has the null character.
    iconGlyph: root.command.iconGlyph === "\u0000" ? "" : root.command.iconGlyph
    enabled: root.command.enabled
    visible: root.command.visible
    checkable: root.command.checkable
    checked: root.command.checked
    onClicked: root.command.trigger()
}
