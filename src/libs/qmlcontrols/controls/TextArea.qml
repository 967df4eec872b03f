import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// The multi-line text input. A container sizes it from preferredTextHeight;
// inside a scroll viewport it keeps the cursor's line in view, one reveal
// per pass of the event loop. Items declared inside it form its footer.
T.TextArea {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property Flickable scrollViewport: null
    property int minimumVisibleLines: 1
    property int maximumVisibleLines: 0
    readonly property real currentLineHeight: control.cursorRectangle.height
    readonly property int preferredLineCount: {
        const lines = control.maximumVisibleLines > 0 ? Math.min(control.lineCount, control.maximumVisibleLines)
                                                      : control.lineCount
        return Math.max(control.minimumVisibleLines, lines)
    }
    readonly property real preferredTextHeight: control.preferredLineCount * control.currentLineHeight
    readonly property int _state: {
        if (!control.enabled)
            return Controls.StyleState.Disable
        if (control.focus)
            return Controls.StyleState.Active
        if (control.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Idle
    }
    default property alias footerItems: footer.children
    readonly property alias styleCascade: _style

    function revealCursor() {
        const viewport = control.scrollViewport
        if (!viewport)
            return
        const rect = control.cursorRectangle
        if (rect.y < viewport.contentY + control.topPadding) {
            viewport.contentY = rect.y - control.topPadding
            return
        }
        if (rect.y + rect.height > viewport.contentY + viewport.height - control.bottomPadding)
            viewport.contentY = rect.y + rect.height - viewport.height + control.bottomPadding
    }

    function scheduleCursorReveal() {
        if (control.scrollViewport)
            Qt.callLater(control.revealCursor)
    }

    placeholderText: qsTr("Text Area")
    font.family: Fonts.FontInterface.interFont.font.family
    font.pixelSize: _style.text.size
    font.variableAxes: ({ "wght": _style.text.weight })
    color: _style.text.color
    selectionColor: _style.selection
    selectedTextColor: _style.selectedText
    placeholderTextColor: _style.placeholder
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    topPadding: _style.padding.top
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right
    bottomPadding: footer.visible ? footer.height + _style.padding.bottom + _style.spacing.value
                                  : _style.padding.bottom
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             placeholder.implicitHeight + topPadding + bottomPadding)

    onCursorRectangleChanged: control.scheduleCursorReveal()
    onScrollViewportChanged: control.scheduleCursorReveal()

    Connections {
        target: control.scrollViewport

        function onHeightChanged() {
            control.scheduleCursorReveal()
        }
    }

    Controls.StyleCascade {
        id: _style

        base: [TextAreaStyle.base]
        styles: control.styles
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    Controls.StyleCascade {
        id: cursorStyle

        parentCascade: _style
        part: Controls.StylePart.Cursor
    }

    background: Rectangle {
        implicitWidth: 200
        color: _style.background
        radius: _style.radius.value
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

    Text {
        id: placeholder

        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        color: control.placeholderTextColor
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: control.verticalAlignment
        elide: Text.ElideRight
        renderType: control.renderType
        lineHeightMode: Text.FixedHeight
        lineHeight: _placeholderStyle.text.lineHeight
        font.family: Fonts.FontInterface.interFont.font.family
        font.pixelSize: _placeholderStyle.text.size
        font.variableAxes: ({ "wght": _placeholderStyle.text.weight })
        visible: !control.length && !control.preeditText
                 && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)

        Controls.StyleCascade {
            id: _placeholderStyle

            parentCascade: _style
        }
    }

    Item {
        id: footer

        visible: footer.children.length > 0
        x: _style.padding.left
        y: control.height - _style.padding.bottom - footer.height
        width: control.width - _style.padding.left - _style.padding.right
        height: footer.childrenRect.height
    }
}
