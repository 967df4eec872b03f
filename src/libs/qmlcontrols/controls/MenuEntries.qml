import QtQml

// The entries a model gives a menu, made while the menu shows and put into
// it and taken out by the menu itself (a repeater's new entry is stacked
// among entries on their way out, which Qt Quick warns of). Made whenever
// the model changed, thousands of entries from a project or an agent
// program held the program for seconds at each change, the menu closed.
Instantiator {
    id: root

    required property QtObject menu
    property var entries

    model: root.menu && root.menu.visible ? root.entries : null
    onObjectAdded: (index, object) => root.menu.insertItem(index, object)
    onObjectRemoved: (index, object) => root.menu.removeItem(object)
}
