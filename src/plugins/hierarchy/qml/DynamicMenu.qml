import QtQml
import QtQuick
import ZizIdozivez.Controls as Controls

// A sub-menu whose entries are the rows of a move-to model.
Controls.Menu {
    id: root

    required property QtObject model

    title: root.model ? root.model.title : ""
    enabled: !!root.model && root.model.visible && root.model.enabled

    // The model is filled again at each change of the selection, and a file
    // may hold thousands of pages: the entries are made while the menu shows.
    Controls.MenuEntries {
        menu: root
        entries: root.model
        only: true

        delegate: Controls.MenuItem {
            required property int index
            required property string name

            text: name
            onTriggered: root.model.act(index)
        }
    }
}
