import QtQuick
import QtTest
import ZizIdozivez.ModelIntegration

TestCase {
    id: testCase
    name: "ValueProxy"

    // A panel as the property inspector builds them.
    Item {
        id: panel

        property projectObject object: fixture.item()
        property projectObject caption: fixture.text()
        readonly property real shownWidth: widthProxy.modelOrInstanceValue
        readonly property string shownState: widthProxy.exists ? "stored" : "instance"
        readonly property int shownAlignment: alignmentProxy.enumerator

        ValueProxy {
            id: widthProxy
            projectPropertyValue: panel.object.property("width")
        }

        ValueProxy {
            id: alignmentProxy
            projectPropertyValue: panel.caption.property("verticalAlignment")
        }

        ValueProxy {
            id: undeclared
            projectPropertyValue: panel.object.property("noSuchProperty")
        }
    }

    ValueProxy {
        id: unbound
    }

    ValueProxy {
        id: rebound
    }

    function test_unboundProxyIsEmpty() {
        compare(unbound.available, false)
        compare(unbound.exists, false)
        compare(unbound.value, undefined)
        compare(unbound.name, "")
        compare(unbound.enumerator, QmlEnumerations.Invalid)
        const rows = fixture.historyCount()
        unbound.setValue(3)
        unbound.value = 4
        compare(fixture.historyCount(), rows)
    }

    function test_editThroughTheProxyAndUndo() {
        fixture.writeWidth(100)
        compare(widthProxy.value, 100)
        compare(panel.shownWidth, 100)
        compare(widthProxy.name, "width")
        compare(widthProxy.available, true)

        // The shown value again opens no transaction.
        const rows = fixture.historyCount()
        widthProxy.value = 100
        widthProxy.modelOrInstanceValue = 100
        compare(fixture.historyCount(), rows)

        widthProxy.value = 150
        compare(fixture.storedWidth(), 150)
        compare(fixture.historyCount(), rows + 1)
        compare(panel.shownWidth, 150)

        fixture.undo()
        compare(fixture.storedWidth(), 100)
        compare(widthProxy.value, 100)
        compare(panel.shownWidth, 100)

        // Still bound after the assignment: another write reaches it.
        widthProxy.modelOrInstanceValue = 130
        compare(panel.shownWidth, 130)
        fixture.writeWidth(140)
        compare(widthProxy.value, 140)
    }

    function test_changesOfAnotherWriterArriveAtOnce() {
        fixture.writeWidth(90)
        fixture.reportInstanceWidth(64)
        compare(panel.shownState, "stored")

        // Each checked before the event loop runs again.
        fixture.resetWidth()
        compare(widthProxy.exists, false)
        compare(widthProxy.value, 0)
        compare(widthProxy.instanceValue, 64)
        compare(widthProxy.modelOrInstanceValue, 64)
        compare(panel.shownWidth, 64)
        compare(panel.shownState, "instance")

        fixture.writeVerticalAlignment(QmlEnumerations.TextAlignBottom)
        compare(alignmentProxy.enumerator, QmlEnumerations.TextAlignBottom)
        compare(alignmentProxy.holdsEnumeration, true)
        compare(panel.shownAlignment, QmlEnumerations.TextAlignBottom)
        fixture.writeVerticalAlignment(QmlEnumerations.TextAlignVCenter)
        compare(panel.shownAlignment, QmlEnumerations.TextAlignVCenter)
    }

    function test_enumeratorWrites() {
        const rows = fixture.historyCount()
        alignmentProxy.enumerator = QmlEnumerations.TextAlignLeft
        compare(fixture.historyCount(), rows)
        alignmentProxy.enumerator = QmlEnumerations.TextAlignTop
        compare(fixture.storedVerticalAlignment(), QmlEnumerations.TextAlignTop)
        compare(fixture.historyCount(), rows + 1)
        compare(panel.shownAlignment, QmlEnumerations.TextAlignTop)
        compare(widthProxy.enumerator, QmlEnumerations.Invalid)
    }

    function test_renameReachesTheDisplayName() {
        const object = fixture.item()
        fixture.rename("Renamed box")
        compare(panel.object.displayName, "Renamed box")
        compare(object.displayName, "Renamed box")
    }

    function test_undeclaredPropertyIsNotAvailable() {
        compare(panel.object.property("noSuchProperty").available, false)
        compare(undeclared.available, false)
        compare(panel.object.isValid, true)
        compare(panel.object.type.isValid, true)
    }

    function test_refusedWriteBecomesAScriptError() {
        fixture.writeWidth(70)
        const rows = fixture.historyCount()
        let message = ""
        try {
            panel.object.property("width").setValue(Qt.url("https://example.org/image.png"))
        } catch (error) {
            message = error.message
        }
        compare(message, "a url cannot be written to a property")

        message = ""
        try {
            widthProxy.value = Qt.url("https://example.org/other.png")
        } catch (error) {
            message = error.message
        }
        compare(message, "a url cannot be written to a property")

        compare(fixture.historyCount(), rows)
        compare(fixture.storedWidth(), 70)
        compare(widthProxy.value, 70)
        compare(panel.shownWidth, 70)
        // Still bound.
        fixture.writeWidth(71)
        compare(panel.shownWidth, 71)
    }

    function test_reassigningTheSameHandleNotifiesEachTime() {
        const handle = panel.object.property("width")
        let notified = 0
        const count = () => { ++notified }
        rebound.projectPropertyValueChanged.connect(count)
        rebound.projectPropertyValue = handle
        const value = rebound.value
        rebound.projectPropertyValue = handle
        rebound.projectPropertyValueChanged.disconnect(count)
        compare(notified, 2)
        compare(rebound.value, value)
        compare(rebound.value, widthProxy.value)
        compare(rebound.available, true)
    }
}
