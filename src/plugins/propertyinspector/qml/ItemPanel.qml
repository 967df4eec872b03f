import QtQuick

Specifics {
    objectName: "itemPanel"
    title: qsTr("Item")
    icon: Image {
        anchors.centerIn: parent
        source: "../assets/Rectangle.svg"
    }

    PositionSection {}
    LayoutSection {}
    AppearanceSection {}
}
