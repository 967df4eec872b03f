import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes
import DravikWelcomeBackend as Backend

// Asks once for consent to usage data; afterwards the switch behind the
// page's "Share Usage Data". Only a button closes it.
Controls.Dialog {
    id: root

    property alias telemetryEnabled: telemetryBackend.telemetryEnabled
    readonly property Controls.Style linkAppearance: Controls.Style {
        text.color: Themes.TokenInterface.semantics.text_accent
    }
    readonly property Controls.Style dialogAppearance: Controls.Style {
        padding.horizontal: Themes.Primitives.spacing.sp200
    }
    // The location of the telemetry statement.
    property url telemetryStatementUrl: "https://tarnwick.com/orvex/telemetry-statement"

    function answerTelemetryPrompt(enabled: bool) {
        telemetryBackend.telemetryPromptAnswered = true
        telemetryBackend.telemetryEnabled = enabled
    }

    function toggleTelemetry() {
        if (telemetryBackend.telemetryEnabled)
            root.answerTelemetryPrompt(false)
        else
            root.open()
    }

    title: qsTr("Share Usage Data to Improve Orvex!")
    modal: true
    width: 450
    closePolicy: T.Popup.NoAutoClose
    header: null
    topPadding: 0
    bottomPadding: 0
    spacing: Themes.Primitives.spacing.sp200
    styles: [root.dialogAppearance]
    anchors.centerIn: parent

    T.Overlay.modal: Rectangle {
        color: Themes.Primitives.neutrals.neutral_1000
        opacity: 0.25
    }

    Backend.TelemetryBackend {
        id: telemetryBackend
    }

    Component.onCompleted: {
        if (!telemetryBackend.telemetryPromptAnswered)
            root.open()
    }
    onAccepted: root.answerTelemetryPrompt(true)

    contentItem: ColumnLayout {
        spacing: Themes.Primitives.spacing.sp200

        ColumnLayout {
            spacing: Themes.Primitives.spacing.sp200
            Layout.fillWidth: true
            Layout.topMargin: root.styleCascade.padding.top

            Controls.Label {
                objectName: "titleLabel"
                text: root.title
                styles: [Controls.LabelStyle.h4]
                Layout.fillWidth: true
            }
            Controls.Label {
                text: qsTr("We want to improve the user experience for you. We collect anonymised usage data "
                           + "to understand what works and to test application features.")
                styles: [Controls.LabelStyle.body01]
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Controls.Label {
                text: qsTr("Sharing is optional. You can change this in Settings at any time.")
                styles: [Controls.LabelStyle.body01, Controls.LabelStyle.muted]
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }

        Controls.LinkInline {
            objectName: "telemetryStatementLink"
            text: qsTr("Read our Telemetry Statement")
            styles: [root.linkAppearance, Controls.LabelStyle.body02]
            Layout.alignment: Qt.AlignHCenter
            onClicked: Qt.openUrlExternally(root.telemetryStatementUrl)
        }
    }

    footer: Item {
        implicitHeight: Themes.Primitives.size.s32 + Themes.Primitives.spacing.sp200

        RowLayout {
            uniformCellSizes: true
            spacing: Themes.Primitives.spacing.sp150
            anchors.fill: parent
            anchors.margins: Themes.Primitives.spacing.sp200
            anchors.topMargin: 0

            Controls.Button {
                objectName: "declineButton"
                text: qsTr("Decline")
                styles: [Controls.ButtonStyle.secondary, Controls.ButtonStyle.medium]
                label.horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Layout.preferredHeight: Themes.Primitives.size.s32
                onClicked: {
                    root.close()
                    root.answerTelemetryPrompt(false)
                }
            }
            Controls.Button {
                objectName: "acceptButton"
                text: qsTr("Accept")
                styles: [Controls.ButtonStyle.primary, Controls.ButtonStyle.medium]
                label.horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Layout.preferredHeight: Themes.Primitives.size.s32
                onClicked: root.accept()
            }
        }
    }
}
