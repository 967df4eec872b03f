import QtQuick
import QtTest
import ZizIdozivezTheme as FromCPP

TestCase {
    name: "ThemeTokens"

    function test_roleValues_data() {
        return [
            { tag: "Token_Basic_Black", value: FromCPP.Theme.Token_Basic_Black, expected: 142 },
            { tag: "Token_Canvas_Marquee_Fill", value: FromCPP.Theme.Token_Canvas_Marquee_Fill, expected: 195 },
            { tag: "Primitive_Neutral_000", value: FromCPP.Theme.Primitive_Neutral_000, expected: 196 },
            { tag: "Primitive_Midnight_1000", value: FromCPP.Theme.Primitive_Midnight_1000, expected: 295 },
            { tag: "Token_Space_025", value: FromCPP.Theme.Token_Space_025, expected: 0 },
            { tag: "Token_Size_40", value: FromCPP.Theme.Token_Size_40, expected: 51 },
            { tag: "DarkUserInterface", value: FromCPP.Theme.DarkUserInterface, expected: 14 },
            { tag: "ZizIdozivez_HighlightColor", value: FromCPP.Theme.ZizIdozivez_HighlightColor, expected: 317 },
        ]
    }

    function test_roleValues(data) {
        compare(data.value, data.expected)
    }

    // The same integer reads different roles through number and color.
    function test_lookupsByInteger() {
        compare(FromCPP.Theme.number(0), 2)
        compare(FromCPP.Theme.number(FromCPP.Theme.Token_Space_100), 8)
        verify(Qt.colorEqual(FromCPP.Theme.color(0),
                             FromCPP.Theme.color(FromCPP.Theme.Primitive_Neutral_950)))
        verify(!Qt.colorEqual(FromCPP.Theme.color(0), FromCPP.Theme.color(FromCPP.Theme.Token_Text_Default)))
        compare(FromCPP.Theme.flag(FromCPP.Theme.DarkUserInterface), true)
    }

    function test_outsideTheEnumerations() {
        compare(FromCPP.Theme.color(516).valid, false)
        compare(FromCPP.Theme.color(-1).valid, false)
        compare(FromCPP.Theme.number(52), 0)
        compare(FromCPP.Theme.flag(15), false)
    }
}
