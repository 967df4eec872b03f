import QtQuick
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts

// A cell of a tree view: the expand chevron at the row's depth, then the
// decoration glyph and the display text of the model. Children's chevrons
// line up with their parent's content because the indent per level is the
// chevron's width plus the spacing.
T.TreeViewDelegate {
    id: control

    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None
    readonly property int _state: {
        if (!control.enabled)
            return Controls.StyleState.Disable
        if (control.highlighted)
            return control.hovered ? Controls.StyleState.ActiveHover : Controls.StyleState.Active
        return control.hovered ? Controls.StyleState.Hover : Controls.StyleState.Idle
    }
    required property int row
    required property var model
    readonly property real __contentIndent: !control.isTreeNode
                                            ? 0
                                            : control.depth * control.indentation
                                              + (control.indicator ? control.indicator.width + control.spacing : 0)
    property alias styleCascade: _style

    // The natural width of the content, not the label's elided width, so
    // that a view sizing its columns from the cells sees the whole text.
    implicitWidth: Math.max(200, leftMargin + __contentIndent
                                 + decoration.width + contentRow.spacing + label.implicitWidth
                                 + rightPadding + rightMargin)
    implicitHeight: implicitBackgroundHeight

    indentation: _style.icon.size + _style.spacing.value
    leftMargin: _style.padding.left
    rightMargin: _style.padding.right
    spacing: _style.spacing.value
    leftPadding: leftMargin + __contentIndent

    highlighted: control.selected || control.current
                 || (!!control.treeView
                     && (control.treeView.selectionBehavior === TableView.SelectRows
                         || control.treeView.selectionBehavior === TableView.SelectionDisabled)
                     && control.row === control.treeView.currentRow)

    Controls.StyleCascade {
        id: _style

        base: [TreeViewDelegateStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
        state: control._state
    }

    indicator: Item {
        x: control.leftMargin + control.depth * control.indentation
        y: (control.height - height) / 2
        implicitWidth: _style.icon.size
        implicitHeight: _style.icon.size

        Text {
            width: _indicatorStyle.icon.size
            height: _indicatorStyle.icon.size
            text: Fonts.FontInterface.icons.arrowHead_down_16
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: _indicatorStyle.icon.size
            color: _indicatorStyle.icon.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _indicatorStyle.icon.lineHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            rotation: control.expanded ? 0 : -90

            Controls.StyleCascade {
                id: _indicatorStyle

                parentCascade: _style
                part: Controls.StylePart.Indicator
            }
        }
    }

    background: Rectangle {
        implicitHeight: _style.text.lineHeight + _style.padding.top + _style.padding.bottom
        color: _style.background
        border.width: 0
    }

    contentItem: Row {
        id: contentRow

        spacing: _style.spacing.value
        height: control.implicitBackgroundHeight

        Text {
            id: decoration

            anchors.verticalCenter: parent.verticalCenter
            width: _iconStyle.icon.size
            height: _iconStyle.icon.size
            text: control.model.decoration ?? ""
            font.family: Fonts.FontInterface.iconFont.font.family
            font.pixelSize: _iconStyle.icon.size
            color: _iconStyle.icon.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _iconStyle.icon.lineHeight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter

            Controls.StyleCascade {
                id: _iconStyle

                parentCascade: _style
                part: Controls.StylePart.Icon
            }
        }

        Text {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            // Elision needs a width: the cell's room after the icon cell,
            // short of the right margin as the implicit width counts it.
            width: Math.min(implicitWidth, Math.max(0, contentRow.width - decoration.width - contentRow.spacing
                                                       - control.rightMargin))
            text: control.model.display ?? ""
            textFormat: Text.PlainText
            font.family: Fonts.FontInterface.interFont.font.family
            font.pixelSize: _labelStyle.text.size
            font.variableAxes: ({ "wght": _labelStyle.text.weight })
            color: _labelStyle.text.color
            lineHeightMode: Text.FixedHeight
            lineHeight: _labelStyle.text.lineHeight
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignTop
            elide: Text.ElideRight

            Controls.StyleCascade {
                id: _labelStyle

                parentCascade: _style
                part: Controls.StylePart.Label
            }
        }
    }
}
