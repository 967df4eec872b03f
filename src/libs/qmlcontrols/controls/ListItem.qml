import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A checkable row with optional leading and trailing glyphs. Given
// sub-items it becomes a group header that folds them open while checked.
T.AbstractButton {
    id: control

    property bool hasSubItems: inner.children.length > 0
    property bool isSubItem: false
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

    property alias leadingIconFontFamily: leadingIcon.font.family
    property alias leadingIconRotation: leadingIcon.rotation
    property alias leadingIconGlyph: leadingIcon.text
    property alias trailingIconFontFamily: trailingIcon.font.family
    property alias trailingIconRotation: trailingIcon.rotation
    property alias trailingIconGlyph: trailingIcon.text
    property alias subItems: inner.children
    property alias styleCascade: _style

    horizontalPadding: 6
    checkable: true
    text: qsTr("List Item")

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    component Background: Rectangle {
        required property Controls.StyleCascade cascade

        implicitWidth: 50
        implicitHeight: cascade.text.lineHeight + cascade.padding.top + cascade.padding.bottom
        color: cascade.background
        radius: cascade.radius.value
        border.width: 0
    }

    Controls.StyleCascade {
        id: _style

        base: [ListItemStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
        state: control._state
    }

    background: Background {
        cascade: _style
        visible: !control.hasSubItems
    }

    // The column's own implicit height counts the header's minimum height
    // and the spacing before an open group, so the sub-items never spill
    // out of the item.
    contentItem: ColumnLayout {
        spacing: 4

        Item {
            Layout.fillWidth: true
            Layout.minimumHeight: _style.text.lineHeight + _style.padding.top + _style.padding.bottom
            Layout.preferredWidth: row.implicitWidth
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            implicitWidth: row.implicitWidth
            implicitHeight: row.implicitHeight

            Background {
                cascade: _style
                visible: control.hasSubItems
                anchors.fill: parent
                anchors.leftMargin: -6
                anchors.rightMargin: -6
            }

            RowLayout {
                id: row

                anchors.fill: parent
                spacing: 4

                Text {
                    id: leadingIcon

                    visible: text !== ""
                    font.family: Fonts.FontInterface.iconFont.font.family
                    font.pixelSize: _leadingIconStyle.icon.size
                    color: _leadingIconStyle.icon.color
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
                    font.family: Fonts.FontInterface.interFont.font.family
                    font.pixelSize: _textContentStyle.text.size
                    font.variableAxes: ({ "wght": _textContentStyle.text.weight })
                    color: _textContentStyle.text.color
                    lineHeightMode: Text.FixedHeight
                    lineHeight: _textContentStyle.text.lineHeight
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.leftMargin: control.isSubItem ? 20 : 0

                    Controls.StyleCascade {
                        id: _textContentStyle

                        parentCascade: _style
                        part: Controls.StylePart.Label
                    }
                }

                Text {
                    id: trailingIcon

                    text: !control.hasSubItems ? ""
                          : control.checked ? Fonts.FontInterface.icons.arrow_up_16
                                            : Fonts.FontInterface.icons.arrow_down_16
                    visible: control.hasSubItems || text !== ""
                    font.family: Fonts.FontInterface.iconFont.font.family
                    font.pixelSize: _trailingIconStyle.icon.size
                    color: _trailingIconStyle.icon.color
                    lineHeightMode: Text.FixedHeight
                    lineHeight: _trailingIconStyle.icon.lineHeight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Layout.preferredWidth: _trailingIconStyle.icon.size
                    Layout.preferredHeight: _trailingIconStyle.icon.size

                    Controls.StyleCascade {
                        id: _trailingIconStyle

                        parentCascade: _style
                        part: Controls.StylePart.Trailing
                    }
                }
            }
        }

        ColumnLayout {
            id: inner

            Layout.fillWidth: true
            spacing: 4
            visible: control.hasSubItems && control.checked

            // Adopted once per change, not bound: a later change of the
            // padding reaches the sub-items only with the next change here.
            onChildrenChanged: {
                for (let i = 0; i < inner.children.length; ++i) {
                    const child = inner.children[i]
                    if (!(child instanceof ListItem))
                        continue
                    child.Layout.fillWidth = true
                    child.Layout.leftMargin = -control.horizontalPadding
                    child.Layout.rightMargin = -control.horizontalPadding
                    child.isSubItem = true
                }
            }
        }
    }

    HoverHandler {
        id: cursorHandler

        cursorShape: Qt.PointingHandCursor
    }
}
