import QtQuick

Specifics {
    objectName: "textPanel"
    title: qsTr("Text")
    icon: Image {
        anchors.centerIn: parent
        source: "../assets/Text.svg"
    }

    PositionSection {}
    LayoutSection {}
    AppearanceSection {}
    TypographySection {}
    FillSection {
        propertyName: "color"
    }
    StrokeSection {
        propertyName: "styleColor"
        strokeSettingsAvailable: false
    }
}
