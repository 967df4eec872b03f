import QtQuick
import QtQuick.Controls
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes
import ZizIdozivez.PropertyInspector

Rectangle {
    id: root

    objectName: "propertyInspector"
    color: Themes.TokenInterface.semantics.background_default

    // Text typed into a field and not yet confirmed was meant for the object
    // shown then. When the inspector moves on to another object (a selection
    // made elsewhere, another page or project) the field may keep its focus;
    // confirming the text later would write it to the new object, so it is
    // taken back to what was shown. Only the text is touched: no write may
    // happen here, the change arrives inside a model notification.
    QtObject {
        readonly property var shownObject: PropertyInspectorBackend.projectObject

        onShownObjectChanged: {
            const field = root.Window.activeFocusItem
            if (!field || field.canUndo === undefined)
                return
            while (field.canUndo)
                field.undo()
        }
    }

    Flickable {
        id: flickable

        objectName: "flickable"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: loader.item ? loader.item.height : 0

        ScrollBar.vertical: Controls.ScrollBar {
            id: verticalScrollBar

            parent: flickable
            x: flickable.width - verticalScrollBar.width
            y: 0
            height: flickable.contentHeight
            orientation: Qt.Vertical
            policy: verticalScrollBar.isNeeded ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            autoHide: true
            styles: [Controls.ScrollBarStyle.floating, Controls.ScrollBarStyle.large]
        }

        Loader {
            id: loader

            width: parent.width
            source: PropertyInspectorBackend.hasSelection ? PropertyInspectorBackend.selectionUrl : "InvalidPanel.qml"
        }
    }
}
