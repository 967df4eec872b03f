import QtQuick
import QtQuick.Window

Item {
    property alias orphan: orphanWindow
    property alias attached: attachedWindow
    property Window owner: Window {}

    // Left without a transient parent on purpose.
    Window { id: orphanWindow; objectName: "orphan"; transientParent: null }
    Window { id: attachedWindow; objectName: "attached"; transientParent: owner }
}
