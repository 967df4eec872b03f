import QtQuick
import QtTest
import ZizIdozivez.Hierarchy

Item {
    id: stage

    width: 400
    height: 300

    Component {
        id: toolTipComponent

        HierarchyToolTip {}
    }

    Component {
        id: popupsComponent

        HierarchyPopups {}
    }

    // Stand-ins for the move-to models: rows with a name, the three menu
    // properties and act().
    Component {
        id: modelComponent

        ListModel {
            property string title: "Move to page"
            property bool enabled: count > 0
            property bool visible: true
            property var acted: []

            function act(index) {
                acted.push(index)
            }

            ListElement { name: "Alpha" }
            ListElement { name: "beta" }
        }
    }

    Component {
        id: emptyModelComponent

        ListModel {
            property string title: "Move to page"
            property bool enabled: count > 0
            property bool visible: true
            property var acted: []

            function act(index) {
                acted.push(index)
            }
        }
    }

    Component {
        id: dynamicMenuComponent

        DynamicMenu {}
    }

    TestCase {
        id: testCase

        name: "HierarchyPopups"
        when: windowShown

        function toolTip() {
            return createTemporaryObject(toolTipComponent, stage)
        }

        function test_firstShowOpensAtOnceAtFullOpacity() {
            const tip = toolTip()
            tip.showText(Qt.rect(10, 20, 30, 40), "Frame")
            compare(tip.phase, HierarchyToolTip.Phase.Shown)
            compare(tip.toolTip.opacity, 1)
            compare(tip.toolTip.text, "Frame")
            compare(Qt.rect(tip.x, tip.y, tip.width, tip.height), Qt.rect(10, 20, 30, 40))
            compare(tip.framesUntilTransparent, 0)
            verify(!tip.timer.running)
        }

        function test_theSameTextAgainChangesNothing() {
            const tip = toolTip()
            tip.showText(Qt.rect(10, 20, 30, 40), "Frame")
            tip.showText(Qt.rect(10, 20, 30, 40), "Frame")
            compare(tip.phase, HierarchyToolTip.Phase.Shown)
            verify(!tip.timer.running)
        }

        // Each row: the calls after a first showText, the phase right after
        // them, and the phase and text once the wait has ended.
        function test_phases_data() {
            return [
                { tag: "switch", calls: [["show", "B"]], during: HierarchyToolTip.Phase.Switching,
                  after: HierarchyToolTip.Phase.Shown, text: "B" },
                { tag: "only the last of several", calls: [["show", "B"], ["show", "C"]],
                  during: HierarchyToolTip.Phase.Switching, after: HierarchyToolTip.Phase.Shown, text: "C" },
                { tag: "hide", calls: [["hide"]], during: HierarchyToolTip.Phase.Hiding,
                  after: HierarchyToolTip.Phase.Hidden, text: "A" },
                { tag: "hide while switching", calls: [["show", "B"], ["hide"]],
                  during: HierarchyToolTip.Phase.Hiding, after: HierarchyToolTip.Phase.Hidden, text: "A" },
                { tag: "show while hiding", calls: [["hide"], ["show", "D"]],
                  during: HierarchyToolTip.Phase.Switching, after: HierarchyToolTip.Phase.Shown, text: "D" },
            ]
        }

        function test_phases(data) {
            const tip = toolTip()
            tip.showText(Qt.rect(0, 0, 20, 20), "A")
            for (const call of data.calls) {
                if (call[0] === "show")
                    tip.showText(Qt.rect(40, 0, 20, 20), call[1])
                else
                    tip.hideText()
            }
            compare(tip.phase, data.during)
            compare(tip.toolTip.opacity, 0)
            compare(tip.toolTip.text, "A")
            verify(tip.timer.running)
            tip.frameSwapped()
            compare(tip.phase, data.during)
            tip.frameSwapped()
            compare(tip.phase, data.after)
            compare(tip.toolTip.text, data.text)
            verify(!tip.timer.running)
            compare(tip.framesUntilTransparent, 0)
        }

        function test_theTimerEndsAWaitWithoutFrames() {
            const tip = toolTip()
            tip.showText(Qt.rect(0, 0, 20, 20), "A")
            tip.hideText()
            tryCompare(tip, "phase", HierarchyToolTip.Phase.Hidden, 5000)
        }

        function test_aFrameWithoutAWaitDoesNothingAndTheTimerIsNotProlonged() {
            const tip = toolTip()
            tip.frameSwapped()
            compare(tip.phase, HierarchyToolTip.Phase.Hidden)
            tip.showText(Qt.rect(0, 0, 20, 20), "A")
            tip.showText(Qt.rect(0, 0, 20, 20), "B")
            compare(tip.framesUntilTransparent, 2)
            tip.frameSwapped()
            tip.showText(Qt.rect(0, 0, 20, 20), "C")
            compare(tip.framesUntilTransparent, 1)
        }

        function test_dynamicMenu_data() {
            return [
                { tag: "rows", empty: false, visible: true, enabled: true },
                { tag: "no rows", empty: true, visible: true, enabled: false },
                { tag: "not visible", empty: false, visible: false, enabled: false },
            ]
        }

        function test_dynamicMenu(data) {
            const model = createTemporaryObject(data.empty ? emptyModelComponent : modelComponent, testCase)
            model.visible = data.visible
            const menu = createTemporaryObject(dynamicMenuComponent, stage, { model: model })
            compare(menu.title, "Move to page")
            compare(menu.enabled, data.enabled)
            menu.open()
            const list = menu.contentItem
            tryCompare(list, "count", data.empty ? 0 : 2)
            if (!data.empty && !data.enabled) {
                tryVerify(() => list.itemAtIndex(1) !== null)
                list.itemAtIndex(1).triggered()
                compare(model.acted, [1])
            } else if (!data.empty) {
                tryVerify(() => list.itemAtIndex(1) !== null)
                compare(list.itemAtIndex(1).text, "beta")
                // The entry under the pointer is the highlighted one, and a
                // click takes it and closes the menu.
                mouseMove(list.itemAtIndex(0), 10, 5)
                tryCompare(list, "currentIndex", 0)
                verify(list.itemAtIndex(0).highlighted)
                verify(!list.itemAtIndex(1).highlighted)
                mouseClick(list.itemAtIndex(1), 10, 5)
                compare(model.acted, [1])
                tryCompare(menu, "visible", false)
            }
        }

        // The model is filled again at each change of the selection, and a
        // file may hold thousands of pages: a closed menu makes no entry
        // (they took seconds at each click), an open one lists the rows,
        // making those it shows (each entry the menu held itself took a
        // third of a millisecond, and the menu placed each among all the
        // others, which held the program for seconds at thousands of rows),
        // and follows their changes, and a closed one lets them go.
        function test_dynamicMenuMakesItsEntriesWhileItShows() {
            const model = createTemporaryObject(modelComponent, testCase)
            const menu = createTemporaryObject(dynamicMenuComponent, stage, { model: model })
            const list = menu.contentItem
            for (let i = 0; i < 5000; ++i)
                model.append({ name: "Page " + i })
            compare(list.count, 0)
            menu.open()
            tryCompare(list, "count", 5002)
            verify(list.contentItem.children.length < 200, list.contentItem.children.length)
            // As tall as all its rows, within its cap.
            verify(menu.height > 100, menu.height)
            list.positionViewAtEnd()
            tryVerify(() => list.itemAtIndex(5001) !== null)
            compare(list.itemAtIndex(5001).text, "Page 4999")
            verify(list.contentItem.children.length < 200, list.contentItem.children.length)
            model.remove(0)
            tryCompare(list, "count", 5001)
            list.positionViewAtBeginning()
            tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).text === "beta")
            menu.close()
            tryCompare(list, "count", 0)
            model.clear()
            model.append({ name: "Gamma" })
            menu.open()
            tryCompare(list, "count", 1)
            tryVerify(() => list.itemAtIndex(0) !== null)
            compare(list.itemAtIndex(0).text, "Gamma")
            list.itemAtIndex(0).triggered()
            compare(model.acted, [0])
            tryCompare(menu, "visible", false)
        }

        // The entries are made once the menu shows, those it shows: opened
        // by the right arrow key, the menu takes its first entry, as Qt's
        // menus do, and the keys go on from there. Made from when the menu's
        // entry in the layers' menu was reached, before the menu had its
        // height, the list made every one of thousands of rows.
        function test_aMoveMenuOpenedByAKeyTakesItsFirstEntry() {
            const pages = createTemporaryObject(modelComponent, testCase)
            for (let i = 0; i < 5000; ++i)
                pages.append({ name: "Page " + i })
            const popups = createTemporaryObject(popupsComponent, stage, {
                moveToPageModel: pages,
                moveToGroupModel: createTemporaryObject(emptyModelComponent, testCase)
            })
            const menu = fixture.registeredMenu("Hierarchy.LayersMenu")
            fixture.popup("Hierarchy.LayersMenu", Qt.point(120, 80))
            tryCompare(menu, "opened", true, 5000)
            let move = -1
            for (let i = 0; i < menu.count && move < 0; ++i) {
                if (menu.menuAt(i))
                    move = i
            }
            const sub = menu.menuAt(move)
            const list = sub.contentItem
            menu.currentIndex = move
            // Its entry reached, the menu is still closed, with no rows.
            list.forceLayout()
            compare(list.count, 0)
            verify(list.contentItem.children.length < 200, list.contentItem.children.length)
            keyClick(Qt.Key_Right)
            tryCompare(sub, "opened", true, 5000)
            tryCompare(list, "count", 5002)
            compare(list.currentIndex, 0)
            verify(list.contentItem.children.length < 200, list.contentItem.children.length)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 2)
            verify(list.itemAtIndex(2).highlighted)
            verify(!list.itemAtIndex(0).highlighted)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(list.currentIndex, 0)
            // Left goes back to the layers' menu, and Right comes again.
            keyClick(Qt.Key_Left)
            tryCompare(sub, "visible", false, 5000)
            verify(menu.visible)
            keyClick(Qt.Key_Right)
            tryCompare(sub, "opened", true, 5000)
            compare(list.currentIndex, 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(pages.acted, [1])
            tryCompare(menu, "visible", false, 5000)
            compare(list.count, 0)
        }

        // A frame or page a file names with a megabyte and a line break: its
        // entry shows the start on one line.
        function test_dynamicMenuShowsALongNameByItsStart() {
            const model = createTemporaryObject(modelComponent, testCase)
            model.append({ name: "Top\n" + "x".repeat(1 << 20) })
            const menu = createTemporaryObject(dynamicMenuComponent, stage, { model: model })
            menu.open()
            const list = menu.contentItem
            tryCompare(list, "count", 3)
            tryVerify(() => list.itemAtIndex(2) !== null)
            compare(list.itemAtIndex(2).contentItem.text, "Top " + "x".repeat(1020) + "\u2026")
        }

        function test_bothMenusOpenByIdInWindowsOfTheirOwn() {
            const popups = createTemporaryObject(popupsComponent, stage, {
                moveToPageModel: createTemporaryObject(modelComponent, testCase),
                moveToGroupModel: createTemporaryObject(emptyModelComponent, testCase)
            })
            for (const id of ["Hierarchy.LayersMenu", "Hierarchy.PagesMenu"]) {
                const menu = fixture.registeredMenu(id)
                verify(menu, id)
                compare(menu.parent, popups)
                fixture.popup(id, Qt.point(120, 80))
                tryCompare(menu, "opened", true, 5000)
                const window = fixture.windowOf(menu.contentItem)
                verify(window && window !== stage.Window.window, id)
                fixture.close(id)
                tryCompare(menu, "visible", false, 5000)
            }
            const pages = fixture.registeredMenu("Hierarchy.PagesMenu")
            // Rename, separator, move-to, add to group, duplicate, separator, delete.
            compare(pages.count, 7)
            compare(pages.menuAt(2).title, "Move to page")
            compare(pages.menuAt(2).enabled, false)
        }
    }
}
