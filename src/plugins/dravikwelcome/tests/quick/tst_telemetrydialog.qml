import QtQuick
import QtTest
import DravikWelcomeBackend as Backend
import ZizIdozivez.Themes as Themes
import ZizIdozivez.WelcomePage

// The consent dialog over the application settings of the test's own.
Item {
    id: top
    width: 1000
    height: 700

    Backend.TelemetryBackend {
        id: stored
    }

    Component {
        id: dialogComponent
        TelemetryDialog {}
    }

    TestCase {
        name: "TelemetryDialog"
        when: windowShown

        function init() {
            stored.telemetryPromptAnswered = false
            stored.telemetryEnabled = false
        }

        function button(dialog, name) {
            return findChild(dialog.footer, name)
        }

        function test_firstStartAsksAndOnlyAButtonAnswers() {
            const dialog = createTemporaryObject(dialogComponent, top)
            // Opening begins as the dialog is made.
            verify(dialog.visible)
            tryVerify(() => dialog.opened)
            compare(dialog.width, 450)
            compare(dialog.x, (top.width - 450) / 2)
            compare(findChild(dialog.contentItem, "titleLabel").text, "Share Usage Data to Improve Orvex!")
            const decline = button(dialog, "declineButton")
            const accept = button(dialog, "acceptButton")
            compare(decline.width, accept.width)
            verify(decline.width > 100)

            keyClick(Qt.Key_Escape)
            mouseClick(top, 5, 5)
            // Closing would begin while the key or the click is handled, and
            // opened goes false at once.
            verify(dialog.opened, "neither Escape nor a click outside closes it")
            verify(!stored.telemetryPromptAnswered)

            mouseClick(decline)
            tryVerify(() => !dialog.visible)
            verify(stored.telemetryPromptAnswered)
            verify(!stored.telemetryEnabled)
            verify(!dialog.telemetryEnabled)
        }

        function test_anAnsweredQuestionStaysShut() {
            stored.telemetryPromptAnswered = true
            const dialog = createTemporaryObject(dialogComponent, top)
            // Were the question unanswered, the dialog would be visible already.
            verify(!dialog.visible)
        }

        function test_theToggleOpensOrSwitchesOff() {
            stored.telemetryPromptAnswered = true
            const dialog = createTemporaryObject(dialogComponent, top)
            dialog.toggleTelemetry()
            tryVerify(() => dialog.opened)
            verify(!stored.telemetryEnabled, "opening alone changes nothing")
            mouseClick(button(dialog, "declineButton"))
            tryVerify(() => !dialog.visible)
            verify(!stored.telemetryEnabled)
            verify(stored.telemetryPromptAnswered)
        }

        function test_theLinkLeavesTheDialogOpen() {
            const dialog = createTemporaryObject(dialogComponent, top)
            dialog.telemetryStatementUrl = "about:blank"
            tryVerify(() => dialog.opened)
            findChild(dialog.contentItem, "telemetryStatementLink").clicked()
            // Closing would begin within the click, and opened goes false at once.
            verify(dialog.opened)
        }
    }
}
