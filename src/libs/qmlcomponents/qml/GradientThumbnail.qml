import QtQuick
import QtQuick.Shapes
import ZizIdozivez.Components as Components
import ZizIdozivez.Themes as Themes

// A swatch of a gradient model's gradient over the checkerboard, rebuilt
// whenever the model reports a change.
Shape {
    id: root

    property var gradientModel
    readonly property real halfStroke: Themes.Primitives.stroke.s1 * 0.5

    function createGradientStops(holder) {
        return Components.Utils.gradientStops(root.gradientModel, holder)
    }

    function updateGradientPreview() {
        if (!root.gradientModel)
            return
        const w = root.width
        const h = root.height
        const model = root.gradientModel
        const properties = {
            spread: model.spread
        }
        let component = linearGradient
        if (model.gradientType === Components.QGradient.RadialGradient) {
            component = radialGradient
            properties.centerX = model.radial.centerX * w
            properties.centerY = model.radial.centerY * h
            properties.centerRadius = model.radial.centerRadius * w
            properties.focalX = model.radial.focalX * w
            properties.focalY = model.radial.focalY * h
            properties.focalRadius = model.radial.focalRadius * w
        } else if (model.gradientType === Components.QGradient.ConicalGradient) {
            component = conicalGradient
            properties.centerX = model.conical.centerX * w
            properties.centerY = model.conical.centerY * h
            properties.angle = model.conical.angle
        } else {
            properties.x1 = model.linear.x1 * w
            properties.y1 = model.linear.y1 * h
            properties.x2 = model.linear.x2 * w
            properties.y2 = model.linear.y2 * h
        }
        const previous = gradient.fillGradient
        const made = component.createObject(gradient, properties)
        made.stops = root.createGradientStops(made)
        gradient.fillGradient = made
        // Nothing else refers to the replaced gradient.
        if (previous)
            previous.destroy()
    }

    width: Themes.Primitives.size.s16
    height: Themes.Primitives.size.s16
    clip: true
    preferredRendererType: Shape.CurveRenderer

    Component.onCompleted: root.updateGradientPreview()

    onGradientModelChanged: previewLater.restart()

    // Once for all the changes of the stops a turn brings: a gradient of
    // thousands rebuilt for each of them took the square of their number.
    Timer {
        id: previewLater

        interval: 0
        onTriggered: root.updateGradientPreview()
    }

    Component {
        id: linearGradient

        LinearGradient {}
    }

    Component {
        id: radialGradient

        RadialGradient {}
    }

    Component {
        id: conicalGradient

        ConicalGradient {}
    }

    Connections {
        target: root.gradientModel ?? null

        function onDataChanged() { previewLater.restart() }
        function onRowsInserted() { previewLater.restart() }
        function onRowsRemoved() { previewLater.restart() }
        function onRowsMoved() { previewLater.restart() }
        function onModelReset() { previewLater.restart() }
        function onGradientTypeChanged() { root.updateGradientPreview() }
        function onSpreadChanged() { root.updateGradientPreview() }
    }

    Connections {
        target: root.gradientModel ? root.gradientModel.linear : null

        function onX1Changed() { root.updateGradientPreview() }
        function onY1Changed() { root.updateGradientPreview() }
        function onX2Changed() { root.updateGradientPreview() }
        function onY2Changed() { root.updateGradientPreview() }
    }

    Connections {
        target: root.gradientModel ? root.gradientModel.radial : null

        function onCenterXChanged() { root.updateGradientPreview() }
        function onCenterYChanged() { root.updateGradientPreview() }
        function onCenterRadiusChanged() { root.updateGradientPreview() }
        function onFocalXChanged() { root.updateGradientPreview() }
        function onFocalYChanged() { root.updateGradientPreview() }
        function onFocalRadiusChanged() { root.updateGradientPreview() }
    }

    Connections {
        target: root.gradientModel ? root.gradientModel.conical : null

        function onCenterXChanged() { root.updateGradientPreview() }
        function onCenterYChanged() { root.updateGradientPreview() }
        function onAngleChanged() { root.updateGradientPreview() }
    }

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
        id: gradient

        strokeWidth: -1

        PathRectangle {
            x: root.halfStroke
            y: root.halfStroke
            width: root.width - Themes.Primitives.stroke.s1
            height: root.height - Themes.Primitives.stroke.s1
            radius: Themes.Primitives.radius.r4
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
