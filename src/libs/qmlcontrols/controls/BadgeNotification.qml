import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A count badge ("12k", "3m") or, with a zero line height, a bare dot.
Rectangle {
    id: control

    property int value: 0
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property bool _showsValue: _style.text.lineHeight > 0
    property alias styleCascade: _style

    function formatNumberCompact(num, maxLen) {
        if (maxLen === undefined)
            maxLen = 4
        const sign = num < 0 ? "-" : ""
        // Through a fraction, so that the lowest int does not overflow back
        // to itself in an integer negation.
        const abs = num < 0 ? (0.5 - num) - 0.5 : num

        // A suffix form is never cut: a cut one would read as another number
        // ("-123k" as "-123"), so the badge widens instead.
        function fitWithSuffix(value, suffix) {
            return sign + Math.floor(value) + suffix
        }

        if (abs < 1000) {
            const candidate = sign + abs
            return candidate.length <= maxLen ? candidate : candidate.slice(0, maxLen)
        }
        if (abs < 1000000)
            return fitWithSuffix(abs / 1000, "k")
        return fitWithSuffix(abs / 1000000, "m")
    }

    color: _style.background
    radius: _style.radius.value
    border.width: _style.border.width
    border.color: _style.border.color
    implicitWidth: {
        const sides = _style.padding.left + _style.padding.right
        if (!control._showsValue)
            return sides
        return Math.max(label.width + sides + 1, 8 + sides)
    }
    implicitHeight: _style.text.lineHeight + _style.padding.top + _style.padding.bottom

    Controls.StyleCascade {
        id: _style

        base: [BadgeNotificationStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    Text {
        id: label

        text: control.formatNumberCompact(control.value)
        visible: control._showsValue
        anchors.centerIn: parent
        height: _style.text.lineHeight
        lineHeightMode: Text.ProportionalHeight
        lineHeight: 1.0
        verticalAlignment: Text.AlignTop
        horizontalAlignment: Text.AlignHCenter
        color: _labelStyle.text.color
        font.family: Fonts.FontInterface.interFont.font.family
        font.pixelSize: _labelStyle.text.size
        font.variableAxes: ({ "wght": _labelStyle.text.weight })

        Controls.StyleCascade {
            id: _labelStyle

            parentCascade: _style
            part: Controls.StylePart.Label
        }
    }
}
