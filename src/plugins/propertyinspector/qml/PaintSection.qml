import QtQuick

// The solid or gradient fill editor lands here with the appearance sections.
Section {
    objectName: "paintSection"
    required property string colorPropertyName
    required property string gradientPropertyName

    title: qsTr("Fill")
}
