import QtQuick

Rectangle {
    objectName: "second"
    property string caption: "second"
    width: 120
    height: 80
}
