import QtQuick
import QtTest
import ZizIdozivez.Themes as Themes
import ZizIdozivez.WelcomePage

TestCase {
    name: "ProjectsListMetrics"

    // Fixed parts of a row in the design theme: 2*24 + 3*24 + 24 + 82 + 16 = 242.
    readonly property real fixed: 242

    function test_dateColumnWidth_data() {
        return [
            { tag: "free 600", rowWidth: fixed + 600, expected: 200 },
            { tag: "free 840", rowWidth: fixed + 840, expected: 280 },
            { tag: "free 2000", rowWidth: fixed + 2000, expected: 280 },
            { tag: "narrower than fixed parts", rowWidth: 100, expected: 0 },
            { tag: "zero", rowWidth: 0, expected: 0 }
        ]
    }

    function test_dateColumnWidth(data) {
        compare(ProjectsListMetrics.dateColumnWidth(data.rowWidth), data.expected)
    }

    function test_nanStaysNan() {
        verify(isNaN(ProjectsListMetrics.dateColumnWidth(NaN)))
    }

    function test_rowHeight() {
        compare(ProjectsListMetrics.thumbnailHeight, 48)
        compare(ProjectsListMetrics.rowHeight, 48 + 2 * Themes.Primitives.spacing.sp100)
        compare(ProjectsListMetrics.rowHeight, 64)
    }
}
