import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// Says why a command on a project did not happen; the log alone is not
// where a user looks.
Controls.Dialog {
    id: root

    property string text: ""

    function show(title: string, text: string) {
        root.title = title
        root.text = text
        root.open()
    }

    modal: true
    width: 420
    header: null
    topPadding: 0
    bottomPadding: 0
    anchors.centerIn: parent

    T.Overlay.modal: Rectangle {
        color: Themes.Primitives.neutrals.neutral_1000
        opacity: 0.25
    }

    contentItem: ColumnLayout {
        spacing: Themes.Primitives.spacing.sp200

        Controls.Label {
            objectName: "titleLabel"
            Layout.fillWidth: true
            Layout.topMargin: Themes.Primitives.spacing.sp200
            text: root.title
            styles: [Controls.LabelStyle.h4]
        }
        Controls.Label {
            objectName: "textLabel"
            Layout.fillWidth: true
            text: root.text
            textFormat: Text.PlainText
            styles: [Controls.LabelStyle.body01]
            wrapMode: Text.WordWrap
        }
    }

    footer: Item {
        implicitHeight: Themes.Primitives.size.s32 + Themes.Primitives.spacing.sp200

        Controls.Button {
            objectName: "okButton"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Themes.Primitives.spacing.sp200
            anchors.topMargin: 0
            width: 96
            height: Themes.Primitives.size.s32
            text: qsTr("OK")
            styles: [Controls.ButtonStyle.primary, Controls.ButtonStyle.medium]
            label.horizontalAlignment: Text.AlignHCenter
            onClicked: root.close()
        }
    }
}
