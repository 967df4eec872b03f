import QtQuick

Rectangle {
    objectName: "first"
    property string caption: "first"
    width: 120
    height: 80
}
