import QtQuick
import ZizIdozivez.Themes as Themes

// Plain tabs stand in for the shared tab bar until it lands.
Rectangle {
    id: root

    required property var controller

    color: Themes.TokenInterface.semantics.background_default

    Item {
        id: tabBar

        property int currentIndex: root.controller ? root.controller.currentIndex : 0
        readonly property int contentHeight: 32
        readonly property bool hasDivider: true

        objectName: "tabBar"
        width: root.width - 24
        height: contentHeight
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter

        onCurrentIndexChanged: {
            if (root.controller)
                root.controller.currentIndex = tabBar.currentIndex
        }

        Row {
            anchors.fill: parent

            Repeater {
                id: tabs

                model: root.controller ? root.controller.tabTitles : []

                delegate: Item {
                    id: tab

                    required property string modelData
                    required property int index
                    readonly property bool checked: tabBar.currentIndex === tab.index

                    objectName: "tab" + tab.index
                    width: Math.max(40, Math.min(200, tabBar.width / Math.max(1, tabs.count)))
                    height: tabBar.height

                    Text {
                        anchors.fill: parent
                        text: tab.modelData
                        color: tab.checked ? "#f2f2f2" : "#a6a6a6"
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }

                    Rectangle {
                        visible: tab.checked
                        width: parent.width
                        height: 2
                        anchors.bottom: parent.bottom
                        color: "#f2f2f2"
                    }

                    MouseArea {
                        anchors.fill: parent
                        // Through the controller, so the binding above stays.
                        onClicked: {
                            if (root.controller)
                                root.controller.currentIndex = tab.index
                        }
                    }
                }
            }
        }

        Rectangle {
            visible: tabBar.hasDivider
            width: parent.width
            height: 1
            anchors.bottom: parent.bottom
            color: Themes.TokenInterface.semantics.stroke_subtle
        }
    }
}
