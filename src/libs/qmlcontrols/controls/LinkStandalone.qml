import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A short label followed by a right arrow, emitting clicked() when tapped.
// It takes no focus.
Row {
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
    property alias text: label.text
    property alias styleCascade: _style

    signal clicked()

    spacing: 0

    Controls.StyleCascade {
        id: _style

        base: [LinkStandaloneStyle.base]
        styles: control.styles
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    Text {
        id: label

        text: qsTr("Link")
        color: _labelStyle.text.color
        font.family: Fonts.FontInterface.interFont.font.family
        font.pixelSize: _labelStyle.text.size
        font.variableAxes: ({ "wght": _labelStyle.text.weight })
        lineHeightMode: Text.FixedHeight
        lineHeight: _labelStyle.text.lineHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignTop
        anchors.verticalCenter: parent.verticalCenter

        Controls.StyleCascade {
            id: _labelStyle

            parentCascade: _style
            part: Controls.StylePart.Label
        }
    }

    Text {
        id: icon

        text: Fonts.FontInterface.icons.arrow_right_16
        color: _iconStyle.icon.color
        font.family: Fonts.FontInterface.iconFont.font.family
        font.pixelSize: _iconStyle.icon.size
        width: _iconStyle.icon.size
        height: _iconStyle.icon.size
        lineHeightMode: Text.FixedHeight
        lineHeight: _iconStyle.icon.lineHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter

        Controls.StyleCascade {
            id: _iconStyle

            parentCascade: _style
            part: Controls.StylePart.Icon
        }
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
