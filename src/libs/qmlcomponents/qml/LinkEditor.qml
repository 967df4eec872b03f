import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The form of one hyperlink: an address and an optional display text. It
// checks nothing; the holder reads both texts when "Ok" is clicked.
Editor {
    id: root

    property alias address: addressTextField.text
    property alias name: displayTextField.text

    header: Item {
        Layout.fillWidth: true
        height: Themes.Primitives.size.s32

        Controls.Label {
            text: qsTr("Insert Link")
            styles: [Controls.LabelStyle.h5]
            horizontalAlignment: Text.AlignLeft
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Column {
        width: parent.width
        spacing: Themes.Primitives.spacing.sp150

        Column {
            width: parent.width
            spacing: Themes.Primitives.spacing.sp050

            Controls.Label {
                text: qsTr("Address")
            }

            Controls.TextField {
                id: addressTextField

                objectName: "addressTextField"
                placeholderText: "http://"
                styles: [Controls.SpinBoxStyle.small]
                width: parent.width
            }
        }

        Column {
            width: parent.width
            spacing: Themes.Primitives.spacing.sp050

            Controls.Label {
                text: qsTr("Display Text (Optional)")
            }

            Controls.TextField {
                id: displayTextField

                objectName: "displayTextField"
                placeholderText: "Text"
                styles: [Controls.SpinBoxStyle.small]
                width: parent.width
            }
        }

        Row {
            width: parent.width
            spacing: Themes.Primitives.spacing.sp100
            layoutDirection: Qt.RightToLeft

            Controls.Button {
                objectName: "okButton"
                text: qsTr("Ok")
                width: 74
                styles: [Controls.ButtonStyle.tertiary, Controls.ButtonStyle.medium]
                onClicked: root.accepted()
            }

            Controls.Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                width: 74
                styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.medium]
                onClicked: root.rejected()
            }
        }
    }
}
