import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A floating notice: icon, title, wrapped body and three slots for the
// caller's items, as a card of up to three rows or as a one-row banner.
// Only the caller opens, places and closes it.
T.Popup {
    id: control

    property string title
    property string text
    property string iconGlyph: _style.glyph
    property bool showIcon: true
    property bool showColorStrip: false
    property bool showBorder: true
    property bool expandable: false
    property bool expanded: true
    property int layoutVariant: NotificationStyle.LayoutVariant.Card
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    property alias leadingItems: leading.children
    property alias actions: actions.children
    property alias trailingItems: trailing.children
    property alias styleCascade: _style

    readonly property bool _banner: control.layoutVariant === NotificationStyle.LayoutVariant.Banner
    readonly property bool _collapsed: !control._banner && !control.expanded
    readonly property int _rowAlignment: control._banner ? Qt.AlignTop : Qt.AlignVCenter

    // Centres a banner row that is shorter than the icon against it.
    function _bannerTopMargin(itemHeight: real): real {
        if (!control._banner)
            return 0
        return Math.max(0, (_style.icon.size - itemHeight) / 2)
    }

    closePolicy: T.Popup.NoAutoClose
    leftPadding: _style.padding.left
    rightPadding: _style.padding.right
    topPadding: _style.padding.top
    bottomPadding: _style.padding.bottom
    implicitWidth: _style.width.value > 0 ? _style.width.value
                                          : implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Controls.StyleCascade {
        id: _style

        base: [NotificationStyle.base, control._banner ? NotificationStyle.banner : NotificationStyle.card]
        styles: control.styles
        overrides: [control._collapsed ? NotificationStyle.collapsed : null]
        parentCascade: control.parentCascade
        part: control.part
    }

    Controls.StyleCascade {
        id: stripStyle

        parentCascade: _style
        part: Controls.StylePart.Strip
    }

    Controls.StyleCascade {
        id: actionsStyle

        parentCascade: _style
        part: Controls.StylePart.Actions
    }

    Controls.StyleCascade {
        id: trailingStyle

        parentCascade: _style
        part: Controls.StylePart.Trailing
    }

    background: Rectangle {
        color: _style.background
        radius: _style.radius.value
        border.color: _style.border.color
        border.width: control.showBorder ? _style.border.width : 0

        Rectangle {
            visible: control.showColorStrip
            width: stripStyle.width.value
            height: control._banner ? parent.height : Math.min(parent.height, stripStyle.height.value)
            topLeftRadius: stripStyle.radius.topLeft
            topRightRadius: stripStyle.radius.topRight
            bottomLeftRadius: stripStyle.radius.bottomLeft
            bottomRightRadius: stripStyle.radius.bottomRight
            color: _style.accent
        }
    }

    contentItem: GridLayout {
        id: layout

        columnSpacing: _style.spacing.column
        rowSpacing: _style.spacing.row

        Text {
            id: icon

            visible: control.showIcon
            text: control.iconGlyph
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: _iconStyle.icon.size
            color: _style.accent
            lineHeightMode: Text.FixedHeight
            lineHeight: _iconStyle.icon.lineHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Layout.row: 0
            Layout.column: 0
            Layout.alignment: control._rowAlignment
            Layout.preferredWidth: _style.icon.size
            Layout.preferredHeight: _style.icon.size

            Controls.StyleCascade {
                id: _iconStyle

                parentCascade: _style
                part: Controls.StylePart.Icon
            }
        }

        Text {
            id: titleLabel

            visible: control.title !== ""
            text: control.title
            textFormat: Text.PlainText
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _titleLabelStyle.text.size
            font.variableAxes: ({ "wght": _titleLabelStyle.text.weight })
            color: _titleLabelStyle.text.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _titleLabelStyle.text.lineHeight
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Layout.row: 0
            Layout.column: 1
            Layout.columnSpan: control._banner ? 1 : 4
            Layout.fillWidth: control._banner ? !body.visible : true
            Layout.alignment: control._rowAlignment
            Layout.preferredHeight: _style.icon.size

            Controls.StyleCascade {
                id: _titleLabelStyle

                parentCascade: _style
                part: Controls.StylePart.Title
            }
        }

        Text {
            id: body

            visible: control.text !== "" && !control._collapsed
            text: control.text
            textFormat: Text.PlainText
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _bodyStyle.text.size
            font.variableAxes: ({ "wght": _bodyStyle.text.weight })
            color: _bodyStyle.text.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _bodyStyle.text.lineHeight
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignTop
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: _bodyStyle.maximumLineCount > 0 ? _bodyStyle.maximumLineCount : Number.MAX_SAFE_INTEGER
            topPadding: Math.max(0, Math.round((body.lineHeight - bodyMetrics.height) / 2))
            Layout.row: control._banner ? 0 : 1
            Layout.column: control._banner ? 2 : 0
            Layout.columnSpan: control._banner ? 1 : 6
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.bottomMargin: -body.topPadding

            FontMetrics {
                id: bodyMetrics

                font: body.font
            }

            Controls.StyleCascade {
                id: _bodyStyle

                parentCascade: _style
                part: Controls.StylePart.Body
            }
        }

        Row {
            id: leading

            visible: leading.children.length > 0 && !control._collapsed
            spacing: actionsStyle.spacing.value
            Layout.row: control._banner ? 0 : 2
            Layout.column: control._banner ? 3 : 0
            Layout.columnSpan: control._banner ? 1 : 4
            Layout.fillWidth: !control._banner
            Layout.alignment: Qt.AlignLeft | control._rowAlignment
            Layout.leftMargin: control._banner ? _style.spacing.value - layout.columnSpacing : 0
            Layout.topMargin: control._bannerTopMargin(leading.implicitHeight)
        }

        Row {
            id: actions

            visible: actions.children.length > 0 && !control._collapsed
            spacing: actionsStyle.spacing.value
            Layout.row: control._banner ? 0 : 2
            Layout.column: 4
            Layout.columnSpan: control._banner ? 1 : 2
            Layout.alignment: Qt.AlignRight | control._rowAlignment
            Layout.leftMargin: control._banner ? _style.spacing.value - layout.columnSpacing : 0
            Layout.topMargin: control._bannerTopMargin(actions.implicitHeight)
        }

        Row {
            id: trailingSection

            visible: control.expandable || trailing.children.length > 0
            spacing: trailingStyle.spacing.value
            Layout.row: 0
            Layout.column: 5
            Layout.alignment: Qt.AlignRight | control._rowAlignment
            Layout.leftMargin: control._banner ? _style.spacing.value - layout.columnSpacing : 0
            Layout.topMargin: control._bannerTopMargin(trailingSection.implicitHeight)

            Controls.IconButton {
                visible: control.expandable
                parentCascade: _style
                part: Controls.StylePart.Trailing
                iconGlyph: Fonts.FontInterface.icons.arrowHead_down_16
                iconRotation: control.expanded ? 0 : 180
                onClicked: control.expanded = !control.expanded
            }

            Row {
                id: trailing

                visible: trailing.children.length > 0
                spacing: trailingStyle.spacing.value
            }
        }
    }
}
