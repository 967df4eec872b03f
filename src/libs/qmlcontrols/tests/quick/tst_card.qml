import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 600
    height: 400

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Component {
        id: cardComponent

        Controls.Card {
            x: 20
            y: 20
        }
    }

    // A style with the same (no) values as secondaryExample, but another object.
    Controls.Style {
        id: lookalike
    }

    TestCase {
        name: "Card"
        when: windowShown

        // The card's visual children in declaration order.
        readonly property int background: 0
        readonly property int frame: 1
        readonly property int mask: 2
        readonly property int descriptionText: 3
        readonly property int title: 4
        readonly property int actions: 5
        readonly property int progress: 6
        readonly property int subtitle: 7
        readonly property int divider: 8
        readonly property int tagRow: 9
        readonly property int badge: 10

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|TypeError|ReferenceError|Binding loop/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function part(card, index) { return card.children[index] }
        function button(card, name) {
            const row = part(card, actions)
            return { download: row.children[0], success: row.children[1], cancel: row.children[2],
                     update: row.children[3] }[name]
        }
        function sameColor(actual, expected) { return Qt.colorEqual(actual, expected) }
        function example(props) {
            const card = createTemporaryObject(cardComponent, root,
                                               Object.assign({ styles: [Controls.CardStyle.secondaryExample] }, props ?? {}))
            // Offscreen has no hover effects by default; the desktop has.
            for (const name of ["download", "cancel", "update"])
                button(card, name).hoverEnabled = true
            return card
        }
        function counter(card) {
            const counts = { clicked: 0, finished: 0 }
            card.clicked.connect(() => ++counts.clicked)
            card.downloadFinished.connect(() => {
                // Handlers see the flags of a finished run but not yet the mark.
                counts.finishedFlags = [card.isDownloading, card.isUpdating, card.wasDownloaded, card.wasSuccess]
                ++counts.finished
            })
            return counts
        }
        function centre(item) { return item.mapToItem(root, item.width / 2, item.height / 2) }
        function hover(item) {
            waitForItemPolished(item.parent)
            const c = centre(item)
            mouseMove(root, c.x, c.y)
        }
        function click(item) {
            waitForItemPolished(item.parent)
            const c = centre(item)
            mouseClick(root, c.x, c.y)
        }

        function test_looks_data() {
            return [
                { tag: "rest", state: Controls.StyleState.Idle, fill: "background_muted", border: "stroke_subtle",
                  divider: "stroke_subtle" },
                { tag: "a marker changes nothing", styles: [Controls.CardStyle.primaryLarge, Controls.CardStyle.secondaryTour],
                  state: Controls.StyleState.Idle, fill: "background_muted", border: "stroke_subtle", divider: "stroke_subtle" },
                { tag: "hovered", hover: true, state: Controls.StyleState.Hover, fill: "background_subtle",
                  border: "stroke_subtle", divider: "stroke_subtle" },
                { tag: "pressed", press: true, state: Controls.StyleState.Active, fill: "foreground_muted",
                  border: "stroke_muted", divider: "stroke_muted" },
                { tag: "disabled", disabled: true, hover: true, press: true, state: Controls.StyleState.Disable,
                  fill: "foreground_subtle", border: "foreground_subtle", divider: "foreground_subtle" },
            ]
        }

        function test_looks(data) {
            const card = createTemporaryObject(cardComponent, root, { styles: data.styles ?? [], enabled: !data.disabled })
            // The lower body of the card, off the thumbnail and the texts.
            const x = card.x + card.width - 10, y = card.y + card.height - 6
            if (data.hover)
                mouseMove(root, x, y)
            if (data.press)
                mousePress(root, x, y)
            tryCompare(card, "_state", data.state)
            const box = part(card, background)
            verify(sameColor(box.color, semantics[data.fill]), data.fill)
            verify(sameColor(box.border.color, semantics[data.border]))
            compare(box.border.width, 1)
            compare(box.radius, Themes.Primitives.radius.r4)
            verify(sameColor(part(card, frame).color, semantics[data.fill]))
            verify(sameColor(part(card, divider).contentItem.color, semantics[data.divider]))
            if (data.press)
                mouseRelease(root, x, y)
        }

        function test_geometryAndTexts() {
            const card = createTemporaryObject(cardComponent, root)
            compare(card.width, 252)
            compare(card.height, 271)
            compare(card.currentProgress, 100)
            const f = part(card, frame)
            compare(f.x, spacing.sp075)
            compare(f.y, spacing.sp150)
            compare(f.width, 252 - 2 * spacing.sp075)
            compare(f.height, 162)
            compare(f.border.width, 1)
            const t = part(card, title)
            compare(t.text, "Card Title")
            compare(t.font.pixelSize, 12)
            compare(t.lineHeight, 16)
            compare(t.font.variableAxes["wght"], 600)
            verify(sameColor(t.color, semantics.text_default))
            compare(t.y, f.y + f.height + spacing.sp150)
            // The row is hidden, but the title still ends 20 px left of it.
            verify(!part(card, actions).visible)
            compare(t.x + t.width, part(card, actions).x - 20)
            compare(t.height, button(card, "download").height)
            const sub = part(card, subtitle)
            compare(sub.text, "This is a description")
            compare(sub.font.pixelSize, 10)
            verify(sameColor(sub.color, semantics.text_muted))
            verify(sameColor(sub.linkColor, semantics.text_accent))
            compare(part(card, tagRow).children[0].text, "Tags:")
            compare(part(card, tagRow).children[1].text, "My Tag")
            const b = part(card, badge)
            compare(b.text, "Badge")
            compare(b.x, 0)
            compare(b.y, 0)
            verify(b.visible)
            card.hasBadge = false
            verify(!b.visible)
            verify(!part(card, progress).visible)

            card.subText = "A very long sub-text that runs far beyond the card's right padding and is cut"
            tryVerify(() => sub.truncated)
            compare(sub.lineCount, 1)
        }

        function test_thumbnailHover() {
            const card = createTemporaryObject(cardComponent, root, { description: "Words" })
            const f = part(card, frame)
            const m = part(card, mask)
            const d = part(card, descriptionText)
            verify(f.children[0].visible)
            verify(!m.visible && !d.visible)
            hover(f)
            tryVerify(() => m.visible)
            verify(d.visible)
            verify(!f.children[0].visible)
            verify(sameColor(m.color, semantics.background_subtle))
            compare(m.opacity, 0.8)
            compare(m.x, 1)
            compare(m.width, card.width - 2)
            compare(d.x, f.x + 20)
            compare(d.height, 162 - 40)
            compare(d.font.pixelSize, 10)
            compare(d.lineHeight, 12)
            // The title stays above the mask, the progress block below it.
            verify(part(card, title).z > m.z)
            verify(part(card, progress).z < m.z)
            // Ten lines of 12 px fill the 122 px area; a longer text ends there with an ellipsis.
            card.description = "word ".repeat(400)
            tryVerify(() => d.truncated)
            compare(d.lineCount, 10)
            mouseMove(root, root.width - 1, root.height - 1)
            tryVerify(() => !m.visible)
            verify(f.children[0].visible)
        }

        function test_exampleAndTaps_data() {
            return [
                { tag: "plain card", styles: [], example: false, taps: 1, cursor: Qt.PointingHandCursor },
                { tag: "lookalike style", styles: [lookalike], example: false, taps: 1, cursor: Qt.PointingHandCursor },
                { tag: "example not downloaded", styles: [Controls.CardStyle.secondaryExample], example: true,
                  taps: 0, cursor: Qt.ForbiddenCursor },
                { tag: "example downloaded", styles: [Controls.CardStyle.secondaryExample],
                  props: { wasDownloaded: true }, example: true, taps: 1, cursor: Qt.ArrowCursor },
                { tag: "example downloading", styles: [Controls.CardStyle.secondaryExample],
                  props: { wasDownloaded: true, isUpdating: true }, example: true, taps: 0, cursor: Qt.ForbiddenCursor },
            ]
        }

        function test_exampleAndTaps(data) {
            const card = createTemporaryObject(cardComponent, root, Object.assign({ styles: data.styles }, data.props ?? {}))
            compare(card._isExample, data.example)
            compare(part(card, actions).visible, data.example)
            const counts = counter(card)
            windowProbe.startRecording()
            // The lower body of the card, where no inner handler sets a cursor.
            const x = card.x + card.width - 10, y = card.y + card.height - 6
            mouseMove(root, x, y)
            tryCompare(card, "_state", Controls.StyleState.Hover)
            compare(windowProbe.cursorShape(card), data.cursor)
            mousePress(root, x, y)
            if (data.taps === 0)
                compare(card._state, Controls.StyleState.Hover)
            mouseRelease(root, x, y)
            windowProbe.stopRecording()
            compare(counts.clicked, data.taps)
            compare(windowProbe.recorded().filter(m => m === "card clicked").length, data.taps)
        }

        function test_downloadRun() {
            const card = example()
            const counts = counter(card)
            windowProbe.startRecording()
            hover(button(card, "download"))
            tryCompare(part(card, title), "text", "Download Example?")
            verify(sameColor(part(card, title).color, semantics.notification_success_default))
            verify(card.styleCascade.overrides[0] === Controls.CardStyle.success)
            click(button(card, "download"))
            verify(card.isDownloading)
            verify(part(card, progress).visible)
            verify(!part(card, subtitle).visible && !part(card, divider).visible && !part(card, tagRow).visible)
            verify(part(card, badge).visible)
            verify(button(card, "cancel").visible && !button(card, "download").visible)
            compare(part(card, progress).children[1].text, "Downloading...")
            verify(card.currentProgress < 100)
            // The run counts up while it goes on.
            const early = card.currentProgress
            tryVerify(() => card.currentProgress > early && card.currentProgress < 100, 5000)
            tryCompare(card, "wasDownloaded", true, 10000)
            compare(counts.finished, 1)
            compare(counts.finishedFlags, [false, false, true, false])
            verify(card.wasSuccess)
            verify(button(card, "success").visible)
            verify(!button(card, "update").visible)
            verify(!part(card, progress).visible)
            verify(part(card, subtitle).visible)
            tryCompare(card, "wasSuccess", false, 5000)
            verify(button(card, "update").visible && !button(card, "success").visible)
            const log = windowProbe.stopRecording() && windowProbe.recorded()
            verify(log.includes("download clicked"))
            compare(log.filter(m => m === "Download completed!").length, 1)

            // An update that is cancelled keeps the card downloaded.
            mouseMove(root, root.width - 1, root.height - 1)
            hover(button(card, "update"))
            tryCompare(part(card, title), "text", "Overwrite Local File?")
            verify(sameColor(part(card, title).color, semantics.notification_alert_default))
            compare(part(card, title).font.pixelSize, 12)
            click(button(card, "update"))
            verify(card.isUpdating)
            compare(part(card, progress).children[1].text, "Downloading...")
            hover(button(card, "cancel"))
            compare(part(card, title).text, "Card Title")
            click(button(card, "cancel"))
            verify(!card.isUpdating)
            verify(card.wasDownloaded)
            compare(card.currentProgress, 0)
            compare(counts.finished, 1)
            verify(!part(card, progress).visible)
        }

        function test_cancelledDownload() {
            const card = example()
            const counts = counter(card)
            card.startDownload()
            tryVerify(() => card.currentProgress > 0, 5000)
            card.cancelDownload()
            verify(!card.isDownloading && !card.wasDownloaded && !card.wasSuccess)
            compare(card.currentProgress, 0)
            compare(counts.finished, 0)
            verify(button(card, "download").visible)
        }

        function test_callsOutOfTurnChangeNothing() {
            const card = example({ wasDownloaded: true })
            windowProbe.startRecording()
            card.startDownload()
            card.cancelDownload()
            card.downloadClicked()
            card.cancelClicked()
            compare([card.isDownloading, card.isUpdating, card.wasDownloaded, card.currentProgress],
                    [false, false, true, 100])
            card.updateClicked()
            verify(card.isUpdating)
            compare(card.currentProgress, 0)
            card.updateClicked()
            verify(card.isUpdating)
            card.cancelDownload()
            windowProbe.stopRecording()
            const log = windowProbe.recorded()
            for (const message of ["download clicked", "cancel clicked", "update clicked"])
                verify(log.includes(message), message)

            const fresh = example()
            fresh.startUpdate()
            verify(!fresh.isUpdating)
            compare(fresh.currentProgress, 100)
        }

        function test_updateDuringTheSuccessMark() {
            const card = example()
            card.startDownload()
            tryCompare(card, "wasSuccess", true, 10000)
            card.startUpdate()
            verify(card.isUpdating)
            // The success glyph and cancel side by side, the glyph first.
            verify(button(card, "success").visible && button(card, "cancel").visible)
            waitForItemPolished(part(card, actions))
            verify(button(card, "success").x < button(card, "cancel").x)
            tryCompare(card, "wasSuccess", false, 5000)
            verify(card.isUpdating)
            card.cancelDownload()
        }

        function test_actionRow_data() {
            return [
                { tag: "rest", flags: {}, shown: ["download"] },
                { tag: "success without download", flags: { wasSuccess: true }, shown: ["download", "success"] },
                { tag: "downloaded", flags: { wasDownloaded: true }, shown: ["update"] },
                { tag: "downloaded success", flags: { wasDownloaded: true, wasSuccess: true }, shown: ["success"] },
                { tag: "downloading", flags: { isDownloading: true }, shown: ["cancel"] },
                { tag: "updating", flags: { wasDownloaded: true, isUpdating: true }, shown: ["cancel"] },
                { tag: "updating success", flags: { wasDownloaded: true, isUpdating: true, wasSuccess: true },
                  shown: ["success", "cancel"] },
            ]
        }

        function test_actionRow(data) {
            const card = example(data.flags)
            const shown = ["download", "success", "cancel", "update"].filter(name => button(card, name).visible)
            compare(shown, data.shown)
            compare(part(card, title).height, button(card, "download").height)
            const plain = createTemporaryObject(cardComponent, root, data.flags)
            verify(!part(plain, actions).visible)
        }

        function test_percentage_data() {
            return [
                { tag: "0", value: 0, text: "0%", position: 0 },
                { tag: "42", value: 42, text: "42%", position: 0.42 },
                { tag: "120", value: 120, text: "120%", position: 1 },
                { tag: "-5", value: -5, text: "-5%", position: 0 },
            ]
        }

        function test_percentage(data) {
            const card = example({ isDownloading: true, currentProgress: data.value })
            const block = part(card, progress)
            verify(block.visible)
            compare(block.children[2].text, data.text)
            compare(block.children[0].position, data.position)
            card.isDownloading = false
            verify(!block.visible)
        }

        function test_subtitleLinksAndTag() {
            const card = example({ subText: "See <a href=\"https://example.invalid/doc\">the guide</a>" })
            windowProbe.startRecording()
            part(card, subtitle).linkActivated("https://example.invalid/doc")
            click(part(card, tagRow).children[1])
            windowProbe.stopRecording()
            const log = windowProbe.recorded()
            verify(log.includes("https://example.invalid/doc link activated"), log.join("|"))
            verify(log.includes("tag clicked"))
            verify(!card.isDownloading)
            hover(part(card, subtitle))
            compare(windowProbe.cursorShape(card), Qt.PointingHandCursor)

            const empty = createTemporaryObject(cardComponent, root, { subText: "" })
            const div = part(empty, divider)
            verify(div.visible)
            compare(div.y, part(empty, subtitle).y + part(empty, subtitle).height + spacing.sp150)
        }
    }
}
