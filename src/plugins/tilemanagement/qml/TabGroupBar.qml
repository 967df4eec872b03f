import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// The tabs of a dock area marked for a QML tab bar; the controller keeps
// them in step with the area.
Rectangle {
    id: root

    required property var controller

    color: Themes.TokenInterface.semantics.background_default

    Controls.TabBar {
        id: tabBar

        objectName: "tabBar"
        hasDivider: true
        contentHeight: 32
        width: parent.width - 24
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        currentIndex: root.controller.currentIndex

        onCurrentIndexChanged: root.controller.currentIndex = tabBar.currentIndex

        Repeater {
            model: root.controller.tabTitles

            delegate: Controls.TabButton {
                required property string modelData
                required property int index

                objectName: "tab" + index
                text: modelData
                minWidth: 40
                maxWidth: 200
                widthBehavior: Controls.TabButton.WidthBehavior.Stretch
                horizontalAlignment: Text.AlignHCenter
                styles: [Controls.TabButtonStyle.underline, Controls.TabButtonStyle.small]
            }
        }
    }
}
