import QtQuick
import QtTest
import Variables
import ZizIdozivez.Themes as Themes

Item {
    id: window

    width: 760
    height: 520

    readonly property var spacing: Themes.Primitives.spacing
    readonly property var semantics: Themes.TokenInterface.semantics

    Component {
        id: panelComponent

        VariablesPanel {
            anchors.fill: parent
        }
    }

    // Walks items and their non-visual children, into popups' contents.
    function findAll(item, test, out) {
        if (!item)
            return out
        if (test(item))
            out.push(item)
        const children = item.data ?? item.children ?? []
        for (let i = 0; i < children.length; ++i)
            findAll(children[i], test, out)
        if (item.contentItem && item instanceof Object && item.hasOwnProperty("closePolicy"))
            findAll(item.contentItem, test, out)
        return out
    }
    function byName(root, name) { return findAll(root, i => i.objectName === name, [])[0] }

    TestCase {
        id: tc

        name: "VariablesPanel"
        when: windowShown

        property var panel

        function init() {
            failOnWarning(/Cannot assign|TypeError|ReferenceError|Binding loop/)
            panelSetup.resetModels()
            panel = createTemporaryObject(panelComponent, window)
        }

        function table() { return byName(panel, "tableView") }
        function cell(column, row) {
            waitForItemPolished(table())
            return table().itemAtCell(Qt.point(column, row))
        }
        function addRow(type) { _variablesModel.addVariable("", type) }
        function tapCell(column, row) {
            const c = cell(column, row)
            mouseClick(c, c.width / 2, c.height / 2)
        }
        function typeInto(text) {
            for (const ch of text)
                keyClick(ch)
        }
        function editor(column, row) {
            let found = null
            tryVerify(() => {
                found = byName(cell(column, row), "cellEditor") ?? null
                return found !== null && found.activeFocus
            })
            return found
        }

        function test_columnWidths_data() {
            return [
                { tag: "wide", width: 900 },
                { tag: "minimum", width: 614, widths: [98, 148, 326, 30] },
                { tag: "800", width: 800, widths: [98, 206, 454, 30] },
                { tag: "narrow", width: 500 },
                { tag: "fractional", width: 800.6 },
            ]
        }

        function test_columnWidths(data) {
            panel.anchors.fill = undefined
            panel.width = data.width
            if (data.widths)
                compare(panel.columnWidths, data.widths)
            const flexible = panel.flexibleWidth
            compare(flexible, Math.trunc(data.width - 12 - (12 + 80 + 6) - (24 + 6)))
            if (flexible >= panel.colNameMinWidth + panel.colValueMinWidth) {
                compare(panel.colNameWidth + panel.colValueWidth, flexible)
                compare(panel.colNameWidth, Math.round(flexible * 148 / (148 + 326)))
            } else {
                compare(panel.colNameWidth, 148)
                compare(panel.colValueWidth, 326)
            }
            // The header's titles stand over the columns.
            const labels = findAll(panel, i => i.text === "Name" || i.text === "Value", [])
            const header = labels[0].parent
            waitForItemPolished(header)
            compare(labels[0].x, panel.colTypeWidth)
            compare(labels[1].x, panel.colTypeWidth + panel.colNameWidth)
            compare(header.height, 24 + 2 * spacing.sp075)
        }

        function test_addInputFromTheMenuClearsTheSearch() {
            addRow(4)
            _variablesModel.setName(_variablesModel.index(0, 0).data(257), "Title")
            const search = byName(panel, "searchField")
            search.text = "zzz"
            compare(_variablesProxyModel.rowCount(), 0)
            mouseClick(byName(panel, "addInputBtn"))
            const popup = byName(panel, "typePopup")
            tryVerify(() => popup.opened)
            const entries = findAll(popup, i => i.hasOwnProperty("modelData") && i.hasOwnProperty("highlighted"), [])
            compare(entries.map(e => e.text), ["Integer", "Float", "Boolean", "Color", "String"])
            compare(entries[0].width, 96)
            mouseClick(entries[4])
            compare(search.text, "")
            compare(_variablesProxyModel.rowCount(), 2)
            compare(_variablesModel.index(1, 0).data(258), 4)
            tryVerify(() => !popup.visible)
            compare(byName(cell(0, 1), "typeBadge").text, "String")
            compare(byName(cell(2, 1), "displayField").text, "(Ex. Welcome, Mr.Blue)")
        }

        function test_nameEditingCommitsOnEnterOnly() {
            addRow(0)
            const label = byName(cell(1, 0), "displayField")
            compare(label.text, "<Name>")
            verify(Qt.colorEqual(label.color, semantics.text_subtle))
            tapCell(1, 0)
            editor(1, 0)
            typeInto("Speed")
            keyClick(Qt.Key_Escape)
            compare(_variablesModel.index(0, 0).data(259), "")
            tapCell(1, 0)
            editor(1, 0)
            typeInto("Speed")
            keyClick(Qt.Key_Return)
            tryCompare(byName(cell(1, 0), "displayField"), "text", "Speed")
            compare(_variablesModel.index(0, 0).data(259), "Speed")
        }

        // A name past what a line shows: the cell shows its start, the
        // editor all of it, and Return keeps it whole.
        function test_aLongNameShowsItsStartAndEditsWhole() {
            addRow(0)
            const long = "v".repeat(100000)
            verify(_variablesModel.setData(_variablesModel.index(0, 0), long, 259))
            tryCompare(byName(cell(1, 0), "displayField"), "text", "v".repeat(1024) + "\u2026")
            tapCell(1, 0)
            compare(editor(1, 0).length, long.length)
            keyClick(Qt.Key_Return)
            compare(_variablesModel.index(0, 0).data(259), long)
        }

        function test_numberEditorsTakeOnlyNumbers_data() {
            return [
                { tag: "integer", type: 0, typed: "-1.5a0", shown: "-150", stored: "-150" },
                { tag: "integer lone minus", type: 0, typed: "-", shown: "-", stored: "-" },
                { tag: "float", type: 1, typed: "-0.1259.", shown: "-0.125", stored: "-0.125" },
                { tag: "float whole", type: 1, typed: "12", shown: "12.0", stored: "12.0" },
            ]
        }

        function test_numberEditorsTakeOnlyNumbers(data) {
            addRow(data.type)
            tapCell(2, 0)
            const field = editor(2, 0)
            typeInto(data.typed)
            keyClick(Qt.Key_Return)
            compare(_variablesModel.index(0, 0).data(261), data.stored)
            tryCompare(byName(cell(2, 0), "displayField"), "text", data.shown)
        }

        function test_booleanCombo() {
            addRow(2)
            const combo = byName(cell(2, 0), "boolValueComboBox")
            compare(combo.currentText, "False")
            _variablesModel.setValue(_variablesModel.index(0, 0).data(257), "tRuE")
            compare(combo.currentIndex, 1)
            combo.activated(0)
            compare(_variablesModel.index(0, 0).data(261), "False")
            combo.activated(1)
            compare(_variablesModel.index(0, 0).data(261), "True")
        }

        function test_colorCellAndHexField() {
            addRow(3)
            const id = _variablesModel.index(0, 0).data(257)
            _variablesModel.setValue(id, "#80ff0000")
            const label = byName(cell(2, 0), "colorLabel")
            compare(label.text, "#80FF0000")
            const swatch = byName(cell(2, 0), "colorSwatch")
            verify(Qt.colorEqual(swatch.color, "#80ff0000"))
            const badge = byName(cell(0, 0), "typeBadge")
            compare(badge.text, "Color")

            mouseClick(byName(cell(2, 0), "colorButton"))
            const popup = byName(cell(2, 0), "colorPopup")
            tryVerify(() => popup.opened)
            const field = byName(popup, "hexField")
            field.forceActiveFocus()
            field.selectAll()
            typeInto("#12345")
            keyClick(Qt.Key_Return)
            compare(_variablesModel.index(0, 0).data(261), "#80ff0000")
            verify(popup.visible, "the popup stays open")
            field.forceActiveFocus()
            field.selectAll()
            typeInto("#00ff00")
            keyClick(Qt.Key_Return)
            compare(_variablesModel.index(0, 0).data(261), "#00ff00")
            tryCompare(label, "text", "#00FF00")
            tryVerify(() => !popup.visible)
        }

        function test_rowMenuDuplicatesAndDeletes() {
            addRow(4)
            const id = _variablesModel.index(0, 0).data(257)
            _variablesModel.setName(id, "Greeting")
            mouseClick(byName(cell(3, 0), "dotsButton"))
            const menu = byName(cell(3, 0), "ctxMenu")
            tryVerify(() => menu.opened)
            compare(menu.y, byName(cell(3, 0), "dotsButton").height + spacing.sp050)
            // The menu's list lays its items out on the next polish.
            const first = byName(menu, "duplicateMenuItem")
            tryVerify(() => first.height > 0 && byName(menu, "deleteMenuItem").y >= first.height)
            compare(byName(menu, "deleteMenuItem").y - first.height, spacing.sp025)
            mouseClick(byName(menu, "duplicateMenuItem"))
            compare(_variablesModel.rowCount(), 2)
            compare(_variablesModel.index(1, 0).data(259), "Greeting Copy")
            mouseClick(byName(cell(3, 1), "dotsButton"))
            const secondMenu = byName(cell(3, 1), "ctxMenu")
            tryVerify(() => secondMenu.opened && byName(secondMenu, "deleteMenuItem").y
                            >= byName(secondMenu, "duplicateMenuItem").height)
            mouseClick(byName(secondMenu, "deleteMenuItem"))
            compare(_variablesModel.rowCount(), 1)
            compare(_variablesModel.index(0, 0).data(257), id)
        }

        function test_titleBarMovesAndCloses() {
            const moves = _variablesPanel.moves, closes = _variablesPanel.closes
            const title = findAll(panel, i => i.text === "Variables", [])[0]
            mousePress(title, 5, 5)
            mouseRelease(title, 5, 5)
            compare(_variablesPanel.moves, moves + 1)
            mouseClick(byName(panel, "closeButton"))
            compare(_variablesPanel.closes, closes + 1)
            compare(_variablesPanel.moves, moves + 1)
        }

        // A picture for tools/screenshot variables; nothing in CI.
        function test_zScreenshot() {
            if (panelSetup.screenshotDir() === "")
                skip("no screenshot folder")
            const names = ["Count", "Ratio", "Enabled", "Accent", "Greeting"]
            const values = ["42", "0.5", "True", "#FF8800", "Hello"]
            for (let type = 0; type < 5; ++type) {
                addRow(type)
                const id = _variablesModel.index(type, 0).data(257)
                _variablesModel.setName(id, names[type])
                _variablesModel.setValue(id, values[type])
            }
            addRow(0)
            panel.anchors.fill = undefined
            panel.width = 614
            panel.height = 360
            waitForItemPolished(table())
            waitForRendering(panel)
            grabImage(panel).save(panelSetup.screenshotDir() + "/variables-panel.png")
        }
    }
}
