import QtQuick
import QtQml.Models
import QtQuick.Templates as T
import ZizIdozivez.Controls as Controls
import ZizIdozivez.Themes as Themes
import ZizIdozivez.Assets

Flickable {
    id: root

    readonly property bool gridMode: AssetsBackend.gridView
    readonly property real rowHeight: Themes.Primitives.size.s16 + 2 * Themes.Primitives.spacing.sp050
    readonly property real rowSpacing: Themes.Primitives.spacing.sp050
    readonly property real cardGap: Themes.Primitives.spacing.sp075
    readonly property real cardHeight: 129
    readonly property real cardMaxWidth: 200
    readonly property size dragImageSize: Qt.size(root.cardMaxWidth, root.cardHeight)
    readonly property real rightInset: Themes.Primitives.spacing.sp150
    readonly property real contentAreaWidth: root.width - root.rightInset
    readonly property real gridInset: root.gridMode ? root.cardGap : 0
    readonly property real areaWidth: root.contentAreaWidth - 2 * root.gridInset
    readonly property int columns: root.gridMode
        ? Math.max(1, Math.ceil(root.areaWidth / (root.cardMaxWidth + root.cardGap))) : 1
    readonly property real cellWidth: root.areaWidth / root.columns
    readonly property real cellHeight: root.gridMode ? root.cardHeight + root.cardGap
                                                     : root.rowHeight + root.rowSpacing

    function text(value) { return value === null || value === undefined ? "" : value }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    contentWidth: root.width
    contentHeight: sections.implicitHeight

    T.ScrollBar.vertical: Controls.ScrollBar {
        id: verticalScrollBar
        parent: root
        x: root.width - verticalScrollBar.width
        y: 0
        height: root.height
        orientation: Qt.Vertical
        policy: verticalScrollBar.isNeeded ? T.ScrollBar.AlwaysOn : T.ScrollBar.AlwaysOff
        autoHide: true
        styles: [Controls.ScrollBarStyle.floating, Controls.ScrollBarStyle.large]
    }

    component AssetDragSource: Item {
        id: dragSource

        required property var asset
        required property string dragImage

        Drag.active: dragHandler.active
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.CopyAction
        Drag.mimeData: AssetsBackend.imageDragMimeData(dragSource.asset)
        Drag.imageSource: dragSource.dragImage
        Drag.imageSourceSize: root.dragImageSize
        Drag.hotSpot.x: 0
        Drag.hotSpot.y: 0

        DragHandler {
            id: dragHandler
            target: null
            grabPermissions: PointerHandler.CanTakeOverFromAnything
            enabled: AssetsBackend.renamingAssetId !== dragSource.asset
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            enabled: AssetsBackend.renamingAssetId !== dragSource.asset
            onTapped: eventPoint => {
                AssetsBackend.setContextMenuAssetId(dragSource.asset)
                assetContextMenu.popup(dragSource, eventPoint.position)
            }
        }
    }

    Component {
        id: rowDelegate

        AssetDragSource {
            id: rowCell

            required property var model

            width: root.cellWidth
            height: root.rowHeight
            asset: rowCell.model.assetId
            dragImage: root.text(rowCell.model.previewSource)

            AssetListRow {
                anchors.fill: parent
                assetId: rowCell.asset
                display: root.text(rowCell.model.display)
                assetType: root.text(rowCell.model.assetType)
                editorRightInset: verticalScrollBar.visible ? verticalScrollBar.width : 0
                menuActive: AssetsBackend.contextMenuAssetId === rowCell.asset
            }
        }
    }

    Component {
        id: cardDelegate

        AssetDragSource {
            id: cell

            required property var model

            width: root.cellWidth
            height: root.cellHeight
            asset: cell.model.assetId
            dragImage: root.text(cell.model.previewSource)

            AssetCard {
                anchors.centerIn: parent
                width: root.cellWidth - root.cardGap
                height: root.cardHeight
                assetId: cell.asset
                display: root.text(cell.model.display)
                assetType: root.text(cell.model.assetType)
                previewSource: root.text(cell.model.previewSource)
                previewMaxWidth: root.cardMaxWidth
                menuActive: AssetsBackend.contextMenuAssetId === cell.asset
                onMenuRequested: (parentItem, position) => {
                    AssetsBackend.setContextMenuAssetId(cell.asset)
                    assetContextMenu.popup(parentItem, position)
                }
            }
        }
    }

    Column {
        id: sections

        width: root.contentAreaWidth
        spacing: Themes.Primitives.spacing.sp050

        Repeater {
            model: AssetsBackend.assetsModel

            Column {
                id: section

                required property int index
                required property var model
                readonly property int assetCount: {
                    const count = section.model.childCount
                    return count === null || count === undefined ? 0 : count
                }
                readonly property int cellRows: Math.ceil(section.assetCount / root.columns)

                width: sections.width
                spacing: Themes.Primitives.spacing.sp050

                AssetsSectionHeader {
                    id: header
                    width: section.width
                    text: root.text(section.model.display)
                    count: section.assetCount
                }

                Item {
                    id: assetsArea

                    readonly property real areaTop: section.y + assetsArea.y
                    readonly property real sliceTop:
                        Math.max(0, Math.min(root.contentY - assetsArea.areaTop, assetsArea.height))
                    readonly property real sliceBottom:
                        Math.max(0, Math.min(root.contentY + root.height - assetsArea.areaTop, assetsArea.height))

                    visible: header.expanded && section.assetCount > 0
                    width: section.width
                    height: assetsArea.visible ? section.cellRows * root.cellHeight : 0

                    GridView {
                        id: assetsView

                        x: root.gridInset
                        y: assetsArea.sliceTop
                        width: root.areaWidth
                        height: assetsArea.sliceBottom - assetsArea.sliceTop
                        contentY: assetsArea.sliceTop
                        cellWidth: root.cellWidth
                        cellHeight: root.cellHeight
                        interactive: false
                        clip: true
                        visible: assetsView.height > 0

                        model: DelegateModel {
                            model: AssetsBackend.assetsModel
                            rootIndex: AssetsBackend.sectionIndex(section.index)
                            delegate: root.gridMode ? cardDelegate : rowDelegate
                        }
                    }
                }
            }
        }
    }

    AssetContextMenu {
        id: assetContextMenu
        onClosed: AssetsBackend.unsetContextMenuAssetId()
    }
}
