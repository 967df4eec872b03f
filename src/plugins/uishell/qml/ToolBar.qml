import QtQml
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import ActionManagement as Actions
import UiShell

Rectangle {
    id: root

    required property var variablesPanel
    required property QtObject themeModel
    required property bool developerBuild

    // Design tokens until the shared theme lands: background_default,
    // stroke_subtle, sp050, sp100, sp150, stroke s1, sizes s24 and s32.
    readonly property color strokeSubtle: "#363636"
    readonly property int sp050: 4
    readonly property int sp100: 8
    readonly property int sp150: 12

    color: "#262626"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.sp150
        anchors.rightMargin: root.sp150
        spacing: 0

        component Divider: Item {
            implicitWidth: root.sp100 * 2 + 1
            implicitHeight: 32

            Rectangle {
                anchors.centerIn: parent
                width: 1
                height: 24
                color: root.strokeSubtle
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
            spacing: root.sp050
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
