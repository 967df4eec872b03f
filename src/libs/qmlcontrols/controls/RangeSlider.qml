import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// Two handles on one track with the span between them filled. Pressing
// either handle gives the whole control the Active look.
T.RangeSlider {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: {
        const active = control.first.pressed || control.second.pressed
        if (control.enabled && !active && !control.hovered)
            return Controls.StyleState.Idle
        if (control.enabled && !active && control.hovered)
            return Controls.StyleState.Hover
        if (control.enabled && active)
            return Controls.StyleState.Active
        if (!control.enabled)
            return Controls.StyleState.Disable
        return Controls.StyleState.Idle
    }
    property alias styleCascade: _style

    hoverEnabled: true
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            first.implicitHandleWidth + leftPadding + rightPadding,
                            second.implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             first.implicitHandleHeight + topPadding + bottomPadding,
                             second.implicitHandleHeight + topPadding + bottomPadding)

    Controls.StyleCascade {
        id: _style

        base: [RangeSliderStyle.base]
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

    HoverHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.Stylus
        cursorShape: Qt.PointingHandCursor
    }

    first.handle: Rectangle {
        x: control.leftPadding + (control.horizontal ? control.first.visualPosition * (control.availableWidth - width)
                                                     : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2
                                                    : control.first.visualPosition * (control.availableHeight - height))
        implicitWidth: handleStyle.width.value
        implicitHeight: handleStyle.height.value
        radius: handleStyle.radius.value
        color: handleStyle.background
        border.width: handleStyle.border.width
        border.color: handleStyle.border.color
    }

    second.handle: Rectangle {
        x: control.leftPadding + (control.horizontal ? control.second.visualPosition * (control.availableWidth - width)
                                                     : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2
                                                    : control.second.visualPosition * (control.availableHeight - height))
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

        // Not clamped: values t or less apart give no visible fill.
        Rectangle {
            x: control.horizontal ? control.first.position * parent.width + trackStyle.radius.value : 0
            y: control.horizontal ? 0 : control.second.visualPosition * parent.height + trackStyle.radius.value
            width: control.horizontal
                   ? control.second.position * parent.width - control.first.position * parent.width
                     - trackStyle.thickness
                   : trackStyle.thickness
            height: control.horizontal
                    ? trackStyle.thickness
                    : control.second.position * parent.height - control.first.position * parent.height
                      - trackStyle.thickness
            color: _style.fill
        }
    }
}
