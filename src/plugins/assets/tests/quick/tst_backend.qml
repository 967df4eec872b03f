import QtQuick
import QtTest
import ZizIdozivez.Assets

TestCase {
    name: "AssetsBackendSingleton"

    property bool followedGridView: AssetsBackend.gridView
    property int followedContextMenuAssetId: AssetsBackend.contextMenuAssetId

    function test_singleton_is_the_plugins_back_end() {
        verify(AssetsBackend !== null)
        compare(AssetsBackend.assetsModel.rowCount(), 1)
        verify(AssetsBackend.sectionIndex(0).valid)
        verify(!AssetsBackend.sectionIndex(1).valid)
    }

    function test_bindings_follow_the_view_mode_and_context_menu() {
        compare(followedGridView, false)
        AssetsBackend.toggleViewMode()
        compare(followedGridView, true)
        AssetsBackend.toggleViewMode()
        compare(followedGridView, false)

        AssetsBackend.setContextMenuAssetId(7)
        compare(followedContextMenuAssetId, 7)
        AssetsBackend.unsetContextMenuAssetId()
        compare(followedContextMenuAssetId, 0)
    }

    function test_drag_payload() {
        compare(Object.keys(AssetsBackend.imageDragMimeData(0)).length, 0)
        compare(Object.keys(AssetsBackend.imageDragMimeData(-3)).length, 0)
        let data = AssetsBackend.imageDragMimeData(300)
        compare(Object.keys(data), ["application/vnd.dravikapp.assetid.image"])
        compare(data["application/vnd.dravikapp.assetid.image"].byteLength, 7)
    }
}
