import QtQuick
import ZizIdozivez.Controls as Controls
import ActionManagement

Controls.Menu {
    id: root

    property string menuId

    popupType: Controls.Popup.Window
    onMenuIdChanged: MenuRegistry.add(root)
}
