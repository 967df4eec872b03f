import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// Position, size and text of a text input, without a header.
Column {
    objectName: "textInputPanel"
    width: parent ? parent.width : 0
    spacing: Themes.Primitives.spacing.sp050

    PropertyLabel {
        Controls.Label {
            text: qsTr("Position")
        }
    }

    PropertyControls {
        NumberSpinBox {
            objectName: "xSpinBox"
            propertyName: "x"
            labelText: "x"
        }

        NumberSpinBox {
            objectName: "ySpinBox"
            propertyName: "y"
            labelText: "y"
        }
    }

    PropertyLabel {
        Controls.Label {
            text: qsTr("Size")
        }
    }

    PropertyControls {
        NumberSpinBox {
            objectName: "widthSpinBox"
            propertyName: "width"
            labelText: "w"
        }

        NumberSpinBox {
            objectName: "heightSpinBox"
            propertyName: "height"
            labelText: "h"
        }
    }

    PropertyLabel {
        Controls.Label {
            text: qsTr("Text")
        }
    }

    Controls.TextField {
        id: textField

        property PropertyBackend textBackend: PropertyBackend {
            name: "text"
        }

        objectName: "textTextField"
        width: parent.width
        text: textField.textBackend.value === null || textField.textBackend.value === undefined
              ? "" : textField.textBackend.value
        onAccepted: textField.textBackend.write(textField.text)
    }
}
