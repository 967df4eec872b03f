import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

Specifics {
    objectName: "starPanel"
    title: qsTr("Star")
    icon: Image {
        anchors.centerIn: parent
        source: "../assets/Star.svg"
    }

    PositionSection {}
    LayoutSection {}
    AppearanceSection {
        cornerRadiusPropertyName: "cornerRadius"

        PropertyBlock {
            PropertyLabel {
                Controls.Label {
                    text: qsTr("Count")
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }

                Controls.Label {
                    text: qsTr("Ratio")
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }
            }

            PropertyControls {
                ShapeSpinBox {
                    objectName: "pointCountSpinBox"
                    propertyName: "pointCount"
                    from: 3
                    to: 1000
                    glyph: Fonts.FontInterface.icons.star_16
                }

                ShapeSpinBox {
                    objectName: "ratioSpinBox"
                    propertyName: "ratio"
                    percent: true
                    from: 0
                    to: 100
                    glyph: Fonts.FontInterface.icons.angle_16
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
