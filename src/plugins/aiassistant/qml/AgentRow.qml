import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// One configured agent in the settings list: its name, Repair and remove.
// The row only reports; the settings view asks and acts.
RowLayout {
    id: root

    required property int index
    required property string agentName
    readonly property Controls.Style removeAppearance: Controls.Style {
        icon.color: Themes.TokenInterface.semantics.notification_danger_default
    }

    signal removeRequested()
    signal repairRequested()

    objectName: "agentRow"
    spacing: Themes.Primitives.spacing.sp100

    Controls.Label {
        objectName: "agentRowName"
        text: Controls.ShownText.oneLine(root.agentName)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        Layout.minimumWidth: 0
    }

    Controls.Button {
        objectName: "agentRowRepair"
        text: qsTr("Repair")
        styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.small]
        onClicked: root.repairRequested()
    }

    Controls.IconButton {
        objectName: "agentRowRemove"
        text: qsTr("Remove")
        Accessible.name: qsTr("Remove %1").arg(root.agentName)
        iconGlyph: Fonts.FontInterface.icons.delete_trash_outline_16
        styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.medium, root.removeAppearance]
        onClicked: root.removeRequested()
    }
}
