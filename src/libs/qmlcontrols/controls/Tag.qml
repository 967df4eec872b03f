import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A chip button with a text and, when dismissible, a remove glyph whose tap
// emits dismiss(). The tag does not remove itself; its user decides.
T.AbstractButton {
    id: control

    property bool dismissible: false
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias styleCascade: _style
    readonly property int _state: {
        if (!control.enabled)
            return Controls.StyleState.Disable
        if (control.pressed || control.checked)
            return Controls.StyleState.Active
        if (control.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Idle
    }

    signal dismiss()

    text: qsTr("Tag")

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right

    // A button takes over any grab of a handler inside it; leaving the
    // visible glyph out of the chip keeps its presses away from the button.
    containmentMask: QtObject {
        function contains(point: point): bool {
            if (point.x < 0 || point.y < 0 || point.x >= control.width || point.y >= control.height)
                return false
            return !icon.visible || !icon.contains(icon.mapFromItem(control, point.x, point.y))
        }
    }

    Controls.StyleCascade {
        id: _style

        base: [TagStyle.base]
        styles: control.styles
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    background: Rectangle {
        implicitWidth: 50
        implicitHeight: _style.text.lineHeight + _style.padding.top + _style.padding.bottom
        color: _style.background
        radius: _style.radius.value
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
            layoutDirection: Qt.LeftToRight
            spacing: _style.spacing.value

            Text {
                id: label

                text: control.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                Layout.fillWidth: true
                color: _labelStyle.text.color
                lineHeightMode: Text.FixedHeight
                lineHeight: _labelStyle.text.lineHeight
                font.family: Fonts.FontInterface.interFont.font.family
                font.pixelSize: _labelStyle.text.size
                font.variableAxes: ({ "wght": _labelStyle.text.weight })

                Controls.StyleCascade {
                    id: _labelStyle

                    parentCascade: _style
                    part: Controls.StylePart.Label
                }
            }

            Text {
                id: icon

                visible: control.dismissible
                text: Fonts.FontInterface.icons.remove_16
                color: _iconStyle.icon.color
                lineHeightMode: Text.FixedHeight
                lineHeight: _iconStyle.icon.lineHeight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Layout.preferredWidth: _iconStyle.icon.size
                Layout.preferredHeight: _iconStyle.icon.size
                font.family: Fonts.FontInterface.iconFont.font.family
                font.pixelSize: _iconStyle.icon.size

                HoverHandler {
                    id: cursorHandlerIcon

                    cursorShape: Qt.PointingHandCursor
                }

                // The glyph keeps the press to itself, so a remove tap neither
                // presses, clicks nor toggles the tag (the chip's containment
                // leaves the glyph out); a release off the glyph is no tap.
                TapHandler {
                    id: tapHandlerIcon

                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: control.dismiss()
                }

                Controls.StyleCascade {
                    id: _iconStyle

                    parentCascade: _style
                    part: Controls.StylePart.Icon
                }
            }
        }
    }

    HoverHandler {
        id: cursorHandler

        cursorShape: control.dismissible ? undefined : Qt.PointingHandCursor
    }
}
