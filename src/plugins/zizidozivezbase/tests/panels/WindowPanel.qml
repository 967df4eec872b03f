import QtQuick
import QtQuick.Window

Item {
    property alias orphan: orphanWindow
    property alias attached: attachedWindow
    property Window owner: Window {}

    Window { id: orphanWindow; objectName: "orphan" }
    Window { id: attachedWindow; objectName: "attached"; transientParent: owner }
}
