import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// The template owns scrolling; this adds the look, isNeeded and auto-hide.
T.ScrollBar {
    id: control

    readonly property real _scrolledLength: control.orientation === Qt.Vertical ? control.height : control.width
    // Size 0 and 1 are checked before the division, so neither divides.
    property bool isNeeded: {
        const s = control.size
        if (!(s < 1))
            return false
        if (!(s > 0))
            return false
        return (1 / s - 1) * control._scrolledLength > 0.5
    }
    property bool autoHide: false
    property int autoHideDelay: 1500
    property int autoHideFadeDuration: 250
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property bool _revealed: false
    property HoverHandler _viewHover: null
    property alias styleCascade: _style

    function _reveal() {
        if (!control.autoHide)
            return
        control._revealed = true
        hideTimer.restart()
    }

    function _watchPointerOnView() {
        const previous = control._viewHover
        control._viewHover = null
        if (previous)
            previous.destroy()
        if (!control.autoHide)
            return
        // A parent that holds no items (a view on its way out) gets none.
        if (!control.parent || control.parent.data === undefined)
            return
        control._viewHover = viewHoverComponent.createObject(control.parent)
    }

    hoverEnabled: true
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    readonly property bool _vertical: control.orientation === Qt.Vertical
    leftPadding: _vertical ? _style.padding.left : _style.padding.top
    rightPadding: _vertical ? _style.padding.right : _style.padding.bottom
    topPadding: _vertical ? _style.padding.top : _style.padding.left
    bottomPadding: _vertical ? _style.padding.bottom : _style.padding.right

    minimumSize: control.orientation === Qt.Horizontal ? control.height / control.width
                                                       : control.width / control.height
    visible: control.policy !== T.ScrollBar.AlwaysOff
    opacity: (!control.autoHide || control._revealed || control.hovered || control.pressed) ? 1 : 0

    Behavior on opacity {
        enabled: control.autoHide

        NumberAnimation {
            duration: control.autoHideFadeDuration
            easing.type: Easing.InOutQuad
        }
    }

    Timer {
        id: hideTimer

        interval: control.autoHideDelay
        onTriggered: control._revealed = false
    }

    Component {
        id: viewHoverComponent

        HoverHandler {
            id: handler

            property point lastPosition: Qt.point(0, 0)

            onPointChanged: {
                const p = handler.point.scenePosition
                if (p === handler.lastPosition || (p.x === handler.lastPosition.x && p.y === handler.lastPosition.y))
                    return
                handler.lastPosition = p
                control._reveal()
            }

            // Sits in the view, which may stay, and goes with the scroll bar
            // that made it. The scroll bar reads none of its own properties
            // as it goes: in a tree the collector took they are gone before
            // its deferred deletion. In such a tree the handler is going
            // with its view already and has no methods left.
            Component.onDestruction: {
                if (typeof handler.destroy === "function")
                    handler.destroy()
            }
        }
    }

    Component.onCompleted: control._watchPointerOnView()

    Connections {
        target: control

        function onPositionChanged() { control._reveal() }
        function onHoveredChanged() { control._reveal() }
        function onPressedChanged() { control._reveal() }
        function onAutoHideChanged() { control._watchPointerOnView() }
        function onParentChanged() { control._watchPointerOnView() }
    }

    Controls.StyleCascade {
        id: _style

        base: [ScrollBarStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    Controls.StyleCascade {
        id: indicatorStyle

        parentCascade: _style
        part: Controls.StylePart.Indicator
    }

    contentItem: Rectangle {
        id: controlHandle

        implicitWidth: _style.thickness - control.leftPadding - control.rightPadding
        implicitHeight: _style.thickness - control.topPadding - control.bottomPadding
        radius: _style.radius.value
        color: indicatorStyle.background
    }

    background: Rectangle {
        id: controlTrack

        implicitWidth: _style.thickness
        implicitHeight: _style.thickness
        color: _style.background
    }
}
