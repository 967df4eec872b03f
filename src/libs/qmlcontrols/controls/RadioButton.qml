import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// A ring with a dot while checked, and its label after it. Pressing never
// changes the look: the state is Idle, Hover or Disable.
T.RadioButton {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias styleCascade: _style
    readonly property int _state: {
        if (control.enabled && !control.hovered)
            return Controls.StyleState.Idle
        if (control.enabled && control.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Disable
    }

    padding: 0
    spacing: _style.spacing.value
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    Controls.StyleCascade {
        id: _style

        base: [RadioButtonStyle.base]
        styles: control.styles
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    Controls.StyleCascade {
        id: indicatorStyle

        parentCascade: _style
        part: Controls.StylePart.Indicator
    }

    indicator: Rectangle {
        id: ring

        implicitWidth: 16
        implicitHeight: 16
        x: control.text !== "" ? (control.mirrored ? control.width - ring.width - control.rightPadding
                                                   : control.leftPadding)
                               : control.leftPadding + (control.availableWidth - ring.width) / 2
        y: control.topPadding + (control.availableHeight - ring.height) / 2
        radius: ring.width / 2
        color: _style.background
        border.color: _style.border.color
        border.width: 1

        Rectangle {
            id: dot

            width: 10
            height: 10
            x: (ring.width - dot.width) / 2
            y: (ring.height - dot.height) / 2
            radius: dot.width / 2
            color: indicatorStyle.background
            visible: control.checked
        }
    }

    contentItem: Controls.Label {
        parentCascade: _style
        part: Controls.StylePart.Label
        text: control.text
        horizontalAlignment: Text.AlignLeft
        leftPadding: control.indicator.width + control.spacing
    }
}
