import QtQuick
import ActionManagement
import ZizIdozivez.Controls as Controls

CommandMenu {
    id: root

    required property QtObject moveToGroupModel

    menuId: "Hierarchy.PagesMenu"

    CommandMenuItem { actionId: "Hierarchy.Pages.Rename" }
    Controls.MenuSeparator {}
    DynamicMenu { model: root.moveToGroupModel }
    CommandMenuItem { actionId: "Hierarchy.Pages.AddToNewGroup" }
    CommandMenuItem { actionId: "Hierarchy.Pages.Duplicate" }
    Controls.MenuSeparator {}
    CommandMenuItem { actionId: "Hierarchy.Pages.Delete" }
}
