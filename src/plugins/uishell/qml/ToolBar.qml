import QtQml
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import ActionManagement as Actions
import UiShell
import ZizIdozivez.Themes as Themes

Rectangle {
    id: root

    required property var variablesPanel
    required property QtObject themeModel
    required property bool developerBuild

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

        Controls.Button {
            id: mainMenuButton

            objectName: "mainMenuButton"
            text: "\u2261"
            flat: true
            implicitWidth: 32
            implicitHeight: 32

            contentItem: Text {
                text: mainMenuButton.text
                font.pixelSize: 18
                color: "#f2f2f2"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            Layout.alignment: Qt.AlignVCenter
            onClicked: mainMenu.popup(mainMenuButton, 0, mainMenuButton.height)

            ToolBarMenu {
                id: mainMenu

                objectName: "mainMenu"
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
                iconGlyph: "\u21a9"
            }

            ActionIconButton {
                actionId: "Core.Redo"
                iconGlyph: "\u21aa"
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
            iconGlyph: "AI"
            Layout.alignment: Qt.AlignVCenter
        }

        Divider {
            objectName: "divider3"
        }

        Controls.Button {
            objectName: "variablesButton"
            text: qsTr("Variables")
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
            flat: true
            Layout.alignment: Qt.AlignVCenter

            contentItem: Text {
                text: parent.text
                color: parent.enabled ? "#f2f2f2" : "#6b6b6b"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
