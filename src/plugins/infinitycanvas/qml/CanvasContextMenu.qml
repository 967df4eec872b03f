import QtQml
import ActionManagement
import ZizIdozivez.Controls as Controls

// The canvas's right-click menu; the commands decide what is enabled.
CommandMenu {
    menuId: "InfinityCanvas.ContextMenu"

    CommandMenuItem { actionId: "Core.Copy" }
    CommandMenuItem { actionId: "Core.Paste" }
    Controls.MenuSeparator {}
    CommandMenuItem { actionId: "CommonProjectModelActions.BringToFront" }
    CommandMenuItem { actionId: "CommonProjectModelActions.SendToBack" }
}
