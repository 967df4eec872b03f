import QtQml
import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ActionManagement as Actions
import UiShell
import ZizIdozivez.Themes as Themes

Rectangle {
    id: root

    required property var variablesPanel
    required property QtObject themeModel
    required property bool developerBuild

    function returnFocus() {
        Actions.ItemContext.returnFocus()
    }

    color: Themes.TokenInterface.semantics.background_default

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Themes.Primitives.spacing.sp150
        anchors.rightMargin: Themes.Primitives.spacing.sp150
        spacing: 0

        component Divider: Item {
            implicitWidth: Themes.Primitives.spacing.sp100 * 2 + Themes.Primitives.stroke.s1
            implicitHeight: Themes.Primitives.size.s32

            Rectangle {
                anchors.centerIn: parent
                width: Themes.Primitives.stroke.s1
                height: Themes.Primitives.size.s24
                color: Themes.TokenInterface.semantics.stroke_subtle
            }
        }

        Controls.IconButton {
            id: mainMenuButton

            objectName: "mainMenuButton"
            iconGlyph: Fonts.FontInterface.icons.orvex_icon_fill_16
            styles: [Controls.IconButtonStyle.ghost, Controls.IconButtonStyle.large]
            Layout.alignment: Qt.AlignVCenter
            onClicked: mainMenu.popup(mainMenuButton, 0, mainMenuButton.height)

            ToolBarMenu {
                id: mainMenu

                objectName: "mainMenu"
                // The click on the button took the keyboard; the menu hands
                // it back to the canvas or the panel it came from.
                onClosed: root.returnFocus()
            }
        }

        Divider {
            objectName: "divider1"
        }

        Row {
            spacing: Themes.Primitives.spacing.sp050
            Layout.alignment: Qt.AlignVCenter

            ActionIconButton {
                actionId: "Core.Undo"
                iconGlyph: Fonts.FontInterface.icons.undo_16
            }

            ActionIconButton {
                actionId: "Core.Redo"
                iconGlyph: Fonts.FontInterface.icons.redo_16
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        ZoomComboBox {
            objectName: "zoomBox"
            Layout.preferredWidth: 100
            Layout.alignment: Qt.AlignVCenter
        }

        Divider {
            objectName: "divider2"
        }

        ActionIconButton {
            objectName: "assistantButton"
            actionId: "AiAssistant.ToggleView"
            iconGlyph: Fonts.FontInterface.icons.ai_outline_16
            Layout.alignment: Qt.AlignVCenter
        }

        Divider {
            objectName: "divider3"
        }

        Controls.Button {
            objectName: "variablesButton"
            text: qsTr("Variables")
            iconGlyph: Fonts.FontInterface.icons.binding_outline_16
            styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.medium]
            visible: root.developerBuild
            checked: root.variablesPanel ? root.variablesPanel.panelVisible : false
            Layout.alignment: Qt.AlignVCenter
            onClicked: root.variablesPanel.togglePanel()
        }

        Divider {
            objectName: "divider4"
            visible: root.developerBuild
        }

        Actions.CommandButton {
            objectName: "previewButton"
            actionId: "QmlExport.PreviewQml"
            text: qsTr("Preview")
            iconGlyph: Fonts.FontInterface.icons.play_16
            iconPosition: Controls.Button.IconPosition.Left
            styles: [Controls.ButtonStyle.medium]
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
