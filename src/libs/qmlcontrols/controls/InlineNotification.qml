import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A notice in the flow of a panel: an icon and a label as the header, then
// the body; one elided line in the row layout, a wrapped block in the card.
Rectangle {
    id: control

    property string label
    property string text
    property string iconGlyph: _style.glyph
    property bool showIcon: true
    property int layoutVariant: InlineNotificationStyle.LayoutVariant.Row
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias styleCascade: _style

    readonly property bool _cardLayout: control.layoutVariant === InlineNotificationStyle.LayoutVariant.Card
    readonly property int _contentWidth: control.width - _style.padding.left - _style.padding.right
    readonly property int _baselineGap: control._cardLayout || !body.visible
                                        ? 0 : Math.round(header.baselineOffset - body.baselineOffset)

    color: _style.background
    radius: _style.radius.value
    border.width: _style.border.width
    border.color: _style.border.color
    clip: !control._cardLayout
    implicitWidth: control._cardLayout && _style.width.value > 0
                   ? _style.width.value
                   : layout.implicitWidth + _style.padding.left + _style.padding.right
    implicitHeight: layout.implicitHeight + _style.padding.top + _style.padding.bottom

    Controls.StyleCascade {
        id: _style

        base: [InlineNotificationStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    GridLayout {
        id: layout

        columns: control._cardLayout ? 1 : 2
        columnSpacing: _style.spacing.column
        rowSpacing: _style.spacing.row
        x: _style.padding.left
        y: control._cardLayout ? _style.padding.top : Math.round((control.height - layout.height) / 2)
        width: control._cardLayout ? control._contentWidth : Math.min(control._contentWidth, layout.implicitWidth)

        RowLayout {
            id: header

            spacing: _style.spacing.column
            baselineOffset: title.y + title.baselineOffset
            Layout.fillWidth: control._cardLayout
            Layout.minimumWidth: control._cardLayout ? 0 : header.implicitWidth
            Layout.alignment: control._cardLayout ? Qt.AlignVCenter : Qt.AlignTop
            Layout.topMargin: Math.max(0, -control._baselineGap)

            Text {
                visible: control.showIcon
                text: control.iconGlyph
                color: _style.accent
                font.family: Fonts.FontInterface.iconFont.font.family
                font.pixelSize: _iconStyle.icon.size
                lineHeightMode: Text.FixedHeight
                lineHeight: _iconStyle.icon.lineHeight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredWidth: _iconStyle.icon.size
                Layout.preferredHeight: _iconStyle.icon.size

                Controls.StyleCascade {
                    id: _iconStyle

                    parentCascade: _style
                    part: Controls.StylePart.Icon
                }
            }

            Text {
                id: title

                visible: control.label !== ""
                text: control.label
                textFormat: Text.PlainText
                // Screen readers read the notice like a label.
                Accessible.role: Accessible.StaticText
                Accessible.name: title.text
                color: _titleStyle.text.color
                font.family: Fonts.FontInterface.interFont.font.family
                font.pixelSize: _titleStyle.text.size
                font.variableAxes: ({ "wght": _titleStyle.text.weight })
                lineHeightMode: Text.FixedHeight
                lineHeight: _titleStyle.text.lineHeight
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: control._cardLayout ? Text.AlignVCenter : Text.AlignTop
                wrapMode: control._cardLayout ? Text.Wrap : Text.NoWrap
                elide: Text.ElideRight
                Layout.fillWidth: control._cardLayout
                Layout.preferredHeight: control._cardLayout ? Math.max(_style.icon.size, title.implicitHeight) : -1
                Layout.alignment: Qt.AlignVCenter

                Controls.StyleCascade {
                    id: _titleStyle

                    parentCascade: _style
                    part: Controls.StylePart.Title
                }
            }
        }

        Text {
            id: body

            visible: control.text !== ""
            text: control.text
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: body.text
            color: _bodyStyle.text.color
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _bodyStyle.text.size
            font.variableAxes: ({ "wght": _bodyStyle.text.weight })
            lineHeightMode: Text.FixedHeight
            lineHeight: _bodyStyle.text.lineHeight
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: control._cardLayout ? Text.AlignVCenter : Text.AlignTop
            wrapMode: control._cardLayout ? Text.Wrap : Text.NoWrap
            maximumLineCount: control._cardLayout && _bodyStyle.maximumLineCount > 0
                              ? _bodyStyle.maximumLineCount : Number.MAX_SAFE_INTEGER
            elide: Text.ElideRight
            Layout.fillWidth: true
            Layout.alignment: control._cardLayout ? Qt.AlignVCenter : Qt.AlignTop
            Layout.topMargin: Math.max(0, control._baselineGap)

            Controls.StyleCascade {
                id: _bodyStyle

                parentCascade: _style
                part: Controls.StylePart.Body
            }
        }
    }
}
