import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.ModelIntegration
import ZizIdozivez.PropertyInspector

// The transform origin, as a list of names and as a 3 x 3 grid in a popup.
PropertyBlock {
    id: root

    readonly property var model: EnumerationModels.itemTransformOrigin
    readonly property int origin: root.propertyBackend.enumerator
    property PropertyBackend propertyBackend: PropertyBackend {
        name: "transformOrigin"
    }
    readonly property var _glyphs: [
        Fonts.FontInterface.icons.origin_topLeft_16, Fonts.FontInterface.icons.origin_topCenter_16,
        Fonts.FontInterface.icons.origin_topRight_16, Fonts.FontInterface.icons.origin_centerLeft_16,
        Fonts.FontInterface.icons.origin_centerCenter_16, Fonts.FontInterface.icons.origin_centerRight_16,
        Fonts.FontInterface.icons.origin_bottomLeft_16, Fonts.FontInterface.icons.origin_bottomCenter_16,
        Fonts.FontInterface.icons.origin_bottomRight_16
    ]
    readonly property int _index: root.model.findIndex(entry => entry.value === root.origin)

    objectName: "originControl"

    PropertyLabel {
        Controls.Label {
            text: qsTr("Origin")
        }
    }

    PropertyControls {
        Controls.ComboBox {
            id: originComboBox

            objectName: "originComboBox"
            Layout.fillWidth: true
            popupPosition: Controls.ComboBox.PopupPosition.Under
            styles: [Controls.ComboBoxStyle.small]
            model: root.model
            textRole: "text"
            valueRole: "value"
            currentIndex: root._index
            onActivated: {
                root.propertyBackend.writeEnumerator(originComboBox.currentValue)
                // The pick ends the binding; the stored origin decides.
                originComboBox.currentIndex = Qt.binding(() => root._index)
            }

            delegate: Controls.MenuItem {
                id: entry

                required property var model
                required property int index

                width: entry.ListView.view ? entry.ListView.view.width : entry.implicitWidth
                text: entry.model[originComboBox.textRole]
                checkable: true
                checked: entry.index === originComboBox.currentIndex
                highlighted: entry.index === originComboBox.highlightedIndex
                hoverEnabled: originComboBox.hoverEnabled ?? true
                styles: [Controls.MenuItemStyle.small]
            }
        }

        trailingControl: Controls.IconButton {
            id: originPopupButton

            objectName: "originPopupButton"
            styles: [Controls.IconButtonStyle.medium]
            checkable: true
            checked: originPopup.opened
            iconGlyph: root._index >= 0 ? root._glyphs[root._index] : Fonts.FontInterface.icons.origin_centerCenter_16
            // The popup owns the checked state; a click only opens it.
            onClicked: {
                originPopupButton.checked = Qt.binding(() => originPopup.opened)
                originPopup.open()
            }

            Controls.Popup {
                id: originPopup

                objectName: "originPopup"
                popupType: Controls.Popup.Window
                horizontalPadding: Themes.Primitives.spacing.sp050
                verticalPadding: Themes.Primitives.spacing.sp050

                Item {
                    implicitWidth: grid.implicitWidth
                    implicitHeight: grid.implicitHeight

                    Grid {
                        id: grid

                        objectName: "originGrid"
                        columns: 3
                        rows: 3
                        spacing: Themes.Primitives.spacing.sp050

                        Repeater {
                            model: root.model

                            Rectangle {
                                id: cell

                                required property var modelData
                                required property int index
                                readonly property int value: cell.modelData.value

                                objectName: "originCell" + cell.index
                                width: 32
                                height: 32
                                radius: Themes.Primitives.radius.r4
                                color: cell.value === root.origin ? Themes.TokenInterface.semantics.primary_default
                                     : mouseArea.containsMouse ? Themes.TokenInterface.semantics.foreground_muted
                                     : Themes.TokenInterface.semantics.background_subtle

                                MouseArea {
                                    id: mouseArea

                                    anchors.fill: parent
                                    hoverEnabled: true
                                    onClicked: root.propertyBackend.writeEnumerator(cell.value)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
