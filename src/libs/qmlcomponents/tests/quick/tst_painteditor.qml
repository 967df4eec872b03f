import QtQuick
import QtTest
import PaintTest
import ZizIdozivez.Components as Components
import ZizIdozivez.Controls as Controls

Item {
    id: root

    width: 400
    height: 600

    Component {
        id: paintModel

        RecordingPaintModel {}
    }

    Component {
        id: paintEditor

        Components.PaintEditor {
            width: 260
        }
    }

    // What the JS collector takes: the holder has no parent once let go
    // of, and its child is made from the component given.
    Component {
        id: holderComponent

        Item {
            property Component inner
            property QtObject held: inner.createObject(this)

            width: 400
            height: 400
            Component.onDestruction: ++gone.holders
        }
    }

    // The inspector's paint popup: the editor on a gradient of two stops,
    // in an open popup of either kind.
    component EditorPopup: Controls.Popup {
        width: 260
        Component.onCompleted: open()

        Components.PaintEditor {
            width: 260
            model: paintModel.createObject(this, { paintType: Components.PaintModel.Gradient })
        }
    }

    Component {
        id: itemPopupComponent

        EditorPopup {}
    }

    Component {
        id: windowPopupComponent

        EditorPopup {
            popupType: Controls.Popup.Window
        }
    }

    QtObject {
        id: gone

        property int holders: 0
    }

    TestCase {
        name: "PaintEditor"
        when: windowShown

        function findNamed(item, name) {
            if (item.objectName === name)
                return item
            for (const child of item.children) {
                const found = findNamed(child, name)
                if (found)
                    return found
            }
            return null
        }

        function stackPage(editor) {
            const stack = findNamed(editor, "stackLayout")
            return stack.children[stack.currentIndex].objectName
        }

        function test_opensOnTheModelsTypeUnwritten() {
            const model = createTemporaryObject(paintModel, root, { paintType: Components.PaintModel.Gradient })
            model.takeWrites()
            const editor = createTemporaryObject(paintEditor, root, { model: model })
            waitForRendering(editor)
            compare(findNamed(editor, "tabBar").currentIndex, 1)
            compare(stackPage(editor), "gradientPicker")
            compare(findNamed(editor, "gradientPicker").gradientModel, model.gradientModel)
            compare(findNamed(editor, "imagePicker").imageModel, model.imageModel)
            compare(model.takeWrites(), [])
        }

        function test_tabClicks() {
            const model = createTemporaryObject(paintModel, root)
            const editor = createTemporaryObject(paintEditor, root, { model: model })
            waitForRendering(editor)
            model.takeWrites()
            mouseClick(findNamed(editor, "tabGradient"))
            compare(model.takeWrites(), ["paintType 1"])
            compare(model.paintType, Components.PaintModel.Gradient)
            compare(stackPage(editor), "gradientPicker")
            const stack = findNamed(editor, "stackLayout")
            compare(stack.height, findNamed(editor, "gradientPicker").implicitHeight)

            const image = findNamed(editor, "tabImage")
            verify(!image.enabled)
            mouseClick(image)
            compare(model.takeWrites(), [])
            compare(model.paintType, Components.PaintModel.Gradient)

            // The model's Image type shows that tab and the image picker.
            model.paintType = Components.PaintModel.Image
            compare(findNamed(editor, "tabBar").currentIndex, 2)
            compare(stackPage(editor), "imagePicker")
        }

        function test_colorWrites() {
            const model = createTemporaryObject(paintModel, root, { color: "#ff0000" })
            const editor = createTemporaryObject(paintEditor, root, { model: model })
            waitForRendering(editor)
            model.takeWrites()
            const picker = findNamed(editor, "colorPicker")
            compare(findNamed(editor, "stackLayout").height, picker.implicitHeight)
            compare(picker.value, Qt.color("#ff0000"))
            const field = findNamed(picker, "field")
            mousePress(field, 20, 20)
            mouseMove(field, 40, 30, -1, Qt.LeftButton)
            mouseMove(field, 60, 40, -1, Qt.LeftButton)
            mouseRelease(field, 60, 40)
            const writes = model.takeWrites()
            compare(writes.length, 3)
            verify(!writes[0].endsWith("merged"))
            verify(writes[1].endsWith(" merged") && writes[2].endsWith(" merged"))

            const hex = findNamed(picker, "hexTextField")
            hex.forceActiveFocus()
            hex.selectAll()
            for (const ch of "00FF00")
                keyClick(ch)
            keyClick(Qt.Key_Return)
            compare(model.takeWrites(), ["color #FF00FF00"])
        }

        function test_rotationAndOpacityGoToTheImageModel() {
            const model = createTemporaryObject(paintModel, root, { paintType: Components.PaintModel.Image })
            model.imageModel.rotation = 270
            model.imageModel.opacity = 0.25
            const editor = createTemporaryObject(paintEditor, root, { model: model })
            waitForRendering(editor)
            const picker = findNamed(editor, "imagePicker")
            compare([picker.imageRotation, picker.imageOpacity], [270, 0.25])
            mouseClick(findNamed(picker, "rotateButton"))
            compare(model.imageModel.rotation, 0)
            picker.reportDiscreteOpacity(0.6)
            compare(model.imageModel.opacity, 0.6)
            compare(findNamed(picker, "alphaSpinBox").value, 60)
        }

        function test_withoutModel() {
            const editor = createTemporaryObject(paintEditor, root)
            waitForRendering(editor)
            compare(findNamed(editor, "tabBar").currentIndex, 0)
            compare(findNamed(editor, "colorPicker").value, Qt.color("transparent"))
            compare(findNamed(editor, "gradientPicker").gradientModel, null)
            const image = findNamed(editor, "imagePicker")
            compare([image.imageModel, image.imageOpacity, image.imageRotation], [null, 1, 0])
            mouseClick(findNamed(editor, "tabGradient"))
            compare(stackPage(editor), "gradientPicker")
            image.reportDiscreteOpacity(0.5)
            image.imageRotationModified(90)
        }

        // A new model moves the tab; the write back is the same type.
        function test_replacedModel() {
            const first = createTemporaryObject(paintModel, root)
            const second = createTemporaryObject(paintModel, root, { paintType: Components.PaintModel.Gradient })
            const editor = createTemporaryObject(paintEditor, root, { model: first })
            waitForRendering(editor)
            first.takeWrites()
            second.takeWrites()
            editor.model = second
            compare(findNamed(editor, "tabBar").currentIndex, 1)
            compare(second.takeWrites(), ["paintType 1"])
            compare(second.paintType, Components.PaintModel.Gradient)
            compare(first.takeWrites(), [])
        }

        // A popup the collector takes goes without a word: its objects read
        // nothing that has gone before them. Bites in a fresh engine (its own
        // test run), a few rounds.
        function test_goesQuietlyWithATreeTheCollectorTook_data() {
            return [
                { tag: "item popup", inner: itemPopupComponent },
                { tag: "window popup", inner: windowPopupComponent },
            ]
        }

        function test_goesQuietlyWithATreeTheCollectorTook(data) {
            failOnWarning(/./)
            for (let round = 0; round < 3; ++round) {
                const before = gone.holders
                let holder = holderComponent.createObject(null, { inner: data.inner })
                holder.parent = root
                waitForRendering(root)
                holder.parent = null
                holder = null
                tryVerify(() => {
                    gc()
                    return gone.holders === before + 1
                })
            }
        }
    }
}
