import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 600
    height: 600

    Component {
        id: menuComponent

        Controls.SearchMenu { x: 20; y: 20 }
    }

    Component {
        id: modelComponent

        ListModel {}
    }

    TextInput {
        id: elsewhere

        x: 400
        y: 500
        width: 100
        height: 20
    }

    TestCase {
        name: "SearchMenu"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|TypeError/)
        }

        function field(menu) { return menu.children[0] }
        function popups(menu) {
            const found = []
            for (const child of menu.data) {
                if (child.draggable !== undefined && child.parentCascade !== undefined && child.popupType !== undefined)
                    found.push(child)
            }
            return found
        }
        function tagPopup(menu) { return popups(menu)[0] }
        function listPopup(menu) { return popups(menu)[1] }
        function list(menu) { return listPopup(menu).contentItem }
        function rowTexts(menu) {
            const view = list(menu)
            tryVerify(() => { for (let i = 0; i < view.count; ++i) { if (!view.itemAtIndex(i)) return false } return true })
            const texts = []
            for (let i = 0; i < view.count; ++i)
                texts.push(view.itemAtIndex(i).text)
            return texts
        }

        function open(menu) {
            mouseClick(field(menu), 60, field(menu).height / 2)
            tryCompare(listPopup(menu), "opened", true)
        }

        function test_clickOpensAndKeepsOpen() {
            const menu = createTemporaryObject(menuComponent, root)
            open(menu)
            verify(field(menu).activeFocus)
            tryCompare(list(menu), "count", 3)
            compare(rowTexts(menu), ["Apple", "Banana", "Coconut"])
            compare(listPopup(menu).y, menu.height + 4)
            // Escape closes it.
            keyClick(Qt.Key_Escape)
            tryCompare(listPopup(menu), "visible", false)
            verify(!field(menu).activeFocus)
            // So does a press outside, and focus moving away.
            open(menu)
            mouseClick(root, 300, 400)
            tryCompare(listPopup(menu), "visible", false)
            open(menu)
            elsewhere.forceActiveFocus()
            tryCompare(listPopup(menu), "visible", false)
        }

        function test_filterAndOrder_data() {
            return [
                { tag: "upper case", text: "AN", rows: ["Banana"] },
                { tag: "lower case", text: "an", rows: ["Banana"] },
                { tag: "none", text: "Zebra", rows: ["No matches"], disabled: true },
            ]
        }

        function test_filterAndOrder(data) {
            const menu = createTemporaryObject(menuComponent, root)
            open(menu)
            field(menu).text = data.text
            tryCompare(list(menu), "count", data.rows.length)
            compare(rowTexts(menu), data.rows)
            if (data.disabled)
                verify(!list(menu).itemAtIndex(0).enabled)
        }

        function test_upperCaseSortsFirst() {
            const menu = createTemporaryObject(menuComponent, root)
            menu.sortModel.append({ name: "apple" })
            menu.sortModel.append({ name: "Zebra" })
            open(menu)
            tryCompare(list(menu), "count", 5)
            compare(rowTexts(menu), ["Apple", "Banana", "Coconut", "Zebra", "apple"])
        }

        function test_chooseAndDismiss() {
            const menu = createTemporaryObject(menuComponent, root)
            open(menu)
            tryCompare(list(menu), "count", 3)
            const apple = list(menu).itemAtIndex(0)
            mouseClick(apple, apple.width / 2, apple.height / 2)
            compare(menu.tagNameModel.count, 1)
            compare(menu.tagNameModel.get(0).name, "Apple")
            tryCompare(tagPopup(menu), "opened", true)
            compare(tagPopup(menu).y, menu.height + 4)
            tryCompare(listPopup(menu), "y", menu.height + tagPopup(menu).height + 8)
            compare(rowTexts(menu), ["Banana", "Coconut"])
        }

        function test_tagPopupCap() {
            const menu = createTemporaryObject(menuComponent, root)
            open(menu)
            windowProbe.startRecording()
            // One row of chips stays below 70 and logs nothing.
            menu.tagNameModel.append({ name: "One" })
            tryCompare(tagPopup(menu), "opened", true)
            verify(tagPopup(menu).height < 70)
            compare(windowProbe.recorded().filter(m => m === "flicked").length, 0)
            for (let i = 0; i < 12; ++i)
                menu.tagNameModel.append({ name: "Entry " + i })
            tryCompare(tagPopup(menu), "height", 80)
            // From then on, more chip rows log and flick.
            for (let i = 0; i < 6; ++i)
                menu.tagNameModel.append({ name: "More " + i })
            tryVerify(() => windowProbe.recorded().includes("flicked"))
            compare(tagPopup(menu).height, 80)
            windowProbe.stopRecording()
        }

        function test_listCap() {
            const menu = createTemporaryObject(menuComponent, root)
            for (let i = 0; i < 30; ++i)
                menu.sortModel.append({ name: "Item " + i })
            open(menu)
            tryCompare(listPopup(menu), "height", 300)
        }
    }
}
