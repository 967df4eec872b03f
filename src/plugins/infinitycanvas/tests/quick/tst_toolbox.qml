import QtQuick
import QtTest
import ZizIdozivez.Fonts as Fonts
import ZizIdozivez.InfinityCanvas

Item {
    id: window

    width: 200
    height: 400

    Component {
        id: toolboxComponent

        FloatingToolbox {}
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

    TestCase {
        id: tc

        name: "FloatingToolbox"
        when: windowShown

        property var toolbox: null

        function init() {
            canvasSetup.useSelectionTool()
            toolbox = createTemporaryObject(toolboxComponent, window, { toolboxBackend: canvasSetup.backend })
            verify(toolbox)
        }

        // Opens a grouped button's menu at its notch and clicks an entry.
        function chooseOption(row, index) {
            mouseClick(row.children[1])
            tryVerify(() => row.menu.opened)
            verify(row.notchChecked)
            const entry = row.menu.itemAt(index)
            verify(entry)
            waitForRendering(entry)
            mouseClick(entry)
            tryVerify(() => !row.menu.visible)
            verify(entry.checked)
        }

        function iconButtonOf(row) {
            return row.children[0]
        }

        function test_handThenFrameKeepsTheHandGlyphUnchecked() {
            const selection = findByName(toolbox, "selectionModeButton")
            const frame = findByName(toolbox, "frameModeButton")
            chooseOption(selection, 1)
            compare(canvasSetup.backend.activeFloatingToolboxItem, FloatingToolboxItemType.Pan)
            compare(selection.iconGlyph, Fonts.FontInterface.icons.hand_tool_16)
            verify(selection.buttonChecked)

            mouseClick(iconButtonOf(frame))
            compare(canvasSetup.backend.activeFloatingToolboxItem, FloatingToolboxItemType.Frame)
            verify(frame.buttonChecked)
            compare(selection.iconGlyph, Fonts.FontInterface.icons.hand_tool_16)
            verify(!selection.buttonChecked)

            mouseClick(iconButtonOf(selection))
            compare(canvasSetup.backend.activeFloatingToolboxItem, FloatingToolboxItemType.Pan)
        }

        function test_theSelectionButtonFollowsTheCanvas() {
            const selection = findByName(toolbox, "selectionModeButton")
            chooseOption(selection, 1)
            // A right press returns the canvas to the selection tool.
            canvasSetup.useSelectionTool()
            compare(selection.iconGlyph, Fonts.FontInterface.icons.pointer_16)
            verify(selection.buttonChecked)
            mouseClick(iconButtonOf(selection))
            compare(canvasSetup.backend.activeFloatingToolboxItem, FloatingToolboxItemType.Pointer)
        }

        function test_theShapeButtonKeepsItsOwnChoice() {
            const shape = findByName(toolbox, "shapeModeButton")
            chooseOption(shape, 1)
            compare(canvasSetup.backend.activeFloatingToolboxItem, FloatingToolboxItemType.Ellipse)
            canvasSetup.armRectangle()
            compare(shape.iconGlyph, Fonts.FontInterface.icons.ellipse_16)
            verify(!shape.buttonChecked)
            mouseClick(iconButtonOf(shape))
            compare(canvasSetup.backend.activeFloatingToolboxItem, FloatingToolboxItemType.Ellipse)
        }

        function test_onlyGroupedButtonsHaveANotch() {
            for (const name of ["frameModeButton", "textModeButton", "imageModeButton"]) {
                const row = findByName(toolbox, name)
                compare(row.notchVisible, false, name)
                compare(row.width, iconButtonOf(row).width, name)
            }
            verify(findByName(toolbox, "selectionModeButton").notchVisible)
            compare(toolbox.radius, 12)
        }
    }
}
