import QtQml
import QtQuick
import ZizIdozivez.Controls as Controls

Controls.Menu {
    id: root

    required property QtObject model

    title: qsTr("Theme")

    Repeater {
        model: root.model

        delegate: Controls.MenuItem {
            id: menuItem

            required property int index
            required property string name
            required property bool current

            text: menuItem.name
            checkable: true
            checked: menuItem.current
            onTriggered: {
                root.dismiss()
                root.model.act(menuItem.index)
            }
        }
    }
}
