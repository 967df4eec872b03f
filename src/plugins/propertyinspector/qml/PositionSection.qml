import QtQuick

// Position rows (x, y, z, rotation, align and distribute, anchors) stack
// here once the geometry sections land.
Section {
    objectName: "positionSection"
    title: qsTr("Position")
}
