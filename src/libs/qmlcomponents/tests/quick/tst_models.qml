import QtQuick
import QtTest
import ZizIdozivez.Components

TestCase {
    id: root
    name: "PaintModelsInQml"

    PaintModel {
        id: paint
        property var merges: []
        onColorChanged: merges.push(paint.color.toString())
    }

    GradientModel {
        id: gradient
        gradientType: QGradient.RadialGradient
        spread: QGradient.ReflectSpread
    }

    ImageModel {
        id: image
    }

    SignalSpy {
        id: typeSpy
        target: paint
        signalName: "paintTypeChanged"
    }

    SignalSpy {
        id: opacitySpy
        target: image
        signalName: "opacityChanged"
    }

    Repeater {
        id: stops
        model: paint.gradientModel
        delegate: Item {
            required property real _position
            required property color _color
        }
    }

    function test_paintModel() {
        compare(paint.paintType, PaintModel.Solid)
        compare(paint.color, Qt.rgba(1, 0, 0, 1))
        compare(stops.count, 2)
        compare(stops.itemAt(1)._position, 1)
        compare(stops.itemAt(1)._color, Qt.rgba(1, 1, 1, 1))
        paint.color = "blue"
        compare(paint.paintType, PaintModel.Solid)
        paint.paintType = PaintModel.Gradient
        paint.paintType = PaintModel.Gradient
        compare(typeSpy.count, 1)
        compare(paint.imageModel.opacity, 1)
    }

    function test_gradientNamespace() {
        compare(gradient.gradientType, QGradient.RadialGradient)
        compare(gradient.spread, QGradient.ReflectSpread)
        compare(QGradient.ConicalGradient, 2)
        compare(gradient.linear.x2, 1)
        compare(gradient.radial.centerRadius, 0.5)
        compare(gradient.conical.angle, 0)
    }

    function test_gradientFromQml() {
        gradient.setStopPosition(0, 1.5)
        compare(gradient.selectedIndex, 0)
        verify(!gradient.colorAt(NaN).valid)
        gradient.addStop(0)
        compare(gradient.rowCount(), 3)
        compare(gradient.addStop(0.5, "red"), 0)
    }

    function test_imageOpacity() {
        image.opacity = 1.0000000000001
        compare(opacitySpy.count, 0)
        image.opacity = 0
        image.opacity = 0.000001
        compare(opacitySpy.count, 2)
        image.fillMode = ImageModel.Tile
        compare(image.fillMode, 3)
    }
}
