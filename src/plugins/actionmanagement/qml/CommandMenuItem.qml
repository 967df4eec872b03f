import QtQuick
import ZizIdozivez.Controls as Controls
import ActionManagement

Controls.MenuItem {
    id: root

    required property string actionId
    readonly property SharedAction command: SharedAction {
        actionId: root.actionId
    }

    signal aboutToTrigger

    function removeMnemonics(rawText: string): string {
        return rawText.replace(/&(.?)/g, "$1")
    }

    text: root.removeMnemonics(root.command.text)
    trailingText: root.command.shortcutText
    visible: root.command.visible
    enabled: root.command.enabled
    checkable: root.command.checkable
    checked: root.command.checked
    onTriggered: {
        root.aboutToTrigger()
        // A command may open a modal dialog; an open menu would keep the
        // keyboard, so Return would trigger the item again behind the dialog.
        if (root.menu)
            root.menu.dismiss()
        root.command.trigger()
    }
}
