import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// An icon-only push button. A toggle may show another glyph while checked.
T.AbstractButton {
    id: control

    property string iconGlyphUnchecked
    property string iconGlyphChecked
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property bool _hasStateGlyphs: control.iconGlyphChecked !== "" && control.iconGlyphUnchecked !== ""
    readonly property int _state: {
        if (!control.enabled)
            return Controls.StyleState.Disable
        if (!control.pressed && control.checked && control.hovered)
            return Controls.StyleState.ActiveHover
        if (control.pressed || control.checked)
            return Controls.StyleState.Active
        if (control.hovered)
            return Controls.StyleState.Hover
        return Controls.StyleState.Idle
    }
    property int groupPosition: ControlStyle.GroupPosition.None

    property alias iconFontFamily: buttonIcon.font.family
    property alias iconRotation: buttonIcon.rotation
    property alias styleCascade: _style
    property alias iconGlyph: control.iconGlyphUnchecked

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    Controls.StyleCascade {
        id: _style

        base: [IconButtonStyle.base]
        styles: control.styles
        overrides: [ControlStyle.groupStyle(control.groupPosition)]
        state: control._state
        parentCascade: control.parentCascade
        part: control.part
    }

    background: Rectangle {
        implicitWidth: _style.icon.size + _style.padding.left + _style.padding.right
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
        implicitWidth: buttonIcon.width
        implicitHeight: buttonIcon.height

        Text {
            id: buttonIcon

            anchors.centerIn: parent
            width: _buttonIconStyle.icon.size
            height: _buttonIconStyle.icon.size
            text: control.checked && control._hasStateGlyphs ? control.iconGlyphChecked : control.iconGlyphUnchecked
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: _buttonIconStyle.icon.size
            color: _buttonIconStyle.icon.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _buttonIconStyle.icon.lineHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter

            Controls.StyleCascade {
                id: _buttonIconStyle

                parentCascade: _style
                part: Controls.StylePart.Icon
            }
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
