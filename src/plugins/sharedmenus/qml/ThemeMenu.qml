import QtQml
import QtQuick
import ZizIdozivez.Controls as Controls

Controls.Menu {
    id: root

    required property QtObject model

    title: qsTr("Theme")

    // Entries that come and go with the model are inserted and taken out
    // by the menu itself: a repeater's new entry is stacked among entries
    // already on their way out, which Qt Quick warns of.
    Instantiator {
        model: root.model
        onObjectAdded: (index, object) => root.insertItem(index, object)
        onObjectRemoved: (index, object) => root.removeItem(object)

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
