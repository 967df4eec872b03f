import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// A track with a fill up to the handle. The template owns value and input;
// a mirrored horizontal track is turned about its centre so that the fill
// grows from the handle's side.
T.Slider {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: {
        if (control.enabled && !control.pressed && !control.hovered)
            return Controls.StyleState.Idle
        if (control.enabled && !control.pressed && control.hovered)
            return Controls.StyleState.Hover
        if (control.enabled && control.pressed)
            return Controls.StyleState.Active
        if (!control.enabled)
            return Controls.StyleState.Disable
        return Controls.StyleState.Idle
    }
    property alias styleCascade: _style

    hoverEnabled: true
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitHandleHeight + topPadding + bottomPadding)

    Controls.StyleCascade {
        id: _style

        base: [SliderStyle.base]
        styles: control.styles
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    Controls.StyleCascade {
        id: handleStyle

        parentCascade: _style
        part: Controls.StylePart.Handle
    }

    Controls.StyleCascade {
        id: trackStyle

        parentCascade: _style
        part: Controls.StylePart.Track
    }

    handle: Rectangle {
        x: control.leftPadding + (control.horizontal ? control.visualPosition * (control.availableWidth - width)
                                                     : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2
                                                    : control.visualPosition * (control.availableHeight - height))
        implicitWidth: handleStyle.width.value
        implicitHeight: handleStyle.height.value
        radius: handleStyle.radius.value
        color: handleStyle.background
        border.width: handleStyle.border.width
        border.color: handleStyle.border.color
    }

    background: Rectangle {
        x: control.leftPadding + (control.horizontal ? 0 : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2 : 0)
        implicitWidth: control.horizontal ? 120 : trackStyle.thickness
        implicitHeight: control.horizontal ? trackStyle.thickness : 120
        width: control.horizontal ? control.availableWidth : implicitWidth
        height: control.horizontal ? implicitHeight : control.availableHeight
        radius: trackStyle.radius.value
        color: trackStyle.background
        scale: control.horizontal && control.mirrored ? -1 : 1
        border.width: trackStyle.border.width
        border.color: trackStyle.border.color

        Rectangle {
            y: control.horizontal ? 0 : control.visualPosition * parent.height
            width: control.horizontal ? control.position * parent.width : trackStyle.thickness
            height: control.horizontal ? trackStyle.thickness : control.position * parent.height
            radius: trackStyle.radius.value
            color: _style.fill
        }
    }

    HoverHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.Stylus
        cursorShape: Qt.PointingHandCursor
    }
}
