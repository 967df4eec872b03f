import QtQuick
import QtTest
import ActionManagement

Item {
    id: stage

    width: 400
    height: 300

    TestCase {
        id: testCase

        name: "ActionManagement"
        when: windowShown

        Component {
            id: sharedActionComponent

            SharedAction {
                actionId: ""
            }
        }

        Component {
            id: menuItemComponent

            CommandMenuItem {
                actionId: ""
            }
        }

        Component {
            id: iconButtonComponent

            CommandIconButton {
                actionId: ""
            }
        }

        Component {
            id: commandMenuComponent

            CommandMenu {}
        }

        function sharedAction(id) {
            return createTemporaryObject(sharedActionComponent, testCase, { actionId: id })
        }

        function init() {
            fixture.takeLog()
        }

        function test_removeMnemonics_data() {
            return [
                { tag: "leading", raw: "&Undo", shown: "Undo" },
                { tag: "doubled", raw: "a&&b", shown: "a&b" },
                { tag: "trailing", raw: "x&", shown: "x" },
                { tag: "mixed", raw: "Save && &Quit", shown: "Save & Quit" },
            ]
        }

        function test_removeMnemonics(data) {
            const item = createTemporaryObject(menuItemComponent, testCase, { actionId: "Test.Mnemonics" })
            compare(item.removeMnemonics(data.raw), data.shown)
        }

        function test_menuItemShowsTextWithoutMarkersAndTheShortcut() {
            fixture.registerCommand("Test.Undo", "&Undo", ["Ctrl+Z"], false)
            const item = createTemporaryObject(menuItemComponent, testCase, { actionId: "Test.Undo" })
            compare(item.text, "Undo")
            compare(item.trailingText, fixture.nativeShortcut("Ctrl+Z"))
            verify(item.enabled)
        }

        function test_actionIdRebindsToTheNewCommand() {
            const first = fixture.registerCommand("Test.First", "First", [], true)
            const second = fixture.registerCommand("Test.Second", "Second", [], false)
            const action = sharedAction("Test.First")
            const changes = createTemporaryObject(spyComponent, testCase, { target: action, signalName: "actionIdChanged" })
            action.actionId = "Test.First"
            compare(changes.count, 0, "the same id binds nothing again")
            verify(action.checkable)

            second.enabled = false
            action.actionId = "Test.Second"
            compare(changes.count, 1)
            compare(action.text, "Second")
            verify(!action.enabled, "the new command's state at once")
            verify(!action.checkable)
            second.enabled = true
            verify(action.enabled)
            action.trigger()
            compare(fixture.takeLog(), ["command Test.Second"])
        }

        function test_commandRegisteredLater() {
            const action = sharedAction("Test.Later")
            verify(!action.enabled)
            compare(action.text, "")
            action.trigger()
            compare(fixture.takeLog(), [])

            fixture.registerCommand("Test.Later", "&Later", [], false)
            verify(action.enabled)
            compare(action.text, "&Later")
            action.trigger()
            compare(fixture.takeLog(), ["command Test.Later"])
        }

        function test_shortcutTextShowsTheFirstOfTwo() {
            fixture.registerCommand("Test.TwoKeys", "Two", ["Ctrl+Shift+K", "Ctrl+J"], false)
            const action = sharedAction("Test.TwoKeys")
            compare(action.shortcutText, fixture.nativeShortcut("Ctrl+Shift+K"))
            verify(action.shortcutText !== "")
            compare(sharedAction("Test.NoKeys").shortcutText, "")
        }

        function test_aboutToTriggerRunsBeforeTheCommand() {
            fixture.registerCommand("Test.Export", "Export", [], false)
            const item = createTemporaryObject(menuItemComponent, testCase, { actionId: "Test.Export" })
            item.aboutToTrigger.connect(() => fixture.note("about to trigger"))
            item.triggered()
            compare(fixture.takeLog(), ["about to trigger", "command Test.Export"])
        }

        Component {
            id: oneItemMenuComponent

            CommandMenu {
                property alias item: menuItem

                CommandMenuItem {
                    id: menuItem
                    actionId: "Test.Dialog"
                }
            }
        }

        // A command that opens a modal dialog must not find its menu still
        // open: the menu would keep the keyboard, and Return would run the
        // command again behind the dialog.
        function test_menuIsClosedWhenItsCommandRuns() {
            const action = fixture.registerCommand("Test.Dialog", "Dialog", [], false)
            const menu = createTemporaryObject(oneItemMenuComponent, stage)
            menu.popup()
            tryVerify(() => menu.opened)
            action.triggered.connect(() => fixture.note("menu visible: " + menu.visible))
            menu.item.triggered()
            compare(fixture.takeLog(), ["command Test.Dialog", "menu visible: false"])
        }

        function test_iconButtonFollowsItsCommand() {
            const action = fixture.registerCommand("Test.Toggle", "Toggle", [], true)
            const button = createTemporaryObject(iconButtonComponent, stage, { actionId: "Test.Toggle" })
            verify(button.checkable)
            verify(!button.checked)
            action.checked = true
            verify(button.checked, "toggled elsewhere")
            action.enabled = false
            verify(!button.enabled)
            action.enabled = true
            action.visible = false
            verify(!button.visible)
            action.visible = true
            verify(button.visible)
            mouseClick(button)
            compare(fixture.takeLog(), ["command Test.Toggle"])
            verify(!action.checked)
            verify(!button.checked)
        }

        Component {
            id: spyComponent

            SignalSpy {}
        }

        function contextIds(item) {
            return fixture.contextsOf(item).map(c => c.ids)
        }

        function test_itemContextAddsAndDropsOneContextObject() {
            const item = fixture.showInWidget("import QtQuick; import ActionManagement; Item { width: 10; height: 10; ItemContext.ids: [] }")
            verify(item)
            compare(contextIds(item), [])
            item.ItemContext.ids = ["Test.ContextA", "Test.ContextB"]
            compare(contextIds(item), [["Test.ContextA", "Test.ContextB"]])
            const first = fixture.contextsOf(item)[0].object

            const changes = createTemporaryObject(spyComponent, testCase, { target: item.ItemContext, signalName: "idsChanged" })
            item.ItemContext.ids = ["Test.ContextA", "Test.ContextB"]
            compare(changes.count, 0)
            compare(fixture.contextsOf(item)[0].object, first, "the same list keeps the context object")

            item.ItemContext.ids = []
            compare(contextIds(item), [])
            compare(changes.count, 1)
        }

        Component {
            id: notAnItemComponent

            QtObject {
                ItemContext.ids: ["Test.Nowhere"]
            }
        }

        function test_itemContextOnlyAttachesToItems() {
            ignoreWarning("ItemContext can only be attached to an Item")
            createTemporaryObject(notAnItemComponent, testCase)
        }

        function test_itemContextWaitsForAWindow() {
            const host = fixture.showInWidget("import QtQuick; Item { width: 10; height: 10 }")
            const loose = fixture.showInWidget("import QtQuick; import ActionManagement; Item { ItemContext.ids: ['Test.Loose'] }")
            compare(contextIds(loose), [["Test.Loose"]])
            fixture.detach(loose)
            compare(fixture.contextsOf(host).length, 0)
            fixture.moveToWindowOf(loose, host)
            compare(contextIds(loose), [["Test.Loose"]], "one context object for the widget that now shows it")
            fixture.moveToWindowOf(loose, testCase)
            compare(contextIds(host), [], "a window without a quick widget drops it")
        }

        // Menus: a stand-in whose popup records the point, and real command menus.
        Component {
            id: recordingMenuComponent

            Item {
                property string menuId
                property point shownAt: Qt.point(-1, -1)
                property bool closed: false

                function popup(position: point) {
                    shownAt = position
                }
                function close() {
                    closed = true
                }
                onMenuIdChanged: MenuRegistry.add(this)
            }
        }

        function test_registryFollowsIdChanges() {
            verify(fixture.registryPublished())
            const menu = createTemporaryObject(commandMenuComponent, testCase, { menuId: "Test.Old" })
            compare(fixture.registeredMenu("Test.Old"), menu)
            menu.menuId = "Test.New"
            compare(fixture.registeredMenu("Test.Old"), null)
            compare(fixture.registeredMenu("Test.New"), menu)
            menu.menuId = ""
            compare(fixture.registeredMenu("Test.New"), null)
            menu.menuId = "Test.New"
            compare(fixture.registeredMenu("Test.New"), menu)
        }

        function test_destroyedMenuOpensNothing() {
            const menu = recordingMenuComponent.createObject(testCase, { menuId: "Test.Gone" })
            compare(fixture.registeredMenu("Test.Gone"), menu)
            menu.destroy()
            wait(0)
            compare(fixture.registeredMenu("Test.Gone"), null)
            fixture.popup("Test.Gone", Qt.point(10, 10))
            fixture.close("Test.Gone")
        }

        function test_laterMenuWinsTheIdAndKeepsItWhenTheFirstDies() {
            const first = recordingMenuComponent.createObject(testCase, { menuId: "Test.Shared" })
            ignoreWarning(/The menu id "Test.Shared" is taken and gets replaced/)
            const second = createTemporaryObject(recordingMenuComponent, testCase, { menuId: "Test.Shared" })
            compare(fixture.registeredMenu("Test.Shared"), second)
            first.destroy()
            wait(0)
            compare(fixture.registeredMenu("Test.Shared"), second, "the live menu keeps its id")
            fixture.popup("Test.Shared", fixture.globalOf(testCase, Qt.point(0, 0)))
            verify(second.shownAt.x !== -1, "the later menu opens")
        }

        Component {
            id: ownerComponent

            QtObject {}
        }

        function test_lookupLoadsDeferredMenusOnceAndCloseLoadsNone() {
            fixture.takeLog()
            const owner = createTemporaryObject(ownerComponent, testCase)
            let menu = null
            fixture.addPendingLoader(owner, () => {
                menu = createTemporaryObject(recordingMenuComponent, testCase, { menuId: "Test.Deferred" })
            })
            fixture.close("Test.Deferred")
            compare(fixture.takeLog(), [], "closing a menu whose QML never loaded loads nothing")
            const found = fixture.registeredMenu("Test.Deferred")
            verify(found !== null, "the lookup loaded the deferred menu")
            compare(found, menu)
            compare(fixture.registeredMenu("Test.Deferred"), menu)
            compare(fixture.registeredMenu("Test.Unknown"), null)
            compare(fixture.takeLog(), ["load"], "the load ran once")

            const gone = ownerComponent.createObject(testCase)
            fixture.addPendingLoader(gone, () => {
                recordingMenuComponent.createObject(testCase, { menuId: "Test.Orphan" })
            })
            gone.destroy()
            wait(0)
            compare(fixture.registeredMenu("Test.Orphan"), null)
            compare(fixture.takeLog(), [], "the load of a gone owner does not run")
        }

        function test_popupAtTheMappedPoint() {
            const host = fixture.showInWidget("import QtQuick; Item { width: 300; height: 200; Item { objectName: 'anchor'; x: 40; y: 30; width: 100; height: 100 } }")
            const anchor = host.children[0]
            const menu = createTemporaryObject(recordingMenuComponent, anchor, { menuId: "Test.Popup" })
            const global = fixture.globalOf(anchor, Qt.point(15, 25))
            fixture.popup("Test.Popup", global)
            compare(menu.shownAt, Qt.point(15, 25))
            fixture.close("Test.Popup")
            verify(menu.closed)
        }
    }
}
