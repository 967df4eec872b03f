import QtQml
import ActionManagement
import ZizIdozivez.Controls as Controls

CommandMenu {
    id: root

    menuId: "Assets.ContextMenu"

    CommandMenuItem { actionId: "Assets.Rename" }
    CommandMenuItem { actionId: "Assets.Delete" }
}
