import QtQuick
import QtTest
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 400
    height: 300

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    // Runs on the same animation clock as a bar's fade.
    QtObject {
        id: probeTarget

        property real value: 0
    }

    NumberAnimation {
        id: fadeProbe

        target: probeTarget
        property: "value"
        from: 0
        to: 1
    }

    Component {
        id: barComponent

        Controls.ScrollBar {}
    }

    Component {
        id: viewComponent

        Flickable {
            property alias bar: bar

            x: 10
            y: 10
            width: 200
            height: 200
            contentHeight: 1000
            contentWidth: 200

            T.ScrollBar.vertical: Controls.ScrollBar {
                id: bar

                autoHide: true
                autoHideDelay: 300
                autoHideFadeDuration: 20
            }
        }
    }

    // What the JS collector takes: the holder has no parent, and its child
    // is made from the component given.
    Component {
        id: holderComponent

        Item {
            property Component inner
            property QtObject held: inner.createObject(this)

            width: 200
            height: 200
            Component.onDestruction: ++gone.holders
        }
    }

    Component {
        id: longMenuComponent

        Controls.Menu {
            Repeater {
                model: 40

                Controls.MenuItem {
                    required property int index

                    text: "Entry " + index
                }
            }
        }
    }

    Component {
        id: plainViewComponent

        ListView {
            width: 200
            height: 200
            model: 40
            delegate: Rectangle {
                width: 100
                height: 30
            }

            T.ScrollBar.vertical: Controls.ScrollBar {}
        }
    }

    // A combo box's list scrolls with a bar of its own; in an open popup,
    // as in the inspector's paint popup.
    Component {
        id: comboInPopupComponent

        Controls.Popup {
            width: 200
            height: 200
            Component.onCompleted: open()

            Controls.ComboBox {
                model: ["a", "b", "c"]
            }
        }
    }

    QtObject {
        id: gone

        property QtObject watched
        property int holders: 0
    }

    TestCase {
        name: "ScrollBar"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|Cannot find member data|TypeError/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function test_isNeeded_data() {
            return [
                { tag: "0.5 at 0.5", size: 0.5, length: 0.5, needed: false },
                { tag: "0.5 at 0.6", size: 0.5, length: 0.6, needed: true },
                { tag: "0.98 at 20", size: 0.98, length: 20, needed: false },
                { tag: "0.98 at 30", size: 0.98, length: 30, needed: true },
                { tag: "size 0", size: 0, length: 300, needed: false },
                { tag: "size 1", size: 1, length: 300, needed: false },
                { tag: "horizontal", size: 0.5, length: 0.6, needed: true, horizontal: true },
            ]
        }

        function test_isNeeded(data) {
            const bar = createTemporaryObject(barComponent, root, {
                orientation: data.horizontal ? Qt.Horizontal : Qt.Vertical, size: data.size })
            if (data.horizontal) {
                bar.width = data.length
                bar.height = 8
            } else {
                bar.height = data.length
                bar.width = 8
            }
            compare(bar._scrolledLength, data.length)
            compare(bar.isNeeded, data.needed)
            verify(bar.visible)
        }

        function test_looks_data() {
            return [
                { tag: "base", styles: [], track: "transparent", pad: [0, 0, 1, 1], thick: "sp100", radius: 8 },
                { tag: "small", styles: ["small"], track: "transparent", pad: [0, 0, 1, 1], thick: "sp050", radius: 4 },
                { tag: "medium", styles: ["floating", "medium"], track: "transparent", pad: [0, 0, 1, 1],
                  thick: "sp075", radius: -1 },
                { tag: "docked", styles: ["docked"], track: "background_subtle", pad: [1, 1, 1, 1],
                  thick: "sp100", radius: 8 },
                { tag: "small then large", styles: ["small", "large"], track: "transparent", pad: [0, 0, 1, 1],
                  thick: "sp100", radius: 8 },
                { tag: "horizontal", styles: [], horizontal: true, track: "transparent", pad: [1, 1, 0, 0],
                  thick: "sp100", radius: 8 },
            ]
        }

        function test_looks(data) {
            const bar = createTemporaryObject(barComponent, root, {
                orientation: data.horizontal ? Qt.Horizontal : Qt.Vertical,
                styles: data.styles.map(name => Controls.ScrollBarStyle[name]) })
            const thick = spacing[data.thick]
            const track = data.track === "transparent" ? Themes.TokenInterface.transparent : semantics[data.track]
            verify(sameColor(bar.background.color, track))
            verify(sameColor(bar.contentItem.color, semantics.foreground_default))
            compare([bar.leftPadding, bar.rightPadding, bar.topPadding, bar.bottomPadding], data.pad)
            compare(bar.background.implicitWidth, thick)
            compare(bar.implicitWidth, thick)
            compare(bar.implicitHeight, thick)
            compare(bar.contentItem.implicitWidth, thick - data.pad[0] - data.pad[1])
            compare(bar.contentItem.radius, data.radius < 0 ? thick : data.radius)
        }

        function test_minimumSize() {
            const bar = createTemporaryObject(barComponent, root, { orientation: Qt.Horizontal, width: 200, height: 8 })
            compare(bar.minimumSize, 0.04)
            bar.orientation = Qt.Vertical
            bar.width = 8
            bar.height = 200
            compare(bar.minimumSize, 0.04)
        }

        function test_alwaysOffHides() {
            const bar = createTemporaryObject(barComponent, root)
            compare(bar.autoHideDelay, 1500)
            compare(bar.autoHideFadeDuration, 250)
            verify(bar.visible)
            bar.policy = T.ScrollBar.AlwaysOff
            verify(!bar.visible)
        }

        function test_autoHide() {
            const view = createTemporaryObject(viewComponent, root)
            const bar = view.bar
            compare(bar.opacity, 0)
            verify(bar._viewHover !== null)
            view.contentY = 100
            verify(bar._revealed)
            tryCompare(bar, "opacity", 1)
            tryCompare(bar, "_revealed", false, 5000)
            tryCompare(bar, "opacity", 0)

            // Hovering the bar holds it; leaving starts a further countdown.
            mouseMove(bar, bar.width / 2, 50)
            tryCompare(bar, "hovered", true)
            tryCompare(bar, "opacity", 1)
            tryCompare(bar, "_revealed", false, 5000)
            // A fade would have begun as the countdown ran out; one as long,
            // started now on the same clock, is over only after it.
            fadeProbe.duration = bar.autoHideFadeDuration
            fadeProbe.start()
            tryCompare(fadeProbe, "running", false)
            compare(bar.opacity, 1)
            mouseMove(root, root.width - 1, root.height - 1)
            tryCompare(bar, "hovered", false)
            verify(bar._revealed)
            tryCompare(bar, "opacity", 0, 5000)

            // Pointer movement over the view reveals.
            mouseMove(view, 50, 50)
            tryCompare(bar, "opacity", 1)

            bar.autoHide = false
            compare(bar._viewHover, null)
            compare(bar.opacity, 1)
            bar.autoHide = true
            verify(bar._viewHover !== null)
        }

        // The collector takes the tree's properties at once and its objects
        // at their deferred deletion; a bar reading its own properties as it
        // went warned.
        function test_goesQuietlyWithATreeTheCollectorTook_data() {
            return [
                { tag: "combo box in an open popup, shown", inner: comboInPopupComponent, shown: true },
                { tag: "menu", inner: longMenuComponent },
                { tag: "view with auto-hide", inner: viewComponent },
                { tag: "view", inner: plainViewComponent },
            ]
        }

        function test_goesQuietlyWithATreeTheCollectorTook(data) {
            // A tree that was on the screen before it was let go of, a few
            // times: whether the collector takes the bar's handler before its
            // destruction step depends on what the engine holds.
            for (let round = 0; round < (data.shown ? 5 : 1); ++round) {
                const before = gone.holders
                let holder = holderComponent.createObject(null, { inner: data.inner })
                if (data.shown) {
                    holder.parent = root
                    waitForRendering(root)
                    holder.parent = null
                }
                holder = null
                tryVerify(() => {
                    gc()
                    return gone.holders === before + 1
                })
            }
        }

        // The pointer watcher sits in the view: it goes with its bar.
        function test_watcherGoesWithItsBar() {
            const view = createTemporaryObject(plainViewComponent, root)
            const bar = createTemporaryObject(barComponent, view, { autoHide: true })
            verify(bar._viewHover !== null)
            gone.watched = bar._viewHover
            bar.destroy()
            tryCompare(gone, "watched", null)
        }

        function test_noParentNoWatcher() {
            const bar = createTemporaryObject(barComponent, null, { autoHide: true })
            compare(bar._viewHover, null)
            compare(bar.opacity, 0)
        }
    }
}
