import QtQuick
import QtQuick.Shapes
import ZizIdozivez.Themes as Themes

// The small preview of an image fill: the model's preview with its opacity,
// mirroring, rotation and fill mode, over the checkerboard in the frame the
// colour and gradient thumbnails share. It only reads the model.
Shape {
    id: root

    property var imageModel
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

    Image {
        id: preview

        objectName: "preview"
        x: root.halfStroke
        y: root.halfStroke
        width: root.width - Themes.Primitives.stroke.s1
        height: root.height - Themes.Primitives.stroke.s1
        visible: root.imageModel ? root.imageModel.previewSource !== "" : false
        source: root.imageModel ? root.imageModel.previewSource : ""
        opacity: root.imageModel ? root.imageModel.opacity : 1
        mirror: root.imageModel ? root.imageModel.mirrored : false
        rotation: root.imageModel ? root.imageModel.rotation : 0
        fillMode: {
            const mode = root.imageModel ? root.imageModel.fillMode : undefined
            if (mode === 1)
                return Image.PreserveAspectFit
            if (mode === 2)
                return Image.PreserveAspectCrop
            if (mode === 3)
                return Image.Tile
            return Image.Stretch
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
}
