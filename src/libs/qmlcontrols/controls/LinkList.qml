import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A glyph and a label in one row, for lists of links; the whole row is the
// link. It takes no focus.
Row {
    id: control

    property alias text: label.text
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

    spacing: _style.spacing.value

    Controls.StyleCascade {
        id: _style

        base: [LinkListStyle.base]
        styles: control.styles
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    Text {
        id: icon

        text: Fonts.FontInterface.icons.selection_mode_24
        width: _iconStyle.icon.size
        height: _iconStyle.icon.size
        color: _iconStyle.icon.color
        lineHeightMode: Text.FixedHeight
        lineHeight: _iconStyle.icon.lineHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Fonts.FontInterface.iconFont.font.family
        font.pixelSize: _iconStyle.icon.size

        Controls.StyleCascade {
            id: _iconStyle

            parentCascade: _style
            part: Controls.StylePart.Icon
        }
    }

    Text {
        id: label

        text: qsTr("Large Link")
        color: _labelStyle.text.color
        lineHeightMode: Text.FixedHeight
        lineHeight: _labelStyle.text.lineHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignTop
        anchors.verticalCenter: parent.verticalCenter
        font.family: Fonts.FontInterface.interFont.font.family
        font.pixelSize: _labelStyle.text.size
        font.variableAxes: ({ "wght": _labelStyle.text.weight })

        Controls.StyleCascade {
            id: _labelStyle

            parentCascade: _style
            part: Controls.StylePart.Label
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
