import QtQuick

// Size and clip rows stack here once the geometry sections land.
Section {
    objectName: "layoutSection"
    title: qsTr("Layout")
}
