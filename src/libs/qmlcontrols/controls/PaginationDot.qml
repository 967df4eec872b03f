import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// One dot per page; the current page's dot is accented.
T.PageIndicator {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias styleCascade: _style

    hoverEnabled: true
    padding: 0
    spacing: _style.spacing.value
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    Controls.StyleCascade {
        id: _style

        base: [PaginationDotStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    contentItem: Row {
        spacing: control.spacing

        Repeater {
            model: control.count
            delegate: control.delegate
        }
    }

    delegate: Rectangle {
        id: dot

        required property int index
        readonly property int _state: {
            if (!control.enabled)
                return Controls.StyleState.Disable
            const current = dot.index === control.currentIndex
            if (hoverHandler.hovered)
                return current ? Controls.StyleState.ActiveHover : Controls.StyleState.Hover
            return current ? Controls.StyleState.Active : Controls.StyleState.Idle
        }

        implicitWidth: dotStyle.width.value
        implicitHeight: dotStyle.height.value
        radius: dot.width / 2
        color: dotStyle.background
        border.width: dotStyle.border.width
        border.color: dotStyle.border.color

        HoverHandler {
            id: hoverHandler
        }

        Controls.StyleCascade {
            id: dotStyle

            parentCascade: _style
            part: Controls.StylePart.Delegate
            state: dot._state
        }
    }
}
