import QtQuick
import QtTest
import ZizIdozivez.Themes as Themes
import ZizIdozivez.WelcomePage

Item {
    id: top
    width: 400
    height: 300

    Component {
        id: previewComponent
        ProjectPreview {
            // Inner area 74 x 40 with the design theme's margin of 4.
            width: 82
            height: 48
            decodeWidth: 0
            decodeHeight: 0
            placeholderSize: 40
        }
    }

    TestCase {
        name: "ProjectPreview"
        when: windowShown

        function placeholderOf(preview) {
            return findChild(preview, "placeholder")
        }

        function pictureOf(preview) {
            return preview.children[0]
        }

        function test_emptySourceShowsPlaceholderAtOnce() {
            const preview = createTemporaryObject(previewComponent, top, { previewSource: "" })
            verify(preview)
            verify(!preview.hasPreview)
            verify(placeholderOf(preview).visible)
        }

        function test_endStates_data() {
            return [
                { tag: "broken picture", file: "broken.png", hasPreview: false },
                { tag: "missing picture", file: "missing.png", hasPreview: false },
                { tag: "wide picture", file: "wide.png", hasPreview: true }
            ]
        }

        function test_endStates(data) {
            const preview = createTemporaryObject(previewComponent, top, { previewSource: fixtureUrl + data.file })
            const picture = pictureOf(preview)
            tryVerify(() => picture.status !== Image.Loading && picture.status !== Image.Null, 10000)
            compare(preview.hasPreview, data.hasPreview)
            compare(placeholderOf(preview).visible, !data.hasPreview)
        }

        function test_loadingShowsNeither() {
            // A URL no earlier case loaded, so the picture is not in the
            // pixmap cache and its load is still running when the item is made.
            const source = fixtureUrl + "wide.png?loading=" + Date.now()
            const preview = createTemporaryObject(previewComponent, top, { previewSource: source })
            const picture = pictureOf(preview)
            compare(picture.status, Image.Loading)
            verify(!preview.hasPreview)
            verify(!placeholderOf(preview).visible)
            tryCompare(picture, "status", Image.Ready, 10000)
            verify(preview.hasPreview)
        }

        function test_fit_data() {
            return [
                { tag: "wide shrinks", file: "wide.png", scale: 0.185, width: 74, height: 18.5 },
                { tag: "small keeps size", file: "small.png", scale: 1, width: 20, height: 10 }
            ]
        }

        function test_fit(data) {
            const preview = createTemporaryObject(previewComponent, top, { previewSource: fixtureUrl + data.file })
            const picture = pictureOf(preview)
            tryCompare(picture, "status", Image.Ready, 10000)
            fuzzyCompare(picture.fitScale, data.scale, 1e-9)
            fuzzyCompare(picture.width, data.width, 1e-9)
            fuzzyCompare(picture.height, data.height, 1e-9)
            // Centred, to the whole pixel that centring snaps to.
            fuzzyCompare(picture.x * 2 + picture.width, preview.width, 1)
            fuzzyCompare(picture.y * 2 + picture.height, preview.height, 1)
        }

        function test_decodeSizeIsWholePixels() {
            const preview = createTemporaryObject(previewComponent, top,
                                                  { previewSource: "", decodeWidth: 73.9, decodeHeight: NaN })
            compare(pictureOf(preview).sourceSize.width, 73)
            compare(pictureOf(preview).sourceSize.height, 0)
        }

        function test_placeholderFollowsThemeAndSize_data() {
            return [
                { tag: "40", size: 40, file: "placeholder_dark_40.png", width: 40, height: 37 },
                { tag: "24", size: 24, file: "placeholder_dark_24.png", width: 24, height: 22 }
            ]
        }

        function test_placeholderFollowsThemeAndSize(data) {
            // The design theme is dark.
            const preview = createTemporaryObject(previewComponent, top, { previewSource: "", placeholderSize: data.size })
            verify(preview.darkTheme)
            const placeholder = placeholderOf(preview)
            verify(String(placeholder.source).endsWith("assets/" + data.file), String(placeholder.source))
            tryCompare(placeholder, "status", Image.Ready, 10000)
            compare(placeholder.implicitWidth, data.width)
            compare(placeholder.implicitHeight, data.height)
        }
    }
}
