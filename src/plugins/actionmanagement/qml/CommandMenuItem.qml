import QtQuick
import QtQuick.Controls.Basic as Controls
import ActionManagement

Controls.MenuItem {
    id: root

    required property string actionId
    readonly property SharedAction command: SharedAction {
        actionId: root.actionId
    }
    property string trailingText: root.command.shortcutText

    signal aboutToTrigger

    function removeMnemonics(rawText: string): string {
        return rawText.replace(/&(.?)/g, "$1")
    }

    text: root.removeMnemonics(root.command.text)
    visible: root.command.visible
    enabled: root.command.enabled
    checkable: root.command.checkable
    checked: root.command.checked
    onTriggered: {
        root.aboutToTrigger()
        root.command.trigger()
    }

    contentItem: Item {
        implicitWidth: label.implicitWidth + trailing.implicitWidth + 24
        implicitHeight: label.implicitHeight

        Text {
            id: label

            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: root.enabled ? "#f2f2f2" : "#808080"
        }

        Text {
            id: trailing

            objectName: "trailingText"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.trailingText
            color: "#a6a6a6"
        }
    }
}
