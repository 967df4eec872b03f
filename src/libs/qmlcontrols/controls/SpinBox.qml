import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// An integer field that changes by dragging sideways on the number. A drag
// never writes value: it reports valueDragged, and continuesPreviousChange
// tells the user whether the value continues one change.
T.SpinBox {
    id: control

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
        if (!control.enabled)
            return Controls.StyleState.Disable
        return Controls.StyleState.Idle
    }
    property int groupPosition: ControlStyle.GroupPosition.None
    property int pixelsPerUnit: 1
    property bool continuesPreviousChange: false
    property string overrideText: ""
    property alias leadingItem: leading.children
    property alias trailingItems: trailing.children
    property alias styleCascade: _style

    signal valueDragged(int value)

    editable: true
    validator: IntValidator {
        bottom: Math.min(control.from, control.to)
        top: Math.max(control.from, control.to)
        locale: control.locale.name
    }
    // Text that holds no number (an emptied field, a lone sign) keeps the
    // value; the template's own reading would make it 0.
    valueFromText: (text, locale) => {
        if (text.trim() === "")
            return control.value
        try {
            const number = Number.fromLocaleString(locale, text)
            return Number.isFinite(number) ? number : control.value
        } catch (error) {
            return control.value
        }
    }
    font.family: Fonts.FontInterface.interFont.font.family
    font.pixelSize: _style.text.size
    font.variableAxes: ({ "wght": _style.text.weight })
    leftPadding: leading.visible ? leading.width + _style.padding.left + _style.spacing.value : _style.padding.left
    rightPadding: trailing.visible ? trailing.width + _style.padding.right + _style.spacing.value
                                   : _style.padding.right
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Return)
            control.focus = false
    }

    Controls.StyleCascade {
        id: _style

        base: [SpinBoxStyle.base]
        styles: control.styles
        overrides: [ControlStyle.groupStyle(control.groupPosition)]
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    Controls.StyleCascade {
        id: leadingStyle

        parentCascade: _style
        part: Controls.StylePart.Leading
    }

    Item {
        id: leading

        width: leadingStyle.width.value
        height: leadingStyle.height.value
        visible: leading.children.length > 0
        anchors.left: parent.left
        anchors.leftMargin: _style.padding.left
        anchors.verticalCenter: parent.verticalCenter
    }

    Controls.TrailingItems {
        id: trailing

        visible: trailing.children.length > 0
        anchors.right: parent.right
        anchors.rightMargin: _style.padding.right
        anchors.verticalCenter: parent.verticalCenter
    }

    Item {
        id: valueDragHandle

        z: 3
        width: textInput.x + (control.activeFocus ? 0 : textInput.contentWidth)
        height: control.background.height

        MouseArea {
            id: valueDragArea

            property bool dragging: false
            property real pressPosition: 0
            property real initialValue: 0

            function boundedValue(value: int): int {
                const low = Math.min(control.from, control.to)
                const high = Math.max(control.from, control.to)
                return Math.min(Math.max(value, low), high)
            }

            function focusTextOnClick() {
                if (valueDragArea.dragging)
                    return
                control.forceActiveFocus()
            }

            function endDrag() {
                if (!valueDragArea.dragging)
                    return
                valueDragArea.dragging = false
                control.continuesPreviousChange = false
                Controls.ValueDrag.stop()
            }

            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            cursorShape: Qt.SizeHorCursor
            preventStealing: true

            onPressed: mouse => {
                valueDragArea.pressPosition = mouse.x
                valueDragArea.initialValue = control.value
                control.continuesPreviousChange = false
                control.focus = false
            }
            onPositionChanged: mouse => {
                if (!valueDragArea.dragging) {
                    if (Math.abs(mouse.x - valueDragArea.pressPosition) < Application.styleHints.startDragDistance)
                        return
                    valueDragArea.dragging = true
                    Controls.ValueDrag.start()
                }
                const travel = Controls.ValueDrag.update()
                // Less than one pixel per step would divide by zero or
                // overshoot; such a setting counts as one pixel.
                const pixels = Math.max(1, control.pixelsPerUnit)
                const value = valueDragArea.boundedValue(
                    valueDragArea.initialValue + Math.trunc(travel.x / pixels) * control.stepSize)
                if (value === control.value)
                    return
                control.valueDragged(value)
                control.continuesPreviousChange = true
            }
            onReleased: {
                valueDragArea.focusTextOnClick()
                valueDragArea.endDrag()
            }
            onCanceled: valueDragArea.endDrag()
        }
    }

    contentItem: TextInput {
        id: textInput

        z: 2
        text: control.overrideText || control.textFromValue(control.value, control.locale)
        font: control.font
        color: _style.text.color
        selectionColor: _style.selection
        selectedTextColor: _style.selectedText
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        readOnly: !control.editable
        validator: control.validator
        inputMethodHints: control.inputMethodHints

        function showValue() {
            if (!textInput.activeFocus)
                textInput.text = Qt.binding(() => control.overrideText
                                            || control.textFromValue(control.value, control.locale))
        }

        onActiveFocusChanged: {
            if (textInput.activeFocus)
                textInput.selectAll()
            else
                // Once the template has read the typed text: what it did not
                // take (clamped to the value it had, or no number) would
                // otherwise stay shown, as the value did not change.
                Qt.callLater(textInput.showValue)
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: _style.text.lineHeight + _style.padding.top + _style.padding.bottom
        color: _style.background
        radius: _style.radius.value
        topLeftRadius: _style.radius.topLeft
        topRightRadius: _style.radius.topRight
        bottomLeftRadius: _style.radius.bottomLeft
        bottomRightRadius: _style.radius.bottomRight
        border.color: _style.border.color
        border.width: _style.border.width
    }
}
