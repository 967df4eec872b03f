// Run by assets_panel_quicktests alone, with the set-up of panelquicktests.cpp;
// not a tst_ file, so assets_quicktests leaves it out.
import QtQuick
import QtTest
import ZizIdozivez.Assets
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes
import QtQuick.Layouts

Item {
    id: window
    width: 300
    height: 400

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: Main {}
    }

    function findByName(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findByName(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function findAll(item, test, out) {
        if (!item)
            return out
        if (test(item))
            out.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], test, out)
        return out
    }
    function sectionView() {
        return findAll(loader.item, i => i.hasOwnProperty("cardMaxWidth"), [])[0]
    }
    function rows() {
        return findAll(loader.item, i => i.hasOwnProperty("editorRightInset") && i.visible, [])
    }
    function openField() {
        let found = null
        tc.tryVerify(() => {
            found = findAll(loader.item, i => i.hasOwnProperty("showError") && i.visible, [])[0] || null
            return found !== null
        })
        return found
    }
    function closeMenu() {
        return fixture.closeMenu(sectionView())
    }
    function cards() {
        return findAll(loader.item, i => i.hasOwnProperty("previewMaxWidth") && i.visible, [])
    }

    TestCase {
        id: tc
        name: "AssetsPanel"
        when: windowShown

        function initTestCase() {
            window.Window.window.requestActivate()
            tryVerify(() => window.Window.active)
        }

        function init() {
            if (AssetsBackend.gridView)
                AssetsBackend.toggleViewMode()
            fixture.setRenaming(0)
            AssetsBackend.unsetContextMenuAssetId()
            window.width = 300
            window.Window.window.requestActivate()
            tryVerify(() => window.Window.active)
            tryVerify(() => rows().length === 4)
        }

        function test_zz_screenshots() {
            const dir = screenshotDir
            if (dir === "")
                skip("pictures only under tools/screenshot assets-panel")
            tryVerify(() => rows().length === 4)
            waitForRendering(loader.item)
            grabImage(loader.item).save(dir + "/assets-panel-list.png")
            AssetsBackend.toggleViewMode()
            tryVerify(() => cards().length === 4)
            const card = cards()[1]
            mouseMove(card, 30, 30)
            tryVerify(() => card.highlighted)
            // The previews load off the main thread.
            tryVerify(() => cards().every(c => findByName(c, "preview").status !== Image.Loading))
            waitForRendering(loader.item)
            grabImage(loader.item).save(dir + "/assets-panel-grid.png")
        }

        function test_view_mode_button_glyph_follows_the_view() {
            const button = findByName(loader.item, "viewModeButton")
            const view = sectionView()
            const glyphs = []
            for (let i = 0; i < 3; ++i) {
                glyphs.push(button.iconGlyph === Fonts.FontInterface.icons.grid_16 ? "grid" : "list")
                compare(view.gridMode, glyphs[i] === "grid")
                if (i < 2)
                    mouseClick(button)
            }
            compare(glyphs, ["list", "grid", "list"])
        }

        function test_long_title_elides_and_buttons_stay_right() {
            const title = findByName(loader.item, "assetsTitle")
            const add = findByName(loader.item, "addAssetsButton")
            const mode = findByName(loader.item, "viewModeButton")
            const saved = title.text
            title.text = "Local Assets ".repeat(20)
            wait(0)
            verify(title.truncated)
            const addRight = add.mapToItem(loader.item, add.width, 0).x
            compare(addRight, window.width - 12)
            verify(mode.mapToItem(loader.item, 0, 0).x < add.mapToItem(loader.item, 0, 0).x)
            title.text = saved
        }

        function test_list_rows_geometry() {
            const list = rows()
            compare(list.length, 4)
            const ys = list.map(r => r.mapToItem(loader.item, 0, 0).y).sort((a, b) => a - b)
            for (const row of list) {
                compare(row.width, window.width - 12 - 12)
                compare(row.height, 24)
            }
            for (let i = 1; i < ys.length; ++i)
                compare(ys[i] - ys[i - 1], 28)
            const glyph = findByName(list[0], "rowGlyph")
            compare(glyph.mapToItem(list[0], 0, 0).x, 28)
        }

        function test_columns_data() {
            // view width = areaWidth + right inset 12 + two card gaps of 6
            return [
                { tag: "412", area: 412, columns: 2, card: 200 },
                { tag: "413", area: 413, columns: 3, card: 413 / 3 - 6 },
                { tag: "205", area: 205, columns: 1, card: 199 },
                { tag: "0", area: 0, columns: 1, card: -6 },
            ]
        }
        function test_columns(data) {
            AssetsBackend.toggleViewMode()
            const view = sectionView()
            const saved = view.width
            view.width = data.area + 24
            compare(view.areaWidth, data.area)
            compare(view.columns, data.columns)
            compare(view.cellWidth - view.cardGap, data.card)
            view.width = saved
        }

        function test_grid_cards_and_badges() {
            AssetsBackend.toggleViewMode()
            wait(0)
            const list = cards()
            compare(list.length, 4)
            const types = list.map(c => c.assetType).sort()
            compare(types, ["JPG", "PNG", "SVG", "WEBP"])
            for (const card of list) {
                compare(card.width, 126)
                compare(card.height, 129)
                const badge = findByName(card, "typeBadge")
                compare(badge.x, 6)
                compare(badge.y, 6)
                const preview = findByName(card, "preview")
                compare(preview.sourceSize.width, 192)
                tryCompare(preview, "status", Image.Ready)
            }
            const xs = list.map(c => c.mapToItem(loader.item, 0, 0).x)
            verify(xs.indexOf(21) >= 0)
            verify(xs.indexOf(153) >= 0)
        }

        // Cards of fractional width still ask for whole pixels: 192 wide
        // whatever the card, the height cut down, never rounded up.
        function test_fractional_card_widths_data() {
            return [{ tag: "300.4", width: 300.4 }, { tag: "287.75", width: 287.75 },
                    { tag: "450.5", width: 450.5 }, { tag: "211.9", width: 211.9 }]
        }
        function test_fractional_card_widths(data) {
            AssetsBackend.toggleViewMode()
            window.width = data.width
            tryVerify(() => cards().length === 4)
            for (const card of cards()) {
                const preview = findByName(card, "preview")
                compare(preview.sourceSize.width, 192)
                compare(preview.sourceSize.height, Math.trunc(preview.height))
                verify(preview.sourceSize.height <= preview.height)
                verify(Number.isInteger(preview.sourceSize.height))
            }
        }

        // The type label makes room for the field while it is open; the field
        // adds no scroll bar width when the content fits.
        function test_row_type_label_hides_while_editing() {
            const id = fixture.assetIdAt(0)
            const row = rows().find(r => r.assetId === id)
            const other = rows().find(r => r.assetId !== id)
            verify(findByName(row, "typeLabel").visible)
            const margin = findByName(row, "rowGlyph").parent.anchors.rightMargin
            fixture.setRenaming(id)
            tryVerify(() => !findByName(row, "typeLabel").visible)
            verify(findByName(other, "typeLabel").visible)
            compare(row.editorRightInset, 0)
            compare(findByName(row, "rowGlyph").parent.anchors.rightMargin, margin)
            fixture.setRenaming(0)
            tryVerify(() => findByName(row, "typeLabel").visible)

            // Too short for the rows: the scroll bar shows, and only an open
            // field moves its right end left of it.
            window.height = 90
            tryVerify(() => row.editorRightInset > 0)
            compare(findByName(row, "rowGlyph").parent.anchors.rightMargin, margin)
            fixture.setRenaming(id)
            tryVerify(() => !findByName(row, "typeLabel").visible)
            compare(findByName(row, "rowGlyph").parent.anchors.rightMargin, margin + row.editorRightInset)
            fixture.setRenaming(0)
            window.height = 400
            tryCompare(row, "editorRightInset", 0)
        }

        function test_grid_covers_only_the_visible_slice() {
            AssetsBackend.toggleViewMode()
            const view = sectionView()
            const area = findAll(loader.item, i => i.hasOwnProperty("sliceTop"), [])[0]
            const grid = area.children[0]
            // 4 cards in 2 columns: 2 rows of 135 under the header.
            tryCompare(area, "height", 2 * 135)
            const savedHeight = view.height
            view.height = 100
            view.contentY = 0
            const top = area.areaTop
            verify(top > 0)
            compare(area.sliceTop, 0)
            compare(area.sliceBottom, 100 - top)
            verify(grid.visible)
            view.contentY = top + 50
            compare(area.sliceTop, 50)
            compare(area.sliceBottom, 150)
            compare(grid.y, 50)
            compare(grid.contentY, 50)
            compare(grid.height, 100)
            view.contentY = top + 270
            compare(area.sliceTop, 270)
            compare(area.sliceBottom, 270)
            verify(!grid.visible)
            view.contentY = 0
            view.height = top
            compare(area.sliceBottom, 0)
            verify(!grid.visible)
            view.height = savedHeight
            view.contentY = 0
        }

        function test_section_fold_hides_the_area() {
            const view = sectionView()
            const header = findAll(loader.item, i => i.hasOwnProperty("expanded"), [])[0]
            compare(header.count, 4)
            mouseClick(header)
            compare(header.expanded, false)
            compare(rows().length, 0)
            tryCompare(view, "contentHeight", header.height)
            mouseClick(header, 10, 5, Qt.RightButton)
            compare(header.expanded, false)
            mouseClick(header)
            compare(header.expanded, true)
            compare(rows().length, 4)
        }

        function test_right_click_opens_the_menu_for_that_row() {
            const row = rows()[1]
            const id = row.assetId
            menuIds = []
            activeRows = []
            mousePress(row, 60, 10, Qt.RightButton)
            mouseRelease(row, 60, 10, Qt.RightButton)
            tryVerify(() => menuIds.indexOf(id) >= 0)
            verify(activeRows.indexOf(id) >= 0)
            verify(closeMenu())
            tryCompare(AssetsBackend, "contextMenuAssetId", 0)
            verify(!row.menuActive)
        }

        function test_right_click_on_the_row_being_renamed_does_nothing() {
            // The list may make the row anew for its edit.
            const id = rows()[0].assetId
            fixture.setRenaming(id)
            const field = openField()
            mouseClick(field, field.width / 2, field.height / 2, Qt.RightButton)
            compare(AssetsBackend.renamingAssetId, id)
            compare(AssetsBackend.contextMenuAssetId, 0)
            // The text field's own menu closes with Escape, the edit with the next.
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Escape)
            fixture.setRenaming(0)
        }

        function test_card_menu_button_requests_the_menu_once() {
            AssetsBackend.toggleViewMode()
            wait(0)
            const card = cards()[0]
            const button = findByName(card, "menuButton")
            verify(!button.visible)
            mouseMove(card, 20, 20)
            tryCompare(button, "visible", true)
            compare(card.color, Themes.TokenInterface.semantics.foreground_subtle)
            spy.target = card
            spy.clear()
            mouseClick(button)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], button)
            compare(spy.signalArguments[0][1], Qt.point(0, button.height))
            compare(AssetsBackend.contextMenuAssetId, card.assetId)
            verify(closeMenu())
            tryCompare(AssetsBackend, "contextMenuAssetId", 0)
            mouseMove(loader.item, 290, 390)
        }

        function test_name_field_commits_trimmed_name_once() {
            const row = rows()[0]
            const id = row.assetId
            const before = fixture.history().length
            fixture.setRenaming(id)
            wait(0)
            const field = findAll(row, i => i.hasOwnProperty("showError"), [])[0]
            tryVerify(() => field.activeFocus)
            compare(field.selectedText, field.text)
            // unchanged name: closes, no history row
            keyClick(Qt.Key_Return)
            compare(AssetsBackend.renamingAssetId, 0)
            compare(fixture.history().length, before)

            fixture.setRenaming(id)
            wait(0)
            const second = findAll(row, i => i.hasOwnProperty("showError"), [])[0]
            second.text = "   "
            verify(second.showError)
            keyClick(Qt.Key_Return)
            wait(0)
            compare(AssetsBackend.renamingAssetId, id)
            verify(second.activeFocus)
            second.text = "  Logo  "
            verify(!second.showError)
            keyClick(Qt.Key_Return)
            compare(AssetsBackend.renamingAssetId, 0)
            compare(fixture.storedName(id), "Logo")
            compare(fixture.history()[fixture.history().length - 1], "Rename asset")
        }

        // A megabyte name from another program: the row shows its start,
        // the name field gets all of it, and an unchanged Return stores
        // nothing.
        function test_a_megabyte_name_shows_its_start_and_renames_whole() {
            const id = rows()[0].assetId
            const long = "n".repeat(1 << 20)
            fixture.storeName(id, long)
            const shown = "n".repeat(1024) + "\u2026"
            tryVerify(() => rows().some(r => r.assetId === id && r.display.length === long.length))
            const row = rows().find(r => r.assetId === id)
            verify(findAll(row, i => i.hasOwnProperty("elide") && i.text === shown, []).length === 1)
            const before = fixture.history().length
            fixture.setRenaming(id)
            const field = openField()
            compare(field.length, long.length)
            keyClick(Qt.Key_Return)
            compare(AssetsBackend.renamingAssetId, 0)
            compare(fixture.history().length, before)
            compare(fixture.storedName(id).length, long.length)
        }

        function test_escape_cancels_and_moving_away_closes_without_storing() {
            const list = rows()
            const id = list[0].assetId
            const name = fixture.storedName(id)
            fixture.setRenaming(id)
            wait(0)
            let field = findAll(list[0], i => i.hasOwnProperty("showError"), [])[0]
            field.text = "Changed"
            keyClick(Qt.Key_Escape)
            wait(0)
            compare(AssetsBackend.renamingAssetId, 0)
            compare(fixture.storedName(id), name)

            fixture.setRenaming(id)
            wait(0)
            field = findAll(list[0], i => i.hasOwnProperty("showError"), [])[0]
            field.text = "Elsewhere"
            fixture.setRenaming(list[1].assetId)
            wait(0)
            compare(fixture.storedName(id), name)
            fixture.setRenaming(0)
        }

        function test_press_outside_finishes_with_any_button_data() {
            return [{ tag: "left", button: Qt.LeftButton }, { tag: "right", button: Qt.RightButton },
                    { tag: "middle", button: Qt.MiddleButton }]
        }
        function test_press_outside_finishes_with_any_button(data) {
            const id = rows()[2].assetId
            fixture.setRenaming(id)
            const field = openField()
            field.text = fixture.storedName(id) + " " + data.tag
            mousePress(loader.item, 150, 390, data.button)
            mouseRelease(loader.item, 150, 390, data.button)
            // Finished once the press has been delivered.
            tryCompare(AssetsBackend, "renamingAssetId", 0)
            compare(fixture.storedName(id).endsWith(data.tag), true)
        }

        function test_null_id_never_edits() {
            fixture.setRenaming(0)
            for (const row of rows())
                verify(findAll(row, i => i.hasOwnProperty("showError"), []).length === 0)
        }

        SignalSpy { id: spy; signalName: "menuRequested" }

        property var menuIds: []
        property var activeRows: []
        property int followedMenuId: AssetsBackend.contextMenuAssetId
        onFollowedMenuIdChanged: {
            menuIds.push(followedMenuId)
            for (const row of rows())
                if (row.menuActive)
                    activeRows.push(row.assetId)
        }
    }
}
