import QtQuick
import ZizIdozivez.ModelIntegration

Specifics {
    objectName: "rectanglePanel"
    title: qsTr("Rectangle")
    icon: Image {
        anchors.centerIn: parent
        source: "../assets/Rectangle.svg"
    }

    PositionSection {}
    LayoutSection {}
    AppearanceSection {}
    PaintSection {
        colorPropertyName: "fillColor"
        gradientPropertyName: "fillGradient"
    }
    StrokeSection {
        propertyName: "strokeColor"
        borderModeModel: EnumerationModels.rectangleShapeBorderMode
    }
}
