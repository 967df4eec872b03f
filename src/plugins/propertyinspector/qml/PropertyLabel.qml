import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Themes as Themes

// A row of labels on the grid of the control row below: equal cells that
// leave the trailing slot's column free.
RowLayout {
    id: root

    property bool trailingControlPlaceholderVisible: true

    uniformCellSizes: true
    spacing: Themes.Primitives.spacing.sp100
    width: parent ? (root.trailingControlPlaceholderVisible
                     ? parent.width - (Themes.Primitives.spacing.sp100 + Themes.Primitives.size.s24)
                     : parent.width)
                  : 0
}
