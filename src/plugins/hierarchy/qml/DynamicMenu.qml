import QtQml
import QtQuick
import ZizIdozivez.Controls as Controls

// A sub-menu whose entries are the rows of a move-to model.
Controls.Menu {
    id: root

    required property QtObject model

    title: root.model ? root.model.title : ""
    enabled: !!root.model && root.model.visible && root.model.enabled

    // Entries that come and go with the model are inserted and taken out
    // by the menu itself: a repeater's new entry is stacked among entries
    // already on their way out, which Qt Quick warns of.
    Instantiator {
        model: root.model
        onObjectAdded: (index, object) => root.insertItem(index, object)
        onObjectRemoved: (index, object) => root.removeItem(object)

        delegate: Controls.MenuItem {
            required property int index
            required property string name

            text: name
            onTriggered: root.model.act(index)
        }
    }
}
