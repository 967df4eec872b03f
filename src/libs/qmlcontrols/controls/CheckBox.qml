import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A square box with a tick or a minus, and its label after it. The look
// follows checkState alone; pressing is Active only under the pointer.
T.CheckBox {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias styleCascade: _style
    readonly property int _state: {
        if (control.enabled && !control.hovered)
            return Controls.StyleState.Idle
        if (control.enabled && control.pressed)
            return Controls.StyleState.Active
        if (control.enabled && control.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Disable
    }
    readonly property bool _showsCheckedLook: control.checkState === Qt.Checked
                                              || control.checkState === Qt.PartiallyChecked

    padding: 0
    spacing: _style.spacing.value
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    Controls.StyleCascade {
        id: _style

        base: [CheckBoxStyle.base]
        styles: control.styles
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    HoverHandler {
        id: cursorHandler

        cursorShape: Qt.PointingHandCursor
    }

    indicator: Rectangle {
        id: box

        implicitWidth: _style.icon.size + _style.padding.left + _style.padding.right
        implicitHeight: _style.icon.size + _style.padding.top + _style.padding.bottom
        x: control.text !== "" ? (control.mirrored ? control.width - box.width - control.rightPadding
                                                   : control.leftPadding)
                               : control.leftPadding + (control.availableWidth - box.width) / 2
        y: control.topPadding + (control.availableHeight - box.height) / 2
        color: control._showsCheckedLook ? _style.accent : _style.background
        border.color: control._showsCheckedLook ? _style.accent : _style.border.color
        border.width: _style.border.width
        radius: _style.radius.value

        Text {
            id: checkedIcon

            visible: control.checkState === Qt.Checked
            text: Fonts.FontInterface.icons.tickMark_16
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: _checkedIconStyle.icon.size
            width: _checkedIconStyle.icon.size
            height: _checkedIconStyle.icon.size
            anchors.centerIn: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            lineHeightMode: Text.FixedHeight
            lineHeight: _checkedIconStyle.icon.lineHeight
            color: _checkedIconStyle.icon.color

            Controls.StyleCascade {
                id: _checkedIconStyle

                parentCascade: _style
                part: Controls.StylePart.Icon
            }
        }

        Text {
            id: partiallyCheckedIcon

            visible: control.checkState === Qt.PartiallyChecked
            text: Fonts.FontInterface.icons.minus_16
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: _partiallyCheckedIconStyle.icon.size
            width: _partiallyCheckedIconStyle.icon.size
            height: _partiallyCheckedIconStyle.icon.size
            anchors.centerIn: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            lineHeightMode: Text.FixedHeight
            lineHeight: _partiallyCheckedIconStyle.icon.lineHeight
            color: _partiallyCheckedIconStyle.icon.color

            Controls.StyleCascade {
                id: _partiallyCheckedIconStyle

                parentCascade: _style
                part: Controls.StylePart.Icon
            }
        }
    }

    contentItem: Controls.Label {
        parentCascade: _style
        part: Controls.StylePart.Label
        text: control.text
        horizontalAlignment: Text.AlignLeft
        leftPadding: control.indicator.width + control.spacing
    }
}
