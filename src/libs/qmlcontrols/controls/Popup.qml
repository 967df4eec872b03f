import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// A styled popup that the user can drag by its background. A dragged popup
// stays inside its window (item popups) or the nearest screen (window popups).
T.Popup {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property bool draggable: true
    property Item clampBounds: T.Overlay.overlay
    property alias styleCascade: _style

    function moveTo(position: point) {
        const origin = control.parent.mapToGlobal(0, 0)
        const gx = origin.x + position.x
        const gy = origin.y + position.y
        const clamped = control.popupType === T.Popup.Item ? control.clampToWindow(gx, gy)
                                                           : control.clampToScreens(gx, gy)
        control.x = clamped.x - origin.x
        control.y = clamped.y - origin.y
    }

    function clampToWindow(globalX: real, globalY: real): point {
        const bounds = control.clampBounds
        if (!bounds || bounds.width <= 0 || bounds.height <= 0)
            return Qt.point(globalX, globalY)
        const tl = bounds.mapToGlobal(0, 0)
        const br = bounds.mapToGlobal(bounds.width, bounds.height)
        return Qt.point(Math.max(tl.x, Math.min(br.x - control.width, globalX)),
                        Math.max(tl.y, Math.min(br.y - control.height, globalY)))
    }

    function clampToScreens(globalX: real, globalY: real): point {
        const screens = Application.screens
        if (screens.length === 0)
            return Qt.point(globalX, globalY)
        const centerX = globalX + control.width / 2
        const centerY = globalY + control.height / 2
        let screen = screens[0]
        let targetDistance = Number.MAX_VALUE
        for (let i = 0; i < screens.length; ++i) {
            const s = screens[i]
            const dx = Math.max(s.virtualX - centerX, 0, centerX - (s.virtualX + s.width))
            const dy = Math.max(s.virtualY - centerY, 0, centerY - (s.virtualY + s.height))
            const distance = dx * dx + dy * dy
            if (distance < targetDistance) {
                targetDistance = distance
                screen = s
            }
        }
        return Qt.point(Math.max(screen.virtualX, Math.min(screen.virtualX + screen.width - control.width, globalX)),
                        Math.max(screen.virtualY, Math.min(screen.virtualY + screen.height - control.height, globalY)))
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right
    topPadding: _style.padding.top
    bottomPadding: _style.padding.bottom

    Controls.StyleCascade {
        id: _style

        base: [PopupStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    background: Rectangle {
        color: _style.background
        radius: _style.radius.value
        border.color: _style.border.color
        border.width: _style.border.width

        DragHandler {
            id: dragHandler

            readonly property point popupPosition: Qt.point(control.x, control.y)
            property point grabPosition

            target: null
            enabled: control.draggable
            cursorShape: Qt.ClosedHandCursor
            grabPermissions: PointerHandler.ApprovesTakeOverByAnything

            onActiveChanged: {
                if (dragHandler.active)
                    dragHandler.grabPosition = dragHandler.centroid.pressPosition
            }
            onCentroidChanged: {
                if (!dragHandler.active)
                    return
                control.moveTo(Qt.point(
                    dragHandler.popupPosition.x + dragHandler.centroid.position.x - dragHandler.grabPosition.x,
                    dragHandler.popupPosition.y + dragHandler.centroid.position.y - dragHandler.grabPosition.y))
            }
        }
    }
}
