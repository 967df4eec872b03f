import QtQuick
import ZizIdozivez.Controls as Controls

// An anchor laid over the hovered row or button, with the tool tip above it
// in a window of its own. A visible tool tip is never moved or re-texted:
// it turns transparent first and waits two frames (or 100 ms).
Item {
    id: root

    enum Phase { Hidden, Shown, Switching, Hiding }

    property int phase: HierarchyToolTip.Phase.Hidden
    property rect pendingAnchorRect
    property string pendingText
    property int framesUntilTransparent: 0
    readonly property alias toolTip: toolTip
    readonly property alias timer: transparentFrameTimeout

    function showText(anchorRect, text) {
        if (root.phase === HierarchyToolTip.Phase.Shown && root.isShowing(anchorRect, text))
            return
        root.pendingAnchorRect = anchorRect
        root.pendingText = text
        if (root.phase === HierarchyToolTip.Phase.Hidden) {
            root.applyPending()
            toolTip.opacity = 1
            toolTip.open()
            root.phase = HierarchyToolTip.Phase.Shown
        } else {
            root.becomeTransparent(HierarchyToolTip.Phase.Switching)
        }
    }

    function hideText() {
        if (root.phase !== HierarchyToolTip.Phase.Hidden)
            root.becomeTransparent(HierarchyToolTip.Phase.Hiding)
    }

    function isShowing(anchorRect, text) {
        return toolTip.text === text && root.x === anchorRect.x && root.y === anchorRect.y
               && root.width === anchorRect.width && root.height === anchorRect.height
    }

    function applyPending() {
        root.x = root.pendingAnchorRect.x
        root.y = root.pendingAnchorRect.y
        root.width = root.pendingAnchorRect.width
        root.height = root.pendingAnchorRect.height
        toolTip.text = root.pendingText
    }

    function becomeTransparent(nextPhase) {
        root.phase = nextPhase
        if (toolTip.opacity === 0)
            return
        toolTip.opacity = 0
        root.framesUntilTransparent = 2
        transparentFrameTimeout.restart()
    }

    function finishTransparentFrame() {
        transparentFrameTimeout.stop()
        root.framesUntilTransparent = 0
        if (root.phase === HierarchyToolTip.Phase.Hiding) {
            toolTip.close()
            root.phase = HierarchyToolTip.Phase.Hidden
        } else if (root.phase === HierarchyToolTip.Phase.Switching) {
            toolTip.close()
            root.applyPending()
            toolTip.opacity = 1
            toolTip.open()
            root.phase = HierarchyToolTip.Phase.Shown
        }
    }

    function frameSwapped() {
        if (root.framesUntilTransparent === 0)
            return
        root.framesUntilTransparent -= 1
        if (root.framesUntilTransparent > 0) {
            if (toolTipWindow.target)
                toolTipWindow.target.update()
        } else {
            root.finishTransparentFrame()
        }
    }

    Connections {
        id: toolTipWindow

        target: toolTip.contentItem ? toolTip.contentItem.Window.window : null
        ignoreUnknownSignals: true

        function onFrameSwapped() {
            root.frameSwapped()
        }
    }

    Timer {
        id: transparentFrameTimeout

        interval: 100
        repeat: false
        running: false
        onTriggered: root.finishTransparentFrame()
    }

    Controls.ToolTip {
        id: toolTip

        delay: 0
        popupPosition: Controls.ToolTip.PopupPosition.Over
        popupType: Controls.Popup.Window
    }
}
