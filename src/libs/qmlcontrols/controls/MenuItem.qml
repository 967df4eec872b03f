import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

// One menu entry: tick and glyph at the left, the label, an optional
// trailing text and the submenu arrow at the right.
T.MenuItem {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: {
        if (!control.enabled)
            return Controls.StyleState.Disable
        if (control.pressed)
            return Controls.StyleState.Active
        if (control.hovered || control.highlighted)
            return Controls.StyleState.Hover
        return Controls.StyleState.Idle
    }
    property alias leadingIconGlyph: leadingIcon.text
    property alias leadingIconFontFamily: leadingIcon.font.family
    property alias leadingIconRotation: leadingIcon.rotation
    property alias trailingText: trailing.text
    property alias styleCascade: _style
    // Set when the entry is one of the rows a menu's list makes (Menu's
    // _entries), which the menu neither sizes, highlights nor closes on.
    readonly property ListView _entriesView: control.ListView.view && control.ListView.view.listsEntries
                                              ? control.ListView.view : null

    implicitWidth: !control.visible ? 0 : Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                                   implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: !control.visible ? 0 : Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                                    implicitContentHeight + topPadding + bottomPadding,
                                                    implicitIndicatorHeight + topPadding + bottomPadding)
    topPadding: _style.padding.top
    bottomPadding: _style.padding.bottom
    leftPadding: _style.padding.left + (leading.visible ? leading.width + _style.spacing.value : 0)
    rightPadding: _style.padding.right + (trailing.visible ? trailing.width + control.spacing : 0)
                  + (control.arrow && control.arrow.visible ? control.arrow.width + control.spacing : 0)
    spacing: _style.spacing.value

    // The view is known at the completion or after it, as the list makes
    // the entry.
    function _takeEntriesView() {
        if (!control._entriesView)
            return
        // The hover a menu gives the entries it holds.
        control.hoverEnabled = true
        control.width = Qt.binding(() => control._entriesView ? control._entriesView.width : control.implicitWidth)
        control.highlighted = Qt.binding(() => control.ListView.isCurrentItem)
        control._entriesView.widen(control.implicitWidth)
    }
    Component.onCompleted: control._takeEntriesView()
    on_EntriesViewChanged: control._takeEntriesView()
    onImplicitWidthChanged: {
        if (control._entriesView)
            control._entriesView.widen(control.implicitWidth)
    }
    onHoveredChanged: {
        if (control.hovered && control._entriesView)
            control._entriesView.currentIndex = control._entriesView.indexAt(control.x + 1, control.y + 1)
    }
    // After the entry's own handler, which reads the row the menu's close
    // takes away.
    onTriggered: {
        if (!control._entriesView)
            return
        const menu = control._entriesView.menu
        Qt.callLater(() => menu.dismiss())
    }

    Controls.StyleCascade {
        id: _style

        base: [MenuItemStyle.base]
        styles: control.styles
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    Row {
        id: leading

        visible: control.checkable || leadingIcon.text !== ""
        spacing: Themes.Primitives.spacing.sp100
        y: control.topPadding + (control.availableHeight - leading.height) / 2
        anchors.left: parent.left
        anchors.leftMargin: _style.padding.left

        Item {
            width: tickIcon.width
            height: tickIcon.height
            visible: control.checkable

            Text {
                id: tickIcon

                text: Fonts.FontInterface.icons.tickMark_16
                visible: control.checked
                width: _tickIconStyle.icon.size
                height: _tickIconStyle.icon.size
                font.pixelSize: _tickIconStyle.icon.size
                color: _tickIconStyle.icon.color
                lineHeightMode: Text.FixedHeight
                lineHeight: _tickIconStyle.icon.lineHeight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: Fonts.FontInterface.iconFont.font.family

                Controls.StyleCascade {
                    id: _tickIconStyle

                    parentCascade: _style
                    part: Controls.StylePart.Icon
                }
            }
        }

        Text {
            id: leadingIcon

            visible: leadingIcon.text !== ""
            width: _leadingIconStyle.icon.size
            height: _leadingIconStyle.icon.size
            font.pixelSize: _leadingIconStyle.icon.size
            color: _leadingIconStyle.icon.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _leadingIconStyle.icon.lineHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Fonts.FontInterface.iconFont.font.family

            Controls.StyleCascade {
                id: _leadingIconStyle

                parentCascade: _style
                part: Controls.StylePart.Icon
            }
        }
    }

    Text {
        id: trailing

        text: ""
        visible: trailing.text !== ""
        elide: Text.ElideRight
        textFormat: Text.PlainText
        y: control.topPadding + (control.availableHeight - trailing.height) / 2
        color: _trailingStyle.text.color
        lineHeightMode: Text.FixedHeight
        lineHeight: _trailingStyle.text.lineHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        anchors.right: control.arrow && control.arrow.visible ? control.arrow.left : parent.right
        anchors.rightMargin: control.arrow && control.arrow.visible ? _style.spacing.value : _style.padding.right
        font.family: Fonts.FontInterface.interFont.font.family
        font.pixelSize: _trailingStyle.text.size
        font.variableAxes: ({ "wght": _trailingStyle.text.weight })

        Controls.StyleCascade {
            id: _trailingStyle

            parentCascade: _style
            part: Controls.StylePart.Trailing
        }
    }

    arrow: Controls.Icon {
        parentCascade: _style
        part: Controls.StylePart.Arrow
        text: Fonts.FontInterface.icons.arrow_right_16
        visible: control.subMenu !== null
        x: control.width - width - _style.padding.right
        y: control.topPadding + (control.availableHeight - height) / 2
    }

    contentItem: Controls.Label {
        parentCascade: _style
        part: Controls.StylePart.Label
        // Entries name layers, pages and an agent's choices too: one line.
        text: Controls.ShownText.oneLine(control.text)
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    background: Rectangle {
        implicitWidth: 50
        implicitHeight: _style.text.lineHeight + _style.padding.top + _style.padding.bottom
        color: _style.background
        radius: _style.radius.value
    }
}
