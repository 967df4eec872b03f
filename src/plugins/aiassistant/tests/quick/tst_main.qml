import QtQuick
import QtTest
import ZizIdozivez.AiAssistant

TestCase {
    id: testCase

    name: "AssistantMain"
    width: 400
    height: 640
    visible: true
    when: windowShown

    Component {
        id: mainComponent

        Main {
            width: 400
            height: 640
            productName: "Orvex"
            agents: backend.noAgents
            conversation: backend.conversation
            chat: backend.chat
        }
    }

    function findChild(item, objectName) {
        if (!item)
            return null
        if (item.objectName === objectName)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findChild(item.children[i], objectName)
            if (found)
                return found
        }
        return null
    }

    function test_without_agents_setup_is_forced() {
        const main = createTemporaryObject(mainComponent, testCase)
        verify(main.showsSettings)
        compare(findChild(main, "assistantTitle").text, "Assistant Setup")
        verify(!findChild(main, "assistantSettingsToggle").enabled)
        verify(!findChild(main, "agentRow").visible)
        main.settingsRequested = false
        verify(main.showsSettings)
    }

    function test_the_clear_session_dialog_is_at_most_300_wide() {
        const main = createTemporaryObject(mainComponent, testCase)
        let dialog = null
        for (let i = 0; i < main.data.length; ++i) {
            if (main.data[i].objectName === "clearSessionDialog")
                dialog = main.data[i]
        }
        verify(dialog)
        dialog.open()
        tryVerify(() => dialog.opened)
        compare(dialog.width, 300)
        main.width = 200
        compare(dialog.width, 200 - 24)
        dialog.reject()
    }
}
