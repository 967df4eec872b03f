import QtQuick

// The stroke colour, border mode and width land here with the appearance
// sections.
Section {
    objectName: "strokeSection"
    required property string propertyName
    property var borderModeModel: []
    property bool strokeSettingsAvailable: true

    title: qsTr("Stroke")
}
