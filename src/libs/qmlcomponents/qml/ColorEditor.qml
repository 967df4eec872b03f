import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The pop-up editor of one solid colour: the colour picker in the editor
// frame. Each change the picker reports is passed on with its merge flag.
Editor {
    id: root

    property alias color: colorPicker.value
    property bool continuesPreviousChange: false

    signal colorModified(color color)

    header: Item {
        Layout.fillWidth: true
        height: Themes.Primitives.size.s32

        Controls.Label {
            text: qsTr("Solid color")
            styles: [Controls.LabelStyle.h5]
            horizontalAlignment: Text.AlignLeft
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    ColorPicker {
        id: colorPicker

        objectName: "colorPicker"
        width: root.width
        onValueModified: value => {
            root.continuesPreviousChange = colorPicker.continuesPreviousChange
            root.colorModified(value)
        }
    }
}
