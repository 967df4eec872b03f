import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// Shown when there is nothing to edit.
Specifics {
    objectName: "invalidPanel"
    title: qsTr("Page")

    Column {
        width: parent.width - parent.leftPadding - parent.rightPadding
        spacing: Themes.Primitives.spacing.sp100

        Rectangle {
            objectName: "invalidPanelDivider"
            width: parent.width
            height: Themes.Primitives.stroke.s1
            color: Themes.TokenInterface.semantics.stroke_subtle
        }

        Column {
            width: parent.width
            topPadding: Themes.Primitives.spacing.sp100
            bottomPadding: Themes.Primitives.spacing.sp100
            spacing: Themes.Primitives.spacing.sp150

            Controls.Label {
                objectName: "invalidPanelHint"
                text: qsTr("Select an object to edit its properties")
                width: parent.width
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                styles: [Controls.LabelStyle.muted, Controls.LabelStyle.body02]
            }
        }
    }
}
