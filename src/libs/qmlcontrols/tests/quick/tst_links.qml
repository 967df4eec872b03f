import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 400
    height: 300

    readonly property var semantics: Themes.TokenInterface.semantics

    Component { id: inlineComponent; Controls.LinkInline { x: 20; y: 20 } }
    Component { id: listComponent; Controls.LinkList { x: 20; y: 20 } }
    Component { id: standaloneComponent; Controls.LinkStandalone { x: 20; y: 20 } }

    TestCase {
        name: "Links"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign to non-existent property/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        // The item that shows the text of each link.
        function textOf(link, kind) {
            return kind === "inline" ? link : kind === "list" ? link.children[1] : link.children[0]
        }

        function test_states_data() {
            return [
                { tag: "inline", component: inlineComponent, kind: "inline", idle: "primary_default" },
                { tag: "list", component: listComponent, kind: "list", idle: "text_default" },
                { tag: "standalone", component: standaloneComponent, kind: "standalone", idle: "primary_default" },
            ]
        }

        function test_states(data) {
            const link = createTemporaryObject(data.component, root)
            const text = textOf(link, data.kind)
            let clicks = 0
            link.clicked.connect(() => ++clicks)
            verify(sameColor(text.color, semantics[data.idle]))
            mouseMove(link, 4, link.height / 2)
            tryCompare(link, "_state", Controls.StyleState.Hover)
            verify(sameColor(text.color, semantics.primary_muted))
            mousePress(link, 4, link.height / 2)
            compare(link._state, Controls.StyleState.Active)
            verify(sameColor(text.color, semantics.primary_subtle))
            mouseRelease(link, 4, link.height / 2)
            compare(clicks, 1)

            link.forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(clicks, 1)

            link.enabled = false
            mouseClick(link, 4, link.height / 2)
            compare(clicks, 1)
            compare(link._state, Controls.StyleState.Disable)
            verify(sameColor(text.color, semantics.text_subtle))
        }

        function test_defaults() {
            const inlineLink = createTemporaryObject(inlineComponent, root)
            compare(inlineLink.text, "Link")
            verify(inlineLink.font.underline)
            compare(inlineLink.font.pixelSize, 12)
            compare(inlineLink.lineHeight, 20)

            const standalone = createTemporaryObject(standaloneComponent, root)
            compare(standalone.text, "Link")
            compare(standalone.height, 16)
            compare(standalone.width, standalone.children[0].implicitWidth + 16)

            const list = createTemporaryObject(listComponent, root)
            compare(list.text, "Large Link")
            compare(list.height, 24)
            compare(list.children[0].width, 24)
        }
    }
}
