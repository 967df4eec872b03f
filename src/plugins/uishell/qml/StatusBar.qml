import QtQuick
import QtQuick.Layouts

Rectangle {
    id: root

    // Design tokens until the shared theme lands: background_default, sp150
    // and sp100.
    readonly property int sp100: 8
    readonly property int sp150: 12

    color: "#262626"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.sp150
        anchors.rightMargin: root.sp150
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        RowLayout {
            objectName: "statusButtons"
            spacing: root.sp100
            Layout.alignment: Qt.AlignVCenter

            ActionIconButton {
                objectName: "leftPanelButton"
                actionId: "UiShell.LeftPanelAction"
                iconGlyphChecked: "\u25e7"
                iconGlyphUnchecked: "\u25a1"
            }

            ActionIconButton {
                objectName: "rightPanelButton"
                actionId: "UiShell.RightPanelAction"
                iconGlyphChecked: "\u25e8"
                iconGlyphUnchecked: "\u25a1"
            }

            ActionIconButton {
                objectName: "panelsButton"
                actionId: "UiShell.TogglePanelsAction"
                iconGlyphChecked: "\u25a3"
                iconGlyphUnchecked: "\u25a2"
            }
        }
    }
}
