import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Components as Components
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.ModelIntegration
import ZizIdozivez.PropertyInspector

// The less common text options: letter case, truncation and the font size
// mode. The list format, line count and scaling controls are bound to no
// property yet and only keep their own state.
Components.Editor {
    id: root

    property PropertyBackend capitalization: PropertyBackend {
        name: "font.capitalization"
    }
    property PropertyBackend elide: PropertyBackend {
        name: "elide"
    }
    property PropertyBackend fontSizeMode: PropertyBackend {
        name: "fontSizeMode"
    }

    objectName: "typographyAdvanced"

    header: Item {
        height: Themes.Primitives.size.s32
        Layout.fillWidth: true

        Controls.Label {
            text: qsTr("Typography Advanced")
            styles: [Controls.LabelStyle.h5]
            horizontalAlignment: Text.AlignLeft
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Column {
        width: parent ? parent.width : 0
        spacing: Themes.Primitives.spacing.sp150

        Rectangle {
            objectName: "typographyPreview"
            width: parent.width
            height: 140
            color: "transparent"
            radius: Themes.Primitives.radius.r4
            border.width: Themes.Primitives.stroke.s1
            border.color: Themes.TokenInterface.semantics.stroke_subtle

            Text {
                anchors.centerIn: parent
                text: "Preview"
                color: Themes.TokenInterface.semantics.text_muted
                font.family: Fonts.FontInterface.interFont.font.family
                font.pixelSize: 16
                font.variableAxes: ({ "wght": 600 })
            }
        }

        PropertyBlock {
            PropertyLabel {
                Controls.Label {
                    text: qsTr("Case")
                }
            }

            PropertyControls {
                trailingControlPlaceholderVisible: false

                RowLayout {
                    spacing: Themes.Primitives.spacing.sp025
                    Layout.fillWidth: true

                    EnumeratorButton {
                        objectName: "mixedCaseButton"
                        iconGlyph: Fonts.FontInterface.icons.minus_16
                        groupPosition: Controls.ControlStyle.GroupPosition.First
                        backend: root.capitalization
                        enumerator: QmlEnumerations.FontMixedCase
                    }

                    EnumeratorButton {
                        objectName: "allUppercaseButton"
                        iconGlyph: Fonts.FontInterface.icons.textCase_caps_16
                        groupPosition: Controls.ControlStyle.GroupPosition.Middle
                        backend: root.capitalization
                        enumerator: QmlEnumerations.FontAllUppercase
                    }

                    EnumeratorButton {
                        objectName: "capitalizeButton"
                        iconGlyph: Fonts.FontInterface.icons.textCase_titleCase_16
                        groupPosition: Controls.ControlStyle.GroupPosition.Middle
                        backend: root.capitalization
                        enumerator: QmlEnumerations.FontCapitalize
                    }

                    EnumeratorButton {
                        objectName: "smallCapsButton"
                        iconGlyph: Fonts.FontInterface.icons.textCase_smallCaps_16
                        groupPosition: Controls.ControlStyle.GroupPosition.Last
                        backend: root.capitalization
                        enumerator: QmlEnumerations.FontSmallCaps
                    }
                }
            }
        }

        PropertyBlock {
            PropertyLabel {
                Controls.Label {
                    text: qsTr("List Format")
                }
            }

            PropertyControls {
                trailingControlPlaceholderVisible: false

                // Not bound to a property yet.
                RowLayout {
                    spacing: Themes.Primitives.spacing.sp025
                    Layout.fillWidth: true

                    Controls.IconButton {
                        objectName: "listNoneButton"
                        iconGlyph: Fonts.FontInterface.icons.minus_16
                        groupPosition: Controls.ControlStyle.GroupPosition.First
                        styles: [Controls.IconButtonStyle.medium]
                        Layout.fillWidth: true
                    }

                    Controls.IconButton {
                        objectName: "bulletListButton"
                        iconGlyph: Fonts.FontInterface.icons.listIcon_dot_16
                        groupPosition: Controls.ControlStyle.GroupPosition.Middle
                        styles: [Controls.IconButtonStyle.medium]
                        Layout.fillWidth: true
                    }

                    Controls.IconButton {
                        objectName: "numberedListButton"
                        iconGlyph: Fonts.FontInterface.icons.listIcon_number_16
                        groupPosition: Controls.ControlStyle.GroupPosition.Last
                        styles: [Controls.IconButtonStyle.medium]
                        Layout.fillWidth: true
                    }
                }
            }
        }

        PropertyBlock {
            PropertyLabel {
                Controls.Label {
                    text: qsTr("Truncate Text")
                }
            }

            PropertyControls {
                trailingControlPlaceholderVisible: false

                RowLayout {
                    spacing: Themes.Primitives.spacing.sp025
                    Layout.fillWidth: true

                    EnumeratorButton {
                        objectName: "truncateNoneButton"
                        iconGlyph: Fonts.FontInterface.icons.minus_16
                        groupPosition: Controls.ControlStyle.GroupPosition.First
                        backend: root.elide
                        enumerator: QmlEnumerations.TextElideNone
                    }

                    EnumeratorButton {
                        objectName: "truncateEndButton"
                        iconGlyph: Fonts.FontInterface.icons.textTruncate_truncateEnd_16
                        groupPosition: Controls.ControlStyle.GroupPosition.Middle
                        backend: root.elide
                        enumerator: QmlEnumerations.TextElideRight
                    }

                    EnumeratorButton {
                        objectName: "truncateMiddleButton"
                        iconGlyph: Fonts.FontInterface.icons.textTruncate_truncateMiddle_16
                        groupPosition: Controls.ControlStyle.GroupPosition.Middle
                        backend: root.elide
                        enumerator: QmlEnumerations.TextElideMiddle
                    }

                    EnumeratorButton {
                        objectName: "truncateBeginningButton"
                        iconGlyph: Fonts.FontInterface.icons.textTruncate_truncateBeginning_16
                        groupPosition: Controls.ControlStyle.GroupPosition.Last
                        backend: root.elide
                        enumerator: QmlEnumerations.TextElideLeft
                    }
                }
            }
        }

        // Not bound to a property yet.
        Row {
            width: parent.width

            Controls.Switch {
                objectName: "maxLineCountSwitch"
                text: qsTr("Max line count")
                iconGlyphChecked: Fonts.FontInterface.icons.tick_mark_16
                iconGlyphUnchecked: Fonts.FontInterface.icons.minus_16
            }
        }

        PropertyBlock {
            PropertyLabel {
                Controls.Label {
                    text: qsTr("Maximum line")
                }
            }

            PropertyControls {
                trailingControlPlaceholderVisible: false

                Controls.SpinBox {
                    objectName: "maxLineCountSpinBox"
                    styles: [Controls.SpinBoxStyle.small]
                    Layout.fillWidth: true
                    from: 0
                    to: 1000
                    value: 1000
                }
            }
        }

        Row {
            width: parent.width

            Controls.Switch {
                objectName: "dynamicScalingSwitch"
                text: qsTr("Dynamic scaling")
                iconGlyphChecked: Fonts.FontInterface.icons.tick_mark_16
                iconGlyphUnchecked: Fonts.FontInterface.icons.minus_16
            }
        }

        PropertyBlock {
            PropertyLabel {
                trailingControlPlaceholderVisible: false

                Controls.Label {
                    text: qsTr("Scaling mode")
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }

                Controls.Label {
                    text: qsTr("Min width")
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }
            }

            PropertyControls {
                trailingControlPlaceholderVisible: false

                Controls.ComboBox {
                    id: fontSizeModeComboBox

                    objectName: "fontSizeModeComboBox"
                    model: EnumerationModels.textFontSizeMode
                    textRole: "text"
                    valueRole: "value"
                    popupPosition: Controls.ComboBox.PopupPosition.Under
                    popupWidthMode: Controls.ComboBox.PopupWidthMode.Hug
                    styles: [Controls.ComboBoxStyle.small]
                    Layout.fillWidth: true
                    currentIndex: EnumerationModels.textFontSizeMode.findIndex(
                        entry => entry.value === root.fontSizeMode.enumerator)
                    onActivated: {
                        root.fontSizeMode.writeEnumerator(fontSizeModeComboBox.currentValue)
                        // A pick would end the binding; the stored mode decides.
                        fontSizeModeComboBox.currentIndex = Qt.binding(
                            () => EnumerationModels.textFontSizeMode.findIndex(
                                entry => entry.value === root.fontSizeMode.enumerator))
                    }

                    delegate: Controls.MenuItem {
                        id: entry

                        required property var model
                        required property int index

                        width: entry.ListView.view ? entry.ListView.view.width : entry.implicitWidth
                        text: entry.model[fontSizeModeComboBox.textRole]
                        checkable: true
                        checked: fontSizeModeComboBox ? fontSizeModeComboBox.currentIndex === entry.index : false
                        highlighted: fontSizeModeComboBox ? fontSizeModeComboBox.highlightedIndex === entry.index : false
                        hoverEnabled: fontSizeModeComboBox?.hoverEnabled ?? true
                        styles: [Controls.MenuItemStyle.small]
                    }
                }

                Controls.SpinBox {
                    objectName: "fontSizeModeSpinBox"
                    styles: [Controls.SpinBoxStyle.small]
                    Layout.fillWidth: true
                    from: 0
                    to: 1000
                    value: 12
                }
            }
        }
    }

    component EnumeratorButton: Controls.IconButton {
        id: enumeratorButton

        property PropertyBackend backend
        property int enumerator

        styles: [Controls.IconButtonStyle.medium]
        Layout.fillWidth: true
        checked: enumeratorButton.backend ? enumeratorButton.backend.enumerator === enumeratorButton.enumerator : false
        onClicked: enumeratorButton.backend.writeEnumerator(enumeratorButton.enumerator)
    }
}
