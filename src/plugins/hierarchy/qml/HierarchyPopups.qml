import QtQuick

// The panel's context menus and tool tip, in one invisible scene.
Item {
    id: root

    required property QtObject moveToPageModel
    required property QtObject moveToGroupModel

    LayersContextMenu {
        moveToPageModel: root.moveToPageModel
    }

    PagesContextMenu {
        moveToGroupModel: root.moveToGroupModel
    }

    HierarchyToolTip {
        objectName: "toolTip"
    }
}
