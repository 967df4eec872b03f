import QtQuick
import QtTest
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes

Item {
    id: root

    width: 300
    height: 200

    Component {
        id: indexComponent

        Controls.PaginationIndex { x: 10; y: 10 }
    }

    TestCase {
        name: "PaginationIndex"
        when: windowShown

        function init() {
            failOnWarning(/No style sets|StyleCascade without a base style|Cannot assign|Unable to assign/)
        }

        function texts(control) {
            const row = control.contentItem
            return [row.children[0].text, row.children[1].text, row.children[2].text]
        }

        function test_numbers_data() {
            return [
                { tag: "defaults", props: {}, shown: ["1", "/", "0"], read: "1 of 0" },
                { tag: "minus one", props: { currentIndex: -1, count: 3 }, shown: ["0", "/", "3"], read: "0 of 3" },
                { tag: "last int", props: { currentIndex: 2147483647, count: 1 }, shown: ["2147483648", "/", "1"],
                  read: "2147483648 of 1" },
                { tag: "past the count", props: { currentIndex: 4, count: 3 }, shown: ["5", "/", "3"], read: "5 of 3" },
                { tag: "negative count", props: { currentIndex: 0, count: -2 }, shown: ["1", "/", "-2"], read: "1 of -2" },
            ]
        }

        function test_numbers(data) {
            const control = createTemporaryObject(indexComponent, root, data.props)
            compare(texts(control), data.shown)
            // What a screen reader says of it.
            compare(control.Accessible.name, data.read)
        }

        function test_sizes_data() {
            return [
                { tag: "base", styles: [], size: 12, weight: 500, line: 16, spacing: 0 },
                { tag: "medium", styles: [Controls.PaginationIndexStyle.medium], size: 12, weight: 500, line: 16, spacing: 0 },
                { tag: "small", styles: [Controls.PaginationIndexStyle.small], size: 10, weight: 600, line: 12, spacing: 0 },
                { tag: "large", styles: [Controls.PaginationIndexStyle.large], size: 14, weight: 600, line: 16,
                  spacing: Themes.Primitives.spacing.sp025 },
            ]
        }

        function test_sizes(data) {
            const control = createTemporaryObject(indexComponent, root, { styles: data.styles, currentIndex: 2, count: 10 })
            const row = control.contentItem
            let width = 0
            for (let i = 0; i < 3; ++i) {
                const t = row.children[i]
                compare(t.font.pixelSize, data.size)
                compare(t.font.variableAxes["wght"], data.weight)
                compare(t.lineHeight, data.line)
                width += t.implicitWidth
            }
            compare(control.spacing, data.spacing)
            compare(control.implicitWidth, width + 2 * data.spacing)
            // The font's own height may round one pixel above the line height.
            verify(control.implicitHeight >= data.line && control.implicitHeight <= data.line + 1,
                   "height " + control.implicitHeight)
            verify(Qt.colorEqual(row.children[0].color, Themes.TokenInterface.semantics.primary_default))
            verify(Qt.colorEqual(row.children[1].color, Themes.TokenInterface.semantics.text_subtle))
            verify(Qt.colorEqual(row.children[2].color, Themes.TokenInterface.semantics.text_subtle))
        }
    }
}
