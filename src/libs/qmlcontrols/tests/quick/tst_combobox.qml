import QtQuick
import QtTest
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 800
    height: 600

    readonly property var semantics: Themes.TokenInterface.semantics
    readonly property var spacing: Themes.Primitives.spacing

    Component {
        id: comboComponent

        Controls.ComboBox {
            x: 20
            y: 20
            hoverEnabled: true
            model: ["Apple", "Banana", "Coconut"]
        }
    }

    Component {
        id: trailingComponent

        Rectangle { implicitWidth: 20; implicitHeight: 10 }
    }

    // A container holding the combo box, whose rows have a set size so
    // that the list's height is known.
    Component {
        id: placementComponent

        Item {
            id: container

            property alias combo: combo
            property alias container: container

            height: parent.height

            Controls.ComboBox {
                id: combo

                property real rowHeight: 46
                property real rowWidth: 10

                height: 28
                model: 4
                delegate: Item {
                    required property int index

                    implicitWidth: combo.rowWidth
                    implicitHeight: combo.rowHeight
                    width: ListView.view ? ListView.view.width : implicitWidth
                    height: implicitHeight
                }
            }
        }
    }

    TestCase {
        name: "ComboBox"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|TypeError/)
            mouseMove(root, root.width - 1, root.height - 1)
        }

        function sameColor(actual, expected) {
            return Qt.colorEqual(actual, expected)
        }

        function arrow(combo) { return combo.indicator.children[0] }

        function test_stateAndArrow() {
            const combo = createTemporaryObject(comboComponent, root)
            compare(combo.height, 32)
            compare(combo.indicator.x, combo.width - 16 - 8)
            compare(combo._state, Controls.StyleState.Idle)
            compare(arrow(combo).rotation, 0)
            combo.popup.open()
            tryCompare(combo.popup, "opened", true)
            compare(combo._state, Controls.StyleState.Active)
            compare(arrow(combo).rotation, 180)
            tryVerify(() => sameColor(combo.background.border.color, semantics.stroke_strong))
            combo.enabled = false
            compare(combo._state, Controls.StyleState.Disable)
            combo.enabled = true
            combo.popup.close()
            tryCompare(combo.popup, "visible", false)
            compare(combo._state, Controls.StyleState.Idle)
            compare(arrow(combo).rotation, 0)
        }

        function test_rightPadding() {
            const combo = createTemporaryObject(comboComponent, root)
            compare(combo.rightPadding, 8 + 16 + 0)
            const item = createTemporaryObject(trailingComponent, null)
            combo.trailingItems = [item]
            tryCompare(combo, "rightPadding", 20 + 8 + 0 + 16 + 0)
            // A hidden trailing item still keeps the row and its spacing.
            item.visible = false
            tryCompare(combo, "rightPadding", 0 + 8 + 0 + 16 + 0)
        }

        function test_text() {
            const combo = createTemporaryObject(comboComponent, root, { currentIndex: 1 })
            const input = combo.contentItem
            compare(input.text, "Banana")
            verify(input.readOnly)
            verify(!input.enabled)
            combo.editable = true
            verify(!input.readOnly)
            mouseClick(input, 5, input.height / 2)
            tryVerify(() => input.activeFocus)
            compare(input.selectedText, "Banana")
        }

        function test_keys_data() {
            return [
                { tag: "Escape", key: Qt.Key_Escape, keeps: false },
                { tag: "Return", key: Qt.Key_Return, keeps: false },
                { tag: "keypad Enter", key: Qt.Key_Enter, keeps: true },
            ]
        }

        function test_keys(data) {
            const combo = createTemporaryObject(comboComponent, root, { editable: true })
            combo.forceActiveFocus()
            tryVerify(() => combo.activeFocus)
            keyClick(data.key)
            compare(combo.focus, data.keeps)
        }

        function test_checkableRows() {
            const combo = createTemporaryObject(comboComponent, root, { delegateCheckable: true, currentIndex: 2 })
            combo.popup.open()
            tryCompare(combo.popup, "opened", true)
            const list = combo.popup.contentItem
            tryCompare(list, "count", 3)
            for (let i = 0; i < 3; ++i) {
                const row = list.itemAtIndex(i)
                verify(row.checkable)
                compare(row.checked, i === 2)
                compare(row.text, ["Apple", "Banana", "Coconut"][i])
                compare(row.comboBox, combo)
            }
            combo.delegateCheckable = false
            verify(!list.itemAtIndex(2).checked)
        }

        // An agent's or a file's choice of a megabyte with a line break: the
        // box and its entries show the start on one line; the choice stays.
        function test_aLongChoiceShowsItsStartOnOneLine() {
            const long = "Top\n" + "x".repeat(1 << 20)
            const shown = "Top " + "x".repeat(1020) + "\u2026"
            const combo = createTemporaryObject(comboComponent, root, { model: ["Apple", long], currentIndex: 1 })
            compare(combo.currentText, long)
            compare(combo.contentItem.text, shown)
            const row = createTemporaryQmlObject(`
                import ZizIdozivez.Controls as Controls
                Controls.ItemDelegate {}`, root)
            row.text = long
            compare(row.contentItem.text, shown)
        }

        function test_delegateOutsideList() {
            const row = createTemporaryQmlObject(`
                import ZizIdozivez.Controls as Controls
                Controls.ComboBoxItemDelegate { model: ({}); index: 0 }`, root)
            compare(row.comboBox, null)
            compare(row.text, "")
            verify(!row.highlighted)
            verify(row.hoverEnabled)
            verify(!row.checkable)
            compare(row.parentCascade, null)
        }

        function test_placement_data() {
            const P = Controls.ComboBox.PopupPosition
            const A = Controls.ComboBox.PopupAlignment
            const W = Controls.ComboBox.PopupWidthMode
            return [
                { tag: "Under becomes Over", windowHeight: 600, y: 520, rows: 4, rowHeight: 46,
                  height: 200, popupY: -204 },
                { tag: "neither fits", windowHeight: 300, y: 130, rows: 8, rowHeight: 48, height: 134, popupY: 32 },
                { tag: "tie keeps Under", windowHeight: 300, y: 136, rows: 8, rowHeight: 48, height: 128, popupY: 32 },
                { tag: "detection off", windowHeight: 600, y: 520, rows: 4, rowHeight: 46, detect: false,
                  height: 44, popupY: 32 },
                { tag: "Centered", windowHeight: 600, y: 300, rows: 4, rowHeight: 121, position: P.Centered,
                  height: 500, popupY: -236 },
                { tag: "centred slides", x: 700, width: 80, mode: W.Fixed, popupWidth: 200, alignment: A.Center,
                  popupWidthIs: 200, popupX: -104 },
                { tag: "centred without detection", x: 700, width: 80, mode: W.Fixed, popupWidth: 200,
                  alignment: A.Center, detect: false, popupWidthIs: 112, popupX: -16 },
                { tag: "Left becomes Right", x: 650, width: 100, mode: W.Fixed, popupWidth: 220,
                  popupWidthIs: 220, popupX: -120 },
                { tag: "Hug", containerX: 10, containerWidth: 160, x: 20, width: 120, rowWidth: 180, mode: W.Hug,
                  popupWidthIs: 160, popupX: -10 },
                { tag: "Hug without container", containerX: 10, containerWidth: 160, x: 20, width: 120,
                  rowWidth: 180, mode: W.Hug, noContainer: true, popupWidthIs: 196, popupX: 0 },
                { tag: "Container", containerX: 10, containerWidth: 300, x: 40, width: 120, mode: W.Container,
                  popupWidthIs: 300, popupX: -30 },
                { tag: "integer y", windowHeight: 600, y: 300, rows: 1, rowHeight: 84.5, position: P.Over,
                  height: 100.5, popupY: -104 },
            ]
        }

        function test_placement(data) {
            const window = createTemporaryObject(placementComponent, root)
            const view = root.Window.window
            view.height = data.windowHeight ?? 600
            tryCompare(window.combo.Window, "height", data.windowHeight ?? 600)
            const combo = window.combo
            window.container.x = data.containerX ?? 0
            window.container.width = data.containerWidth ?? 800
            combo.x = (data.x ?? 20) - window.container.x
            combo.y = data.y ?? 20
            combo.width = data.width ?? 120
            combo.model = data.rows ?? 4
            combo.rowHeight = data.rowHeight ?? 46
            combo.rowWidth = data.rowWidth ?? 10
            combo.popupPosition = data.position ?? Controls.ComboBox.PopupPosition.Under
            combo.popupAlignment = data.alignment ?? Controls.ComboBox.PopupAlignment.Left
            combo.popupWidthMode = data.mode ?? Controls.ComboBox.PopupWidthMode.Control
            if (data.popupWidth !== undefined)
                combo.popupWidth = data.popupWidth
            if (data.detect === false)
                combo.popupDetectBoundaries = false
            if (data.noContainer)
                combo.popupContainer = null
            compare(combo.popupGap, 4)
            combo.popup.open()
            tryCompare(combo.popup, "opened", true)
            if (data.height !== undefined) {
                tryCompare(combo.popup, "height", data.height)
                compare(combo.popup.y, data.popupY)
            }
            if (data.popupWidthIs !== undefined) {
                tryCompare(combo.popup, "width", data.popupWidthIs)
                compare(combo.popup.x, data.popupX)
            }
            combo.popup.close()
            tryCompare(combo.popup, "visible", false)
            view.height = 600
        }

        function test_positionChangeWaitsForReopening() {
            const window = createTemporaryObject(placementComponent, root)
            const combo = window.combo
            combo.y = 300
            combo.popup.open()
            tryCompare(combo.popup, "opened", true)
            compare(combo.popup.y, 28 + 4)
            combo.popupPosition = Controls.ComboBox.PopupPosition.Over
            compare(combo.popup.y, 28 + 4)
            combo.popup.close()
            tryCompare(combo.popup, "visible", false)
            combo.popup.open()
            tryCompare(combo.popup, "opened", true)
            compare(combo.popup.y, -combo.popup.height - 4)
        }
    }
}
