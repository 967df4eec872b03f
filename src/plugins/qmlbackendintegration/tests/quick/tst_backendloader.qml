import QtQuick
import QtTest
import ZizIdozivez.BackendIntegration

TestCase {
    id: testCase
    name: "BackendLoader"

    property int created: 0

    Component {
        id: loaderComponent
        BackendLoader {}
    }

    Component {
        id: backendComponent
        QtObject { property string name }
    }

    readonly property string viewUrl: Qt.resolvedUrl("CountingView.qml")

    function makeLoader() {
        created = 0
        return createTemporaryObject(loaderComponent, testCase)
    }

    function test_sourcePathAloneLoadsNothing() {
        let loader = makeLoader()
        loader.sourcePath = viewUrl
        compare(loader.item, null)
        compare(created, 0)
    }

    function test_backendSetLaterLoadsOnce() {
        let loader = makeLoader()
        loader.sourcePath = viewUrl
        let backend = createTemporaryObject(backendComponent, testCase, { name: "first" })
        loader.backend = backend
        verify(loader.item !== null)
        compare(loader.item.backend, backend)
        compare(created, 1)
    }

    function test_newBackendCreatesNewItem() {
        let loader = makeLoader()
        loader.sourcePath = viewUrl
        loader.backend = createTemporaryObject(backendComponent, testCase, { name: "first" })
        let firstItem = loader.item
        let second = createTemporaryObject(backendComponent, testCase, { name: "second" })
        loader.backend = second
        compare(created, 2)
        verify(loader.item !== firstItem)
        compare(loader.item.backend.name, "second")
    }

    function test_emptySourceKeepsItem() {
        let loader = makeLoader()
        loader.sourcePath = viewUrl
        loader.backend = createTemporaryObject(backendComponent, testCase)
        let item = loader.item
        loader.sourcePath = ""
        compare(loader.item, item)
        compare(created, 1)
    }

    function test_falsyBackendCountsAsUnset_data() {
        return [ { tag: "zero", value: 0 }, { tag: "false", value: false }, { tag: "empty", value: "" },
                 { tag: "null", value: null } ]
    }

    function test_falsyBackendCountsAsUnset(data) {
        let loader = makeLoader()
        loader.sourcePath = viewUrl
        loader.backend = data.value
        compare(loader.item, null)
        compare(created, 0)
    }
}
