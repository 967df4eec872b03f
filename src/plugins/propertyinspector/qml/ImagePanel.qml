import QtQuick

Specifics {
    objectName: "imagePanel"
    title: qsTr("Image")
    icon: Image {
        anchors.centerIn: parent
        source: "../assets/Image.svg"
    }

    PositionSection {}
    LayoutSection {}
    AppearanceSection {}
    ImageSection {}
}
