import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.ModelIntegration
import ZizIdozivez.PropertyInspector

Specifics {
    objectName: "ellipsePanel"
    title: qsTr("Ellipse")
    icon: Image {
        anchors.centerIn: parent
        source: "../assets/Ellipse.svg"
    }

    PositionSection {}
    LayoutSection {}
    AppearanceSection {
        cornerRadiusPropertyName: "cornerRadius"

        PropertyControls {
            Controls.Switch {
                id: arcSwitch

                objectName: "arcSwitch"
                text: qsTr("Arc")
                iconGlyphChecked: Fonts.FontInterface.icons.tick_mark_16
                iconGlyphUnchecked: Fonts.FontInterface.icons.minus_16
                checked: startAngle.propertyBackend.exists || sweepAngle.propertyBackend.exists
                         || innerArcRatio.propertyBackend.exists
                Layout.fillWidth: true
                onToggled: {
                    if (arcSwitch.checked)
                        return
                    PropertyInspectorBackend.reset(qsTr("Remove arc"),
                                                   [startAngle.propertyBackend.propertyId,
                                                    sweepAngle.propertyBackend.propertyId,
                                                    innerArcRatio.propertyBackend.propertyId])
                }
            }

            Item {
                Layout.fillWidth: true
            }
        }

        PropertyBlock {
            objectName: "arcBlock"
            visible: arcSwitch.checked

            PropertyLabel {
                Controls.Label {
                    text: qsTr("Start")
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }

                Controls.Label {
                    text: qsTr("End")
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }
            }

            PropertyControls {
                ShapeSpinBox {
                    id: startAngle

                    objectName: "startAngleSpinBox"
                    propertyName: "startAngle"
                    from: -65535
                    to: 65535
                    glyph: Fonts.FontInterface.icons.rotation_16
                }

                ShapeSpinBox {
                    id: sweepAngle

                    objectName: "sweepAngleSpinBox"
                    propertyName: "sweepAngle"
                    from: -65535
                    to: 65535
                    glyph: Fonts.FontInterface.icons.rotation_16
                }
            }

            PropertyLabel {
                Controls.Label {
                    text: qsTr("Ratio")
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }

                Item {
                    Layout.fillWidth: true
                }
            }

            PropertyControls {
                ShapeSpinBox {
                    id: innerArcRatio

                    objectName: "innerArcRatioSpinBox"
                    propertyName: "innerArcRatio"
                    percent: true
                    from: 0
                    to: 100
                    glyph: Fonts.FontInterface.icons.angle_16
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
        borderModeModel: EnumerationModels.ellipseShapeBorderMode
    }
}
