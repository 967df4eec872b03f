import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.PropertyInspector
import ZizIdozivez.Themes as Themes

// Visibility, opacity and the corner radius, uniform or per corner. The
// uniform radius writes the corners that hold values of their own in the
// same step, so the four never drift from it unseen.
Section {
    id: root

    property string cornerRadiusPropertyName: "radius"
    readonly property bool cornerRadiusAvailable: radiusPropertyBackend.available
    readonly property bool individualCornerRadiiAvailable: topLeftRadiusPropertyBackend.available
                                                           && topRightRadiusPropertyBackend.available
                                                           && bottomLeftRadiusPropertyBackend.available
                                                           && bottomRightRadiusPropertyBackend.available
    property bool individualCornerRadiiVisible: false

    objectName: "appearanceSection"
    title: qsTr("Appearance")

    // The value a corner field shows: its own, else the uniform radius.
    function cornerValue(backend: PropertyBackend): real {
        if (root.individualCornerRadiiAvailable && backend.exists)
            return backend.value
        const radius = radiusPropertyBackend.value
        return radius === null || radius === undefined ? radiusSpinBox.from : radius
    }

    function writeDragged(backend: PropertyBackend, value: var, continuesPreviousChange: bool) {
        if (continuesPreviousChange)
            backend.writeMerged(value)
        else
            backend.write(value)
    }

    PropertyControls {
        // Shown as the canvas draws the selection: hidden on the page (by
        // itself or by a frame it lies in) or by its own value. Toggling
        // writes `visible`; switching on also shows what the page hides
        // itself, so a layer hidden either way can always be brought back.
        // Hidden only by a frame it lies in, the Show is the frame's.
        Controls.Switch {
            id: visibleSwitch

            property PropertyBackend propertyBackend: PropertyBackend {
                name: "visible"
            }
            readonly property bool ownValueHides: visibleSwitch.propertyBackend.value === false
            readonly property bool shown: !PropertyInspectorBackend.selectionHidden && !visibleSwitch.ownValueHides

            objectName: "visibleSwitch"
            text: qsTr("Visibility")
            iconGlyphChecked: Fonts.FontInterface.icons.eye_open_16
            iconGlyphUnchecked: Fonts.FontInterface.icons.eye_closed_16
            Layout.fillWidth: true
            enabled: visibleSwitch.shown || visibleSwitch.ownValueHides
                     || PropertyInspectorBackend.selectionInHiddenSet
            checked: visibleSwitch.shown
            onToggled: {
                const visible = visibleSwitch.checked
                // The switch follows the model, also when the write fails.
                visibleSwitch.checked = Qt.binding(() => visibleSwitch.shown)
                PropertyInspectorBackend.setSelectionVisible(visible)
            }
        }

        Item {
            Layout.fillWidth: true
        }
    }

    PropertyBlock {
        PropertyLabel {
            Controls.Label {
                text: qsTr("Opacity")
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
            }

            Controls.Label {
                text: qsTr("Corner Radius")
                horizontalAlignment: Text.AlignLeft
                enabled: root.cornerRadiusAvailable
                Layout.fillWidth: true
            }
        }

        PropertyControls {
            Controls.SpinBox {
                id: opacitySpinBox

                readonly property regexp numberExtractionRegExp: /^\s*(\d*\.?\d*)\s*%?\s*$/
                property PropertyBackend propertyBackend: PropertyBackend {
                    name: "opacity"
                }

                objectName: "opacitySpinBox"
                from: 0
                to: 100
                styles: [Controls.SpinBoxStyle.small]
                Layout.fillWidth: true
                leadingItem: Controls.Icon {
                    text: Fonts.FontInterface.icons.opacity_16
                }
                value: Math.round((opacitySpinBox.propertyBackend.value ?? 0) * 100)
                validator: RegularExpressionValidator {
                    regularExpression: opacitySpinBox.numberExtractionRegExp
                }
                textFromValue: (value, locale) => FieldText.percentText(value, locale)
                valueFromText: (text, locale) => FieldText.percentValue(text, locale,
                                                                        opacitySpinBox.numberExtractionRegExp,
                                                                        opacitySpinBox.value)
                onValueModified: opacitySpinBox.propertyBackend.write(opacitySpinBox.value / 100)
                onValueDragged: value => root.writeDragged(opacitySpinBox.propertyBackend, value / 100,
                                                           opacitySpinBox.continuesPreviousChange)
            }

            Controls.SpinBox {
                id: radiusSpinBox

                readonly property regexp numberExtractionRegExp: /^\s*(-?\d*\.?\d*)\s*$/
                property PropertyBackend propertyBackend: PropertyBackend {
                    id: radiusPropertyBackend

                    name: root.cornerRadiusPropertyName
                }
                readonly property bool anyIndividualRadiusSet: topLeftRadiusPropertyBackend.exists
                                                               || topRightRadiusPropertyBackend.exists
                                                               || bottomLeftRadiusPropertyBackend.exists
                                                               || bottomRightRadiusPropertyBackend.exists
                readonly property bool individualRadiiDiffer: topLeftRadiusSpinBox.value !== topRightRadiusSpinBox.value
                                                              || topRightRadiusSpinBox.value !== bottomLeftRadiusSpinBox.value
                                                              || bottomLeftRadiusSpinBox.value !== bottomRightRadiusSpinBox.value
                readonly property bool mixed: radiusSpinBox.anyIndividualRadiusSet && radiusSpinBox.individualRadiiDiffer

                function existingCornerSets(uniformRadius: real): var {
                    function corner(backend) {
                        return { property: backend.propertyId, value: backend.exists ? uniformRadius : null }
                    }
                    return [corner(topLeftRadiusPropertyBackend), corner(topRightRadiusPropertyBackend),
                            corner(bottomLeftRadiusPropertyBackend), corner(bottomRightRadiusPropertyBackend)]
                }

                function uniformRadiusSets(radius: real): var {
                    return [{ property: radiusPropertyBackend.propertyId, value: radius }]
                        .concat(radiusSpinBox.existingCornerSets(radius))
                }

                objectName: "radiusSpinBox"
                from: 0
                to: 1000
                enabled: root.cornerRadiusAvailable
                styles: [Controls.SpinBoxStyle.small]
                Layout.fillWidth: true
                leadingItem: Controls.Icon {
                    text: Fonts.FontInterface.icons.cornerRadius_all_16
                }
                value: radiusPropertyBackend.value ?? radiusSpinBox.from
                overrideText: radiusSpinBox.mixed ? qsTr("Mixed") : ""
                textFromValue: (value, locale) => Number(value).toLocaleString(locale, "f", 0)
                valueFromText: (text, locale) => {
                    const match = radiusSpinBox.numberExtractionRegExp.exec(text)
                    if (!match || !/\d/.test(match[1]))
                        return radiusSpinBox.value
                    let number
                    try {
                        number = Number.fromLocaleString(locale, match[1])
                    } catch (error) {
                        return radiusSpinBox.value
                    }
                    if (isNaN(number))
                        return radiusSpinBox.value
                    if (radiusSpinBox.mixed && number === radiusSpinBox.value) {
                        // A failed write keeps the shown value rather than
                        // turning into a radius of 0.
                        try {
                            PropertyInspectorBackend.set(qsTr("Set corner radius"),
                                                         radiusSpinBox.existingCornerSets(number))
                        } catch (error) {
                            console.warn(error)
                            return radiusSpinBox.value
                        }
                    }
                    return number
                }
                onValueModified: PropertyInspectorBackend.set(qsTr("Set corner radius"),
                                                              radiusSpinBox.uniformRadiusSets(radiusSpinBox.value))
                onValueDragged: value => {
                    if (radiusSpinBox.continuesPreviousChange)
                        PropertyInspectorBackend.setMerged(qsTr("Set corner radius"), radiusSpinBox.uniformRadiusSets(value))
                    else
                        PropertyInspectorBackend.set(qsTr("Set corner radius"), radiusSpinBox.uniformRadiusSets(value))
                }
            }

            trailingControl: Controls.IconButton {
                objectName: "individualCornerRadiiButton"
                iconGlyph: Fonts.FontInterface.icons.cornerRadius_all_16
                styles: [Controls.IconButtonStyle.medium]
                checkable: true
                checked: root.individualCornerRadiiVisible
                visible: root.cornerRadiusAvailable && root.individualCornerRadiiAvailable
                onToggled: root.individualCornerRadiiVisible = !root.individualCornerRadiiVisible
            }
        }
    }

    component CornerSpinBox: Controls.SpinBox {
        id: corner

        property alias glyph: cornerIcon.text
        property PropertyBackend propertyBackend

        from: 0
        to: 1000
        enabled: root.individualCornerRadiiAvailable
        styles: [Controls.SpinBoxStyle.small]
        Layout.fillWidth: true
        leadingItem: Controls.Icon {
            id: cornerIcon
        }
        value: root.cornerValue(corner.propertyBackend)
        onValueModified: corner.propertyBackend.write(corner.value)
        onValueDragged: value => root.writeDragged(corner.propertyBackend, value, corner.continuesPreviousChange)
    }

    PropertyControls {
        visible: root.individualCornerRadiiVisible

        CornerSpinBox {
            id: topLeftRadiusSpinBox

            objectName: "topLeftRadiusSpinBox"
            glyph: Fonts.FontInterface.icons.cornerRadius_topLeft_16
            propertyBackend: PropertyBackend {
                id: topLeftRadiusPropertyBackend

                name: "topLeftRadius"
            }
        }

        CornerSpinBox {
            id: topRightRadiusSpinBox

            objectName: "topRightRadiusSpinBox"
            glyph: Fonts.FontInterface.icons.cornerRadius_topRight_16
            propertyBackend: PropertyBackend {
                id: topRightRadiusPropertyBackend

                name: "topRightRadius"
            }
        }
    }

    PropertyControls {
        visible: root.individualCornerRadiiVisible

        CornerSpinBox {
            id: bottomLeftRadiusSpinBox

            objectName: "bottomLeftRadiusSpinBox"
            glyph: Fonts.FontInterface.icons.cornerRadius_bottomLeft_16
            propertyBackend: PropertyBackend {
                id: bottomLeftRadiusPropertyBackend

                name: "bottomLeftRadius"
            }
        }

        CornerSpinBox {
            id: bottomRightRadiusSpinBox

            objectName: "bottomRightRadiusSpinBox"
            glyph: Fonts.FontInterface.icons.cornerRadius_bottomRight_16
            propertyBackend: PropertyBackend {
                id: bottomRightRadiusPropertyBackend

                name: "bottomRightRadius"
            }
        }
    }
}
