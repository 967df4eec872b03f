import QtQuick
import ZizIdozivezTheme as FromCPP

// A panel drawn from the design tokens only.
Rectangle {
    color: FromCPP.Theme.color(FromCPP.Theme.Token_Background_Default)

    Column {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: FromCPP.Theme.number(FromCPP.Theme.Token_Space_200)
        spacing: FromCPP.Theme.number(FromCPP.Theme.Token_Space_100)

        Text {
            text: qsTr("Designer panel")
            color: FromCPP.Theme.color(FromCPP.Theme.Token_Text_Default)
            font.pixelSize: 18
        }
        Text {
            text: qsTr("Text in Token_Text_Default on Token_Background_Default")
            color: FromCPP.Theme.color(FromCPP.Theme.Token_Text_Default)
            font.pixelSize: 12
        }
        Rectangle {
            width: 160
            height: 28
            radius: FromCPP.Theme.number(FromCPP.Theme.Token_Radius_4)
            color: FromCPP.Theme.color(FromCPP.Theme.Token_Accent_Default)
            Text {
                anchors.centerIn: parent
                text: qsTr("Accent")
                color: FromCPP.Theme.color(FromCPP.Theme.Token_Text_On_Accent)
            }
        }
    }
}
