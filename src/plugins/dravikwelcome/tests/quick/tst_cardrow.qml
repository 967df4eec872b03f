import QtQuick
import QtTest
import ZizIdozivez.WelcomePage

Item {
    id: top
    width: 1000
    height: 700

    property bool editing: false
    property Item current: null

    ProjectCard {
        id: card
        x: 10
        y: 10
        width: 366
        height: 254
        projectName: "Al"
        previewSource: ""
        lastEditedTimeText: "Last edited 2 days ago"
        projectDirectory: fixtureDir
        fileBaseName: "Alpha"
        editing: top.editing && top.current === card
        previewMaxWidth: 366
        onRenameRequested: top.editing = true
        onRenameCommitted: top.editing = false
        onRenameCanceled: top.editing = false
    }

    ProjectRow {
        id: row
        x: 10
        y: 400
        width: 960
        height: ProjectsListMetrics.rowHeight
        projectName: "Al"
        previewSource: ""
        lastEditedTimeText: "2 days ago"
        createdTimeText: "Jan 1"
        dateColumnWidth: ProjectsListMetrics.dateColumnWidth(960)
        projectDirectory: fixtureDir
        fileBaseName: "Alpha"
        editing: top.editing && top.current === row
        onRenameRequested: top.editing = true
        onRenameCommitted: top.editing = false
        onRenameCanceled: top.editing = false
    }

    ProjectsListHeader {
        id: header
        x: 10
        y: 340
        width: 960
        dateColumnWidth: row.dateColumnWidth
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }
    SignalSpy { id: menuSpy; signalName: "menuRequested" }
    SignalSpy { id: requestedSpy; signalName: "renameRequested" }
    SignalSpy { id: committedSpy; signalName: "renameCommitted" }

    TestCase {
        name: "ProjectCardAndRow"
        when: windowShown

        function hosts() {
            return [ { tag: "card", item: card }, { tag: "row", item: row } ]
        }

        function watch(item) {
            top.editing = false
            top.current = item
            for (const spy of [clickedSpy, menuSpy, requestedSpy, committedSpy]) {
                spy.target = item
                spy.clear()
            }
            mouseMove(top, top.width - 1, top.height - 1)
        }

        function nameOf(item) { return findChild(item, "nameField") }

        function test_tapOnNameOpensLater_data() { return hosts() }
        function test_tapOnNameOpensLater(data) {
            watch(data.item)
            const name = nameOf(data.item)
            mouseClick(name, 3, name.height / 2)
            verify(findChild(name, "openTimer").running)
            compare(clickedSpy.count, 0)
            tryCompare(clickedSpy, "count", 1, 5000)
        }

        function test_doubleTapOnNameRenames_data() { return hosts() }
        function test_doubleTapOnNameRenames(data) {
            watch(data.item)
            const name = nameOf(data.item)
            tapProbe.doubleTap(name, 3, name.height / 2)
            compare(requestedSpy.count, 1)
            verify(top.editing)
            // A tap opens when its timer runs out; the second tap stopped it.
            verify(!findChild(name, "openTimer").running)
            compare(clickedSpy.count, 0)
            top.editing = false
        }

        function test_tapOffTheNameOpensAtOnce_data() {
            return [
                { tag: "card right of short name", item: card, target: "nameField", right: true },
                { tag: "card preview", item: card, target: "previewArea" },
                { tag: "card date", item: card, target: "dateLabel" },
                { tag: "row right of short name", item: row, target: "nameField", right: true },
                { tag: "row preview", item: row, target: "preview" },
                { tag: "row date", item: row, target: "lastEditedLabel" }
            ]
        }
        function test_tapOffTheNameOpensAtOnce(data) {
            watch(data.item)
            const target = findChild(data.item, data.target)
            mouseClick(target, data.right ? target.width - 3 : 5, target.height / 2)
            compare(clickedSpy.count, 1)
        }

        function test_menuButton_data() { return hosts() }
        function test_menuButton(data) {
            watch(data.item)
            const button = findChild(data.item, "menuButton")
            verify(!button.visible)
            mouseMove(data.item, 40, 20)
            tryVerify(() => button.visible)
            mouseClick(button)
            compare(menuSpy.count, 1)
            compare(menuSpy.signalArguments[0][0], button)
            compare(menuSpy.signalArguments[0][1], Qt.point(0, button.height))
            compare(clickedSpy.count, 0)
            top.editing = true
            compare(button.visible, data.item === row)
            top.editing = false
        }

        function test_rightTapAsksForMenu_data() { return hosts() }
        function test_rightTapAsksForMenu(data) {
            watch(data.item)
            mouseClick(data.item, 120, 30, Qt.RightButton)
            compare(menuSpy.count, 1)
            compare(menuSpy.signalArguments[0][0], data.item)
            compare(menuSpy.signalArguments[0][1], Qt.point(120, 30))
        }

        function test_whileEditing_data() { return hosts() }
        function test_whileEditing(data) {
            watch(data.item)
            top.editing = true
            const loader = findChild(nameOf(data.item), "fieldLoader")
            tryVerify(() => loader.item && loader.item.activeFocus)
            loader.item.text = "Gamma"
            const date = findChild(data.item, data.item === card ? "dateLabel" : "createdLabel")
            mouseClick(date, 5, date.height / 2)
            tryCompare(committedSpy, "count", 1)
            compare(clickedSpy.count, 0)
            verify(!top.editing)

            top.editing = true
            tryVerify(() => loader.item && loader.item.activeFocus)
            mouseClick(date, 5, date.height / 2, Qt.RightButton)
            tryCompare(committedSpy, "count", 2)
            compare(menuSpy.count, 1)
            compare(menuSpy.signalArguments[0][0], data.item)
            compare(clickedSpy.count, 0)
        }

        function test_headerLinesUpWithRowDates() {
            const rowDate = findChild(row, "lastEditedLabel")
            const rowCreated = findChild(row, "createdLabel")
            const title = findChild(header, "lastEditedTitle")
            const createdTitle = findChild(header, "createdTitle")
            compare(title.mapToItem(top, 0, 0).x, rowDate.mapToItem(top, 0, 0).x)
            compare(createdTitle.mapToItem(top, 0, 0).x, rowCreated.mapToItem(top, 0, 0).x)
            compare(title.width, row.dateColumnWidth)
        }

        function test_headerWithZeroDateWidth() {
            header.dateColumnWidth = 0
            const name = findChild(header, "nameTitle")
            tryCompare(findChild(header, "lastEditedTitle"), "width", 0)
            tryCompare(name, "width", header.width - 2 * ProjectsListMetrics.horizontalPadding
                    - 3 * ProjectsListMetrics.columnSpacing - ProjectsListMetrics.actionsColumnWidth)
            header.dateColumnWidth = Qt.binding(() => row.dateColumnWidth)
        }

        function test_cardLook() {
            compare(card.radius, 12)
            compare(card.border.width, 1)
            const preview = findChild(card, "previewArea")
            compare(preview.decodeWidth, 366 - 8)
            compare(preview.decodeHeight, preview.height)
            // The text block keeps its natural height; the preview takes the rest.
            const nameRow = findChild(card, "nameRow")
            compare(nameRow.height, findChild(card, "menuButton").implicitHeight)
            verify(preview.height > 150, preview.height)
        }
    }
}
