import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The pop-up editor of an object's image: the image picker under the title
// "Image". Passes the picker's reports on with its merge flag.
Editor {
    id: root

    property var imageModel: null
    property bool continuesPreviousChange: false
    property alias imageOpacity: imagePicker.imageOpacity
    property alias imageRotation: imagePicker.imageRotation

    signal imageOpacityModified(real opacity)
    signal imageRotationModified(int rotation)

    header: Item {
        Layout.fillWidth: true
        height: Themes.Primitives.size.s32

        Controls.Label {
            text: qsTr("Image")
            styles: [Controls.LabelStyle.h5]
            horizontalAlignment: Text.AlignLeft
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    ImagePicker {
        id: imagePicker

        objectName: "imagePicker"
        width: root.width
        imageModel: root.imageModel
        onImageOpacityModified: opacity => {
            root.continuesPreviousChange = imagePicker.continuesPreviousChange
            root.imageOpacityModified(opacity)
        }
        onImageRotationModified: rotation => {
            root.continuesPreviousChange = imagePicker.continuesPreviousChange
            root.imageRotationModified(rotation)
        }
    }
}
