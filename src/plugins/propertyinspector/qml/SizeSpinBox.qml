import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls

// A whole-number field for one geometry property: typed values are one
// change each, a drag is one change continued by merged writes.
Controls.SpinBox {
    id: spinBox

    property PropertyBackend propertyBackend
    property alias glyph: leadingIcon.text

    from: -65535
    to: 65535
    value: !spinBox.propertyBackend || spinBox.propertyBackend.value === null
           || spinBox.propertyBackend.value === undefined ? 0 : spinBox.propertyBackend.value
    styles: [Controls.SpinBoxStyle.small]
    leadingItem: spinBox.glyph !== "" ? [leadingIcon] : []
    Layout.fillWidth: true

    onValueModified: spinBox.propertyBackend.write(spinBox.value)
    onValueDragged: value => {
        if (spinBox.continuesPreviousChange)
            spinBox.propertyBackend.writeMerged(value)
        else
            spinBox.propertyBackend.write(value)
    }

    Controls.Icon {
        id: leadingIcon
    }
}
