import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// One selectable row of a list or popup, with room for a check mark on
// checkable rows. The vertical padding lives in the background so that the
// label spans the row and centres its line.
T.ItemDelegate {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: {
        if (!control.enabled)
            return Controls.StyleState.Disable
        if (control.pressed || control.checked)
            return Controls.StyleState.Active
        if (control.highlighted || control.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Idle
    }
    property alias styleCascade: _style

    text: qsTr("ItemDelegate")

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    // The room for the check mark is kept whether or not the row is checked.
    leftPadding: control.checkable ? _style.padding.left + tick.width + _style.spacing.value
                                   : _style.padding.left
    rightPadding: _style.padding.right

    Controls.StyleCascade {
        id: _style

        base: [ItemDelegateStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
        state: control._state
    }

    background: Rectangle {
        implicitWidth: 100
        implicitHeight: _style.text.lineHeight + _style.padding.top + _style.padding.bottom
        color: _style.background
        radius: _style.radius.value
        border.width: 0
        border.color: _style.border.color
    }

    contentItem: Controls.Label {
        parentCascade: _style
        part: Controls.StylePart.Label
        // Entries name an agent's choices too: one line.
        text: Controls.ShownText.oneLine(control.text)
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    Text {
        id: tick

        text: Fonts.FontInterface.icons.tickMark_16
        visible: control.checkable && control.checked
        font.family: Fonts.FontInterface.iconFont.font.family
        font.pixelSize: _tickStyle.icon.size
        width: _tickStyle.icon.size
        height: _tickStyle.icon.size
        color: _tickStyle.icon.color
        lineHeightMode: Text.FixedHeight
        lineHeight: _tickStyle.icon.lineHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        anchors.left: parent.left
        anchors.leftMargin: _style.padding.left
        anchors.verticalCenter: parent.verticalCenter

        Controls.StyleCascade {
            id: _tickStyle

            parentCascade: _style
            part: Controls.StylePart.Icon
        }
    }
}
