import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A checkable flat button with an optional leading glyph and an optional
// trailing icon button. It opens nothing itself: its user decides what a
// click shows. The trailing button takes its own clicks.
T.AbstractButton {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: {
        if (control.enabled && !control.pressed && !control.checked && !control.hovered)
            return Controls.StyleState.Idle
        if (control.enabled && !control.pressed && !control.checked && control.hovered)
            return Controls.StyleState.Hover
        if (control.enabled && (control.pressed || control.checked))
            return Controls.StyleState.Active
        return Controls.StyleState.Disable
    }
    property alias leadingIconFontFamily: leadingIcon.font.family
    property alias leadingIconRotation: leadingIcon.rotation
    property alias leadingIconGlyph: leadingIcon.text
    property alias trailingIconFontFamily: trailingIconButton.iconFontFamily
    property alias trailingIconRotation: trailingIconButton.iconRotation
    property alias trailingIconGlyph: trailingIconButton.iconGlyph
    property alias styleCascade: _style

    checkable: true
    text: qsTr("Menu Button")
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    Controls.StyleCascade {
        id: _style

        base: [MenuButtonStyle.base]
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

            anchors.fill: parent
            spacing: _style.spacing.value

            Text {
                id: leadingIcon

                visible: leadingIcon.text.length !== 0
                color: _leadingIconStyle.icon.color
                font.family: Fonts.FontInterface.iconFont.font.family
                font.pixelSize: _leadingIconStyle.icon.size
                lineHeightMode: Text.FixedHeight
                lineHeight: _leadingIconStyle.icon.lineHeight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Layout.preferredWidth: _leadingIconStyle.icon.size
                Layout.preferredHeight: _leadingIconStyle.icon.size

                Controls.StyleCascade {
                    id: _leadingIconStyle

                    parentCascade: _style
                    part: Controls.StylePart.Leading
                }
            }

            Text {
                id: textContent

                text: control.text
                textFormat: Text.PlainText
                color: _textContentStyle.text.color
                font.family: Fonts.FontInterface.interFont.font.family
                font.pixelSize: _textContentStyle.text.size
                font.variableAxes: ({ "wght": _textContentStyle.text.weight })
                lineHeightMode: Text.FixedHeight
                lineHeight: _textContentStyle.text.lineHeight
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                Layout.fillWidth: true

                Controls.StyleCascade {
                    id: _textContentStyle

                    parentCascade: _style
                    part: Controls.StylePart.Label
                }
            }

            IconButton {
                id: trailingIconButton

                parentCascade: _style
                part: Controls.StylePart.Trailing
                visible: trailingIconButton.iconGlyph.length !== 0
            }
        }
    }

    HoverHandler {
        id: cursorHandler

        cursorShape: Qt.PointingHandCursor
    }
}
