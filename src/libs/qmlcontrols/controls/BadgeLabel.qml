import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A small pill with an optional glyph and a one-line text. Its height comes
// from the background: one icon plus the style's vertical padding.
T.Control {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias iconFontFamily: icon.font.family
    property alias iconRotation: icon.rotation
    property alias iconGlyph: icon.text
    property alias iconColor: icon.color
    property alias text: label.text
    property alias styleCascade: _style

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right

    Controls.StyleCascade {
        id: _style

        base: [BadgeLabelStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    background: Rectangle {
        implicitWidth: 10
        implicitHeight: _style.icon.size + _style.padding.top + _style.padding.bottom
        color: _style.background
        radius: _style.radius.value
        border.width: _style.border.width
        border.color: _style.border.color
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        RowLayout {
            id: row

            anchors.fill: parent
            spacing: _style.spacing.value

            Text {
                id: icon

                visible: text !== ""
                font.family: Fonts.FontInterface.iconFont.font.family
                font.pixelSize: _iconStyle.icon.size
                lineHeightMode: Text.FixedHeight
                lineHeight: _iconStyle.icon.lineHeight
                color: _iconStyle.icon.color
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

                text: qsTr("Badge")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                lineHeightMode: Text.FixedHeight
                lineHeight: _labelStyle.text.lineHeight
                color: _labelStyle.text.color
                font.family: Fonts.FontInterface.interFont.font.family
                font.pixelSize: _labelStyle.text.size
                font.variableAxes: ({ "wght": _labelStyle.text.weight })
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter

                Controls.StyleCascade {
                    id: _labelStyle

                    parentCascade: _style
                    part: Controls.StylePart.Label
                }
            }
        }
    }
}
