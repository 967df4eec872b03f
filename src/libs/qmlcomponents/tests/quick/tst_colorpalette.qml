import QtQuick
import QtTest
import ZizIdozivez.Components as Components
import ZizIdozivez.Themes as Themes
import VelmoraColorPalette

// The palette over the real back end, whose settings live in a fresh
// folder for this program; palettes are found by name, their order is the
// back end's.
Item {
    id: root

    width: 400
    height: 400

    Component {
        id: paletteComponent

        Components.ColorPalette {
            property var selections: []
            property int dialogChanges: 0

            width: 130
            onSelectedColorChanged: selections.push(selectedColor.toString())
            onDialogColorChanged: dialogChanges++
        }
    }

    TestCase {
        id: testCase

        name: "ColorPalette"
        when: windowShown

        function swatches(palette) {
            const grid = palette.children.find(c => c.objectName === "colorPaletteView")
            return grid.children.filter(c => c.objectName === "swatch").sort((a, b) => a.index - b.index)
        }

        function menuOf(swatch) {
            return swatch.data.find(d => d.objectName === "contextMenu")
        }

        function menuItem(swatch, name) {
            const menu = menuOf(swatch)
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).objectName === name)
                    return menu.itemAt(i)
            }
            return null
        }

        function make() {
            const palette = createTemporaryObject(paletteComponent, root, { x: 20, y: 20 })
            verify(palette)
            waitForRendering(palette)
            return palette
        }

        // Picks a palette in the box with the keyboard, as a user would.
        function choose(palette, name) {
            const box = palette.children.find(c => c.objectName === "colorMode")
            const target = box.find(name)
            verify(target >= 0)
            box.forceActiveFocus()
            while (box.currentIndex !== target)
                keyClick(box.currentIndex < target ? Qt.Key_Down : Qt.Key_Up)
            compare(ColorPaletteBackend.currentPalette, name)
            waitForRendering(palette)
        }

        // Runs first: settings without colours.
        function initTestCase() {
            const palette = make()
            const slots = swatches(palette)
            compare(slots.length, 8)
            for (const slot of slots) {
                compare(slot.color, Qt.rgba(0, 0, 0, 0))
                compare(slot.border.color, Themes.TokenInterface.semantics.stroke_muted)
                compare(slot.children.find(c => c.objectName === "checkerboard").visible, false)
            }
            mouseClick(slots[2], 5, 5, Qt.RightButton)
            verify(!menuOf(slots[2]).visible)
            mouseClick(slots[2])
            compare(palette.selections, ["#00000000"])
            palette.destroy()
        }

        function cleanup() {
            while (ColorPaletteBackend.currentPalette !== "Recent")
                ColorPaletteBackend.currentPalette = "Recent"
        }

        function test_addToFavorites() {
            const palette = make()
            palette.addColorToPalette("#ff336699")
            palette.addColorToPalette("#ff336699")
            compare(ColorPaletteBackend.currentPaletteColors.filter(c => c === "#ff336699").length, 1)
            const first = swatches(palette)[0]
            compare(first.modelData, "#ff336699")
            compare(first.border.color, Themes.TokenInterface.semantics.stroke_subtle)
            verify(first.children.find(c => c.objectName === "checkerboard").visible)

            mouseClick(first, 5, 5, Qt.RightButton)
            const menu = menuOf(first)
            tryVerify(() => menu.opened)
            verify(menuItem(first, "addFavoriteItem").visible)
            verify(!menuItem(first, "removeFavoriteItem").visible)
            compare(menuItem(first, "removeFavoriteItem").height, 0)
            mouseClick(menuItem(first, "addFavoriteItem"))
            compare(settingsProbe.stored("ColorPaletteFavorite")[0], "#ff336699")

            choose(palette, "Favorite")
            compare(swatches(palette)[0].modelData, "#ff336699")
        }

        function test_removeTheThirdFavorite() {
            for (const c of ["#ff000003", "#ff000002", "#ff000001"])
                ColorPaletteBackend.addFavoriteColor(c)
            const palette = make()
            choose(palette, "Favorite")
            const before = ColorPaletteBackend.currentPaletteColors.slice()
            const third = swatches(palette)[2]
            mouseClick(third, 5, 5, Qt.RightButton)
            tryVerify(() => menuOf(third).opened)
            verify(menuItem(third, "removeFavoriteItem").visible)
            verify(!menuItem(third, "addFavoriteItem").visible)
            mouseClick(menuItem(third, "removeFavoriteItem"))
            const after = ColorPaletteBackend.currentPaletteColors
            compare(after, before.slice(0, 2).concat(before.slice(3), [""]))
            compare(settingsProbe.stored("ColorPaletteFavorite"), after.filter(c => c !== ""))
        }

        function test_leftTapAndToolTip() {
            const palette = make()
            palette.addColorToPalette("#8000ff00")
            // The grid places the new swatches at its next polish.
            waitForRendering(palette)
            const first = swatches(palette)[0]
            const tip = first.data.find(d => d.objectName === "toolTip")
            mouseMove(root, root.width - 1, root.height - 1)
            mouseMove(first, 5, 5)
            mouseMove(first, 6, 6)
            tryVerify(() => tip.visible)
            compare(tip.text, "#8000ff00")
            compare(tip.delay, 200)
            palette.selections = []
            mouseClick(first)
            compare(palette.selections, ["#8000ff00"])
        }

        // Two changes in the dialog, then cancel: the two colours, then the
        // colour it was opened with.
        function test_dialogChangesThenCancel() {
            const palette = make()
            const bystander = createTemporaryObject(paletteComponent, root, { enableSingletonConnection: false })
            palette.selections = []
            dialogDriver.changeThenCancel(["#00ff00", "#0000ff"])
            palette.showColorDialog("red")
            tryCompare(palette, "dialogChanges", 3)
            compare(palette.selections, ["#00ff00", "#0000ff", "#ff0000"])
            compare(bystander.selections, [])
            compare(bystander.dialogChanges, 0)
        }
    }
}
