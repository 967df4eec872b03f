import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// A popup menu whose height is capped by its screen, with a scroll bar when
// the entries do not fit, and optional bottom alignment of a submenu.
T.Menu {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property bool alignBottomToParentMenu: false
    property real _maximumHeight: Number.POSITIVE_INFINITY
    property real _layoutHelper: 0
    property T.Menu _parentMenu: null
    property Item _parentMenuItem: null
    property Item _subMenuAnchor: Item {
        parent: control._parentMenu ? control._parentMenu.contentItem.parent : null
        x: control._parentMenu ? control._parentMenu.leftPadding : 0
        y: control._parentMenu ? control._parentMenu.height - control.height + control.topPadding : 0
        width: control._parentMenu ? control._parentMenu.availableWidth : 0

        onXChanged: control.repositionSubMenu()
        onYChanged: control.repositionSubMenu()
        onWidthChanged: control.repositionSubMenu()

        containmentMask: QtObject {
            function contains(point: point): bool {
                if (!control._parentMenuItem)
                    return false
                const p = control._parentMenuItem.mapFromItem(control._subMenuAnchor, point.x, point.y)
                return control._parentMenuItem.contains(p)
            }
        }
    }
    property alias styleCascade: _style

    // Changing the implicit height there and back makes the popup lay
    // itself out with a new cap even when the capped height is unchanged.
    function forceRelayout() {
        control._layoutHelper = 1
        control._layoutHelper = 0
    }

    // Each write of x makes the template place the popup again.
    function forceReposition() {
        const x0 = control.x
        control.x = x0 + 1
        control.x = x0
    }

    function alignSubMenu() {
        const item = control.parent as T.MenuItem
        if (!control.alignBottomToParentMenu)
            return
        if (!control.cascade)
            return
        if (!item)
            return
        const parentMenu = item.menu
        if (!parentMenu)
            return
        if (parentMenu.popupType === T.Popup.Native)
            return
        control._parentMenuItem = control.parent
        control._parentMenu = parentMenu
        control.parent = control._subMenuAnchor
    }

    function repositionSubMenu() {
        if (!control.visible)
            return
        if (control.parent !== control._subMenuAnchor)
            return
        control.forceReposition()
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.min(Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                      implicitContentHeight + topPadding + bottomPadding),
                             control._maximumHeight) + control._layoutHelper
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right
    topPadding: _style.padding.top
    bottomPadding: _style.padding.bottom
    overlap: -_style.gap
    margins: 0

    onAboutToShow: {
        if (control.parent) {
            control._maximumHeight = Math.min(control.parent.Screen.height,
                                              control.parent.Screen.desktopAvailableHeight) - 100
            control.forceRelayout()
        }
        control.alignSubMenu()
    }

    onClosed: {
        if (control._parentMenuItem)
            control.parent = control._parentMenuItem
        control._parentMenu = null
        control._parentMenuItem = null
    }

    Controls.StyleCascade {
        id: _style

        base: [MenuStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    Connections {
        target: control._parentMenu

        function onXChanged() { control.repositionSubMenu() }
        function onYChanged() { control.repositionSubMenu() }
    }

    delegate: Controls.MenuItem {}

    contentItem: ListView {
        model: control.contentModel
        currentIndex: control.currentIndex
        implicitHeight: contentHeight
        spacing: _style.spacing.value
        clip: true
        interactive: Window.window !== null
                     && contentHeight + control.topPadding + control.bottomPadding > control.height

        ScrollBar.vertical: Controls.ScrollBar {
            id: scrollBar

            styles: [Controls.ScrollBarStyle.floating, Controls.ScrollBarStyle.small]
            policy: scrollBar.isNeeded ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 40
        color: _style.background
        radius: _style.radius.value
        border.width: _style.border.width
        border.color: _style.border.color
    }
}
