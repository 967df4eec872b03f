import QtQuick

// Visibility, opacity and corner radius rows stack here once the
// appearance sections land; a panel's own rows follow them.
Section {
    objectName: "appearanceSection"
    property string cornerRadiusPropertyName: "radius"

    title: qsTr("Appearance")
}
