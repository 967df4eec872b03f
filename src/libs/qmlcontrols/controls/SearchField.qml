import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A search box with a suggestion list. Searching, the suggestions and
// choosing stay the template's; this adds the look, the clear button and
// the keys that take the focus away.
T.SearchField {
    id: control

    // The template of this Qt has no placeholder text of its own.
    property string placeholderText
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: {
        if (control.enabled && !control.focus && !control.hovered)
            return Controls.StyleState.Idle
        if (control.enabled && !control.focus && control.hovered)
            return Controls.StyleState.Hover
        if (control.enabled && control.focus)
            return Controls.StyleState.Active
        return Controls.StyleState.Disable
    }
    property alias styleCascade: _style

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    spacing: _style.spacing.value
    // The clear button's width counts while it is hidden, so the text does
    // not move when it appears.
    leftPadding: _style.padding.left + control.searchIndicator.indicator.width + control.spacing
    rightPadding: _style.padding.right + control.clearIndicator.indicator.width + control.spacing
    topPadding: _style.padding.top
    bottomPadding: _style.padding.bottom

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Return)
            control.focus = false
    }

    Controls.StyleCascade {
        id: _style

        base: [SearchFieldStyle.base]
        styles: control.styles
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    delegate: Controls.ItemDelegate {
        required property var model
        required property int index

        width: ListView.view.width
        text: model[control.textRole]
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
        parentCascade: _style
        part: Controls.StylePart.Delegate
    }

    searchIndicator.indicator: Icon {
        parentCascade: _style
        part: Controls.StylePart.Leading
        text: Fonts.FontInterface.icons.search_16
        x: _style.padding.left
        y: control.topPadding + (control.availableHeight - height) / 2
    }

    clearIndicator.indicator: Controls.IconButton {
        id: clearButton

        parentCascade: _style
        part: Controls.StylePart.Trailing
        iconGlyph: Fonts.FontInterface.icons.close_16
        visible: control.text.length > 0
        x: control.width - clearButton.width - _style.padding.right
        y: control.topPadding + (control.availableHeight - clearButton.height) / 2
        onClicked: {
            textInput.clear()
            textInput.forceActiveFocus()
        }
    }

    contentItem: TextInput {
        id: textInput

        text: control.text
        color: _style.text.color
        selectionColor: _style.selection
        selectedTextColor: _style.selectedText
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        font.family: Fonts.FontInterface.interFont.font.family
        font.pixelSize: _style.text.size
        font.variableAxes: ({ "wght": _style.text.weight })

        onActiveFocusChanged: {
            if (textInput.activeFocus)
                textInput.selectAll()
        }

        Text {
            id: placeholder

            text: control.placeholderText
            color: _style.placeholder
            visible: textInput.length === 0 && textInput.preeditText === ""
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            renderType: textInput.renderType
            lineHeightMode: Text.FixedHeight
            lineHeight: _placeholderStyle.text.lineHeight
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.alignWhenCentered: false
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _placeholderStyle.text.size
            font.variableAxes: ({ "wght": _placeholderStyle.text.weight })

            Controls.StyleCascade {
                id: _placeholderStyle

                parentCascade: _style
            }
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: _style.text.lineHeight + _style.padding.top + _style.padding.bottom
        color: _style.background
        radius: _style.radius.value
        border.color: _style.border.color
        border.width: _style.border.width
    }

    popup: Controls.Popup {
        parentCascade: _style
        part: Controls.StylePart.Popup
        draggable: false
        y: control.height + 4
        width: control.width
        // The popup ends inside the window, measured from the field's bottom
        // edge in the window, however deep the field sits in its layout.
        height: Math.min(contentItem.implicitHeight,
                         Math.max(0, control.Window.height - control.mapToItem(null, 0, control.height).y - 4
                                     - control.padding))

        contentItem: ListView {
            clip: true
            highlightMoveDuration: 0
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            spacing: _style.spacing.value
            implicitHeight: contentHeight + control.popup.topPadding + control.popup.bottomPadding

            T.ScrollBar.vertical: Controls.ScrollBar {
                id: scrollBar

                styles: [Controls.ScrollBarStyle.floating, Controls.ScrollBarStyle.small]
                policy: scrollBar.isNeeded ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
            }
        }
    }
}
