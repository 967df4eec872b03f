import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls

// A number field for one property with a short leading label.
Controls.SpinBox {
    id: numberSpinBox

    property PropertyBackend propertyBackend: backend
    property alias labelText: label.text
    property alias propertyName: backend.name

    objectName: "numberSpinBox"
    from: -65535
    to: 65535
    value: backend.value === null || backend.value === undefined ? 0 : backend.value
    styles: [Controls.SpinBoxStyle.small]
    leadingItem: label
    Layout.fillWidth: true

    onValueModified: backend.write(numberSpinBox.value)
    onValueDragged: value => {
        if (numberSpinBox.continuesPreviousChange)
            backend.writeMerged(value)
        else
            backend.write(value)
    }

    PropertyBackend {
        id: backend
    }

    Controls.Label {
        id: label

        text: "h"
    }
}
