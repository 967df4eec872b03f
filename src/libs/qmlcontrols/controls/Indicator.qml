import QtQuick
import QtQuick.Shapes
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// A small rounded box filled by the style, with a stroked glyph whose path
// elements the user supplies.
T.Control {
    id: control

    default property alias content: shapePath.pathElements
    property bool pressed: false
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias styleCascade: _style
    readonly property int _state: {
        if (!control.enabled)
            return Controls.StyleState.Disable
        if (control.pressed)
            return Controls.StyleState.Active
        if (control.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Idle
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    Controls.StyleCascade {
        id: _style

        base: [IndicatorStyle.base]
        styles: control.styles
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    background: Rectangle {
        implicitWidth: 16
        implicitHeight: 8
        radius: 2
        color: _style.background

        Shape {
            width: 10
            height: 6
            anchors.centerIn: parent

            ShapePath {
                id: shapePath

                strokeWidth: 1.5
                strokeColor: _style.icon.color
                fillColor: "transparent"
                joinStyle: ShapePath.RoundJoin
                capStyle: ShapePath.RoundCap
                strokeStyle: ShapePath.SolidLine
            }
        }
    }
}
