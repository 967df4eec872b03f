import QtQuick
import QtTest
import ZizIdozivez.Components as Components

TestCase {
    name: "ColourUtilities"

    function test_formatAndAlpha_data() {
        return [
            { tag: "opaque red", color: "#ff0000", hex: "FF0000", alpha: 100 },
            { tag: "red at 0x80", color: "#80ff0000", hex: "FF0000", alpha: 50 },
            { tag: "transparent", color: "#00000000", hex: "000000", alpha: 0 },
            { tag: "lower case kept upper", color: "#40abcdef", hex: "ABCDEF", alpha: 25 }
        ]
    }

    function test_formatAndAlpha(data) {
        compare(Components.Utils.formatColor(data.color), data.hex)
        compare(Components.Utils.alphaPercent(data.color), data.alpha)
    }

    function test_buildColor_data() {
        return [
            { tag: "half red", hex: "ff0000", alpha: 50, text: "#80FF0000" },
            { tag: "clear green", hex: "00ff00", alpha: 0, text: "#0000FF00" },
            { tag: "opaque", hex: "abcdef", alpha: 100, text: "#FFABCDEF" },
            { tag: "one percent", hex: "000000", alpha: 1, text: "#03000000" },
            { tag: "ninety-nine", hex: "000000", alpha: 99, text: "#FC000000" }
        ]
    }

    function test_buildColor(data) {
        compare(Components.Utils.buildColor(data.hex, data.alpha), data.text)
    }

    // A typed percentage shows unchanged after the write.
    function test_everyPercentageSurvivesARoundTrip() {
        const lost = []
        for (let p = 0; p <= 100; ++p) {
            const back = Components.Utils.alphaPercent(Qt.color(Components.Utils.buildColor("12ab34", p)))
            if (back !== p)
                lost.push(p + " -> " + back)
        }
        compare(lost, [])
        // A byte between two percentages moves to the nearest one.
        compare(Components.Utils.alphaPercent("#81000000"), 51)
        compare(Components.Utils.buildColor("000000", 51), "#82000000")
    }

    function test_componentsAndHue() {
        compare(Components.Utils.colorComponent(0.5), 128)
        compare(Components.Utils.colorComponent(1), 255)
        compare(Components.Utils.colorComponent(0), 0)
        compare(Components.Utils.hue("white"), 0)
        compare(Components.Utils.hue("black"), 0)
        compare(Components.Utils.hue("#808080"), 0)
        fuzzyCompare(Components.Utils.hue("blue"), 2 / 3, 0.001)
    }
}
