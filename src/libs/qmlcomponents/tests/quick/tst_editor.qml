import QtQuick
import QtQuick.Layouts
import QtTest
import ZizIdozivez.Components as Components

Item {
    id: root

    width: 400
    height: 300

    Component {
        id: bare

        Components.Editor {
            width: 260
        }
    }

    Component {
        id: withHeader

        Components.Editor {
            property alias title: title

            width: 260
            header: Item {
                id: title

                Layout.fillWidth: true
                Layout.preferredHeight: 48
                implicitHeight: 48
            }

            Rectangle {
                objectName: "content"
                width: 260
                height: 20
            }
        }
    }

    TestCase {
        name: "EditorFrame"
        when: windowShown

        function findNamed(item, name) {
            if (item.objectName === name)
                return item
            for (const child of item.children) {
                const found = findNamed(child, name)
                if (found)
                    return found
            }
            return null
        }

        function test_closeButtonAloneAtTheRight() {
            const editor = createTemporaryObject(bare, root)
            waitForRendering(editor)
            const button = findNamed(editor, "closeButton")
            const area = editor.children[0]
            compare(button.parent.children.length, 1)
            compare(button.mapToItem(editor, 0, 0).x + button.width, 260)
            compare(area.height, button.height)

            const closed = createTemporaryObject(signalSpy, root, { target: editor, signalName: "closed" })
            const accepted = createTemporaryObject(signalSpy, root, { target: editor, signalName: "accepted" })
            const rejected = createTemporaryObject(signalSpy, root, { target: editor, signalName: "rejected" })
            mouseClick(button)
            mouseClick(button)
            compare([closed.count, accepted.count, rejected.count], [2, 0, 0])
        }

        // The header joins the close button on its left; a taller header
        // keeps the separator at the bottom, and the content follows below.
        function test_headerAndContent() {
            const editor = createTemporaryObject(withHeader, root)
            waitForRendering(editor)
            const button = findNamed(editor, "closeButton")
            const area = editor.children[0]
            compare(area.height, 48)
            compare(button.parent.children.length, 2)
            compare(editor.title.x + editor.title.width + button.parent.spacing, button.x)
            const separator = area.children[0]
            compare(separator.y + separator.height, 48)
            const content = findNamed(editor, "content")
            compare(content.y, 48 + editor.spacing)

            editor.closeButtonVisible = false
            waitForRendering(editor)
            compare(editor.title.width, 260)
        }

        Component {
            id: signalSpy

            SignalSpy {}
        }
    }
}
