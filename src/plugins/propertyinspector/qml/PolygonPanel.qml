import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

Specifics {
    objectName: "polygonPanel"
    title: qsTr("Polygon")
    icon: Image {
        anchors.centerIn: parent
        source: "../assets/Polygon.svg"
    }

    PositionSection {}
    LayoutSection {}
    AppearanceSection {
        cornerRadiusPropertyName: "cornerRadius"

        PropertyBlock {
            PropertyLabel {
                Controls.Label {
                    text: qsTr("Vertices")
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }

                Item {
                    Layout.fillWidth: true
                }
            }

            PropertyControls {
                ShapeSpinBox {
                    objectName: "sideCountSpinBox"
                    propertyName: "sideCount"
                    from: 3
                    to: 1000
                    glyph: Fonts.FontInterface.icons.vertices_16
                }

                Item {
                    Layout.fillWidth: true
                }
            }
        }
    }
    PaintSection {
        colorPropertyName: "fillColor"
        gradientPropertyName: "fillGradient"
    }
    StrokeSection {
        propertyName: "strokeColor"
    }
}
