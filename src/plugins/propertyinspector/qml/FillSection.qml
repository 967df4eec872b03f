import QtQuick

// The plain colour fill editor lands here with the appearance sections.
Section {
    objectName: "fillSection"
    required property string propertyName

    title: qsTr("Fill")
}
