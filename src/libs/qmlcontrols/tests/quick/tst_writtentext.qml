import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls

// What the controls show comes from projects, agents and other programs too.
// Read as markup, a text naming a FIFO as its picture opened it on the
// thread that draws, and the program waited for good.
Item {
    id: root

    width: 600
    height: 400

    Component {
        id: labelComponent

        Controls.Label {}
    }

    Component {
        id: toolTipComponent

        Controls.ToolTip {}
    }

    Component {
        id: notificationComponent

        Controls.Notification {}
    }

    Component {
        id: inlineNotificationComponent

        Controls.InlineNotification { width: 300 }
    }

    Component {
        id: dialogComponent

        Controls.Dialog {}
    }

    Component {
        id: menuButtonComponent

        Controls.MenuButton {}
    }

    Component {
        id: listItemComponent

        Controls.ListItem { width: 240 }
    }

    Component {
        id: cardComponent

        Controls.Card {}
    }

    TestCase {
        name: "WrittenText"
        when: windowShown

        // Every text item under the item, popups' own items included.
        function textItems(item, found) {
            if (!item)
                return found
            if (item.textFormat !== undefined && item.text !== undefined)
                found.push(item)
            for (let index = 0; index < item.children.length; ++index)
                textItems(item.children[index], found)
            return found
        }

        function test_markup_shows_as_written_data() {
            return [
                { tag: "label", component: labelComponent, texts: ["text"] },
                { tag: "tool tip", component: toolTipComponent, texts: ["text", "title"], popup: true },
                { tag: "notification", component: notificationComponent, texts: ["text", "title"], popup: true },
                { tag: "inline notification", component: inlineNotificationComponent, texts: ["text", "label"] },
                { tag: "dialog", component: dialogComponent, texts: ["title"], popup: true },
                { tag: "menu button", component: menuButtonComponent, texts: ["text"] },
                { tag: "list item", component: listItemComponent, texts: ["text"] },
                { tag: "card", component: cardComponent, texts: ["text", "description"] },
            ]
        }

        function test_markup_shows_as_written(data) {
            const address = windowProbe.fifoAddress()
            verify(address !== "")
            const written = "<b>x</b><img src=\"" + address + "\" width=\"5\">"
            const properties = {}
            for (const name of data.texts)
                properties[name] = written
            const control = createTemporaryObject(data.component, root, properties)
            verify(control)
            if (data.popup) {
                control.open()
                tryVerify(() => control.opened)
            }
            waitForRendering(data.popup ? control.contentItem : control)

            const shown = textItems(data.popup ? control.contentItem.parent : control, [])
                .filter(item => item.text === written)
            compare(shown.length, data.texts.length)
            for (const item of shown) {
                compare(item.textFormat, Text.PlainText)
                verify(item.contentWidth > 100, "the markup itself is shown")
            }
            verify(!windowProbe.fifoWaited(), "a control opened the FIFO its text names")
        }
    }
}
