import QtQuick
import QtTest
import ZizIdozivez.AiAssistant

// The panel of a new user: the fake adapter installs from a loopback
// registry with the real installer and npm. The cases build on each other
// and run in the order of their names.
TestCase {
    id: testCase

    name: "AssistantSetup"
    width: 400
    height: 900
    visible: true
    when: windowShown

    property var main: null

    Component {
        id: mainComponent

        Main {
            width: 400
            height: 900
            productName: "Orvex"
            agents: backend.setupAgents
            conversation: backend.conversation
            chat: backend.chat
        }
    }

    function findChild(item, objectName) {
        if (!item)
            return null
        if (item.objectName === objectName)
            return item
        const children = item.children
        for (let i = 0; i < children.length; ++i) {
            const found = findChild(children[i], objectName)
            if (found)
                return found
        }
        return null
    }

    function findData(item, objectName) {
        for (let i = 0; i < item.data.length; ++i) {
            if (item.data[i].objectName === objectName)
                return item.data[i]
        }
        return null
    }

    function settings() {
        return findChild(main, "settingsView")
    }

    function part(name) {
        return findChild(settings(), name)
    }

    function click(name) {
        const item = part(name)
        verify(item, name)
        verify(item.visible && item.enabled, name)
        // Scrolled into the settings page's view first.
        const flickable = part("settingsFlickable")
        if (flickable && settings().visible) {
            const y = item.mapToItem(flickable.contentItem, 0, 0).y
            flickable.contentY = Math.max(0, Math.min(y - 20, flickable.contentHeight - flickable.height))
        }
        waitForRendering(item)
        mouseClick(item)
    }

    function clickIn(dialog, name) {
        const button = findChild(dialog.footer, name)
        verify(button, name)
        waitForRendering(button)
        mouseClick(button)
    }

    function initTestCase() {
        backend.prepare()
        tryVerify(() => backend.idle(), 30000)
        main = mainComponent.createObject(testCase)
        verify(main)
    }

    function cleanupTestCase() {
        main.destroy()
    }

    function test_a_a_new_user_installs_signs_in_and_finishes() {
        const agents = backend.setupAgents
        verify(main.showsSettings)
        compare(findChild(main, "assistantTitle").text, "Assistant Setup")
        verify(!findChild(main, "assistantSettingsToggle").enabled)
        compare(part("stepOneHeading").text, "1. Choose your service")
        compare(part("installButton").text, "Install Claude Agent")
        // The note names the host the installer downloads from.
        verify(part("downloadNote").text.indexOf("from 127.0.0.1.") > 0, part("downloadNote").text)
        compare(part("dataNotice").label, "No AI Service Configured Yet")
        verify(!part("settingsCancel").enabled)
        verify(!part("settingsFinish").enabled)
        verify(!part("installationProgress").visible)

        click("installButton")
        verify(part("installationProgress").visible)
        compare(part("installationStepIndex").count, 3)
        compare(part("installationStepIndex").currentIndex, 0)
        compare(part("installationProgressBar").value, 1)
        verify(!part("installButton").visible)
        verify(!part("serviceChoice").enabled)
        verify(part("cancelInstallation").visible)

        tryVerify(() => !agents.installation.busy, 120000)
        compare(part("installationBadge").label, "Claude Agent Installed")
        verify(part("installationBadge").visible)
        verify(part("stepTwoHeading").visible)
        compare(part("stepTwoHeading").text, "2. Continue setup in a terminal")
        verify(part("terminalInstructions").visible)
        compare(part("dataNotice").label, "Data Handling")

        // The poll finds the fixture's sign-in.
        tryVerify(() => part("signInBadge").visible && part("signInBadge").label === "Signed in with Claude Agent",
                  30000)
        verify(!part("installationStatus").visible)
        verify(part("settingsFinish").enabled)
        if (backend.settingsShotPath() !== "") {
            waitForRendering(settings())
            grabImage(main).save(backend.settingsShotPath())
        }
        click("settingsFinish")
        tryVerify(() => !main.showsSettings, 30000)
        compare(findChild(main, "assistantTitle").text, "Assistant")
        verify(agents.hasAgents)
        verify(findChild(main, "assistantSettingsToggle").enabled)
    }

    function test_c_a_cancelled_repair_offers_to_continue_to_chat() {
        const installation = backend.setupAgents.installation
        main.settingsRequested = true
        tryVerify(() => settings().visible)
        tryVerify(() => settings().setupDone, 30000)
        compare(findChild(main, "assistantTitle").text, "Assistant Settings")
        compare(part("stepOneHeading").text, "Choose your service")
        compare(part("installButton").text, "Repair")
        verify(!part("stepTwoHeading").visible)

        click("installButton")
        verify(installation.busy)
        click("cancelInstallation")
        tryVerify(() => !installation.busy, 120000)
        verify(installation.installationCancelled)
        verify(part("installationBadge").visible)
        compare(part("installationBadge").label, "Claude Agent Installed")
        verify(part("continueAnyway").visible)
        verify(!part("settingsFinish").enabled)
        click("continueAnyway")
        tryVerify(() => !main.settingsRequested)
        verify(!main.showsSettings)
    }

    function test_b_a_terminal_that_fails_offers_the_command() {
        const installation = backend.setupAgents.installation
        backend.setSignedIn(false)
        backend.setTerminalWorks(false)
        main.settingsRequested = true
        tryVerify(() => settings().visible)
        tryVerify(() => part("signInBadge").visible && part("signInBadge").label === "Not signed in with Claude Agent",
                  30000)
        verify(part("stepTwoHeading").visible)
        verify(part("continueAnyway").visible)
        verify(installation.terminalCommand !== "")
        verify(!part("copyCommand").visible)

        click("openTerminal")
        tryVerify(() => part("terminalFailure").visible)
        verify(part("copyCommand").visible)
        compare(part("copyCommand").text, "Copy command")
        click("copyCommand")
        compare(part("copyCommand").text, "Command copied")
        compare(backend.clipboardText(), installation.terminalCommand)
        click("copyCommand")
        const lastCopy = Date.now()
        verify(settings().commandCopied)
        // The feedback lasts from the last copy on.
        tryVerify(() => !settings().commandCopied, 30000)
        verify(Date.now() - lastCopy >= 1990, Date.now() - lastCopy)
        compare(part("copyCommand").text, "Copy command")

        backend.setTerminalWorks(true)
        click("openTerminal")
        tryVerify(() => !part("terminalFailure").visible)
        tryVerify(() => backend.terminalCommand().indexOf("claude /login") >= 0, 30000)

        backend.setSignedIn(true)
        tryVerify(() => part("signInBadge").label === "Signed in with Claude Agent", 30000)
        click("settingsFinish")
        tryVerify(() => !main.showsSettings, 30000)
    }

    function test_d_clearing_asks_only_with_messages_and_not_while_busy() {
        const dialog = findData(main, "clearSessionDialog")
        backend.clear()
        tryVerify(() => !findChild(main, "chatView").hasMessages)
        mouseClick(findChild(main, "clearChatButton"))
        verify(!dialog.visible)
        tryVerify(() => backend.idle(), 30000)

        backend.appendUser("a question")
        tryVerify(() => findChild(main, "chatView").hasMessages)
        mouseClick(findChild(main, "clearChatButton"))
        tryVerify(() => dialog.opened)
        compare(dialog.width, 300)
        const confirm = findChild(dialog.footer, "clearSessionConfirm")
        verify(confirm.enabled)
        verify(backend.chat.ask("permission"))
        tryVerify(() => backend.chat.busy)
        verify(!confirm.enabled)
        verify(!findChild(main, "clearChatButton").enabled)
        backend.chat.stop()
        tryVerify(() => backend.idle(), 30000)
        verify(confirm.enabled)
        clickIn(dialog, "clearSessionCancel")
        tryVerify(() => !dialog.visible)
        verify(findChild(main, "chatView").hasMessages)
    }

    function test_e_remove_asks_and_keep_keeps() {
        const agents = backend.setupAgents
        main.settingsRequested = true
        tryVerify(() => settings().visible)
        const dialog = findData(settings(), "removeAgentDialog")
        compare(dialog.width, 360)

        // Repair of an agent the program does not know does nothing.
        const requests = backend.registryRequests()
        settings().repair("Nobody")
        verify(!agents.installation.busy)
        compare(backend.registryRequests(), requests)

        const row = findChild(settings(), "agentRow")
        compare(findChild(row, "agentRowRemove").Accessible.name, "Remove Claude Agent")
        click("agentRowRemove")
        tryVerify(() => dialog.opened)
        compare(dialog.agentIndex, 0)
        clickIn(dialog, "removeAgentKeep")
        tryVerify(() => !dialog.visible)
        verify(agents.hasAgents)

        click("agentRowRemove")
        tryVerify(() => dialog.opened)
        clickIn(dialog, "removeAgentConfirm")
        tryVerify(() => !dialog.visible)
        verify(!agents.hasAgents)
        verify(!part("installedAgentsHeading").visible)
        verify(main.showsSettings)
    }
}
