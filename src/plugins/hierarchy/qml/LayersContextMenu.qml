import QtQuick
import ActionManagement
import ZizIdozivez.Controls as Controls

CommandMenu {
    id: root

    required property QtObject moveToPageModel

    menuId: "Hierarchy.LayersMenu"

    CommandMenuItem { actionId: "Hierarchy.Layers.Rename" }
    Controls.MenuSeparator {}
    CommandMenuItem { actionId: "Core.Copy" }
    CommandMenuItem { actionId: "Core.Paste" }
    Controls.MenuSeparator {}
    DynamicMenu { model: root.moveToPageModel }
    CommandMenuItem { actionId: "CommonProjectModelActions.BringToFront" }
    CommandMenuItem { actionId: "CommonProjectModelActions.SendToBack" }
    Controls.MenuSeparator {}
    CommandMenuItem { actionId: "CommonProjectModelActions.HideObjects" }
    CommandMenuItem { actionId: "CommonProjectModelActions.LockObjects" }
    Controls.MenuSeparator {}
    CommandMenuItem { actionId: "Core.Delete" }
}
