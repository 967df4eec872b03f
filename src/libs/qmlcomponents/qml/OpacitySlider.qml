import QtQuick
import ZizIdozivez.Components as Components
import ZizIdozivez.Themes as Themes

// A strip that fades value's colour in over the checkerboard, with a handle
// at its alpha; a press or a drag reports value with only its alpha replaced.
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

        Canvas {
            id: canvas

            property string loadImageUrl: "assets/checkerboard.png"
            // Zero while the track has no width, rather than a division by it.
            property real halfHandle: track.width > 0 ? handle.width * 0.5 / track.width : 0

            anchors.fill: parent

            onPaint: {
                const ctx = canvas.getContext("2d")
                ctx.save()
                ctx.clearRect(0, 0, canvas.width, canvas.height)
                ctx.beginPath()
                ctx.roundedRect(0, 0, canvas.width, canvas.height, Themes.Primitives.radius.r8,
                                Themes.Primitives.radius.r8)
                ctx.clip()
                if (canvas.isImageLoaded(canvas.loadImageUrl)) {
                    ctx.fillStyle = ctx.createPattern(canvas.loadImageUrl, "repeat")
                    ctx.fillRect(0, 0, canvas.width, canvas.height)
                }
                const ramp = ctx.createLinearGradient(0, 0, canvas.width, 0)
                ramp.addColorStop(canvas.halfHandle, Qt.rgba(root.value.r, root.value.g, root.value.b, 0))
                ramp.addColorStop(1 - canvas.halfHandle, Qt.rgba(root.value.r, root.value.g, root.value.b, 1))
                ctx.fillStyle = ramp
                ctx.fillRect(0, 0, canvas.width, canvas.height)
                ctx.restore()
            }
            onImageLoaded: canvas.requestPaint()
            Component.onCompleted: canvas.loadImage(canvas.loadImageUrl)

            Connections {
                target: root

                function onValueChanged() { canvas.requestPaint() }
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
            x: root.value.a * (track.width - handle.width)

            Rectangle {
                objectName: "handleInside"
                anchors.centerIn: parent
                width: 8
                height: 8
                radius: Themes.Primitives.radius.r4
                color: root.value
            }
        }

        MouseArea {
            id: mouseArea

            function calculateValue() {
                const halfHandle = handle.width * 0.5
                const travel = track.width - handle.width
                // A strip no wider than its handle has no alpha to choose.
                if (!(travel > 0))
                    return
                let p = mouseArea.mouseX - halfHandle
                p = Math.max(0, Math.min(p, travel))
                const t = p / travel
                root.valueModified(Qt.hsva(Components.Utils.hue(root.value), root.value.hsvSaturation,
                                           root.value.hsvValue, t))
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
