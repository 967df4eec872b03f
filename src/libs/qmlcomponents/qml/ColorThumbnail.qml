import QtQuick
import QtQuick.Shapes
import ZizIdozivez.Themes as Themes

// A swatch split down the middle: the colour opaque on the left, with its
// alpha over the checkerboard on the right, in a rounded frame.
Shape {
    id: root

    required property color value
    readonly property real halfStroke: Themes.Primitives.stroke.s1 * 0.5

    width: Themes.Primitives.size.s16
    height: Themes.Primitives.size.s16
    clip: true
    preferredRendererType: Shape.CurveRenderer

    ShapePath {
        strokeWidth: -1
        fillItem: checkerboard

        PathRectangle {
            x: root.halfStroke
            y: root.halfStroke
            width: root.width - Themes.Primitives.stroke.s1
            height: root.height - Themes.Primitives.stroke.s1
            radius: Themes.Primitives.radius.r4
        }
    }

    ShapePath {
        strokeWidth: -1
        fillColor: Qt.rgba(root.value.r, root.value.g, root.value.b, 1)

        PathRectangle {
            x: root.halfStroke
            y: root.halfStroke
            width: root.width * 0.5 - root.halfStroke
            height: root.height - Themes.Primitives.stroke.s1
            topLeftRadius: Themes.Primitives.radius.r4
            bottomLeftRadius: Themes.Primitives.radius.r4
            topRightRadius: 0
            bottomRightRadius: 0
        }
    }

    ShapePath {
        strokeWidth: -1
        fillColor: root.value

        PathRectangle {
            x: root.width * 0.5
            y: root.halfStroke
            width: root.width * 0.5 - root.halfStroke
            height: root.height - Themes.Primitives.stroke.s1
            topLeftRadius: 0
            bottomLeftRadius: 0
            topRightRadius: Themes.Primitives.radius.r4
            bottomRightRadius: Themes.Primitives.radius.r4
        }
    }

    ShapePath {
        strokeWidth: Themes.Primitives.stroke.s1
        strokeColor: Themes.TokenInterface.semantics.stroke_subtle
        fillColor: "transparent"

        PathRectangle {
            x: root.halfStroke
            y: root.halfStroke
            width: root.width - Themes.Primitives.stroke.s1
            height: root.height - Themes.Primitives.stroke.s1
            radius: Themes.Primitives.radius.r4
        }
    }

    Image {
        id: checkerboard

        parent: root
        visible: false
        source: "assets/checkerboard.png"
        width: 12
        height: 12
        layer.enabled: true
        layer.wrapMode: ShaderEffectSource.Repeat
    }
}
