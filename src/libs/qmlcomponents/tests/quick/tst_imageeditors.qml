import QtQuick
import QtTest
import PaintTest
import ZizIdozivez.Components as Components

Item {
    id: root

    width: 400
    height: 500

    // 4 x 2: red on the left half, blue on the right.
    readonly property string redBlue: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADwyuo0AAAAE0lEQVR4nGP4z8AARGDiPwMyBwBnsgf5Q2OaZwAAAABJRU5ErkJggg=="

    Component {
        id: thumbnail

        Components.ImageThumbnail {}
    }

    Component {
        id: imageModel

        RecordingImageModel {}
    }

    Component {
        id: picker

        Components.ImagePicker {
            width: 260
        }
    }

    Component {
        id: editor

        Components.ImageEditor {
            width: 260
        }
    }

    Component {
        id: signalSpy

        SignalSpy {}
    }

    TestCase {
        name: "ImageEditors"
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

        function preview(thumb) {
            return thumb.children.find(c => c.objectName === "preview")
        }

        // Every report of the picker with the flag it carried.
        function recordReports(target) {
            const reports = []
            target.imageOpacityModified.connect(o => reports.push(["opacity", Math.round(o * 1000) / 1000,
                                                                   target.continuesPreviousChange]))
            target.imageRotationModified.connect(r => reports.push(["rotation", r, target.continuesPreviousChange]))
            return reports
        }

        function test_thumbnailWithoutModel() {
            const thumb = createTemporaryObject(thumbnail, root)
            const image = preview(thumb)
            compare([thumb.width, thumb.height, thumb.clip], [16, 16, true])
            compare([image.visible, image.source.toString(), image.opacity, image.mirror, image.rotation,
                     image.fillMode], [false, "", 1, false, 0, Image.Stretch])
            compare([image.x, image.y, image.width, image.height], [0.5, 0.5, 15, 15])
        }

        function test_thumbnailFollowsModel_data() {
            return [
                { tag: "fill", mode: 0, expected: Image.Stretch },
                { tag: "fit", mode: 1, expected: Image.PreserveAspectFit },
                { tag: "crop", mode: 2, expected: Image.PreserveAspectCrop },
                { tag: "tile", mode: 3, expected: Image.Tile },
                { tag: "out of range", mode: 7, expected: Image.Stretch },
            ]
        }

        function test_thumbnailFollowsModel(data) {
            const model = createTemporaryObject(imageModel, root)
            const thumb = createTemporaryObject(thumbnail, root, { imageModel: model })
            const image = preview(thumb)
            model.fillMode = data.mode
            compare(image.fillMode, data.expected)
            compare(image.visible, false)
            model.previewSource = root.redBlue
            model.opacity = 0.5
            model.mirrored = true
            model.rotation = 90
            compare([image.visible, image.source.toString(), image.opacity, image.mirror, image.rotation],
                    [true, root.redBlue, 0.5, true, 90])
            model.previewSource = ""
            verify(!image.visible)
        }

        // Preview red on the left, mirrored blue on the left.
        function test_thumbnailDrawsMirrored() {
            const model = createTemporaryObject(imageModel, root, { previewSource: root.redBlue })
            const thumb = createTemporaryObject(thumbnail, root, { imageModel: model, width: 40, height: 40 })
            tryCompare(preview(thumb), "status", Image.Ready)
            waitForRendering(thumb)
            let shot = grabImage(thumb)
            verify(shot.pixel(8, 20).r > 0.9 && shot.pixel(32, 20).b > 0.9)
            model.mirrored = true
            waitForRendering(thumb)
            shot = grabImage(thumb)
            verify(shot.pixel(8, 20).b > 0.9 && shot.pixel(32, 20).r > 0.9)
        }

        function test_rotate_data() {
            return [
                { tag: "0", from: 0, reported: 90 },
                { tag: "270", from: 270, reported: 0 },
                { tag: "45", from: 45, reported: 135 },
                { tag: "-90", from: -90, reported: 0 },
                { tag: "-180", from: -180, reported: -90 },
            ]
        }

        function test_rotate(data) {
            const item = createTemporaryObject(picker, root, { imageRotation: data.from })
            waitForRendering(item)
            const reports = recordReports(item)
            item.continuesPreviousChange = true
            const button = findNamed(item, "rotateButton")
            compare(button.iconRotation, data.from)
            mouseClick(button)
            compare(reports, [["rotation", data.reported, false]])
        }

        function test_opacityBySpinBox() {
            const item = createTemporaryObject(picker, root, { imageOpacity: 0.125 })
            const spin = findNamed(item, "alphaSpinBox")
            compare(spin.value, 13)
            compare(spin.contentItem.text, "13")
            item.imageOpacity = 0.004
            compare(spin.value, 0)
            waitForRendering(item)
            const reports = recordReports(item)
            item.continuesPreviousChange = true
            mouseDoubleClickSequence(spin.contentItem)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_3)
            keyClick(Qt.Key_7)
            keyClick(Qt.Key_Return)
            compare(reports, [["opacity", 0.37, false]])
        }

        // The first report of a drag is a new change, the further ones
        // continue it; a click alone reports once.
        function test_opacityBySlider() {
            const item = createTemporaryObject(picker, root, { imageOpacity: 0.5 })
            waitForRendering(item)
            const slider = findNamed(item, "opacitySlider")
            compare(slider.value.a, 0.5)
            const reports = recordReports(item)
            mousePress(slider, 60, 8)
            mouseMove(slider, 100, 8, -1, Qt.LeftButton)
            mouseMove(slider, 400, 8, -1, Qt.LeftButton)
            mouseRelease(slider, 400, 8)
            compare(reports.map(r => r[2]), [false, true, true])
            compare(reports[2][1], 1)
            reports.length = 0
            mouseClick(slider, 8, 8)
            compare(reports, [["opacity", 0, false]])
        }

        function test_fillModeAndFlips() {
            const model = createTemporaryObject(imageModel, root, { fillMode: 2 })
            const item = createTemporaryObject(picker, root, { imageModel: model })
            waitForRendering(item)
            const combo = findNamed(item, "typeComboBox")
            compare(combo.displayText, "Crop")
            mouseClick(combo)
            tryVerify(() => combo.popup.opened)
            waitForRendering(combo.popup.contentItem)
            const tile = combo.popup.contentItem.itemAtIndex(3)
            mouseClick(tile)
            compare(model.fillMode, 3)

            const flip = findNamed(item, "flipButton")
            verify(!flip.checked)
            model.mirroredVertically = true
            verify(flip.checked)
            const menu = flip.data.find(c => c.objectName === "flipMenu")
            const vertical = menu.itemAt(0)
            const horizontal = menu.itemAt(1)
            compare([vertical.text, vertical.checked, horizontal.text, horizontal.checked],
                    ["Flip Vertical", true, "Flip Horizontal", false])
            mouseClick(flip)
            tryVerify(() => menu.opened)
            mouseClick(horizontal)
            compare([model.mirrored, model.mirroredVertically], [true, true])
        }

        // No image model: nothing chosen, nothing checked, and neither the
        // controls nor the upload write or throw.
        function test_withoutModel() {
            const item = createTemporaryObject(picker, root)
            waitForRendering(item)
            const combo = findNamed(item, "typeComboBox")
            const flip = findNamed(item, "flipButton")
            const menu = flip.data.find(c => c.objectName === "flipMenu")
            compare([combo.currentIndex, flip.checked, menu.itemAt(0).checked, menu.itemAt(1).checked],
                    [-1, false, false, false])
            combo.activated(3)
            menu.itemAt(0).toggle()
            menu.itemAt(0).toggled()
            const upload = findNamed(item, "uploadButton")
            verify(upload.visible)
            mouseClick(upload)
            compare(findNamed(item, "nameField").text, "")
            verify(!findNamed(item, "previewImage").visible)
        }

        function test_uploadAndHover() {
            const model = createTemporaryObject(imageModel, root)
            const item = createTemporaryObject(picker, root, { imageModel: model })
            waitForRendering(item)
            const board = findNamed(item, "checkerBoard")
            const upload = findNamed(item, "uploadButton")
            const veil = findNamed(item, "hoverVeil")
            compare([upload.visible, veil.visible], [true, false])
            mouseMove(board, 20, 20)
            tryCompare(veil, "visible", true)
            mouseClick(upload)
            compare(model.imports, 1)
            mouseMove(root, 390, 490)
            tryCompare(veil, "visible", false)

            model.previewSource = root.redBlue
            model.displayName = "brick.png"
            compare(findNamed(item, "nameField").text, "brick.png")
            // An asset a file names with a megabyte shows its start.
            model.displayName = "b".repeat(1 << 20)
            compare(findNamed(item, "nameField").text, "b".repeat(1024) + "\u2026")
            model.displayName = "brick.png"
            verify(findNamed(item, "previewImage").visible)
            verify(!upload.visible)
            mouseMove(board, 20, 20)
            tryCompare(upload, "visible", true)
            verify(veil.visible)

            // A model without an import does nothing on upload.
            item.imageModel = { previewSource: "", displayName: null, fillMode: 0 }
            compare(findNamed(item, "nameField").text, "")
            mouseClick(upload)
        }

        function test_previewFlippedVertically() {
            const model = createTemporaryObject(imageModel, root, { previewSource: root.redBlue,
                                                                   mirroredVertically: true })
            const item = createTemporaryObject(picker, root, { imageModel: model, imageRotation: 90,
                                                               imageOpacity: 0.25 })
            const image = findNamed(item, "previewImage")
            compare([image.mirror, image.mirrorVertically, image.rotation, image.opacity, image.fillMode],
                    [false, true, 90, 0.25, Image.PreserveAspectFit])
        }

        function test_editorPassesReportsOn() {
            const item = createTemporaryObject(editor, root)
            waitForRendering(item)
            const inner = findNamed(item, "imagePicker")
            compare(inner.imageModel, null)
            const reports = recordReports(item)
            const slider = findNamed(item, "opacitySlider")
            // A value handed in is shown by both controls and reported by none.
            item.imageOpacity = 0.5
            compare(findNamed(item, "alphaSpinBox").value, 50)
            compare(slider.value.a, 0.5)
            waitForRendering(item)
            compare(reports, [])

            mousePress(slider, 60, 8)
            mouseMove(slider, 100, 8, -1, Qt.LeftButton)
            mouseMove(slider, 140, 8, -1, Qt.LeftButton)
            mouseRelease(slider, 140, 8)
            mouseClick(findNamed(item, "rotateButton"))
            compare(reports.map(r => [r[0], r[2]]),
                    [["opacity", false], ["opacity", true], ["opacity", true], ["rotation", false]])
            compare(reports[3][1], 90)
        }
    }
}
