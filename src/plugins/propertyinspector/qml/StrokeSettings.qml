import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Components as Components
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.ModelIntegration
import ZizIdozivez.PropertyInspector
import ZizIdozivez.Themes as Themes

// The stroke's line style, dash and gap, and join style. Every value is a
// binding on its back end; every click or edit writes through it.
Components.Editor {
    id: root

    property PropertyBackend strokeStyle: PropertyBackend {
        name: "strokeStyle"
    }
    property PropertyBackend dashPattern: PropertyBackend {
        name: "dashPattern"
    }
    property PropertyBackend joinStyle: PropertyBackend {
        name: "joinStyle"
    }
    readonly property bool dashed: root.strokeStyle.enumerator === QmlEnumerations.Enumerator.ShapePathDashLine

    function patternValue(index: int): real {
        const pattern = root.dashPattern.value
        if (pattern === undefined || pattern === null)
            return 0
        return pattern.length > index ? pattern[index] : 0
    }

    // Always two lengths, dash first; a longer stored pattern is cut.
    function writeDashPattern(dash: real, gap: real, merge: bool) {
        if (merge)
            root.dashPattern.writeMerged([dash, gap])
        else
            root.dashPattern.write([dash, gap])
    }

    objectName: "strokeSettings"

    header: Item {
        height: Themes.Primitives.size.s32
        Layout.fillWidth: true

        Controls.Label {
            text: qsTr("Stroke Settings")
            styles: [Controls.LabelStyle.h5]
            horizontalAlignment: Text.AlignLeft
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Column {
        width: parent.width
        spacing: Themes.Primitives.spacing.sp150

        PropertyBlock {
            PropertyLabel {
                Controls.Label {
                    text: qsTr("Stroke Style")
                }
            }

            PropertyControls {
                trailingControlPlaceholderVisible: false

                RowLayout {
                    id: row

                    spacing: Themes.Primitives.spacing.sp025
                    Layout.fillWidth: true

                    Controls.Button {
                        id: solidButton

                        objectName: "solidButton"
                        text: qsTr("Solid")
                        iconGlyph: Fonts.FontInterface.icons.borderType_solid_16
                        iconPosition: Controls.Button.IconPosition.Right
                        groupPosition: Controls.ControlStyle.GroupPosition.First
                        styles: [Controls.ButtonStyle.tertiary, Controls.ButtonStyle.small]
                        checked: root.strokeStyle.enumerator === QmlEnumerations.Enumerator.ShapePathSolidLine
                        Layout.fillWidth: true
                        Layout.horizontalStretchFactor: 1
                        onClicked: root.strokeStyle.writeEnumerator(QmlEnumerations.Enumerator.ShapePathSolidLine)
                    }

                    Controls.Button {
                        id: dashedButton

                        objectName: "dashedButton"
                        text: qsTr("Dashed")
                        iconGlyph: Fonts.FontInterface.icons.borderType_dashed_16
                        iconPosition: Controls.Button.IconPosition.Right
                        groupPosition: Controls.ControlStyle.GroupPosition.Last
                        styles: [Controls.ButtonStyle.tertiary, Controls.ButtonStyle.small]
                        checked: root.dashed
                        Layout.fillWidth: true
                        Layout.horizontalStretchFactor: 1
                        onClicked: root.strokeStyle.writeEnumerator(QmlEnumerations.Enumerator.ShapePathDashLine)
                    }
                }
            }
        }

        PropertyBlock {
            objectName: "dashPatternBlock"
            visible: root.dashed

            PropertyLabel {
                trailingControlPlaceholderVisible: false

                Controls.Label {
                    text: qsTr("Dash")
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }

                Controls.Label {
                    text: qsTr("Gap")
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }
            }

            PropertyControls {
                trailingControlPlaceholderVisible: false

                Controls.SpinBox {
                    id: dashSpinBox

                    objectName: "dashSpinBox"
                    from: 0
                    to: 1000
                    styles: [Controls.SpinBoxStyle.small]
                    Layout.fillWidth: true
                    value: Math.trunc(root.patternValue(0)) || 0
                    onValueModified: root.writeDashPattern(dashSpinBox.value, gapSpinBox.value, false)
                    onValueDragged: value => root.writeDashPattern(value, gapSpinBox.value,
                                                                   dashSpinBox.continuesPreviousChange)
                }

                Controls.SpinBox {
                    id: gapSpinBox

                    objectName: "gapSpinBox"
                    from: 0
                    to: 1000
                    styles: [Controls.SpinBoxStyle.small]
                    Layout.fillWidth: true
                    value: Math.trunc(root.patternValue(1)) || 0
                    onValueModified: root.writeDashPattern(dashSpinBox.value, gapSpinBox.value, false)
                    onValueDragged: value => root.writeDashPattern(dashSpinBox.value, value,
                                                                   gapSpinBox.continuesPreviousChange)
                }
            }
        }

        PropertyBlock {
            PropertyLabel {
                Controls.Label {
                    text: qsTr("Join Style")
                }
            }

            PropertyControls {
                trailingControlPlaceholderVisible: false

                RowLayout {
                    spacing: Themes.Primitives.spacing.sp025
                    enabled: root.joinStyle.available
                    Layout.fillWidth: true

                    Controls.IconButton {
                        objectName: "miterJoinButton"
                        iconGlyph: Fonts.FontInterface.icons.miter_16
                        groupPosition: Controls.ControlStyle.GroupPosition.First
                        styles: [Controls.IconButtonStyle.medium]
                        checked: root.joinStyle.enumerator === QmlEnumerations.Enumerator.ShapePathMiterJoin
                        Layout.fillWidth: true
                        onClicked: root.joinStyle.writeEnumerator(QmlEnumerations.Enumerator.ShapePathMiterJoin)
                    }

                    Controls.IconButton {
                        objectName: "bevelJoinButton"
                        iconGlyph: Fonts.FontInterface.icons.bevel_16
                        groupPosition: Controls.ControlStyle.GroupPosition.Middle
                        styles: [Controls.IconButtonStyle.medium]
                        checked: root.joinStyle.enumerator === QmlEnumerations.Enumerator.ShapePathBevelJoin
                        Layout.fillWidth: true
                        onClicked: root.joinStyle.writeEnumerator(QmlEnumerations.Enumerator.ShapePathBevelJoin)
                    }

                    Controls.IconButton {
                        objectName: "roundJoinButton"
                        iconGlyph: Fonts.FontInterface.icons.cornerRadius_topRight_16
                        groupPosition: Controls.ControlStyle.GroupPosition.Last
                        styles: [Controls.IconButtonStyle.medium]
                        checked: root.joinStyle.enumerator === QmlEnumerations.Enumerator.ShapePathRoundJoin
                        Layout.fillWidth: true
                        onClicked: root.joinStyle.writeEnumerator(QmlEnumerations.Enumerator.ShapePathRoundJoin)
                    }
                }
            }
        }
    }
}
