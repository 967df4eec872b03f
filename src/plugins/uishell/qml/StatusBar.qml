import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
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
                styles: [Controls.IconButtonStyle.controls, Controls.IconButtonStyle.medium]
                iconGlyphChecked: Fonts.FontInterface.icons.leftPanel_fill_16
                iconGlyphUnchecked: Fonts.FontInterface.icons.leftPanel_outline_16
            }

            ActionIconButton {
                objectName: "rightPanelButton"
                actionId: "UiShell.RightPanelAction"
                styles: [Controls.IconButtonStyle.controls, Controls.IconButtonStyle.medium]
                iconGlyphChecked: Fonts.FontInterface.icons.rightPanel_fill_16
                iconGlyphUnchecked: Fonts.FontInterface.icons.rightPanel_outline_16
            }

            ActionIconButton {
                objectName: "panelsButton"
                actionId: "UiShell.TogglePanelsAction"
                styles: [Controls.IconButtonStyle.controls, Controls.IconButtonStyle.medium]
                iconGlyphChecked: Fonts.FontInterface.icons.canvasFocus_fill_16
                iconGlyphUnchecked: Fonts.FontInterface.icons.canvasFocus_outline_16
            }
        }
    }
}
