import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Themes as Themes

Rectangle {
    id: root

    color: Themes.TokenInterface.semantics.background_default

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Themes.Primitives.spacing.sp150
        anchors.rightMargin: Themes.Primitives.spacing.sp150
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        RowLayout {
            objectName: "statusButtons"
            spacing: Themes.Primitives.spacing.sp100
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
