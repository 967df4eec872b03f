import QtQuick
import QtQuick.Controls
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes
import ZizIdozivez.PropertyInspector

Rectangle {
    id: root

    objectName: "propertyInspector"
    color: Themes.TokenInterface.semantics.background_default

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
