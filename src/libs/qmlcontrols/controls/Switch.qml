import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A track twice as wide as its handle, an optional glyph per check state in
// the handle, and the label after the track.
T.Switch {
    id: control

    property string iconGlyphChecked: ""
    property string iconGlyphUnchecked: ""
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias iconFontFamily: icon.font.family
    property alias styleCascade: _style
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

    padding: 0
    spacing: _style.spacing.value
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    Controls.StyleCascade {
        id: _style

        base: [SwitchStyle.base]
        styles: control.styles
        // One entry in both states: the layer comes and goes, the list stays.
        overrides: [control.checked ? SwitchStyle.checked : null]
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
        id: track

        implicitWidth: indicatorStyle.width.value * 2
        implicitHeight: indicatorStyle.height.value
        color: _style.background
        radius: _style.radius.value
        border.width: 0

        Rectangle {
            id: handle

            x: Math.max(0, control.visualPosition * track.width - indicatorStyle.width.value)
            y: 0
            width: indicatorStyle.width.value
            height: indicatorStyle.height.value
            radius: _style.radius.value
            color: indicatorStyle.background
            border.width: 0

            Text {
                id: icon

                text: control.checked ? control.iconGlyphChecked : control.iconGlyphUnchecked
                visible: icon.text.length !== 0
                anchors.centerIn: parent
                width: _iconStyle.icon.size
                height: _iconStyle.icon.size
                font.pixelSize: _iconStyle.icon.size
                font.family: Fonts.FontInterface.iconFont.font.family
                color: _iconStyle.icon.color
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
