import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// Underlined text that emits clicked() when tapped. It takes no focus.
Text {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: {
        if (!control.enabled)
            return Controls.StyleState.Disable
        if (tapHandler.pressed)
            return Controls.StyleState.Active
        if (hoverHandler.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Idle
    }
    property alias styleCascade: _style

    signal clicked()

    text: qsTr("Link")
    color: _style.text.color
    lineHeightMode: Text.FixedHeight
    lineHeight: _style.text.lineHeight
    font.family: Fonts.FontInterface.interFont.font.family
    font.pixelSize: _style.text.size
    font.underline: true
    font.variableAxes: ({ "wght": _style.text.weight })

    Controls.StyleCascade {
        id: _style

        base: [LinkInlineStyle.base]
        styles: control.styles
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    HoverHandler {
        id: hoverHandler

        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        id: tapHandler

        onTapped: control.clicked()
    }
}
