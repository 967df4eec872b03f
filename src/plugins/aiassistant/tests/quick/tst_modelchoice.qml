import QtQuick
import QtTest
import ZizIdozivez.AiAssistant

// The model choices of the stand-in's "models" mode: "Fast", "Deep" and one
// named like markup as primary models, "Opus 5" and the refused "Sonnet 5"
// among the other models.
TestCase {
    id: testCase

    name: "ModelChoice"
    width: 360
    height: 640
    visible: true
    when: windowShown

    property string serverUrl
    readonly property string markupName: "<img src=\"" + serverUrl + "/model.png\">"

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

    Component {
        id: richTextComponent

        Text {
            textFormat: Text.RichText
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

    function chosenValue() {
        const chosen = backend.chat.modelChoices.find(choice => choice.chosen)
        return chosen ? chosen.value : ""
    }

    // Asks through the view, as its selectors do, and waits for the engine.
    function choose(view, value) {
        view.chooseSetting("model", value)
        tryVerify(() => backend.idle(), 30000)
    }

    function makeView() {
        backend.clear()
        tryVerify(() => backend.idle(), 30000)
        backend.chat.chooseSetting("model", "fast")
        tryVerify(() => backend.idle(), 30000)
        // The agent keeps an effort chosen by an earlier case.
        backend.chat.chooseSetting("effort", "medium")
        tryVerify(() => backend.idle(), 30000)
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        // The first report after the view exists only records the model.
        choose(view, "deep")
        compare(view.lastModelValue, "deep")
        return view
    }

    function menuOf(view) {
        const button = findChild(view, "groupedModelChoice")
        verify(button)
        for (let i = 0; i < button.data.length; ++i) {
            if (button.data[i].objectName === "modelMenu")
                return { button: button, menu: button.data[i] }
        }
        fail("no model menu")
    }

    // A menu's own entries, or those its list of the agent's rows made.
    function entriesOf(menu) {
        const entries = []
        for (let i = 0; i < menu.count; ++i)
            entries.push(menu.itemAt(i))
        const list = menu.contentItem
        for (let i = 0; menu.count === 0 && i < list.count; ++i)
            entries.push(list.itemAtIndex(i))
        return entries
    }

    function itemNamed(menu, name) {
        return entriesOf(menu).find(item => item && item.text === name) ?? null
    }

    function openOtherModels(view) {
        const parts = menuOf(view)
        mouseClick(parts.button)
        tryVerify(() => parts.menu.opened)
        const other = parts.menu.menuAt(parts.menu.count - 1)
        compare(other.title, "Other Models")
        parts.menu.itemAt(parts.menu.count - 1).triggered()
        tryVerify(() => other.opened)
        waitForRendering(other.contentItem)
        return { menu: parts.menu, other: other }
    }

    function initTestCase() {
        serverUrl = backend.startServer()
        backend.useStandInMode("models", markupName)
        tryVerify(() => backend.idle() && backend.chat.modelChoices.length === 5, 30000)
    }

    function test_a_grouped_choice_makes_the_model_box_a_menu() {
        const view = makeView()
        const menus = openOtherModels(view)
        compare(menus.menu.count, 4)
        compare([0, 1, 2].map(i => menus.menu.itemAt(i).text), ["Fast", "Deep", markupName])
        tryCompare(menus.other.contentItem, "count", 2)
        compare(entriesOf(menus.other).map(item => item.text), ["Opus 5", "Sonnet 5"])
        verify(itemNamed(menus.menu, "Deep").checked)
        menus.menu.close()
    }

    function test_model_changed_follows_the_rule() {
        const view = makeView()
        const notice = findChild(view, "modelChangedNotice")
        // Not in an empty conversation.
        choose(view, "opus")
        compare(chosenValue(), "opus")
        verify(!view.modelChanged)

        // A requested, confirmed switch to a choice that carries a group.
        backend.appendUser("a question")
        tryVerify(() => view.hasMessages)
        choose(view, "fast")
        verify(view.modelChanged)
        verify(notice.visible)
        compare(notice.label, "Model Changed")

        // A turn hides it.
        const field = findChild(view, "chatInputText")
        field.text = "hello"
        view.askQuestion()
        tryVerify(() => !view.modelChanged, 30000)
        tryVerify(() => backend.idle(), 30000)

        // A refused switch shows nothing.
        choose(view, "refuse")
        compare(chosenValue(), "fast")
        verify(!view.modelChanged)

        // After another setting was asked for, a switch not asked for in
        // this view shows nothing.
        view.chooseSetting("effort", "high")
        compare(view.requestedModelValue, "")
        tryVerify(() => backend.idle(), 30000)
        backend.chat.chooseSetting("model", "opus")
        tryVerify(() => backend.idle() && chosenValue() === "opus", 30000)
        verify(!view.modelChanged)

        // An emptied conversation hides it.
        choose(view, "deep")
        verify(view.modelChanged)
        backend.clear()
        verify(!view.modelChanged)
        verify(!notice.visible)
    }

    function test_clicking_the_chosen_grouped_model_keeps_its_tick() {
        const view = makeView()
        choose(view, "opus")
        const menus = openOtherModels(view)
        const opus = itemNamed(menus.other, "Opus 5")
        verify(opus.checked)
        mouseClick(opus)
        tryVerify(() => backend.idle(), 30000)
        compare(chosenValue(), "opus")
        // The menu makes its entries while it shows: opened again, the
        // tick is still there.
        const again = openOtherModels(view)
        verify(itemNamed(again.other, "Opus 5").checked)
        again.menu.close()
    }

    function test_a_refused_choice_leaves_the_ticks() {
        const view = makeView()
        const menus = openOtherModels(view)
        const sonnet = itemNamed(menus.other, "Sonnet 5")
        verify(!sonnet.checked)
        mouseClick(sonnet)
        tryVerify(() => backend.idle(), 30000)
        compare(chosenValue(), "deep")
        const again = openOtherModels(view)
        verify(!itemNamed(again.other, "Sonnet 5").checked)
        verify(!itemNamed(again.other, "Opus 5").checked)
        verify(itemNamed(again.menu, "Deep").checked)
        again.menu.close()
    }

    // The box shows what the agent reports as chosen: not the click, and not
    // a choice the agent refused.
    function test_the_effort_box_shows_the_confirmed_effort() {
        const view = makeView()
        const box = findChild(view, "effortChoice")
        tryVerify(() => box.count === 4 && box.enabled)
        compare(box.displayText, "Medium")

        // As a click in the list does: the index first, then the signal.
        box.currentIndex = 3
        box.activated(3)
        compare(box.displayText, "Medium")
        tryVerify(() => backend.idle(), 30000)
        compare(box.displayText, "Medium")

        box.currentIndex = 2
        box.activated(2)
        tryVerify(() => backend.idle() && box.displayText === "High", 30000)
        compare(backend.chat.effortChoices.find(choice => choice.chosen).value, "high")
        backend.chat.chooseSetting("effort", "medium")
        tryVerify(() => backend.idle() && box.displayText === "Medium", 30000)
    }

    function test_a_model_named_like_markup_shows_as_typed_and_fetches_nothing() {
        const view = makeView()
        choose(view, "named")
        const parts = menuOf(view)
        compare(parts.button.text, markupName)
        const label = parts.button.contentItem.children[0]
        compare(label.textFormat, Text.PlainText)
        mouseClick(parts.button)
        tryVerify(() => parts.menu.opened)
        waitForRendering(parts.menu.contentItem)
        verify(itemNamed(parts.menu, markupName).checked)
        parts.menu.close()
        // A picture that is fetched shows the server works; the name's was
        // not asked for before it.
        const probe = createTemporaryObject(richTextComponent, testCase,
                                            { text: "<img src=\"" + serverUrl + "/probe.png\">" })
        tryVerify(() => backend.servedPaths.indexOf("/probe.png") >= 0, 30000)
        verify(backend.servedPaths.indexOf("/model.png") < 0, backend.servedPaths.join(" "))
    }
}
