import QtQuick
import QtTest
import ZizIdozivez.ComponentsView
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.Themes as Themes

Item {
    id: window

    width: 300
    height: 400

    readonly property var spacing: Themes.Primitives.spacing
    readonly property var semantics: Themes.TokenInterface.semantics

    Loader {
        id: loader

        anchors.fill: parent
        sourceComponent: Main {}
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
    function byName(name) { return findAll(loader.item, i => i.objectName === name, [])[0] }
    function sectionView() { return byName("componentsSectionView") }
    function rows() {
        return findAll(loader.item, i => typeof i.menuRequested === "function" && !i.hasOwnProperty("previewMaxWidth")
                                         && i.visible, [])
    }
    function cards() { return findAll(loader.item, i => i.hasOwnProperty("previewMaxWidth") && i.visible, []) }
    function sectionHeader() { return findAll(loader.item, i => i.hasOwnProperty("expanded"), [])[0] }
    function menu() { return fixture.menuOf(sectionView()) }
    function centre(item) { return item.mapToItem(window, item.width / 2, item.height / 2) }

    TestCase {
        id: tc

        name: "ComponentsPanel"
        when: windowShown

        function init() {
            failOnWarning(/Cannot assign|TypeError|ReferenceError|Binding loop|No style sets/)
            if (ComponentsBackend.gridView)
                ComponentsBackend.toggleViewMode()
            window.width = 300
            sectionHeader().expanded = true
            sectionView().contentY = 0
            mouseMove(window, window.width - 1, window.height - 1)
            tryVerify(() => rows().length >= 5)
        }

        function cleanup() {
            const open = menu()
            if (open && open.visible)
                open.close()
        }

        function test_listRowsAndHeader() {
            compare(byName("componentsTitle").text, "Libraries")
            compare(byName("viewModeButton").iconGlyph, Fonts.FontInterface.icons.list_16)
            const shown = rows().map(r => r.display)
            compare(shown, ["A very long component name that is cut", "Button", "Card", "Slider", "Toggle"])
            const row = rows()[1]
            compare(row.height, 16 + 2 * spacing.sp050)
            const name = findAll(row, i => i.objectName === "nameLabel", [])[0]
            // The name lines up with the section header's name.
            const icon = findAll(row, i => i.objectName === "componentIcon", [])[0]
            compare(icon.mapToItem(row, 0, 0).x, spacing.sp050 + 16 + spacing.sp100)
            verify(findAll(rows()[0], i => i.objectName === "nameLabel", [])[0].truncated)
            verify(!name.truncated)

            mouseClick(byName("viewModeButton"))
            verify(ComponentsBackend.gridView)
            compare(byName("viewModeButton").iconGlyph, Fonts.FontInterface.icons.grid_16)
            tryVerify(() => cards().length === 5)
            compare(rows().length, 0)
        }

        function test_columns_data() {
            // The view is the window less the left margin; the content area
            // leaves sp150 for the scroll bar, the grid sp075 on each side.
            const fixed = spacing.sp150 + spacing.sp150 + 2 * spacing.sp075
            return [
                { tag: "narrow", width: 120, columns: 1 },
                { tag: "two", width: 300, columns: 2 },
                { tag: "exactly three", width: fixed + 3 * 206, columns: 3, cardWidth: 200 },
                { tag: "one pixel more", width: fixed + 3 * 206 + 1, columns: 4 },
            ]
        }

        function test_columns(data) {
            ComponentsBackend.toggleViewMode()
            window.width = data.width
            const view = sectionView()
            compare(view.columns, data.columns)
            compare(view.cellHeight, 129 + spacing.sp075)
            tryVerify(() => cards().length === 5)
            if (data.cardWidth)
                compare(cards()[0].width, data.cardWidth)
            // Five cards in rows of `columns`: the last row starts at the left.
            const area = cards()[4].parent.parent.parent.parent
            compare(area.height, Math.ceil(5 / data.columns) * view.cellHeight)
        }

        function test_collapseAndRightTapOnTheHeader() {
            const header = sectionHeader()
            const arrow = findAll(header, i => i.objectName === "arrow", [])[0]
            mouseClick(header, header.width - 4, header.height / 2, Qt.RightButton)
            verify(header.expanded)
            mouseClick(header)
            verify(!header.expanded)
            compare(arrow.rotation, -90)
            tryVerify(() => rows().length === 0)
            tryCompare(byName("sections"), "implicitHeight", header.height)
            mouseClick(header)
            compare(arrow.rotation, 0)
            tryVerify(() => rows().length >= 5)
        }

        function test_rowMenuNamesItsComponentFirst() {
            const row = rows()[2]
            mouseClick(row, 30, 5, Qt.RightButton)
            compare(fixture.menuComponent(), fixture.componentIdAt(2))
            tryVerify(() => menu().visible)
            mouseClick(row, 30, 5, Qt.LeftButton)
        }

        function test_cardHoverAndMenuButton() {
            ComponentsBackend.toggleViewMode()
            tryVerify(() => cards().length === 5)
            const card = cards()[1]
            const button = findAll(card, i => i.objectName === "menuButton", [])[0]
            verify(!button.visible)
            verify(Qt.colorEqual(card.color, semantics.background_muted))
            compare(card.border.width, 0)
            const c = centre(card)
            mouseMove(window, c.x, c.y)
            tryVerify(() => card.highlighted)
            verify(Qt.colorEqual(card.color, semantics.foreground_subtle))
            compare(card.border.width, 1)
            verify(button.visible)
            // The picture is asked for at the widest card's room.
            const preview = findAll(card, i => i.objectName === "preview", [])[0]
            compare(preview.sourceSize.width, 200 - 2 * spacing.sp050 - 2 * spacing.sp100)
            tryCompare(preview, "status", Image.Ready)
            // A right tap names the card and the tap point; a left tap nothing.
            const requests = []
            card.menuRequested.connect((parentItem, position) => requests.push([parentItem, position.x, position.y]))
            mouseClick(card, 30, 40, Qt.LeftButton)
            compare(requests.length, 0)
            mouseClick(card, 30, 40, Qt.RightButton)
            compare(requests.length, 1)
            verify(requests[0][0] === card)
            compare([requests[0][1], requests[0][2]], [30, 40])
            menu().close()
            tryVerify(() => !menu().visible)
            mouseMove(window, c.x, c.y)
            tryVerify(() => button.visible)
            mouseClick(button)
            compare(fixture.menuComponent(), fixture.componentIdAt(1))
            // The menu offers only "Go to Main Component".
            const items = fixture.menuActionIds(sectionView())
            compare(items, ["Components.GoToMainComponent"])
            tryVerify(() => menu().visible)
            if (screenshotDir !== "") {
                const image = grabImage(window)
                image.save(screenshotDir + "/components-grid.png")
            }
        }

        function test_zLongListScrollsWithFewDelegates() {
            fixture.addComponents(60)
            tryVerify(() => rows().length > 5)
            const view = sectionView()
            verify(view.contentHeight > view.height)
            // Only the rows inside the viewport exist.
            verify(rows().length < 30, rows().length)
            view.contentY = view.contentHeight - view.height
            tryVerify(() => rows().some(r => r.display === "Toggle"))
            if (screenshotDir !== "") {
                view.contentY = 0
                waitForRendering(window)
                grabImage(window).save(screenshotDir + "/components-list.png")
            }
        }

        // A megabyte name from another program shows its start in a row
        // and on a card (last: it adds a component).
        function test_zzAMegabyteNameShowsItsStart() {
            fixture.addComponentNamed("0".repeat(1 << 20))
            const shown = "0".repeat(1024) + "\u2026"
            tryVerify(() => rows().some(r => r.display.length === 1 << 20))
            const row = rows().find(r => r.display.length === 1 << 20)
            compare(findAll(row, i => i.objectName === "nameLabel", [])[0].text, shown)
            ComponentsBackend.toggleViewMode()
            tryVerify(() => cards().some(c => c.display.length === 1 << 20))
            const card = cards().find(c => c.display.length === 1 << 20)
            compare(findAll(card, i => i.objectName === "nameLabel", [])[0].text, shown)
        }
    }
}
