import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls

// A sideways-scrolling strip of tab buttons with an auto-hiding scroll bar
// and an optional divider along the bottom edge.
T.TabBar {
    id: control

    property bool hasDivider: false
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias styleCascade: _style

    clip: true
    spacing: _style.spacing.value
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    // Not an item, so the base keeps it out of its tabs.
    Controls.StyleCascade {
        id: _style

        base: [TabBarStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    contentItem: ListView {
        id: tabsView

        model: control.contentModel
        spacing: control.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.AutoFlickIfNeeded
        snapMode: ListView.SnapToItem

        // The view takes the bar's current index, also once tabs come or go.
        // Bound, a change the view makes itself as a tab comes would come
        // back into the binding while under way, which is a binding loop.
        function followBar() {
            if (tabsView.currentIndex !== control.currentIndex)
                tabsView.currentIndex = control.currentIndex
        }

        Component.onCompleted: tabsView.followBar()
        onCountChanged: tabsView.followBar()

        Connections {
            target: control

            function onCurrentIndexChanged() { tabsView.followBar() }
        }

        T.ScrollBar.horizontal: Controls.ScrollBar {
            id: horizontalScrollBar

            styles: [ScrollBarStyle.floating, ScrollBarStyle.small]
            orientation: Qt.Horizontal
            autoHide: true
            policy: horizontalScrollBar.isNeeded ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
        }
    }

    background: Rectangle {
        color: _style.background

        Rectangle {
            visible: control.hasDivider
            width: parent.width
            height: _style.border.width
            color: _style.border.color
            anchors.bottom: parent.bottom
        }
    }
}
