import QtQml
import QtQuick.Templates as T

// The entries a model gives a menu, put into it and taken out by the menu
// itself (a repeater's new entry is stacked among entries on their way
// out, which Qt Quick warns of), made only from when the menu is about to
// show, or, for a submenu, from when its entry in the menu above is
// reached, until that menu closes: made whenever the model changed,
// thousands of entries from a project or an agent program held the program
// for seconds at each change, every menu closed. A submenu opened by a key
// so finds its first entry to take.
Instantiator {
    id: root

    required property QtObject menu
    property var entries
    property bool showing: false
    readonly property T.MenuItem _entry: {
        const entry = root.menu ? (root.menu._parentMenuItem ?? root.menu.parent) : null
        return entry instanceof T.MenuItem ? entry : null
    }

    // A menu of the entries alone lists them as a list view does, making
    // only those it shows.
    property bool only: false

    model: root.showing && !root.only ? root.entries : null
    onObjectAdded: (index, object) => root.menu.insertItem(index, object)
    onObjectRemoved: (index, object) => root.menu.removeItem(object)

    readonly property list<QtObject> _listing: [
        Binding {
            target: root.menu
            property: "_entries"
            value: root.showing ? root.entries : null
            when: root.only
        },
        Binding {
            target: root.menu
            property: "_entryDelegate"
            value: root.delegate
            when: root.only
        }
    ]

    readonly property list<QtObject> _watches: [
        Connections {
            target: root.menu

            function onAboutToShow() { root.showing = true }
            function onClosed() {
                if (!root._entry)
                    root.showing = false
            }
        },
        Connections {
            target: root._entry

            // A menu of the entries alone takes its first entry itself.
            function onHighlightedChanged() {
                if (root._entry.highlighted && !root.only)
                    root.showing = true
            }
        },
        Connections {
            target: root._entry ? root._entry.menu : null

            function onClosed() { root.showing = false }
        }
    ]
}
