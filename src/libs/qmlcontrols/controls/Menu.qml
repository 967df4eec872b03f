import QtQml.Models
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
    // A menu of a model's rows alone (a file's pages, the projects folder's
    // files), set by MenuEntries: its list makes only the entries it shows.
    // The entries a menu holds itself are all made, one by one, each placed
    // among all the others, which for thousands of rows took seconds.
    property var _entries: null
    property Component _entryDelegate: null
    readonly property bool _listsEntries: control._entryDelegate !== null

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
        if (control._listsEntries)
            _list.currentIndex = -1
        if (control.parent) {
            control._maximumHeight = Math.min(control.parent.Screen.height,
                                              control.parent.Screen.desktopAvailableHeight) - 100
            control.forceRelayout()
        }
        control.alignSubMenu()
    }

    // The list makes its rows only once it has a height: the menu is as tall
    // as so many entries of the one height all of them have.
    property Loader _entryMeasure: Loader {
        active: control._listsEntries
        sourceComponent: Controls.MenuItem {
            text: "X"
        }
    }

    // Opened by the right arrow key from its entry in the menu above, a
    // submenu takes its first entry, as Qt's menus do with their own.
    onOpened: {
        const entry = control._parentMenuItem ?? control.parent
        if (control._listsEntries && entry instanceof T.MenuItem && !entry.hovered && _list.count > 0)
            _list.currentIndex = 0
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
        id: _list

        readonly property T.Menu menu: control
        readonly property bool listsEntries: control._listsEntries
        property real widestEntry: 0

        function widen(width: real) {
            _list.widestEntry = Math.max(_list.widestEntry, width)
        }

        function step(by: int) {
            if (_list.count === 0)
                return
            _list.currentIndex = Math.max(0, Math.min(_list.count - 1, _list.currentIndex + by))
            _list.positionViewAtIndex(_list.currentIndex, ListView.Contain)
        }

        model: control._listsEntries ? _entriesModel : control.contentModel
        currentIndex: control._listsEntries ? -1 : control.currentIndex
        focus: control._listsEntries
        keyNavigationEnabled: false
        onModelChanged: _list.widestEntry = 0
        implicitHeight: {
            if (!control._listsEntries)
                return _list.contentHeight
            const entry = control._entryMeasure.item ? control._entryMeasure.item.implicitHeight : 0
            // The list's own count follows only once it lays the rows out.
            const count = _entriesModel.count
            // No taller than a screen, which the menu is kept within anyway:
            // the list makes every row its height reaches.
            const screen = _list.Screen.height > 0 ? _list.Screen.height : 2000
            return Math.min(screen, count * entry + Math.max(0, count - 1) * _list.spacing)
        }
        spacing: _style.spacing.value
        clip: true
        interactive: Window.window !== null
                     && contentHeight + control.topPadding + control.bottomPadding > control.height

        // The keys the menu gives its own entries.
        Keys.enabled: control._listsEntries
        Keys.onPressed: event => {
            switch (event.key) {
            case Qt.Key_Down:
                _list.step(1)
                break
            case Qt.Key_Up:
                _list.step(_list.currentIndex < 0 ? _list.count : -1)
                break
            case Qt.Key_Home:
                _list.step(-_list.count)
                break
            case Qt.Key_End:
                _list.step(_list.count)
                break
            case Qt.Key_Return:
            case Qt.Key_Enter:
            case Qt.Key_Space:
                if (!_list.currentItem)
                    return
                _list.currentItem.triggered()
                break
            case Qt.Key_Left:
                if (!((control._parentMenuItem ?? control.parent) instanceof T.MenuItem))
                    return
                control.close()
                break
            default:
                return
            }
            event.accepted = true
        }

        ScrollBar.vertical: Controls.ScrollBar {
            id: scrollBar

            styles: [Controls.ScrollBarStyle.floating, Controls.ScrollBarStyle.small]
            policy: scrollBar.isNeeded ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
        }
    }

    DelegateModel {
        id: _entriesModel

        model: control._entries
        delegate: control._entryDelegate
    }

    Binding {
        target: _list
        property: "implicitWidth"
        value: _list.widestEntry
        when: control._listsEntries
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
