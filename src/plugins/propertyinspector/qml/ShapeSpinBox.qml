import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A whole-number spin box for one shape property. A ratio is stored as a
// fraction and shown as a whole percentage.
Controls.SpinBox {
    id: spinBox

    property PropertyBackend propertyBackend: wrapper
    property alias propertyName: wrapper.name
    property bool percent: false
    property alias glyph: leadingIcon.text

    function _shown(value) {
        if (spinBox.percent)
            return typeof value === "number" ? Math.trunc(value * 100) : 0
        return value === null || value === undefined ? spinBox.from : value
    }

    function _stored(value) {
        return spinBox.percent ? value / 100 : value
    }

    value: spinBox._shown(spinBox.propertyBackend.value)
    styles: [Controls.SpinBoxStyle.small]
    leadingItem: leadingIcon
    Layout.fillWidth: true

    onValueModified: spinBox.propertyBackend.write(spinBox._stored(spinBox.value))
    onValueDragged: value => {
        if (spinBox.continuesPreviousChange)
            spinBox.propertyBackend.writeMerged(spinBox._stored(value))
        else
            spinBox.propertyBackend.write(spinBox._stored(value))
    }

    PropertyBackend {
        id: wrapper
    }

    Controls.Icon {
        id: leadingIcon
    }
}
