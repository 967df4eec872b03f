import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 500
    height: 300

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Component {
        id: tagComponent

        Controls.Tag {
            x: 20
            y: 20
            hoverEnabled: true
        }
    }

    Component {
        id: focusComponent

        Row {
            property alias before: before
            property alias tag: tag
            property alias after: after

            x: 20
            y: 100
            spacing: 8

            TextInput { id: before; width: 60; height: 20; text: "before"; activeFocusOnTab: true }
            Controls.Tag { id: tag; text: "Focus" }
            TextInput { id: after; width: 60; height: 20; text: "after"; activeFocusOnTab: true }
        }
    }

    Component {
        id: chipsComponent

        Row {
            property alias model: chipModel
            property alias repeater: repeater

            x: 20
            y: 200
            spacing: 4

            ListModel {
                id: chipModel

                ListElement { name: "Apple" }
                ListElement { name: "Pear" }
                ListElement { name: "Plum" }
            }
            Repeater {
                id: repeater

                model: chipModel
                delegate: Controls.Tag {
                    required property string name
                    required property int index

                    text: name
                    dismissible: true
                    focusPolicy: Qt.NoFocus
                    styles: [Controls.TagStyle.large]
                    onDismiss: chipModel.remove(index)
                }
            }
        }
    }

    Controls.StyleCascade {
        id: activeHoverCascade

        base: [Controls.TagStyle.base]
        state: Controls.StyleState.ActiveHover
    }

    TestCase {
        name: "Tag"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function row(tag) { return tag.contentItem.children[0] }
        function label(tag) { return row(tag).children[0] }
        function glyph(tag) { return row(tag).children[1] }
        function glyphCentre(tag) {
            waitForItemPolished(row(tag))
            const g = glyph(tag)
            return g.mapToItem(tag, g.width / 2, g.height / 2)
        }
        function counter(tag) {
            const counts = { clicked: 0, dismiss: 0, toggled: 0 }
            tag.clicked.connect(() => ++counts.clicked)
            tag.dismiss.connect(() => ++counts.dismiss)
            tag.toggled.connect(() => ++counts.toggled)
            return counts
        }

        function test_looks_data() {
            return [
                { tag: "rest", flags: {}, state: Controls.StyleState.Idle, fill: "transparent",
                  border: "stroke_subtle", text: "text_muted" },
                { tag: "hovered", flags: {}, hover: true, state: Controls.StyleState.Hover,
                  fill: "foreground_subtle", border: "foreground_subtle", text: "text_default" },
                { tag: "pressed", flags: {}, press: true, state: Controls.StyleState.Active,
                  fill: "foreground_muted", border: "foreground_muted", text: "text_default" },
                { tag: "checked hovered", flags: { checkable: true, checked: true }, hover: true,
                  state: Controls.StyleState.Active, fill: "foreground_muted", border: "foreground_muted",
                  text: "text_default" },
                { tag: "disabled", flags: { enabled: false, checked: true }, hover: true,
                  state: Controls.StyleState.Disable, fill: "transparent", border: "stroke_subtle",
                  text: "text_muted" },
                { tag: "small", flags: { styles: [Controls.TagStyle.small] }, state: Controls.StyleState.Idle,
                  fill: "transparent", border: "stroke_subtle", text: "text_muted", size: 10, line: 12 },
            ]
        }

        function test_looks(data) {
            const tag = createTemporaryObject(tagComponent, root, data.flags)
            if (data.hover)
                mouseMove(tag, 10, tag.height / 2)
            if (data.press)
                mousePress(tag, 10, tag.height / 2)
            tryCompare(tag, "_state", data.state)
            const color = name => name === "transparent" ? Themes.TokenInterface.transparent : semantics[name]
            verify(sameColor(tag.background.color, color(data.fill)))
            verify(sameColor(tag.background.border.color, color(data.border)))
            compare(tag.background.border.width, 1)
            compare(tag.background.radius, 4)
            verify(sameColor(label(tag).color, color(data.text)))
            verify(sameColor(tag.styleCascade.icon.color, color(data.text)))
            compare(label(tag).font.pixelSize, data.size ?? 12)
            compare(label(tag).lineHeight, data.line ?? 16)
            compare(label(tag).font.variableAxes["wght"], 600)
            compare(tag.leftPadding, spacing.sp100)
            compare(tag.height, (data.line ?? 16) + 2 * spacing.sp050)
            if (data.press)
                mouseRelease(tag, 10, tag.height / 2)
        }

        function test_activeHoverResolvesActive() {
            verify(sameColor(activeHoverCascade.background, semantics.foreground_muted))
            verify(sameColor(activeHoverCascade.text.color, semantics.text_default))
        }

        function test_geometry() {
            const tag = createTemporaryObject(tagComponent, root)
            compare(tag.text, "Tag")
            compare(tag.height, 24)
            compare(tag.width, 50)
            verify(!glyph(tag).visible)
            const centre = label(tag).mapToItem(tag, label(tag).width / 2, 0).x
            verify(Math.abs(centre - 25) <= 0.5, centre)

            tag.text = "Apple"
            tag.dismissible = true
            tryCompare(tag, "width", tag.implicitWidth)
            waitForItemPolished(row(tag))
            const g = glyph(tag)
            verify(g.visible)
            compare(g.width, 16)
            compare(g.height, 16)
            const labelRight = label(tag).mapToItem(tag, label(tag).width, 0).x
            compare(g.mapToItem(tag, 0, 0).x - labelRight, spacing.sp050)
            compare(tag.width - g.mapToItem(tag, 16, 0).x, spacing.sp100)

            tag.width = 50
            waitForItemPolished(row(tag))
            tryVerify(() => label(tag).truncated)
            compare(g.width, 16)
            compare(tag.width - g.mapToItem(tag, 16, 0).x, spacing.sp100)
        }

        function test_removeByMouse_data() {
            return [
                { tag: "glyph click", dismissible: true, act: "click", dismiss: 1, clicked: 0 },
                { tag: "glyph double click", dismissible: true, act: "double", dismiss: 2, clicked: 0 },
                { tag: "glyph right click", dismissible: true, act: "right", dismiss: 0, clicked: 0 },
                { tag: "press dragged off", dismissible: true, act: "dragOff", dismiss: 0, clicked: 0 },
                { tag: "body click", dismissible: true, act: "body", dismiss: 0, clicked: 1 },
                { tag: "hidden glyph", dismissible: false, act: "click", dismiss: 0, clicked: 1 },
            ]
        }

        function test_removeByMouse(data) {
            const tag = createTemporaryObject(tagComponent, root, { text: "Apple", dismissible: true })
            tryCompare(tag, "width", tag.implicitWidth)
            const at = glyphCentre(tag)
            tag.dismissible = data.dismissible
            const counts = counter(tag)
            if (data.act === "click") {
                mouseClick(tag, at.x, at.y)
            } else if (data.act === "double") {
                mouseDoubleClickSequence(tag, at.x, at.y)
            } else if (data.act === "right") {
                mouseClick(tag, at.x, at.y, Qt.RightButton)
            } else if (data.act === "dragOff") {
                mousePress(tag, at.x, at.y)
                mouseMove(tag, at.x, at.y + 40)
                mouseRelease(tag, at.x, at.y + 40)
            } else {
                mouseClick(tag, 12, tag.height / 2)
            }
            compare(counts.dismiss, data.dismiss)
            compare(counts.clicked, data.clicked)
        }

        function test_mendGlyphTapLeavesACheckableTagAlone() {
            const tag = createTemporaryObject(tagComponent, root, {
                text: "Apple", dismissible: true, checkable: true })
            tryCompare(tag, "width", tag.implicitWidth)
            const at = glyphCentre(tag)
            const counts = counter(tag)
            mousePress(tag, at.x, at.y)
            verify(!tag.pressed)
            verify(tag._state !== Controls.StyleState.Active)
            mouseRelease(tag, at.x, at.y)
            compare(counts.dismiss, 1)
            compare(counts.clicked, 0)
            compare(counts.toggled, 0)
            verify(!tag.checked)
            // The body still toggles.
            mouseClick(tag, 12, tag.height / 2)
            verify(tag.checked)
            compare(counts.clicked, 1)
        }

        function test_cursorShapes_data() {
            return [
                { tag: "plain body", dismissible: false, onGlyph: false, shape: Qt.PointingHandCursor },
                { tag: "dismissible body", dismissible: true, onGlyph: false, shape: Qt.ArrowCursor },
                { tag: "dismissible glyph", dismissible: true, onGlyph: true, shape: Qt.PointingHandCursor },
            ]
        }

        function test_cursorShapes(data) {
            const tag = createTemporaryObject(tagComponent, root, { text: "Apple", dismissible: data.dismissible })
            tryCompare(tag, "width", tag.implicitWidth)
            const at = data.onGlyph ? glyphCentre(tag) : Qt.point(10, tag.height / 2)
            mouseMove(tag, at.x, at.y)
            tryVerify(() => windowProbe.cursorShape(tag) === data.shape, 5000,
                      "cursor " + windowProbe.cursorShape(tag))
        }

        function test_keyboard() {
            const row = createTemporaryObject(focusComponent, root)
            const counts = counter(row.tag)
            row.before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(row.tag.activeFocus)
            keyPress(Qt.Key_Space)
            compare(row.tag._state, Controls.StyleState.Active)
            keyRelease(Qt.Key_Space)
            compare(counts.clicked, 1)
            for (const key of [Qt.Key_Delete, Qt.Key_Backspace, Qt.Key_Return, Qt.Key_Escape])
                keyClick(key)
            compare(counts.dismiss, 0)
        }

        function test_noFocusTag() {
            const row = createTemporaryObject(focusComponent, root)
            row.tag.focusPolicy = Qt.NoFocus
            row.before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(row.after.activeFocus)
            const counts = counter(row.tag)
            mouseClick(row.tag)
            compare(counts.clicked, 1)
            verify(row.after.activeFocus)
        }

        function test_chipsRemoveThemselvesThroughTheModel() {
            failOnWarning(/./)
            const chips = createTemporaryObject(chipsComponent, root)
            tryCompare(chips.repeater, "count", 3)
            const names = () => {
                const list = []
                for (let i = 0; i < chips.model.count; ++i)
                    list.push(chips.model.get(i).name)
                return list
            }
            let chip = chips.repeater.itemAt(1)
            tryCompare(chip, "width", chip.implicitWidth)
            let at = glyphCentre(chip)
            mouseClick(chip, at.x, at.y)
            compare(names(), ["Apple", "Plum"])
            chip = chips.repeater.itemAt(1)
            tryCompare(chip, "x", chips.repeater.itemAt(0).width + 4)
            at = glyphCentre(chip)
            mouseClick(chip, at.x, at.y)
            compare(names(), ["Apple"])
            chip = chips.repeater.itemAt(0)
            at = glyphCentre(chip)
            mouseClick(chip, at.x, at.y)
            compare(names(), [])
        }

        function test_translatedDefault() {
            const tag = createTemporaryObject(tagComponent, root)
            windowProbe.translate(true)
            compare(tag.text, "Etikett")
            windowProbe.translate(false)
            compare(tag.text, "Tag")
        }
    }
}
