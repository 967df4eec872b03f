import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// The push button: an optional glyph beside a one-line label.
T.AbstractButton {
    id: control

    enum IconPosition {
        Left,
        Right
    }

    property int iconPosition: Button.IconPosition.Left
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: {
        if (!control.enabled)
            return Controls.StyleState.Disable
        if (control.pressed || control.checked)
            return Controls.StyleState.Active
        if (control.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Idle
    }
    property int groupPosition: ControlStyle.GroupPosition.None

    property alias iconFontFamily: icon.font.family
    property alias iconRotation: icon.rotation
    property alias iconGlyph: icon.text
    property alias label: label
    property alias styleCascade: _style

    function getIconPosition(): int {
        if (control.iconPosition === Button.IconPosition.Left)
            return Qt.LeftToRight
        if (control.iconPosition === Button.IconPosition.Right)
            return Qt.RightToLeft
        console.error("button position can only be IconPosition.Left or IconPosition.Right")
        return Qt.LeftToRight
    }

    text: qsTr("Button")

    leftPadding: _style.padding.left
    rightPadding: _style.padding.right
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    Controls.StyleCascade {
        id: _style

        base: [ButtonStyle.base]
        styles: control.styles
        overrides: [ControlStyle.groupStyle(control.groupPosition)]
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    background: Rectangle {
        implicitWidth: 50
        implicitHeight: _style.icon.size + _style.padding.top + _style.padding.bottom
        color: _style.background
        radius: _style.radius.value
        topLeftRadius: _style.radius.topLeft
        topRightRadius: _style.radius.topRight
        bottomLeftRadius: _style.radius.bottomLeft
        bottomRightRadius: _style.radius.bottomRight
        border.color: _style.border.color
        border.width: _style.border.width
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        RowLayout {
            id: row

            anchors.centerIn: parent
            width: Math.min(parent.width, row.implicitWidth)
            height: parent.height
            spacing: _style.spacing.value
            layoutDirection: control.getIconPosition()

            Text {
                id: icon

                visible: text.length !== 0
                font.family: Fonts.FontInterface.iconFont.font.family
                font.pixelSize: _iconStyle.icon.size
                color: _iconStyle.icon.color
                lineHeightMode: Text.FixedHeight
                lineHeight: _iconStyle.icon.lineHeight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Layout.preferredWidth: _iconStyle.icon.size
                Layout.preferredHeight: _iconStyle.icon.size

                Controls.StyleCascade {
                    id: _iconStyle

                    parentCascade: _style
                    part: Controls.StylePart.Icon
                }
            }

            Text {
                id: label

                text: control.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                color: _labelStyle.text.color
                lineHeightMode: Text.FixedHeight
                lineHeight: _labelStyle.text.lineHeight
                font.family: Fonts.FontInterface.interFont.font.family
                font.pixelSize: _labelStyle.text.size
                font.variableAxes: ({ "wght": _labelStyle.text.weight })
                Layout.alignment: Qt.AlignVCenter
                Layout.fillWidth: true
                Layout.leftMargin: _labelStyle.padding.left
                Layout.rightMargin: _labelStyle.padding.right

                Controls.StyleCascade {
                    id: _labelStyle

                    parentCascade: _style
                    part: Controls.StylePart.Label
                }
            }
        }
    }

    HoverHandler {
        id: cursorHandler

        cursorShape: Qt.PointingHandCursor
    }
}
