import QtQuick
import QtTest
import ZizIdozivez.Components as Components

Item {
    id: root

    width: 300
    height: 200

    Component {
        id: colorThumbnail

        Components.ColorThumbnail {
            value: "#80ff0000"
        }
    }

    Component {
        id: gradientThumbnail

        Components.GradientThumbnail {
            property alias model: model
            // Rebuilds seen since the last reset, and the gradient replaced last.
            property int rebuilds: 0
            property QtObject replaced

            gradientModel: model

            Components.GradientModel {
                id: model
            }
        }
    }

    TestCase {
        id: testCase

        name: "Thumbnails"
        when: windowShown

        function near(actual, expected, tolerance) {
            return Math.abs(actual - expected) <= tolerance
        }

        function rgb(image, x, y) {
            const c = image.pixel(x, y)
            return [Math.round(c.r * 255), Math.round(c.g * 255), Math.round(c.b * 255)]
        }

        function verifyRgb(image, x, y, expected) {
            const actual = rgb(image, x, y)
            verify(actual.every((v, i) => near(v, expected[i], 3)),
                   "(" + x + ", " + y + ") is " + actual + ", expected about " + expected)
        }

        // The gradient layer of a gradient thumbnail.
        function gradientPath(thumb) {
            return thumb.data.find(d => d.fillGradient !== undefined && d.strokeWidth === -1 && d.fillItem === null)
        }

        // The checkerboard layer's texture: the module's asset, loaded, and
        // used as the fill of the swatch only.
        function verifyCheckerboard(thumb) {
            const layer = thumb.data.find(d => d.fillItem !== undefined && d.fillItem !== null)
            verify(layer)
            const image = layer.fillItem
            compare(image.status, Image.Ready)
            compare(image.source.toString(), "assets/checkerboard.png")
            compare([image.sourceSize.width, image.sourceSize.height], [12, 12])
            compare(image.visible, false)
        }

        // Half the colour over what the swatch shows without it.
        function verifyBlend(image, under, x, y, colour) {
            const below = rgb(under, x, y)
            verifyRgb(image, x, y, colour.map((c, i) => (c + below[i]) / 2))
        }

        // Opaque on the left; on the right the alpha over the checkerboard,
        // as the hardware path every user has draws it.
        function test_colorHalves() {
            const thumb = createTemporaryObject(colorThumbnail, root, { x: 10, y: 10 })
            waitForRendering(thumb)
            verifyCheckerboard(thumb)
            const half = grabImage(thumb)

            thumb.value = "#00ff0000"
            waitForRendering(thumb)
            const clear = grabImage(thumb)
            verifyRgb(clear, 3, 8, [255, 0, 0])
            // Two neighbouring squares of the checkerboard (6 pixels each):
            // both light, one lighter. Column 14 would touch the frame's
            // antialiased edge.
            const first = rgb(clear, 9, 8), second = rgb(clear, 12, 8)
            verify(Math.abs(first[0] - second[0]) > 20 && first.concat(second).every(c => c > 120),
                   "checkerboard squares " + first + " and " + second)

            verifyRgb(half, 3, 8, [255, 0, 0])
            verifyBlend(half, clear, 9, 8, [255, 0, 0])
            verifyBlend(half, clear, 12, 8, [255, 0, 0])

            thumb.value = "#3355aa"
            waitForRendering(thumb)
            const opaque = grabImage(thumb)
            verifyRgb(opaque, 3, 8, [0x33, 0x55, 0xaa])
            verifyRgb(opaque, 12, 8, [0x33, 0x55, 0xaa])
        }

        function test_stretchedHalvesMeetInTheMiddle() {
            const thumb = createTemporaryObject(colorThumbnail, root, { x: 10, y: 40, width: 40 })
            waitForRendering(thumb)
            const image = grabImage(thumb)
            thumb.value = "#00ff0000"
            waitForRendering(thumb)
            const clear = grabImage(thumb)
            verifyRgb(image, 19, 8, [255, 0, 0])
            verifyBlend(image, clear, 21, 8, [255, 0, 0])
        }

        function test_gradientGeometry_data() {
            return [
                { tag: "linear 16", width: 16, type: 0, values: { x1: 0, y1: 0, x2: 16, y2: 0 } },
                { tag: "no gradient builds linear", width: 16, type: 3, values: { x1: 0, x2: 16 } },
                { tag: "radial 16", width: 16, type: 1,
                  values: { centerX: 8, centerY: 8, centerRadius: 8, focalX: 8, focalY: 8, focalRadius: 0 } },
                { tag: "radial 40 x 16", width: 40, type: 1, values: { centerX: 20, centerY: 8, centerRadius: 20 } },
                { tag: "conical", width: 40, type: 2, angle: 90, values: { centerX: 20, centerY: 8, angle: 90 } }
            ]
        }

        function test_gradientGeometry(data) {
            const thumb = createTemporaryObject(gradientThumbnail, root, { width: data.width })
            thumb.model.conical.angle = data.angle ?? 0
            thumb.model.gradientType = data.type
            const built = gradientPath(thumb).fillGradient
            verify(built)
            for (const key in data.values)
                compare(built[key], data.values[key], key)
            compare(built.stops.length, 2)
            verifyCheckerboard(thumb)
        }

        // The changes of one turn, however many, are one rebuild after them
        // (a gradient of thousands of stops rebuilt for each took the square
        // of their number), and the replaced gradient is released at once
        // rather than kept with the thumbnail.
        function test_theChangesOfATurnAreOneRebuild() {
            const thumb = createTemporaryObject(gradientThumbnail, root)
            const path = gradientPath(thumb)
            const old = path.fillGradient
            thumb.replaced = old
            let rebuilds = 0
            const count = () => ++rebuilds
            path.fillGradientChanged.connect(count)
            thumb.model.setStopColor(1, "#ff0000")
            for (let i = 1; i < 200; ++i)
                thumb.model.addStop(i / 200, "#0000ff")
            thumb.model.removeStop(1)
            compare(rebuilds, 0)
            tryVerify(() => rebuilds === 1)
            // Proof nothing more comes: a frame drawn after the rebuild.
            waitForRendering(thumb)
            path.fillGradientChanged.disconnect(count)
            compare(rebuilds, 1)
            compare(path.fillGradient.stops.length, 200)
            compare(path.fillGradient.stops[199].color, Qt.color("#ff0000"))
            compare(path.fillGradient.stops[1].position, 2 / 200)
            tryCompare(thumb, "replaced", null)

            // Resizing alone keeps the last geometry until the next trigger.
            thumb.width = 40
            compare(path.fillGradient.x2, 16)
            thumb.model.linear.x2 = 0.5
            compare(path.fillGradient.x2, 20)
        }

        function test_withoutModelNoFillGradient() {
            const thumb = createTemporaryObject(gradientThumbnail, root, { gradientModel: null })
            compare(gradientPath(thumb).fillGradient, null)
            thumb.updateGradientPreview()
            compare(gradientPath(thumb).fillGradient, null)
        }

        function test_emptyModelBuildsEmptyStops() {
            const thumb = createTemporaryObject(gradientThumbnail, root)
            thumb.model.removeStop(1)
            thumb.model.removeStop(0)
            tryVerify(() => gradientPath(thumb).fillGradient.stops.length === 0)
        }
    }
}
