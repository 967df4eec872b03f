import QtQuick
import QtTest
import ZizIdozivez.Components as Components

// The native types and the singleton reached through the qualifier the
// sections and the module's own files use.
TestCase {
    name: "QualifiedModule"

    Components.PaintModel {
        id: paint
    }

    function test_qualifiedTypes() {
        compare(Components.PaintModel.Gradient, 1)
        compare(Components.QGradient.ConicalGradient, 2)
        paint.paintType = Components.PaintModel.Gradient
        compare(paint.paintType, 1)
        compare(Components.Utils.formatColor(paint.color), "FF0000")
    }
}
