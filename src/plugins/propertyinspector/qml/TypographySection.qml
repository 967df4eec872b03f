import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Components as Components
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import ZizIdozivez.ModelIntegration
import ZizIdozivez.PropertyInspector

// Text content, font, line height and spacing, alignment and decoration of
// the selected texts.
Section {
    id: root

    property PropertyBackend horizontalAlignment: PropertyBackend {
        name: "horizontalAlignment"
    }
    property PropertyBackend verticalAlignment: PropertyBackend {
        name: "verticalAlignment"
    }
    property PropertyBackend family: PropertyBackend {
        name: "font.family"
    }
    property PropertyBackend styleName: PropertyBackend {
        name: "font.styleName"
    }
    property PropertyInspectorFontFamilyModel fontFamilies: PropertyInspectorFontFamilyModel {}
    property PropertyInspectorFontStyleModel fontStyles: PropertyInspectorFontStyleModel {
        family: root._text(root.family.value)
    }
    property PropertyBackend lineHeight: PropertyBackend {
        name: "lineHeight"
    }
    property PropertyBackend lineHeightMode: PropertyBackend {
        name: "lineHeightMode"
    }
    readonly property bool hasFixedLineHeight: root.lineHeightMode.enumerator === QmlEnumerations.TextFixedHeight
    readonly property real lineHeightMultiplier: {
        const value = root._number(root.lineHeight.value)
        return value > 0 ? value : 1
    }
    readonly property int defaultLineHeight: Math.floor(
        root.fontFamilies.naturalLineHeight(root._text(root.family.value), root._text(root.styleName.value),
                                            root._number(pixelSizeComboBox.backendSize))
        * root.lineHeightMultiplier + 0.5)
    property PropertyBackend underline: PropertyBackend {
        name: "font.underline"
    }
    property PropertyBackend strikeout: PropertyBackend {
        name: "font.strikeout"
    }

    function _text(value) {
        return value === null || value === undefined ? "" : value
    }

    function _number(value) {
        return value === null || value === undefined ? 0 : value
    }

    function applyLineHeight(pixels, continuesPreviousChange) {
        // The mode shown is the first text's. The others get it in the same
        // step, or a proportional one would take the pixels as its multiplier.
        if (root.hasFixedLineHeight && PropertyInspectorBackend.isMultiSelection) {
            const sets = [{ property: root.lineHeightMode.propertyId, value: root.lineHeightMode.value },
                          { property: root.lineHeight.propertyId, value: pixels }]
            if (continuesPreviousChange)
                PropertyInspectorBackend.setMerged(qsTr("Set line height"), sets)
            else
                PropertyInspectorBackend.set(qsTr("Set line height"), sets)
            return
        }
        let merged = continuesPreviousChange
        if (!root.hasFixedLineHeight) {
            root.lineHeightMode.writeEnumerator(QmlEnumerations.TextFixedHeight)
            merged = true
        }
        if (merged)
            root.lineHeight.writeMerged(pixels)
        else
            root.lineHeight.write(pixels)
    }

    objectName: "typographySection"
    title: qsTr("Typography")

    PropertyControls {
        objectName: "textRow"

        Controls.TextField {
            id: textTextField

            property PropertyBackend propertyBackend: PropertyBackend {
                name: "text"
            }
            readonly property string shownText: root._text(textTextField.propertyBackend.value)

            objectName: "textTextField"
            styles: [Controls.TextFieldStyle.small]
            Layout.fillWidth: true
            // Qt lays the whole of a field's text out at each change of it,
            // and an agent's text may be a megabyte: a long text shows its
            // start until it is edited. Focus goes before the focus-loss
            // handling below, which so sees the edited text.
            text: textTextField.activeFocus || textTextField.shownText.length <= Controls.ShownText.longestLine
                  ? textTextField.shownText : Controls.ShownText.oneLine(textTextField.shownText)
            // A bare focus loss would otherwise write the first selected
            // text into all of them.
            onEditingFinished: {
                if (textTextField.text !== textTextField.shownText)
                    textTextField.propertyBackend.write(textTextField.text)
            }
        }

        // Kept disabled: rich text is not offered from the section yet.
        trailingControl: Controls.IconButton {
            id: richTextEditButton

            objectName: "richTextEditButton"
            iconGlyph: Fonts.FontInterface.icons.edit_16
            styles: [Controls.IconButtonStyle.medium]
            enabled: false
            onClicked: richTextEditorPopup.open()

            Controls.Popup {
                id: richTextEditorPopup

                objectName: "richTextEditorPopup"
                popupType: Controls.Popup.Window
                width: 580
                horizontalPadding: Themes.Primitives.spacing.sp150
                verticalPadding: Themes.Primitives.spacing.sp150
                onOpened: {
                    richTextEditor.text = PropertyInspectorBackend.textAsShown(
                                root._text(textTextField.propertyBackend.value))
                    richTextEditorPopup.focus = true
                }

                Components.RichTextEditor {
                    id: richTextEditor

                    objectName: "richTextEditor"
                    width: parent ? parent.width : 0
                }

                Connections {
                    target: richTextEditor
                    ignoreUnknownSignals: true

                    function onAccepted() {
                        textTextField.propertyBackend.write(richTextEditor.text)
                        richTextEditorPopup.close()
                    }

                    function onRejected() {
                        richTextEditorPopup.close()
                    }

                    function onClosed() {
                        richTextEditorPopup.close()
                    }
                }
            }
        }
    }

    PropertyControls {
        objectName: "familyRow"

        Controls.ComboBox {
            id: familyComboBox

            objectName: "familyComboBox"
            Layout.fillWidth: true
            popupPosition: Controls.ComboBox.PopupPosition.Under
            styles: [Controls.ComboBoxStyle.small]
            model: root.fontFamilies
            textRole: "familyName"
            function storedIndex() {
                return root.fontFamilies.indexOfFamily(root._text(root.family.value))
            }

            currentIndex: familyComboBox.storedIndex()
            displayText: familyComboBox.currentIndex >= 0 ? familyComboBox.currentText : root._text(root.family.value)
            onActivated: index => {
                // The pick ends the binding; the stored family decides.
                familyComboBox.currentIndex = Qt.binding(familyComboBox.storedIndex)
                const name = familyComboBox.textAt(index)
                if (name === root.family.value)
                    return
                root.family.write(name)
                root.styleName.resetMerged()
            }

            delegate: Controls.MenuItem {
                id: entry

                required property var model
                required property int index

                width: entry.ListView.view ? entry.ListView.view.width : entry.implicitWidth
                text: entry.model[familyComboBox.textRole]
                checkable: true
                checked: entry.index === familyComboBox.currentIndex
                highlighted: entry.index === familyComboBox.highlightedIndex
                hoverEnabled: familyComboBox.hoverEnabled ?? true
                styles: [Controls.MenuItemStyle.small]
            }
        }
    }

    PropertyControls {
        objectName: "styleSizeRow"

        Controls.ComboBox {
            id: styleComboBox

            readonly property string shownStyleName: root.styleName.value ? root.styleName.value
                                                                           : root.fontStyles.resolvedStyleName

            objectName: "styleComboBox"
            Layout.fillWidth: true
            popupPosition: Controls.ComboBox.PopupPosition.Under
            popupWidthMode: Controls.ComboBox.PopupWidthMode.Hug
            styles: [Controls.ComboBoxStyle.small]
            model: root.fontStyles
            textRole: "styleName"
            valueRole: "styleName"
            delegateCheckable: true
            delegate: SeparatedItemDelegate {}
            function storedIndex() {
                // The count makes the binding follow a reloaded list.
                return styleComboBox.count >= 0 ? root.fontStyles.indexOfStyle(styleComboBox.shownStyleName) : -1
            }

            currentIndex: styleComboBox.storedIndex()
            displayText: styleComboBox.currentIndex >= 0 ? styleComboBox.currentText : styleComboBox.shownStyleName
            onActivated: index => {
                styleComboBox.currentIndex = Qt.binding(styleComboBox.storedIndex)
                root.styleName.write(styleComboBox.textAt(index))
            }
        }

        Controls.ComboBox {
            id: pixelSizeComboBox

            readonly property var normalSizes: [10, 11, 12, 13, 14, 15, 16, 20, 24, 32, 36, 40, 48, 64, 96, 128]
            readonly property var backendSize: pixelSizeComboBox.propertyBackend.value
            property PropertyBackend propertyBackend: PropertyBackend {
                name: "font.pixelSize"
            }

            function isCustomSize(size) {
                return Number.isInteger(size) && size > 0 && !pixelSizeComboBox.normalSizes.includes(size)
            }

            function sizeEntries(size) {
                const entries = pixelSizeComboBox.normalSizes.map(
                    normal => ({ str: String(normal), value: normal, separatorBefore: false }))
                if (!pixelSizeComboBox.isCustomSize(size))
                    return entries
                entries[0].separatorBefore = true
                return [{ str: String(size), value: size, separatorBefore: false }].concat(entries)
            }

            function writeSize(size) {
                if (!Number.isInteger(size) || size <= 0 || size === pixelSizeComboBox.backendSize)
                    return
                pixelSizeComboBox.propertyBackend.write(size)
            }

            function showStoredSize() {
                if (!pixelSizeComboBox.activeFocus)
                    pixelSizeComboBox.editText = pixelSizeComboBox.currentText
            }

            objectName: "pixelSizeComboBox"
            Layout.fillWidth: true
            popupPosition: Controls.ComboBox.PopupPosition.Under
            styles: [Controls.ComboBoxStyle.small]
            editable: true
            selectTextByMouse: true
            validator: IntValidator {
                bottom: 1
            }
            textRole: "str"
            valueRole: "value"
            delegateCheckable: true
            delegate: SeparatedItemDelegate {}
            model: pixelSizeComboBox.sizeEntries(pixelSizeComboBox.backendSize)
            function storedIndex() {
                return pixelSizeComboBox.model.findIndex(entry => entry.value === pixelSizeComboBox.backendSize)
            }

            currentIndex: pixelSizeComboBox.storedIndex()
            onActivated: index => {
                pixelSizeComboBox.currentIndex = Qt.binding(pixelSizeComboBox.storedIndex)
                pixelSizeComboBox.writeSize(pixelSizeComboBox.valueAt(index))
            }
            onAccepted: {
                pixelSizeComboBox.currentIndex = Qt.binding(pixelSizeComboBox.storedIndex)
                const size = parseInt(pixelSizeComboBox.editText)
                if (Number.isNaN(size)) {
                    pixelSizeComboBox.editText = pixelSizeComboBox.currentText
                    return
                }
                pixelSizeComboBox.writeSize(size)
            }
            // Once a confirmed size is written: a size the validator refused
            // or one left unconfirmed would stay shown over the stored one.
            onActiveFocusChanged: {
                if (!pixelSizeComboBox.activeFocus)
                    Qt.callLater(pixelSizeComboBox.showStoredSize)
            }
        }
    }

    PropertyControls {
        objectName: "spacingRow"

        Controls.SpinBox {
            id: lineHeightSpinBox

            objectName: "lineHeightSpinBox"
            styles: [Controls.SpinBoxStyle.small]
            from: 1
            to: 500
            Layout.fillWidth: true
            leadingItem: lineHeightIcon
            value: root.hasFixedLineHeight ? Math.floor(root._number(root.lineHeight.value) + 0.5)
                                           : root.defaultLineHeight
            overrideText: root.hasFixedLineHeight ? "" : qsTr("Auto")
            // "Auto", or any text without a number, reads back as the shown
            // value: converting it would clamp to 1 and fix a 1-px height.
            valueFromText: (text, locale) => {
                if (lineHeightSpinBox.overrideText !== "" && text === lineHeightSpinBox.overrideText)
                    return lineHeightSpinBox.value
                try {
                    const number = Number.fromLocaleString(locale, text.trim())
                    return Number.isFinite(number) ? Math.round(number) : lineHeightSpinBox.value
                } catch (error) {
                    return lineHeightSpinBox.value
                }
            }
            onValueModified: root.applyLineHeight(lineHeightSpinBox.value, false)
            onValueDragged: value => root.applyLineHeight(value, lineHeightSpinBox.continuesPreviousChange)

            Controls.Icon {
                id: lineHeightIcon

                text: Fonts.FontInterface.icons.lineHeight_16
            }
        }

        SizeSpinBox {
            id: letterSpacingSpinBox

            objectName: "letterSpacingSpinBox"
            from: -50
            to: 100
            glyph: Fonts.FontInterface.icons.letterSpacing_16
            propertyBackend: PropertyBackend {
                name: "font.letterSpacing"
            }
        }

        SizeSpinBox {
            id: wordSpacingSpinBox

            objectName: "wordSpacingSpinBox"
            from: -50
            to: 200
            glyph: Fonts.FontInterface.icons.wordSpacing_16
            propertyBackend: PropertyBackend {
                name: "font.wordSpacing"
            }
        }
    }

    PropertyBlock {
        objectName: "textAlignmentBlock"

        PropertyLabel {
            Controls.Label {
                text: qsTr("Text Alignment")
            }
        }

        PropertyControls {
            RowLayout {
                spacing: Themes.Primitives.spacing.sp025
                Layout.fillWidth: true

                EnumeratorButton {
                    objectName: "textAlignLeftButton"
                    iconGlyph: Fonts.FontInterface.icons.textAlign_left_16
                    groupPosition: Controls.ControlStyle.GroupPosition.First
                    backend: root.horizontalAlignment
                    enumerator: QmlEnumerations.TextAlignLeft
                }

                EnumeratorButton {
                    objectName: "textAlignCenterButton"
                    iconGlyph: Fonts.FontInterface.icons.textAlign_center_16
                    groupPosition: Controls.ControlStyle.GroupPosition.Middle
                    backend: root.horizontalAlignment
                    enumerator: QmlEnumerations.TextAlignHCenter
                }

                EnumeratorButton {
                    objectName: "textAlignRightButton"
                    iconGlyph: Fonts.FontInterface.icons.textAlign_right_16
                    groupPosition: Controls.ControlStyle.GroupPosition.Last
                    backend: root.horizontalAlignment
                    enumerator: QmlEnumerations.TextAlignRight
                }
            }

            RowLayout {
                spacing: Themes.Primitives.spacing.sp025
                Layout.fillWidth: true

                EnumeratorButton {
                    objectName: "textAlignTopButton"
                    iconGlyph: Fonts.FontInterface.icons.text_alignment_top_16
                    groupPosition: Controls.ControlStyle.GroupPosition.First
                    backend: root.verticalAlignment
                    enumerator: QmlEnumerations.TextAlignTop
                }

                EnumeratorButton {
                    objectName: "textAlignMiddleButton"
                    iconGlyph: Fonts.FontInterface.icons.textAlignment_middle_16
                    groupPosition: Controls.ControlStyle.GroupPosition.Middle
                    backend: root.verticalAlignment
                    enumerator: QmlEnumerations.TextAlignVCenter
                }

                EnumeratorButton {
                    objectName: "textAlignBottomButton"
                    iconGlyph: Fonts.FontInterface.icons.text_alignment_bottom
                    groupPosition: Controls.ControlStyle.GroupPosition.Last
                    backend: root.verticalAlignment
                    enumerator: QmlEnumerations.TextAlignBottom
                }
            }
        }
    }

    PropertyBlock {
        objectName: "textDecorationBlock"

        PropertyLabel {
            Controls.Label {
                text: qsTr("Text Decoration")
            }
        }

        PropertyControls {
            RowLayout {
                spacing: Themes.Primitives.spacing.sp025
                Layout.fillWidth: true

                Controls.IconButton {
                    id: noDecorationButton

                    objectName: "noDecorationButton"
                    iconGlyph: Fonts.FontInterface.icons.minus_16
                    groupPosition: Controls.ControlStyle.GroupPosition.First
                    styles: [Controls.IconButtonStyle.medium]
                    Layout.fillWidth: true
                    checked: root.underline.value !== true && root.strikeout.value !== true
                    onClicked: {
                        const underlineSet = root.underline.value === true && root.underline.exists
                        const strikeoutSet = root.strikeout.value === true && root.strikeout.exists
                        if (underlineSet)
                            root.underline.reset()
                        if (strikeoutSet && underlineSet)
                            root.strikeout.resetMerged()
                        else if (strikeoutSet)
                            root.strikeout.reset()
                    }
                }

                Controls.IconButton {
                    id: underlineButton

                    objectName: "underlineButton"
                    iconGlyph: Fonts.FontInterface.icons.text_underlined_16
                    groupPosition: Controls.ControlStyle.GroupPosition.Middle
                    styles: [Controls.IconButtonStyle.medium]
                    Layout.fillWidth: true
                    checked: root.underline.value === true
                    onClicked: root.underline.write(!underlineButton.checked)
                }

                Controls.IconButton {
                    id: strikeoutButton

                    objectName: "strikeoutButton"
                    iconGlyph: Fonts.FontInterface.icons.text_strikethrough_16
                    groupPosition: Controls.ControlStyle.GroupPosition.Last
                    styles: [Controls.IconButtonStyle.medium]
                    Layout.fillWidth: true
                    checked: root.strikeout.value === true
                    onClicked: root.strikeout.write(!strikeoutButton.checked)
                }
            }

            trailingControl: Controls.IconButton {
                objectName: "typographyAdvancedButton"
                iconGlyph: Fonts.FontInterface.icons.custom_settings_16
                styles: [Controls.IconButtonStyle.medium]
                onClicked: typographyAdvancedPopup.open()

                Controls.Popup {
                    id: typographyAdvancedPopup

                    objectName: "typographyAdvancedPopup"
                    popupType: Controls.Popup.Window
                    width: 260
                    horizontalPadding: Themes.Primitives.spacing.sp150
                    verticalPadding: Themes.Primitives.spacing.sp150
                    onOpened: typographyAdvancedPopup.focus = true

                    TypographyAdvanced {
                        width: parent ? parent.width : 0
                        onClosed: typographyAdvancedPopup.close()
                    }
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
