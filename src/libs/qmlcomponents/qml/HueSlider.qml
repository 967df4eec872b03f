import QtQuick
import ZizIdozivez.Components as Components
import ZizIdozivez.Themes as Themes

// A strip of the hue circle with a handle at the hue of value; a press or a
// drag reports value with only its hue replaced.
Item {
    id: root

    property color value
    property bool continuesPreviousChange: false

    signal valueModified(color value)

    height: Themes.Primitives.size.s16

    Item {
        id: track

        width: parent.width
        height: parent.height

        Rectangle {
            id: gradientRectangle

            // Zero while the track has no width, rather than a division by it.
            readonly property real halfHandle: track.width > 0 ? handle.width * 0.5 / track.width : 0
            readonly property real span: 1 - 2 * gradientRectangle.halfHandle

            anchors.fill: parent
            radius: Themes.Primitives.radius.r8
            gradient: Gradient {
                orientation: Gradient.Horizontal

                GradientStop {
                    position: gradientRectangle.halfHandle
                    color: Qt.rgba(1, 0, 0, 1)
                }
                GradientStop {
                    position: gradientRectangle.halfHandle + gradientRectangle.span * 1 / 6
                    color: Qt.rgba(1, 1, 0, 1)
                }
                GradientStop {
                    position: gradientRectangle.halfHandle + gradientRectangle.span * 2 / 6
                    color: Qt.rgba(0, 1, 0, 1)
                }
                GradientStop {
                    position: 0.5
                    color: Qt.rgba(0, 1, 1, 1)
                }
                GradientStop {
                    position: gradientRectangle.halfHandle + gradientRectangle.span * 4 / 6
                    color: Qt.rgba(0, 0, 1, 1)
                }
                GradientStop {
                    position: gradientRectangle.halfHandle + gradientRectangle.span * 5 / 6
                    color: Qt.rgba(1, 0, 1, 1)
                }
                GradientStop {
                    position: 1 - gradientRectangle.halfHandle
                    color: Qt.rgba(1, 0, 0, 1)
                }
            }
        }

        Rectangle {
            id: handle

            objectName: "handle"
            z: 1
            width: track.height
            height: track.height
            radius: Themes.Primitives.radius.r8
            color: "white"
            border.width: Themes.Primitives.stroke.s1
            border.color: "black"
            anchors.verticalCenter: track.verticalCenter
            x: Components.Utils.hue(root.value) * (track.width - handle.width)

            Rectangle {
                objectName: "handleInside"
                anchors.centerIn: parent
                width: 8
                height: 8
                radius: Themes.Primitives.radius.r4
                color: Qt.hsva(Components.Utils.hue(root.value), 1, 1, 1)
            }
        }

        MouseArea {
            id: mouseArea

            function calculateValue() {
                const halfHandle = handle.height * 0.5
                const travel = track.width - handle.width
                // A strip no wider than its handle has no hue to choose.
                if (!(travel > 0))
                    return
                let p = mouseArea.mouseX - halfHandle
                p = Math.max(0, Math.min(p, travel))
                const h = p / travel
                root.valueModified(Qt.hsva(h, root.value.hsvSaturation, root.value.hsvValue, root.value.a))
            }

            anchors.fill: parent
            preventStealing: true
            onPressed: {
                root.continuesPreviousChange = false
                mouseArea.calculateValue()
            }
            onPositionChanged: {
                root.continuesPreviousChange = true
                mouseArea.calculateValue()
            }
        }
    }
}
