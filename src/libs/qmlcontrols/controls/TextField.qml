import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// The single-line text input, with an optional leading item and a row of
// trailing items. Escape and Return give up the focus.
T.TextField {
    id: control

    property bool showError: false
    property bool error: !control.acceptableInput || control.showError
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: {
        if (!control.enabled)
            return Controls.StyleState.Disable
        if (control.focus)
            return Controls.StyleState.Active
        if (control.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Idle
    }
    property int groupPosition: ControlStyle.GroupPosition.None
    property alias leadingItem: leading.children
    default property alias trailingItems: trailing.children
    readonly property alias styleCascade: _style

    placeholderText: qsTr("Text Field")
    // What a field edits comes from projects, agents and other programs too:
    // Qt's own limit of 32767 characters would cut a longer text, and a focus
    // loss write the cut back.
    maximumLength: 2147483647
    // A field that only shows a text shows its start: Qt scrolls a field to
    // its cursor, which a text set from outside leaves at the end.
    autoScroll: !control.readOnly

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             placeholder.implicitHeight + topPadding + bottomPadding)

    topPadding: _style.padding.top
    bottomPadding: _style.padding.bottom
    leftPadding: leading.visible ? leading.width + _style.padding.left + _style.spacing.value : _style.padding.left
    rightPadding: trailing.visible ? trailing.width + _style.padding.right + _style.spacing.value
                                   : _style.padding.right

    color: _style.text.color
    selectionColor: _style.selection
    selectedTextColor: _style.selectedText
    placeholderTextColor: _style.placeholder
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    font.family: Fonts.FontInterface.interFont.font.family
    font.pixelSize: _style.text.size
    font.variableAxes: ({ "wght": _style.text.weight })

    onActiveFocusChanged: {
        if (control.activeFocus)
            control.selectAll()
    }

    // The event stays unaccepted, so the field's own handling follows
    // (Return still emits accepted). The keypad's Enter keeps the focus.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Return)
            control.focus = false
    }

    Controls.StyleCascade {
        id: _style

        base: [TextFieldStyle.base]
        styles: control.styles
        overrides: [control.error ? TextFieldStyle.error : null, ControlStyle.groupStyle(control.groupPosition)]
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    Controls.StyleCascade {
        id: leadingStyle

        parentCascade: _style
        part: Controls.StylePart.Leading
    }

    Controls.StyleCascade {
        id: cursorStyle

        parentCascade: _style
        part: Controls.StylePart.Cursor
    }

    Item {
        id: leading

        visible: leading.children.length > 0
        width: leadingStyle.width.value
        height: leadingStyle.height.value
        anchors.left: parent.left
        anchors.leftMargin: _style.padding.left
        anchors.verticalCenter: parent.verticalCenter
    }

    Text {
        id: placeholder

        text: control.placeholderText
        color: control.placeholderTextColor
        visible: !control.length && !control.preeditText
                 && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)
        anchors.left: parent.left
        anchors.leftMargin: control.leftPadding
        anchors.right: parent.right
        anchors.rightMargin: control.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        anchors.alignWhenCentered: false
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        lineHeightMode: Text.FixedHeight
        lineHeight: _placeholderStyle.text.lineHeight
        renderType: control.renderType
        font.family: Fonts.FontInterface.interFont.font.family
        font.pixelSize: _placeholderStyle.text.size
        font.variableAxes: ({ "wght": _placeholderStyle.text.weight })

        Controls.StyleCascade {
            id: _placeholderStyle

            parentCascade: _style
        }
    }

    TrailingItems {
        id: trailing

        visible: trailing.children.length > 0
        anchors.right: parent.right
        anchors.rightMargin: _style.padding.right
        anchors.verticalCenter: parent.verticalCenter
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

    // The text item sizes its cursor delegate to the font's line; the bar
    // inside keeps the style's height, centred on that line.
    cursorDelegate: Item {
        width: Themes.Primitives.stroke.s1
        visible: control.cursorVisible

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: cursorStyle.height.value
            color: cursorStyle.text.color
        }

        SequentialAnimation on visible {
            loops: Animation.Infinite
            running: control.cursorVisible

            PropertyAnimation {
                to: false
                duration: 500
            }
            PropertyAnimation {
                to: true
                duration: 500
            }
        }
    }
}
