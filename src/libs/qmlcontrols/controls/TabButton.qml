import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// One checkable tab: optional icon, elided label and, when dismissible, a
// close button over the label's end while the pointer is over the tab.
T.TabButton {
    id: control

    property bool dismissible: false
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: {
        if (!control.enabled)
            return Controls.StyleState.Disable
        if (control.checked)
            return Controls.StyleState.Active
        if (control.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Idle
    }
    property int widthBehavior: TabButton.WidthBehavior.Content
    property int minWidth: _style.width.minimum
    property int maxWidth: _style.width.maximum

    property alias iconFontFamily: leadingIcon.font.family
    property alias iconRotation: leadingIcon.rotation
    property alias iconGlyph: leadingIcon.text
    property alias horizontalAlignment: label.horizontalAlignment
    property alias styleCascade: _style

    signal dismissed()

    enum WidthBehavior {
        Content = 0,
        Equal = 1,
        Stretch = 2
    }

    // A method of the tab, so that one tab can measure another.
    function _naturalTabWidth(item) {
        return Math.max(item.minWidth, Math.min(item.maxWidth, item.implicitWidth))
    }

    text: qsTr("Tab")
    hoverEnabled: true
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    width: {
        if (control.widthBehavior === TabButton.WidthBehavior.Equal) {
            const bar = T.TabBar.tabBar
            const available = bar.width - bar.spacing * (bar.count - 1)
            return Math.max(control.minWidth, Math.min(control.maxWidth, available / bar.count))
        }
        const contentWidth = control._naturalTabWidth(control)
        if (control.widthBehavior === TabButton.WidthBehavior.Stretch) {
            const bar = T.TabBar.tabBar
            const available = bar.width - bar.spacing * (bar.count - 1)
            let naturalTotal = 0
            for (let i = 0; i < bar.count; ++i) {
                const item = bar.itemAt(i)
                if (item)
                    naturalTotal += control._naturalTabWidth(item)
            }
            const remainder = available - naturalTotal
            if (remainder > 0)
                return Math.min(control.maxWidth, contentWidth + remainder / bar.count)
        }
        return contentWidth
    }

    Controls.StyleCascade {
        id: _style

        base: [TabButtonStyle.base]
        styles: control.styles
        state: control._state
        part: control.part
        parentCascade: control.parentCascade
    }

    Controls.StyleCascade {
        id: indicatorStyle

        parentCascade: _style
        part: Controls.StylePart.Indicator
    }

    contentItem: Item {
        id: contentRoot

        implicitWidth: (leadingIcon.visible ? leadingIcon.implicitWidth + _style.spacing.value : 0)
                       + label.implicitWidth
        implicitHeight: Math.max(leadingIcon.implicitHeight, label.implicitHeight, trailingWrapper.height)

        Text {
            id: leadingIcon

            visible: leadingIcon.text !== ""
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: _leadingIconStyle.icon.size
            height: _leadingIconStyle.icon.size
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: _leadingIconStyle.icon.size
            color: _leadingIconStyle.icon.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _leadingIconStyle.icon.lineHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter

            Controls.StyleCascade {
                id: _leadingIconStyle

                parentCascade: _style
                part: Controls.StylePart.Icon
            }
        }

        Text {
            id: label

            text: control.text
            color: _labelStyle.text.color
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _labelStyle.text.size
            font.variableAxes: ({ "wght": _labelStyle.text.weight })
            lineHeightMode: Text.FixedHeight
            lineHeight: _labelStyle.text.lineHeight
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            anchors.left: leadingIcon.visible ? leadingIcon.right : parent.left
            anchors.leftMargin: leadingIcon.visible ? _style.spacing.value : 0
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter

            Controls.StyleCascade {
                id: _labelStyle

                parentCascade: _style
                part: Controls.StylePart.Label
            }
        }

        // Sits over the label's end; the patch hides the text beneath it.
        Item {
            id: trailingWrapper

            width: trailingIcon.width
            height: trailingIcon.height
            visible: control.dismissible && control.enabled && (control.hovered || trailingIcon.hovered)
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                color: _style.background
            }

            IconButton {
                id: trailingIcon

                iconGlyph: Fonts.FontInterface.icons.close_large_16
                parentCascade: _style
                part: Controls.StylePart.Trailing
                onClicked: control.dismissed()
            }
        }
    }

    background: Rectangle {
        property int bottomRadius: indicatorStyle.height.value > 0 ? 0 : _style.radius.value

        implicitWidth: 50
        implicitHeight: _style.text.lineHeight + _style.padding.top + _style.padding.bottom
        color: _style.background
        radius: _style.radius.value
        bottomLeftRadius: bottomRadius
        bottomRightRadius: bottomRadius
        border.width: _style.border.width
        border.color: _style.border.color

        Rectangle {
            visible: indicatorStyle.height.value > 0
            width: parent.width
            height: indicatorStyle.height.value
            color: indicatorStyle.background
            anchors.bottom: parent.bottom
        }
    }
}
