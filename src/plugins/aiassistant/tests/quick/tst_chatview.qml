import QtQuick
import QtTest
import ZizIdozivez.AiAssistant
import ZizIdozivez.Controls as Controls

TestCase {
    id: testCase

    name: "ChatView"
    width: 360
    height: 640
    visible: true
    when: windowShown

    readonly property int user: 0
    readonly property int tool: 3
    readonly property int connection: 5

    Component {
        id: viewComponent

        ChatView {
            width: 360
            height: 640
            conversation: backend.conversation
            chat: backend.chat
            signInReported: true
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

    function makeView() {
        backend.clear()
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        return view
    }

    function entryAt(view, row) {
        const list = findChild(view, "conversationView")
        list.forceLayout()
        list.positionViewAtIndex(row, ListView.Contain)
        return list.itemAtIndex(row)
    }

    function initTestCase() {
        backend.prepare()
        tryVerify(() => backend.idle(), 30000)
    }

    function test_an_empty_conversation_follows_and_hides_the_jump() {
        const view = makeView()
        const list = findChild(view, "conversationView")
        compare(view.hasMessages, false)
        verify(list.followsTheEnd)
        verify(!findChild(view, "latestMessageAction").visible)
    }

    function test_return_sends_shift_return_breaks_and_the_answer_arrives() {
        const view = makeView()
        const field = findChild(view, "chatInputText")
        const send = findChild(view, "sendMessage")
        verify(!send.enabled)
        field.forceActiveFocus()
        // Return without Shift never breaks the line, even with nothing to
        // send; Escape gives the focus away and passes on.
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        compare(field.text, " ")
        verify(!send.enabled)
        keyClick(Qt.Key_Escape)
        verify(!field.activeFocus)
        field.clear()
        field.forceActiveFocus()
        for (const key of [Qt.Key_H, Qt.Key_E, Qt.Key_L, Qt.Key_L, Qt.Key_O])
            keyClick(key)
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        keyClick(Qt.Key_Y)
        compare(field.text, "hello\ny")
        verify(send.enabled)
        keyClick(Qt.Key_Return)
        compare(field.text, "")
        tryVerify(() => backend.idle() && view.conversation.rowCount() === 2, 30000)
        const list = findChild(view, "conversationView")
        tryVerify(() => entryAt(view, 1) !== null)
        compare(entryAt(view, 0).kind, "user")
        compare(entryAt(view, 0).message, "hello\ny")
        compare(entryAt(view, 1).kindLabel, "Claude Agent")
        verify(entryAt(view, 1).message.startsWith("Hello"), entryAt(view, 1).message)
        verify(list.followsTheEnd)
    }

    function test_an_agent_question_holds_the_turn_until_answered_in_its_banner() {
        const view = makeView()
        const field = findChild(view, "chatInputText")
        field.text = "permission"
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryVerify(() => findChild(view, "stopAnswer").visible, 30000)
        verify(!findChild(view, "sendMessage").visible)
        let row = -1
        tryVerify(() => {
            for (let i = 0; i < view.conversation.rowCount(); ++i) {
                const entry = entryAt(view, i)
                if (entry && entry.openQuestionId !== "")
                    row = i
            }
            return row >= 0
        }, 30000)
        const banner = findChild(entryAt(view, row), "openQuestionBanner")
        verify(banner.visible)
        const flow = banner.children[0].children[1]
        let allow = null
        for (let i = 0; i < flow.children.length; ++i) {
            if (flow.children[i].text === "Allow")
                allow = flow.children[i]
        }
        verify(allow)
        waitForRendering(banner)
        mouseClick(allow)
        tryVerify(() => backend.idle(), 30000)
        tryVerify(() => !findChild(view, "stopAnswer").visible)
        const last = entryAt(view, view.conversation.rowCount() - 1)
        verify(last.message.indexOf("allow") >= 0, last.message)
    }

    function test_the_composer_is_four_lines_empty_and_sixteen_at_most() {
        const view = makeView()
        const field = findChild(view, "chatInputText")
        const scroller = field.parent.parent
        const line = field.currentLineHeight
        verify(line > 0)
        tryCompare(scroller, "height", 4 * line)
        field.text = Array(30).fill("line").join("\n")
        tryCompare(scroller, "height", 16 * line)
        verify(scroller.contentHeight > scroller.height)
    }

    function test_scrolled_away_new_content_highlights_the_jump() {
        const view = makeView()
        const list = findChild(view, "conversationView")
        const latest = findChild(view, "latestMessageAction")
        for (let i = 0; i < 30; ++i) {
            backend.appendUser("question " + i)
            backend.appendAssistant("answer " + i)
            backend.endStreaming()
        }
        tryCompare(list, "count", 60)
        tryVerify(() => list.atYEnd)
        // The list applies model changes when it lays out.
        list.forceLayout()
        list.followsTheEnd = false
        list.positionViewAtBeginning()
        tryVerify(() => !list.atYEnd)
        tryVerify(() => latest.visible)
        verify(!list.hasNewContent)
        verify(latest.styles[0] === Controls.IconButtonStyle.primary)

        // An earlier row changing marks nothing; the newest one does.
        list.forceLayout()
        backend.setMessage(0, "edited")
        verify(!list.hasNewContent)
        backend.setMessage(list.count - 1, "answer grown")
        verify(list.hasNewContent)
        verify(latest.styles[0] === Controls.IconButtonStyle.primaryHighlighted)
        mouseClick(latest)
        verify(list.followsTheEnd)
        verify(!list.hasNewContent)
        tryVerify(() => list.atYEnd)

        // An emptied list follows again.
        list.followsTheEnd = false
        backend.clear()
        verify(list.followsTheEnd)
        verify(!view.hasMessages)
    }

    // Rows coming in one turn, as an agent's tool calls come in one read of
    // its output, build the delegates the view shows at its end, not one for
    // each row on the way there.
    function test_rows_of_one_turn_build_only_the_delegates_shown() {
        const view = makeView()
        const list = findChild(view, "conversationView")
        let changes = 0
        const changed = () => ++changes
        list.contentItem.childrenChanged.connect(changed)
        for (let i = 0; i < 1000; ++i)
            backend.appendEntry(tool, "Tool " + i, "", [])
        tryVerify(() => list.atYEnd && list.itemAtIndex(999))
        list.contentItem.childrenChanged.disconnect(changed)
        verify(changes < 500, changes)
        verify(list.followsTheEnd)
    }

    function test_only_secure_web_links_open() {
        const view = makeView()
        const before = backend.openedLinks.length
        view.openWebLink("https://example.org/a")
        view.openWebLink("http://example.org/b")
        view.openWebLink("file:///etc/passwd")
        view.openWebLink("relative/link")
        compare(backend.openedLinks.length, before + 1)
        compare(backend.openedLinks[before], "https://example.org/a")
    }

    function test_entries_draw_by_kind() {
        const view = makeView()
        backend.appendUser("<b>plain</b>")
        backend.appendAssistant("**bold**")
        backend.endStreaming()
        backend.appendEntry(tool, "read_file with a very long argument list that cannot fit", "", [])
        backend.appendEntry(user, "Allow <i>this</i>?", "q1", [{ answerId: "yes", name: "Allow" },
                                                               { answerId: "no", name: "Deny" }])
        backend.appendFailure("The agent stopped.", "retry me")

        const userEntry = entryAt(view, 0)
        compare(findChild(userEntry, "messageText").textFormat, TextEdit.PlainText)
        compare(findChild(userEntry, "messageText").text, "<b>plain</b>")
        compare(findChild(userEntry, "entryActions").opacity, 0)
        compare(findChild(entryAt(view, 1), "entryActions").opacity, 1)
        compare(findChild(entryAt(view, 1), "messageText").textFormat, TextEdit.RichText)

        const toolEntry = entryAt(view, 2)
        verify(findChild(toolEntry, "toolRow").visible)
        verify(!findChild(toolEntry, "messageBubble").visible)

        const questionEntry = entryAt(view, 3)
        const banner = findChild(questionEntry, "openQuestionBanner")
        verify(banner.visible)
        verify(!findChild(questionEntry, "messageBubble").visible)

        const failure = entryAt(view, 4)
        verify(findChild(failure, "failureRetryAction").visible)
        verify(!findChild(failure, "failureTerminalAction").visible)
        view.terminalAvailable = true
        verify(findChild(failure, "failureTerminalAction").visible)
    }

    // An answer of lists each in the one before (a line of 8,000 dashes)
    // took the chat 35 s to lay out, holding the program, and one changing
    // format 100,000 times in a line 14 s. It shows the words with the
    // deepest lists taken apart and the further changes left out.
    function test_an_answer_of_lists_nested_deep_shows_taken_apart() {
        const view = makeView()
        backend.appendAssistant("- ".repeat(8000) + "deep words")
        backend.endStreaming()
        const message = findChild(entryAt(view, 0), "messageText")
        tryVerify(() => message.text.indexOf("deep words") >= 0)
        verify(message.text.indexOf("-qt-list-indent: 32;") >= 0, message.text.slice(0, 400))
        verify(message.text.indexOf("-qt-list-indent: 33;") < 0)
        verify(message.height > 0)
    }

    function test_an_answer_changing_format_often_shows_its_words() {
        const view = makeView()
        backend.appendAssistant("*a".repeat(100000) + " last words")
        backend.endStreaming()
        const message = findChild(entryAt(view, 0), "messageText")
        tryVerify(() => message.text.indexOf("last words") >= 0)
        compare(message.text.split("<span").length - 1, 2048 / 2)
        verify(message.height > 0)
    }

    // An agent program's long word (a blob in its error, a server's name,
    // an answer's name) is shown breakable wherever the chat wraps it: Qt
    // lays a long word out in the square of its length, on the program's
    // own thread. The tool row shows its start on one line.
    function test_an_agents_long_word_shows_breakable_wherever_the_chat_wraps_it() {
        const view = makeView()
        const blob = "x".repeat(5000)
        const breakable = text => text.split("\u200b").length - 1 >= 4
        backend.appendFailure("The agent failed: " + blob, "")
        backend.appendEntry(connection, blob + " is not connected.", "", [])
        backend.appendEntry(user, "Which?", "q1", [{ answerId: "long", name: blob }])
        backend.appendEntry(tool, "read " + blob, "", [])
        const failure = findChild(entryAt(view, 0), "messageText")
        verify(breakable(failure.text))
        compare(failure.text.replace(/\u200b/g, ""), "The agent failed: " + blob)
        verify(breakable(findChild(entryAt(view, 1), "connectionCard").question))
        verify(breakable(findChild(entryAt(view, 2), "openQuestionBanner").answers[0].name))
        compare(findChild(entryAt(view, 3), "toolRow").children[1].text, "read " + "x".repeat(1019) + "\u2026")
    }

    function test_the_connection_card_offers_reconnect_only_when_possible() {
        const view = makeView()
        backend.appendEntry(connection, "Figma is not connected.", "", [])
        const card = findChild(entryAt(view, 0), "connectionCard")
        verify(card.visible)
        compare(card.answers.length, backend.chat.canReconnectTools ? 2 : 1)
        compare(card.answers[0].answerId, "open")
        verify(card.question.startsWith("Figma is not connected.\n"))
        verify(card.question.endsWith(view.connectorSettingsUrl))
    }

    function test_the_agents_choices_fill_the_boxes_and_no_effort_disables_it() {
        const view = makeView()
        const effort = findChild(view, "effortChoice")
        tryVerify(() => findChild(view, "modelSelector").item !== null)
        const model = findChild(view, "modelSelector").item
        tryCompare(model, "displayText", "Fast")
        compare(model.count, 2)
        verify(model.enabled)
        compare(effort.count, 0)
        compare(effort.displayText, "Effort")
        verify(!effort.enabled)
        compare(model.contentItem.textFormat, Text.PlainText)
    }

    // Only under tools/screenshot aiassistant: the look of a typical chat.
    function test_zz_picture() {
        if (backend.shotPath() === "")
            skip("no picture asked for")
        const view = makeView()
        backend.appendUser("Make the button on the start page blue.")
        backend.appendAssistant("Done. The **Start** button now uses the `primary` colour; see [the guide](https://example.org).")
        backend.endStreaming()
        backend.appendEntry(tool, "set_property Button.color", "", [])
        backend.appendEntry(user, "Also change the hover colour?", "q1", [{ answerId: "yes", name: "Yes" },
                                                                       { answerId: "no", name: "No" }])
        waitForRendering(view)
        const image = grabImage(view)
        image.save(backend.shotPath())
    }
}
