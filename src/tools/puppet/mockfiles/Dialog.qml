import QtQuick 2.1

Rectangle {
    property string title
    property var clickedButton
    property var modality
    property var standardButtons
    property alias contentItem: contentArea
    property int maximumWidth: 0
    property int minimumWidth: 0
    property int maximumHeight: 0
    property int minimumHeight: 0

    Item {
        id: contentArea
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
