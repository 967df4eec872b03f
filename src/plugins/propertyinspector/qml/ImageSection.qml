import QtQuick

// The image source, opacity, rotation and visibility land here with the
// appearance sections.
Section {
    objectName: "imageSection"
    title: qsTr("Image")
}
