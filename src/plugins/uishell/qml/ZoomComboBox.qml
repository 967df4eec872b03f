import QtQuick
import ZizIdozivez.Controls as Controls
import ActionManagement as Actions

Controls.ComboBox {
    id: root

    property Actions.SharedAction zoomLevelAction: Actions.SharedAction {
        actionId: "ZizIdozivez.InfinityCanvas.ZoomLevel"
    }

    // Once the zoom menu closes, the keyboard goes back where it was.
    function returnFocus() {
        Actions.ItemContext.returnFocus()
    }

    Actions.ItemContext.ids: ["UiShell.ToolbarZoomAction"]
    styles: [Controls.ComboBoxStyle.ghost]
    model: [root.zoomLevelAction.text]

    popup: Controls.Menu {
        id: zoomMenu

        objectName: "zoomMenu"
        popupType: Controls.Popup.Window
        onClosed: root.returnFocus()

        Actions.CommandMenuItem { actionId: "ZizIdozivez.InfinityCanvas.ZoomIn" }
        Actions.CommandMenuItem { actionId: "ZizIdozivez.InfinityCanvas.ZoomOut" }
        Controls.MenuSeparator {}
        Actions.CommandMenuItem { actionId: "ZizIdozivez.InfinityCanvas.ZoomToFit" }
        Actions.CommandMenuItem { actionId: "ZizIdozivez.InfinityCanvas.ZoomToSelection" }
        Actions.CommandMenuItem { actionId: "ZizIdozivez.InfinityCanvas.ZoomTo50" }
        Actions.CommandMenuItem { actionId: "ZizIdozivez.InfinityCanvas.ZoomTo100" }
        Actions.CommandMenuItem { actionId: "ZizIdozivez.InfinityCanvas.ZoomTo200" }
    }
}
