import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Controls as Controls

// A bordered strip that lays its content out in one row or one column and
// sizes itself to it plus the padding.
Rectangle {
    id: control

    property int orientation: Qt.Horizontal
    property list<Controls.Style> styles
    property Controls.StyleCascade parentCascade
    property int part: Controls.StylePart.None

    property alias content: layout.children
    property alias styleCascade: _style

    color: _style.background
    radius: _style.radius.value
    border.color: _style.border.color
    border.width: _style.border.width
    implicitWidth: layout.childrenRect.width + _style.padding.left + _style.padding.right
    implicitHeight: layout.childrenRect.height + _style.padding.top + _style.padding.bottom

    resources: Controls.StyleCascade {
        id: _style

        base: [ToolBarStyle.base]
        styles: control.styles
        parentCascade: control.parentCascade
        part: control.part
    }

    GridLayout {
        id: layout

        x: _style.padding.left
        y: _style.padding.top
        columns: control.orientation === Qt.Vertical ? 1 : 1000
        rows: control.orientation === Qt.Horizontal ? 1 : 1000
        columnSpacing: _style.spacing.value
        rowSpacing: _style.spacing.value
    }
}
