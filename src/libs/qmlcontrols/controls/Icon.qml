import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// One glyph of the icon font, drawn as text in a square box of its size.
Text {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: control.enabled ? Controls.StyleState.Idle : Controls.StyleState.Disable
    property alias styleCascade: _style

    color: _style.icon.color
    width: _style.icon.size
    height: _style.icon.size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    lineHeightMode: Text.FixedHeight
    lineHeight: _style.icon.lineHeight
    font.family: Fonts.FontInterface.iconFont.font.family
    font.pixelSize: _style.icon.size

    Controls.StyleCascade {
        id: _style

        // In this order, so that switching between standalone and embedded
        // never resolves without both a base and a parent.
        base: control.parentCascade ? [] : [IconStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
        state: control.parentCascade ? undefined : control._state
    }
}
