import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// Styled text. Standalone it starts from LabelStyle.base; inside another
// control it takes the owner's rules for its part and follows its state.
T.Label {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: control.enabled ? Controls.StyleState.Idle : Controls.StyleState.Disable
    property alias styleCascade: _style

    text: qsTr("Label")
    // What it shows comes from projects, agents and other programs too: as
    // markup it would load the pictures it names, on the thread that draws.
    textFormat: Text.PlainText
    color: _style.text.color
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    lineHeightMode: Text.FixedHeight
    lineHeight: _style.text.lineHeight
    font.family: Fonts.FontInterface.interFont.font.family
    font.pixelSize: _style.text.size
    font.variableAxes: ({ "wght": _style.text.weight })

    Controls.StyleCascade {
        id: _style

        // In this order, so that switching between standalone and embedded
        // never resolves without both a base and a parent.
        base: control.parentCascade ? [] : [LabelStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
        state: control.parentCascade ? undefined : control._state
    }
}
