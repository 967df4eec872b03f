import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A dialog with a glyph above its title, the caller's content and a row of
// buttons that hides while it has none. It lives in the window's overlay.
T.Dialog {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias iconGlyph: icon.text
    property alias iconColor: icon.color
    property alias styleCascade: _style

    title: qsTr("Title")
    parent: T.Overlay.overlay
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth, implicitFooterWidth)
                   + _style.padding.left + _style.padding.right
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right
    topPadding: _style.padding.top
    bottomPadding: _style.padding.bottom

    Controls.StyleCascade {
        id: _style

        base: [DialogStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    background: Rectangle {
        color: _style.background
        radius: _style.radius.value
        border.width: _style.border.width
        border.color: _style.border.color
    }

    header: ColumnLayout {
        id: header

        Text {
            id: icon

            text: Fonts.FontInterface.icons.info_circle_16
            visible: icon.text.length !== 0
            color: _iconStyle.icon.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _iconStyle.icon.lineHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Layout.alignment: Qt.AlignCenter
            Layout.topMargin: _style.padding.top
            Layout.bottomMargin: _style.padding.top / 2
            Layout.preferredWidth: _iconStyle.icon.size
            Layout.preferredHeight: _iconStyle.icon.size
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: _iconStyle.icon.size

            Controls.StyleCascade {
                id: _iconStyle

                parentCascade: _style
                part: Controls.StylePart.Icon
            }
        }

        Text {
            text: control.title
            textFormat: Text.PlainText
            visible: control.title.length !== 0
            color: _titleStyle.text.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _titleStyle.text.lineHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Layout.alignment: Qt.AlignCenter
            Layout.topMargin: icon.visible ? 0 : _style.padding.top
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _titleStyle.text.size
            font.variableAxes: ({ "wght": _titleStyle.text.weight })

            Controls.StyleCascade {
                id: _titleStyle

                parentCascade: _style
                part: Controls.StylePart.Title
            }
        }
    }

    footer: Controls.DialogButtonBox {
        id: footer

        visible: footer.count > 0
    }
}
