import QtQuick
import QtTest
import ZizIdozivez.ModelIntegration 1.0

TestCase {
    name: "ModelIntegrationModule"

    property projectProperty freshProperty
    property projectObject freshObject
    property objectType freshType
    property list<projectProperty> properties
    property propertySet entry

    function test_valueTypesDeclareAndStartEmpty() {
        compare(freshProperty.available, false)
        compare(freshProperty.exists, false)
        compare(freshObject.isValid, false)
        compare(freshObject.displayName, "")
        compare(freshObject.property("width").available, false)
        compare(freshType.isValid, false)
        properties = [fixture.item().property("width"), freshProperty]
        compare(properties.length, 2)
        compare(properties[0].name, "width")
    }

    function test_scriptObjectsBecomePropertySets() {
        const width = fixture.item().property("width")
        entry = { property: width, value: 5 }
        compare(entry.property.name, "width")
        compare(fixture.valueOf(entry), 5)
        compare(fixture.removes(entry), false)
        entry = { property: width, value: null }
        compare(fixture.removes(entry), true)
    }

    function test_enumerationKeys() {
        compare(QmlEnumerations.TextAlignLeft, 1)
        compare(QmlEnumerations.TextAlignJustify, 4)
        compare(QmlEnumerations.RectangleShapeOutside, 152)
        compare(QmlEnumerations.Enumerator.TextAlignHCenter, 3)
        let failed = false
        try {
            Qt.createQmlObject("import ZizIdozivez.ModelIntegration; QmlEnumerations {}", this)
        } catch (error) {
            failed = true
        }
        verify(failed)
    }
}
