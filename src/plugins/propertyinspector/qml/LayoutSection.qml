import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.PropertyInspector

// Width, height and, for frames and components, whether they clip.
Section {
    id: root

    objectName: "layoutSection"
    title: qsTr("Layout")

    PropertyBlock {
        PropertyLabel {
            Controls.Label {
                text: qsTr("Size")
            }
        }

        PropertyControls {
            SizeSpinBox {
                id: widthSpinBox

                objectName: "widthSpinBox"
                from: 0
                glyph: Fonts.FontInterface.icons.widthLabel_width_16
                propertyBackend: PropertyBackend {
                    name: "width"
                }
            }

            SizeSpinBox {
                id: heightSpinBox

                objectName: "heightSpinBox"
                from: 0
                glyph: Fonts.FontInterface.icons.heightLabel_height_16
                propertyBackend: PropertyBackend {
                    name: "height"
                }
            }

            // Kept without an action: width and height are always edited apart.
            trailingControl: Controls.IconButton {
                objectName: "lockAspectRatioButton"
                enabled: false
                styles: [Controls.IconButtonStyle.medium]
                iconGlyph: Fonts.FontInterface.icons.lock_unlocked_16
            }
        }
    }

    PropertyControls {
        objectName: "clipRow"
        visible: PropertyInspectorBackend.selectionTrait === PropertyInspectorBackend.SelectionTrait.Frame
                 || PropertyInspectorBackend.selectionTrait === PropertyInspectorBackend.SelectionTrait.Component

        Controls.Switch {
            id: clipSwitch

            property PropertyBackend propertyBackend: PropertyBackend {
                name: "clip"
            }

            objectName: "clipSwitch"
            text: qsTr("Clip content")
            iconGlyphChecked: Fonts.FontInterface.icons.tick_mark_16
            iconGlyphUnchecked: Fonts.FontInterface.icons.minus_16
            checked: clipSwitch.propertyBackend.value === null || clipSwitch.propertyBackend.value === undefined
                     ? false : !!clipSwitch.propertyBackend.value
            Layout.fillWidth: true
            onToggled: clipSwitch.propertyBackend.write(clipSwitch.checked)
        }

        Item {
            Layout.fillWidth: true
        }
    }
}
