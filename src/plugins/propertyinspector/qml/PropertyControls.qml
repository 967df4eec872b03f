import QtQuick
import QtQuick.Layouts
import ZizIdozivez.Themes as Themes

// A row of controls in equal cells with a slot for one icon button at its end.
RowLayout {
    id: root

    default property alias controls: controlsRow.children
    property alias trailingControl: trailingControlPlaceholder.children
    property alias trailingControlPlaceholderVisible: trailingControlPlaceholder.visible
    property alias controlsUniformCellSizes: controlsRow.uniformCellSizes

    width: parent ? parent.width : 0
    spacing: Themes.Primitives.spacing.sp100

    RowLayout {
        id: controlsRow

        objectName: "controlsRow"
        uniformCellSizes: true
        spacing: Themes.Primitives.spacing.sp100
        Layout.preferredWidth: root.width - (trailingControlPlaceholder.visible
                                             ? Themes.Primitives.spacing.sp100 + trailingControlPlaceholder.width : 0)
        Layout.maximumWidth: Layout.preferredWidth
        Layout.minimumWidth: Layout.preferredWidth
    }

    Item {
        id: trailingControlPlaceholder

        objectName: "trailingControlPlaceholder"
        Layout.preferredWidth: Themes.Primitives.size.s24
        Layout.preferredHeight: Themes.Primitives.size.s24
        implicitWidth: Themes.Primitives.size.s24
        implicitHeight: Themes.Primitives.size.s24
        width: Themes.Primitives.size.s24
        height: Themes.Primitives.size.s24
    }
}
