import QtQuick
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

// One question with a row of answer buttons; what an answer does is the
// owner's business.
Rectangle {
    id: root

    required property string question
    required property var answers

    signal answered(string answerId)

    color: Themes.TokenInterface.semantics.background_default
    radius: Themes.Primitives.radius.r4
    border.width: Themes.Primitives.stroke.thin
    border.color: Themes.TokenInterface.semantics.stroke_subtle
    implicitHeight: bannerColumn.implicitHeight + 2 * Themes.Primitives.spacing.sp100

    Column {
        id: bannerColumn

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Themes.Primitives.spacing.sp100
        spacing: Themes.Primitives.spacing.sp100

        Controls.Label {
            id: questionLabel

            width: bannerColumn.width
            text: root.question
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            styles: [Controls.LabelStyle.body02]
        }

        Flow {
            id: answerArea

            width: bannerColumn.width
            spacing: Themes.Primitives.spacing.sp100

            Repeater {
                model: root.answers

                delegate: Controls.Button {
                    id: answerButton

                    required property var modelData

                    text: modelData.name
                    styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.small]
                    width: Math.min(implicitWidth, answerArea.width)
                    label.wrapMode: Text.Wrap
                    label.elide: Text.ElideNone
                    onClicked: root.answered(answerButton.modelData.answerId)
                }
            }
        }
    }
}
