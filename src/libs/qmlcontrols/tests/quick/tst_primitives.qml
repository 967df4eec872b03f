import QtQuick
import QtTest
import ZizIdozivez.Themes as Themes

// A file of its own, so that the singleton is first made inside the test.
TestCase {
    name: "Primitives"

    // The theme has no teal roles. Bound to them, the teal tokens fail once
    // each when the singleton is made, or read whatever role the missing one
    // turns into; unbound, they stay unset.
    function test_madeWithoutBindingErrors() {
        failOnWarning(/.*/)
        const accents = Themes.Primitives.accents
        verify(accents.lemon_700.a > 0)
        verify(!accents.teal_100.valid)
        verify(!accents.teal_1000.valid)
        compare(Themes.Primitives.spacing.sp300 > 0, true)
        compare(Themes.Primitives.typography.h6Capital.lineHeight, 14)
    }
}
