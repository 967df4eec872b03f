import QtQuick

// The font and text rows land here with the typography sections.
Section {
    objectName: "typographySection"
    title: qsTr("Typography")
}
