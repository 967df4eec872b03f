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

        // A card, an inline notification and a dialog showing markup as
        // written, for tools/screenshot controls-texts.
        function test_zz_screenshot() {
            const dir = windowProbe.screenshotDir()
            if (dir === "")
                skip("pictures only under tools/screenshot controls-texts")
            const written = "<b>x</b><img src=\"file:///tmp/picture.png\">"
            // The panels' dark ground, which the notification's colours are for.
            createTemporaryQmlObject("import QtQuick; Rectangle { anchors.fill: parent; color: \"#2a2a2a\" }", root)
            const card = createTemporaryObject(cardComponent, root, { x: 10, y: 10, text: written })
            const notice = createTemporaryObject(inlineNotificationComponent, root,
                                                 { x: 10, y: 300, label: "Label", text: written })
            const dialog = createTemporaryObject(dialogComponent, root, { x: 320, y: 10, title: written })
            dialog.open()
            tryVerify(() => dialog.opened)
            waitForRendering(root)
            grabImage(root).save(dir + "/controls-texts.png")
        }
    }
}
