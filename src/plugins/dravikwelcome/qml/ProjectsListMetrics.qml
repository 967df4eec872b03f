pragma Singleton
import QtQuick
import ZizIdozivez.Themes as Themes

// One place for the list mode's geometry, so that header labels stand above
// the columns of the rows.
QtObject {
    id: root

    readonly property real horizontalPadding: Themes.Primitives.spacing.sp300
    readonly property real headerVerticalPadding: Themes.Primitives.spacing.sp200
    readonly property real rowVerticalPadding: Themes.Primitives.spacing.sp100
    readonly property real columnSpacing: Themes.Primitives.spacing.sp300
    readonly property real identitySpacing: Themes.Primitives.spacing.sp200
    readonly property real thumbnailWidth: 82
    readonly property real thumbnailHeight: 48
    readonly property real actionsColumnWidth: Themes.Primitives.size.s24
    readonly property real dateColumnMaxWidth: 280
    readonly property real rowHeight: root.thumbnailHeight + root.rowVerticalPadding * 2

    // The name and the two dates share the free width in thirds until the
    // dates reach their upper bound.
    function dateColumnWidth(rowWidth: real): real {
        const free = rowWidth - root.horizontalPadding * 2 - root.columnSpacing * 3
                     - root.actionsColumnWidth - root.thumbnailWidth - root.identitySpacing
        return Math.max(0, Math.min(root.dateColumnMaxWidth, free / 3))
    }
}
