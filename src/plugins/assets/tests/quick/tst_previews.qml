import QtQuick
import QtTest

TestCase {
    id: root
    name: "AssetPreviews"
    width: 600
    height: 600
    when: windowShown

    Component {
        id: imageComponent
        Image {
            asynchronous: true
            cache: false
        }
    }

    function load(source, width, height) {
        let image = createTemporaryObject(imageComponent, root,
                                          { sourceSize: Qt.size(width, height), source: source })
        tryVerify(() => image.status === Image.Ready || image.status === Image.Error
                  || (image.status === Image.Null && image.source != ""), 30000)
        tryVerify(() => image.status !== Image.Loading, 30000)
        return image
    }

    function test_sizes_data() {
        return [
            { tag: "natural", width: 0, height: 0, expected: Qt.size(400, 200) },
            { tag: "width only", width: 100, height: 0, expected: Qt.size(100, 50) },
            { tag: "never enlarged", width: 1000, height: 1000, expected: Qt.size(400, 200) },
            { tag: "box", width: 50, height: 50, expected: Qt.size(50, 25) },
        ]
    }

    function test_sizes(data) {
        let image = load(previews.landscape, data.width, data.height)
        compare(image.status, Image.Ready)
        compare(image.implicitWidth, data.expected.width)
        compare(image.implicitHeight, data.expected.height)
    }

    function test_url_form() {
        verify(/^image:\/\/assets\/[0-9a-f]{64}\/\d+$/.test(previews.landscape))
        compare(previews.twin, previews.landscape)
        let image = load(previews.shortForm, 0, 0)
        compare(image.status, Image.Ready)
        compare(image.implicitWidth, 400)
    }

    function test_svg_keeps_its_default_size() {
        let image = load(previews.svg, 1000, 1000)
        compare(image.status, Image.Ready)
        compare(image.implicitWidth, 40)
        compare(image.implicitHeight, 20)
    }

    function test_null_previews_data() {
        return [
            { tag: "not a number", source: "image://assets/" + "ab".repeat(32) + "/abc" },
            { tag: "unknown content", source: "image://assets/99999" },
            { tag: "png bomb", source: previews.pngBomb },
            { tag: "svg bomb", source: previews.svgBomb },
            { tag: "outside the formats", source: previews.gif },
        ]
    }

    function test_null_previews(data) {
        let image = load(data.source, 100, 100)
        verify(image.status !== Image.Ready || image.implicitWidth === 0, "status " + image.status)
        compare(image.implicitWidth, 0)
    }

    function test_detached_reader_gives_nothing() {
        previews.setAttached(false)
        let image = load(previews.landscape, 0, 0)
        compare(image.implicitWidth, 0)
        previews.setAttached(true)
    }

    function test_image_destroyed_mid_request() {
        for (let i = 0; i < 20; ++i) {
            let image = imageComponent.createObject(root, { sourceSize: Qt.size(10 + i, 10), source: previews.landscape })
            image.destroy()
        }
        wait(0)
        let image = load(previews.landscape, 30, 30)
        compare(image.implicitWidth, 30)
    }
}
