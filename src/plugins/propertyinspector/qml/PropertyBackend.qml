import QtQuick
import ZizIdozivez.ModelIntegration
import ZizIdozivez.PropertyInspector

// Reads and writes one named property of the inspector's current object;
// with several objects selected, writes all of them in one step.
QtObject {
    id: root

    property string name
    readonly property var propertyId: proxy.projectPropertyValue
    readonly property var value: proxy.modelOrInstanceValue
    readonly property bool available: proxy.available
    readonly property bool exists: proxy.exists
    readonly property int enumerator: proxy.enumerator
    property ValueProxy valueProxy: ValueProxy {
        id: proxy

        projectPropertyValue: PropertyInspectorBackend.projectObject.property(root.name)
    }

    function _description() {
        return qsTr("set multiple property %1").arg(root.name)
    }

    function write(value) {
        if (PropertyInspectorBackend.isMultiSelection)
            PropertyInspectorBackend.setPropertyValueToAllSelectedItems(root._description(), root.propertyId.propertyId(), value)
        else
            proxy.modelOrInstanceValue = value
    }

    function writeMerged(value) {
        if (PropertyInspectorBackend.isMultiSelection)
            PropertyInspectorBackend.setPropertyValueToAllSelectedItems(root._description(), root.propertyId.propertyId(), value, 1)
        else
            proxy.setMergedValue(value)
    }

    function writeEnumerator(enumerator) {
        if (PropertyInspectorBackend.isMultiSelection)
            PropertyInspectorBackend.setEnumeratorToAllSelectedObject(root.propertyId.propertyId(), enumerator)
        else
            proxy.setEnumerator(enumerator)
    }

    function reset() {
        if (PropertyInspectorBackend.isMultiSelection)
            PropertyInspectorBackend.resetToAllSelectedItems(root._description(), root.propertyId.propertyId())
        else
            proxy.reset()
    }

    function resetMerged() {
        if (PropertyInspectorBackend.isMultiSelection)
            PropertyInspectorBackend.resetToAllSelectedItemsMerged(root._description(), root.propertyId.propertyId())
        else
            proxy.resetMerged()
    }
}
